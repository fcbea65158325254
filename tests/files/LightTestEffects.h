#pragma once

#include "model/LightEffectCollection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace corvane::test
{

/** A gradient with two stops and a fade-out, not spanning the effect. */
ColourEffect makeGradientColour();

/** An effect with a two-slot palette (one linked to a song colour), two frames, a sub-effect
    with its own palette and frame, tags, a pinned end and two tracks whose placements show a
    frame, the sub-effect (with a parent-slot and a custom-colour binding) and, when given,
    a library effect. */
std::unique_ptr<LightEffect> makeRichEffect (LightEffect* libraryEffect = nullptr);

/** A small effect with one red slot and one frame placed for a second. */
std::unique_ptr<LightEffect> makeSimpleEffect (const juce::String& name);

/** The tree as XML text and back, so properties become the text a file holds. */
juce::ValueTree throughXml (const juce::ValueTree& tree);

} // namespace corvane::test
