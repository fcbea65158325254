/*
 * Helpers for the Launchpad tests. toHex renders one message, or each message of a list, as
 * uppercase hex. fromHex builds a message from hex text. allCells makes one change in a single
 * colour for each of the 100 button indices.
 */
#pragma once

#include "launchpad/LaunchpadModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane::test
{

/** "F0 00 20 29 ..." for comparing messages in tables. */
inline juce::String toHex (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 0).toUpperCase();
}

inline juce::StringArray toHex (const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray result;
    for (const auto& m : messages)
        result.add (toHex (m));
    return result;
}

/** A message of exactly these bytes, however broken they are. */
inline juce::MidiMessage fromHex (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    // Text with no hex digits loads an empty block, which becomes an empty system-exclusive
    // message instead of a raw message of zero bytes.
    if (block.getSize() == 0)
        return juce::MidiMessage (juce::MidiMessage::createSysExMessage (nullptr, 0));
    return juce::MidiMessage (block.getData(), (int) block.getSize());
}

inline std::vector<LedChange> allCells (juce::Colour colour)
{
    std::vector<LedChange> changes;
    for (int i = 0; i < 100; ++i)
        changes.push_back (LedChange::forButton (LaunchpadButtonCode::fromIndex (i), colour));
    return changes;
}

} // namespace corvane::test
