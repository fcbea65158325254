#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace corvane::textHash
{

constexpr juce::uint64 prime = 1099511628211ULL;

/** 64-bit FNV-1a of `length` bytes, going on from `h` (one XOR and one multiply per byte, in
    order). Long runs take many bytes per step where the processor has the vector units for it;
    the result is the same either way. */
juce::uint64 hashBytes (juce::uint64 h, const char* bytes, size_t length) noexcept;

/** The same, one byte at a time. */
juce::uint64 hashBytesOneByOne (juce::uint64 h, const char* bytes, size_t length) noexcept;

/** True when hashBytes takes the wide steps on this processor. */
bool takesWideSteps() noexcept;

/** How many ways of taking long runs this processor has, byte by byte (way 0) included. */
int numWays() noexcept;

/** hashBytes taken the given way (0 to numWays() - 1): each must give what the others give. */
juce::uint64 hashBytesTheWay (int way, juce::uint64 h, const char* bytes, size_t length) noexcept;

} // namespace corvane::textHash
