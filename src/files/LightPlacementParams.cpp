#include "files/LightPlacementParams.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <unordered_map>

namespace corvane
{

void lightPlacementParamsToTree (juce::ValueTree& node, const LightParameters& p)
{
    // Written when different from the default; NaN compares unequal and is written too.
    if (p.trimStart != 0.0)        node.setProperty (ModelIds::trimStart, p.trimStart, nullptr);
    if (p.trimEnd != 1.0)          node.setProperty (ModelIds::trimEnd, p.trimEnd, nullptr);
    if (p.repeatTimes != 1)        node.setProperty (ModelIds::repeatTimes, (int) p.repeatTimes, nullptr);
    if (p.reverse)                 node.setProperty (ModelIds::reverse, true, nullptr);
    if (p.offsetX != 0)            node.setProperty (ModelIds::offsetX, (int) p.offsetX, nullptr);
    if (p.offsetY != 0)            node.setProperty (ModelIds::offsetY, (int) p.offsetY, nullptr);
    if (p.rotationQuarters != 0)   node.setProperty (ModelIds::rotationQuarters, (int) p.rotationQuarters, nullptr);
    if (p.mirrorX)                 node.setProperty (ModelIds::mirrorX, true, nullptr);
    if (p.mirrorY)                 node.setProperty (ModelIds::mirrorY, true, nullptr);
    if (p.brightness != 1.0f)      node.setProperty (ModelIds::brightness, (double) p.brightness, nullptr);

    for (const auto& binding : p.bindings)
    {
        juce::ValueTree bindingNode (ModelIds::LightBinding);
        bindingNode.setProperty (ModelIds::childSlot, uuidToText (binding.childSlot), nullptr);

        if (! binding.parentSlot.isNull())
        {
            bindingNode.setProperty (ModelIds::parentSlot, uuidToText (binding.parentSlot), nullptr);
        }
        else
        {
            writeColourEffectProperty (bindingNode, binding.bindingColour, ModelIds::bindingColour);

            if (! binding.songColour.isNull())
                bindingNode.setProperty (ModelIds::songColour, uuidToText (binding.songColour), nullptr);
        }

        node.appendChild (bindingNode, nullptr);
    }
}

LightParameters lightPlacementParamsFromTree (const juce::ValueTree& node)
{
    LightParameters p;
    p.trimStart = readDouble (node, ModelIds::trimStart, 0.0);
    p.trimEnd = readDouble (node, ModelIds::trimEnd, 1.0);
    p.repeatTimes = readInt (node, ModelIds::repeatTimes, 1);
    p.reverse = readBool (node, ModelIds::reverse, false);
    p.offsetX = readInt (node, ModelIds::offsetX, 0);
    p.offsetY = readInt (node, ModelIds::offsetY, 0);
    p.rotationQuarters = readInt (node, ModelIds::rotationQuarters, 0);
    p.mirrorX = readBool (node, ModelIds::mirrorX, false);
    p.mirrorY = readBool (node, ModelIds::mirrorY, false);
    p.brightness = (float) readDouble (node, ModelIds::brightness, 1.0);

    std::unordered_map<juce::Uuid, int, UuidHash> indexOfChildSlot;

    for (const auto& child : node)
    {
        if (! child.hasType (ModelIds::LightBinding))
            continue;

        const auto childText = readText (child, ModelIds::childSlot);

        if (childText.isEmpty())
            continue;

        LightBinding binding;
        binding.childSlot = parseUuidText (childText);
        binding.parentSlot = juce::Uuid::null();
        binding.bindingColour = makeReaderColourEffect();
        binding.songColour = juce::Uuid::null();

        if (readText (child, ModelIds::parentSlot).isNotEmpty())
        {
            binding.parentSlot = readUuid (child, ModelIds::parentSlot);
        }
        else
        {
            binding.bindingColour = readColourEffectProperty (child, ModelIds::bindingColour);

            if (readText (child, ModelIds::songColour).isNotEmpty())
                binding.songColour = readUuid (child, ModelIds::songColour);
        }

        const auto [it, inserted] = indexOfChildSlot.try_emplace (binding.childSlot, p.bindings.size());

        if (inserted)
        {
            p.bindings.add (binding);
        }
        else
        {
            auto& existing = p.bindings.getReference (it->second);
            existing.parentSlot = binding.parentSlot;
            existing.bindingColour = binding.bindingColour;
            existing.songColour = binding.songColour;
        }
    }

    p.normalise();
    return p;
}

} // namespace corvane
