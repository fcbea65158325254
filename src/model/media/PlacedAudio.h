#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** Where a full project write put one audio item: its absolute byte range in the new file.
    Offset is 0 and length 0 for an item that had nothing to copy. */
struct PlacedAudio
{
    juce::Uuid id;
    juce::String name;        // the reference's name, or its external file's name without extension
    juce::int64 offset = 0;
    juce::int64 length = 0;
};

} // namespace corvane
