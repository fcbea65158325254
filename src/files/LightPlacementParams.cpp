#include "files/LightPlacementParams.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentReading.h"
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
    return lightReading::placementParams (node);
}

} // namespace corvane
