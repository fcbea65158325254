#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvane::effectgen
{

/** The whole built-in library as the program reads it: a "LightEffects" root of format 13 with
    the tag groups, then each "standard" effect followed by its "rainbow" form, the effects that
    exist only as rainbows and the effects with colours of their own. Everything is drawn here
    from fixed seeds, so every run gives the same tree. */
juce::ValueTree buildBuiltInEffectsTree();

/** The tree as the resource's XML text. */
juce::String builtInEffectsToXml (const juce::ValueTree& tree);

/** The text gzip-compressed, as embedded. */
juce::MemoryBlock compressBuiltInEffects (const juce::String& xmlText);

} // namespace corvane::effectgen
