#pragma once

#include <juce_core/juce_core.h>

namespace corvane::containerLayout
{

// The fixed part of a project container that both the media references and the container itself
// must agree on. The full layout is owned by ProjectContainer.
constexpr juce::int64 headerSize = 512;
constexpr const char* magic = "DAREDORAZAZ";
constexpr int magicLength = 11;
constexpr int version = 1;

/** End of the media area (512 + media length) of the container read from the stream, or -1 when
    the stream is not a version-1 container or its media length does not fit in the stream. */
juce::int64 readMediaAreaEnd (juce::InputStream& in);

/** True when [offset, offset + length) is non-empty and lies inside [headerSize, mediaAreaEnd). */
bool isInsideMediaArea (juce::int64 offset, juce::int64 length, juce::int64 mediaAreaEnd) noexcept;

} // namespace corvane::containerLayout
