#include "files/ColourSerialisation.h"

#include "files/LightContentReading.h"
#include "files/LightContentValues.h"
#include "model/ModelIds.h"

namespace corvane
{

juce::String colourToText (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.getARGB());
}

juce::Colour colourFromText (const juce::String& text)
{
    juce::uint32 value = 0;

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

juce::ValueTree colourEffectToTree (const ColourEffect& effect)
{
    juce::ValueTree node (ModelIds::ColourEffect);
    node.setProperty (ModelIds::source, colourSourceToName (effect.source), nullptr);
    node.setProperty (ModelIds::sourceColour, colourToText (effect.sourceColour), nullptr);

    if (effect.source == ColourEffect::rainbow)
        node.setProperty (ModelIds::loopTimes, effect.loopTimes, nullptr);

    node.setProperty (ModelIds::spansEffect, effect.spansEffect, nullptr);

    if (effect.source == ColourEffect::gradient)
    {
        for (const auto& stop : effect.stops)
        {
            juce::ValueTree stopNode (ModelIds::ColourStop);
            stopNode.setProperty (ModelIds::position, stop.position, nullptr);
            stopNode.setProperty (ModelIds::stopColour, colourToText (stop.stopColour), nullptr);
            node.appendChild (stopNode, nullptr);
        }
    }

    for (const auto& modifier : effect.modifiers)
    {
        juce::ValueTree modifierNode (ModelIds::ColourModifier);
        modifierNode.setProperty (ModelIds::modifier, modifierToName (modifier.modifier), nullptr);
        modifierNode.setProperty (ModelIds::length, modifier.length, nullptr);
        modifierNode.setProperty (ModelIds::curve, curveToName (modifier.curve), nullptr);
        node.appendChild (modifierNode, nullptr);
    }

    return node;
}

ColourEffect colourEffectFromTree (const juce::ValueTree& node)
{
    return lightReading::colourEffect (node);
}

void writeColourEffectProperty (juce::ValueTree& node, const ColourEffect& effect, const juce::Identifier& property)
{
    if (effect.source == ColourEffect::static_ && effect.modifiers.isEmpty())
        node.setProperty (property, colourToText (effect.sourceColour), nullptr);
    else
        node.appendChild (colourEffectToTree (effect), nullptr);
}

ColourEffect readColourEffectProperty (const juce::ValueTree& node, const juce::Identifier& property)
{
    return lightReading::colourEffectProperty (node, property);
}

juce::ValueTree writePaletteSlots (const juce::Identifier& nodeType, const juce::Array<PaletteSlot>& slots)
{
    juce::ValueTree list (nodeType);

    for (const auto& slot : slots)
    {
        juce::ValueTree slotNode (ModelIds::LightPaletteSlot);
        slotNode.setProperty (ModelIds::slotId, uuidToText (slot.slotId), nullptr);
        writeColourEffectProperty (slotNode, slot.effect, ModelIds::slotColour);

        if (! slot.songColour.isNull())
            slotNode.setProperty (ModelIds::songColour, uuidToText (slot.songColour), nullptr);

        list.appendChild (slotNode, nullptr);
    }

    return list;
}

juce::Array<PaletteSlot> readPaletteSlots (const juce::ValueTree& node)
{
    return lightReading::paletteSlots (node);
}

} // namespace corvane
