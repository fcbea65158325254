/*
 * Converts colour effects and palette slots between the model types and their stored form: colours
 * as hex text, enum values as ModelIds names, and effects and slots as nodes written through a
 * NodeSink. The juce::ValueTree writers wrap the NodeSink overloads in a TreeNodeSink, and the
 * readers hand the node on to lightReading. Unknown names read back as static, fade in or linear,
 * and unknown values are written under those same names.
 */
#include "files/ColourSerialisation.h"

#include "files/LightContentReading.h"
#include "files/LightContentValues.h"
#include "model/ModelIds.h"

namespace corvane
{

juce::String colourToText (juce::Colour colour)
{
    // The cast keeps all 32 bits. toHexString prints no leading zeros, which colourFromText reads
    // back because it shifts in only the digits present.
    return juce::String::toHexString ((int) colour.getARGB());
}

juce::Colour colourFromText (const juce::String& text)
{
    juce::uint32 value = 0;

    // Non-hex characters such as a leading '#' are skipped, and each digit shifts the earlier ones
    // up a nibble. So "#80FF0000" gives 0x80ff0000, and a nine-digit text keeps only its last
    // eight digits.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }

    return juce::Colour (value);
}

juce::String colourSourceToName (int source)
{
    switch (source)
    {
        case ColourEffect::gradient: return ModelIds::gradient.toString();
        case ColourEffect::rainbow:  return ModelIds::rainbow.toString();
        default:                     return ModelIds::static_.toString();
    }
}

int colourSourceFromName (const juce::String& name)
{
    if (name == ModelIds::gradient.toString()) return ColourEffect::gradient;
    if (name == ModelIds::rainbow.toString())  return ColourEffect::rainbow;
    return ColourEffect::static_;
}

juce::String modifierToName (int modifier)
{
    return modifier == ColourModifier::fadeOut ? ModelIds::fadeOut.toString() : ModelIds::fadeIn.toString();
}

int modifierFromName (const juce::String& name)
{
    return name == ModelIds::fadeOut.toString() ? ColourModifier::fadeOut : ColourModifier::fadeIn;
}

juce::String curveToName (int curve)
{
    switch (curve)
    {
        case ColourModifier::easeIn:  return ModelIds::easeIn.toString();
        case ColourModifier::easeOut: return ModelIds::easeOut.toString();
        default:                      return ModelIds::linear.toString();
    }
}

int curveFromName (const juce::String& name)
{
    if (name == ModelIds::easeIn.toString())  return ColourModifier::easeIn;
    if (name == ModelIds::easeOut.toString()) return ColourModifier::easeOut;
    return ColourModifier::linear;
}

ColourEffect makeReaderColourEffect()
{
    ColourEffect effect;
    effect.source = ColourEffect::static_;
    effect.sourceColour = juce::Colour ((juce::uint32) 0);
    effect.stops.clear();
    effect.loopTimes = 1.0;
    effect.modifiers.clear();
    effect.spansEffect = true;
    return effect;
}

void writeColourEffect (NodeSink& sink, const ColourEffect& effect)
{
    sink.begin (ModelIds::ColourEffect);
    sink.set (ModelIds::source, colourSourceToName (effect.source));
    sink.set (ModelIds::sourceColour, colourToText (effect.sourceColour));

    if (effect.source == ColourEffect::rainbow)
        sink.set (ModelIds::loopTimes, effect.loopTimes);

    // spansEffect and the fades below are written for every source; the fades come after any
    // stops.
    sink.set (ModelIds::spansEffect, effect.spansEffect);

    if (effect.source == ColourEffect::gradient)
    {
        for (const auto& stop : effect.stops)
        {
            sink.begin (ModelIds::ColourStop);
            sink.set (ModelIds::position, stop.position);
            sink.set (ModelIds::stopColour, colourToText (stop.stopColour));
            sink.end();
        }
    }

    for (const auto& modifier : effect.modifiers)
    {
        sink.begin (ModelIds::ColourModifier);
        sink.set (ModelIds::modifier, modifierToName (modifier.modifier));
        sink.set (ModelIds::length, modifier.length);
        sink.set (ModelIds::curve, curveToName (modifier.curve));
        sink.end();
    }

    sink.end();
}

juce::ValueTree colourEffectToTree (const ColourEffect& effect)
{
    TreeNodeSink sink;
    writeColourEffect (sink, effect);
    return sink.getTree();
}

ColourEffect colourEffectFromTree (const juce::ValueTree& node)
{
    return lightReading::colourEffect (node);
}

bool isPlainColour (const ColourEffect& effect)
{
    // Stops, loop count and spansEffect are not looked at here, so none of them is part of the
    // colour text either.
    return effect.source == ColourEffect::static_ && effect.modifiers.isEmpty();
}

void writeColourEffectProperty (juce::ValueTree& node, const ColourEffect& effect, const juce::Identifier& property)
{
    // Only one of the two is written; whatever the node already holds under the other is not
    // touched.
    if (isPlainColour (effect))
        node.setProperty (property, colourToText (effect.sourceColour), nullptr);
    else
        node.appendChild (colourEffectToTree (effect), nullptr);
}

ColourEffect readColourEffectProperty (const juce::ValueTree& node, const juce::Identifier& property)
{
    return lightReading::colourEffectProperty (node, property);
}

void writePaletteSlots (NodeSink& sink, const juce::Identifier& nodeType, const juce::Array<PaletteSlot>& slots)
{
    sink.begin (nodeType);

    // Each slot node holds its slotId, then either slotColour text for a plain effect or a nested
    // ColourEffect child, never both. songColour is written only when it is not null.
    for (const auto& slot : slots)
    {
        sink.begin (ModelIds::LightPaletteSlot);
        sink.setUuid (ModelIds::slotId, slot.slotId);

        const bool plain = isPlainColour (slot.effect);

        if (plain)
            sink.set (ModelIds::slotColour, colourToText (slot.effect.sourceColour));

        if (! slot.songColour.isNull())
            sink.setUuid (ModelIds::songColour, slot.songColour);

        if (! plain)
            writeColourEffect (sink, slot.effect);

        sink.end();
    }

    sink.end();
}

juce::ValueTree writePaletteSlots (const juce::Identifier& nodeType, const juce::Array<PaletteSlot>& slots)
{
    TreeNodeSink sink;
    writePaletteSlots (sink, nodeType, slots);
    return sink.getTree();
}

juce::Array<PaletteSlot> readPaletteSlots (const juce::ValueTree& node)
{
    return lightReading::paletteSlots (node);
}

} // namespace corvane
