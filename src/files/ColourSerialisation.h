#pragma once

#include "files/NodeSink.h"
#include "model/PaletteSlot.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

/** ARGB as lower-case hex without leading zeros (opaque red: "ffff0000", transparent black: "0"). */
juce::String colourToText (juce::Colour colour);

/** Hex digits shifted in left to right in 32 bits (only the last eight count), other characters
    skipped; empty text gives 0. */
juce::Colour colourFromText (const juce::String& text);

juce::String colourSourceToName (int source);
int colourSourceFromName (const juce::String& name);
juce::String modifierToName (int modifier);
int modifierFromName (const juce::String& name);
juce::String curveToName (int curve);
int curveFromName (const juce::String& name);

/** What the readers start every colour effect from: static, transparent black, no stops,
    loop count 1, no modifiers, spanning the effect. */
ColourEffect makeReaderColourEffect();

/** A "ColourEffect" node, with stops only for a gradient and the loop count only for a rainbow. */
juce::ValueTree colourEffectToTree (const ColourEffect& effect);
void writeColourEffect (NodeSink& sink, const ColourEffect& effect);

/** The normalised colour effect of a "ColourEffect" node. */
ColourEffect colourEffectFromTree (const juce::ValueTree& node);

/** A static colour without fades goes into the property as colour text; anything else becomes a
    "ColourEffect" child appended to the node. */
void writeColourEffectProperty (juce::ValueTree& node, const ColourEffect& effect, const juce::Identifier& property);

/** A static colour without fades: what writeColourEffectProperty stores as colour text. */
bool isPlainColour (const ColourEffect& effect);

/** The node's first "ColourEffect" child when it has one, else the colour text of the property. */
ColourEffect readColourEffectProperty (const juce::ValueTree& node, const juce::Identifier& property);

/** A node of the given type with one "LightPaletteSlot" child per slot. */
juce::ValueTree writePaletteSlots (const juce::Identifier& nodeType, const juce::Array<PaletteSlot>& slots);
void writePaletteSlots (NodeSink& sink, const juce::Identifier& nodeType, const juce::Array<PaletteSlot>& slots);

/** The slots of a node's "LightPaletteSlot" children, unnumbered; an invalid node gives none. */
juce::Array<PaletteSlot> readPaletteSlots (const juce::ValueTree& node);

} // namespace corvane
