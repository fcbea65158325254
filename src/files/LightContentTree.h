#pragma once

#include "files/NodeSink.h"
#include "model/BakedLightEffect.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

class LightEffect;
class LightEffectCollection;
class LightFrame;

/** Sub-effects nested deeper than this below the effect being read are not read: a damaged file
    must not recurse without end. The editors never nest anywhere near this deep. */
constexpr int maxLightEffectNesting = 64;

/** The "LightEffect" node of an effect with everything it owns. Placed effects that are not its
    sub-effects are written by id only. Asks the effect for its bake to take the thumbnail. */
juce::ValueTree lightContentToTree (LightEffect& effect);
void writeLightContent (NodeSink& sink, LightEffect& effect);

/** Fills the effect from a "LightEffect" node, replacing its frames, sub-effects and tracks.
    Effect references resolve against its own sub-effects, then the collection when one is given. */
void lightContentFromTree (const juce::ValueTree& node, LightEffect& effect, LightEffectCollection* collection);

/** The word of a blend mode code; "overlay" for any code outside the table. */
juce::String blendModeToName (int blendMode);

/** The code of a blend mode word (case-sensitive); overlay (4) for anything else. */
int blendModeFromName (const juce::String& name);

juce::ValueTree writeEffectTagList (const juce::Array<juce::Uuid>& tags);
void writeEffectTagList (NodeSink& sink, const juce::Array<juce::Uuid>& tags);

/** Tag ids of the "LightTagRef" children, without zero ids and repeats. */
juce::Array<juce::Uuid> readEffectTagList (const juce::ValueTree& tagList);

juce::ValueTree writeFramePixels (const LightFrame& frame);

/** The frame's pixel nodes added to a "LightPixelList" (best while it already has its parent). */
void appendFramePixels (juce::ValueTree& list, const LightFrame& frame);

/** Adds the pixels of a "LightPixelList" to the frame; a pixel at a place the frame already
    holds replaces its slot. Pixels outside the 10 x 10 layout are dropped. */
void readFramePixels (const juce::ValueTree& pixelList, LightFrame& frame);

/** 100 cells as six hex digits each (red, green, blue), 600 characters. */
juce::String ledFrameToHexText (const LedFrame& frame);

} // namespace corvane
