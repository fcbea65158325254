#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstring>

namespace corvane
{

// Readers of stored light content. Trees come from files, so every conversion here tolerates
// any value: texts that are no number, NaN and infinities, values beyond the int range.

/** An int from any value; non-numbers give 0, NaN and infinities the fallback, big values saturate. */
int varToIntSafely (const juce::var& value, int fallback);

/** A finite double, or the fallback for NaN and infinities. */
double varToFiniteDouble (const juce::var& value, double fallback);

int readInt (const juce::ValueTree& node, const juce::Identifier& property, int fallback);
double readDouble (const juce::ValueTree& node, const juce::Identifier& property, double fallback);
bool readBool (const juce::ValueTree& node, const juce::Identifier& property, bool fallback);
juce::String readText (const juce::ValueTree& node, const juce::Identifier& property);

/** The framework's text-to-id conversion (juce::Uuid (text)) with the same result for every
    text, without its allocations; an empty text gives the all-zero id. */
juce::Uuid parseUuidText (const juce::String& text);

/** The framework's text-to-id conversion; an empty or missing text gives the all-zero id. */
juce::Uuid readUuid (const juce::ValueTree& node, const juce::Identifier& property);

/** Dashed id text, as stored. */
juce::String uuidToText (const juce::Uuid& id);

/** uuidToText's characters into `text`, which has room for uuidTextLength of them. */
constexpr size_t uuidTextLength = 36;
void uuidToChars (const juce::Uuid& id, char* text) noexcept;

/** The same readers for any node that gives its properties as juce::var (a library's own parsed
    tree), so one reading of stored content serves both. */
template <typename Node>
int readInt (const Node& node, const juce::Identifier& property, int fallback)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? varToIntSafely (*value, fallback) : fallback;
}

template <typename Node>
double readDouble (const Node& node, const juce::Identifier& property, double fallback)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? varToFiniteDouble (*value, fallback) : fallback;
}

/** A bool from any value: non-zero numbers, "true" and "yes" are true; NaN gives the fallback. */
bool varToBool (const juce::var& value, bool fallback);

template <typename Node>
bool readBool (const Node& node, const juce::Identifier& property, bool fallback)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? varToBool (*value, fallback) : fallback;
}

template <typename Node>
juce::String readText (const Node& node, const juce::Identifier& property)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? value->toString() : juce::String();
}

template <typename Node>
juce::Uuid readUuid (const Node& node, const juce::Identifier& property)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? parseUuidText (value->toString()) : juce::Uuid::null();
}

/** Hash for juce::Uuid keys, so duplicate checks on large damaged files stay linear. */
struct UuidHash
{
    std::size_t operator() (const juce::Uuid& id) const noexcept
    {
        std::size_t a = 0, b = 0;
        std::memcpy (&a, id.getRawData(), sizeof (a));
        std::memcpy (&b, id.getRawData() + 8, sizeof (b));
        return a ^ (b * 0x9e3779b97f4a7c15ull);
    }
};

} // namespace corvane
