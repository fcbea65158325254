/*
 * Converts a node's LightParameters to and from a value tree. Writing runs in two passes through a
 * NodeSink: first the parameters that differ from their defaults, then one LightBinding element
 * per binding, so every property comes before the first child. lightPlacementParamsToTree runs
 * both passes into an existing node, and reading is handed to lightReading::placementParams.
 */
#include "files/LightPlacementParams.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentReading.h"
#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <unordered_map>

namespace corvane
{

// A parameter at its default is not set at all, so the node gains only the differences; the casts
// make the counts int vars and brightness a double var.
void writeLightPlacementProperties (NodeSink& sink, const LightParameters& p)
{
    // Written when different from the default; NaN compares unequal and is written too.
    if (p.trimStart != 0.0)        sink.set (ModelIds::trimStart, p.trimStart);
    if (p.trimEnd != 1.0)          sink.set (ModelIds::trimEnd, p.trimEnd);
    if (p.repeatTimes != 1)        sink.set (ModelIds::repeatTimes, (int) p.repeatTimes);
    if (p.reverse)                 sink.set (ModelIds::reverse, true);
    if (p.offsetX != 0)            sink.set (ModelIds::offsetX, (int) p.offsetX);
    if (p.offsetY != 0)            sink.set (ModelIds::offsetY, (int) p.offsetY);
    if (p.rotationQuarters != 0)   sink.set (ModelIds::rotationQuarters, (int) p.rotationQuarters);
    if (p.mirrorX)                 sink.set (ModelIds::mirrorX, true);
    if (p.mirrorY)                 sink.set (ModelIds::mirrorY, true);
    if (p.brightness != 1.0f)      sink.set (ModelIds::brightness, (double) p.brightness);
}

void writeLightBindings (NodeSink& sink, const LightParameters& p)
{
    for (const auto& binding : p.bindings)
    {
        sink.begin (ModelIds::LightBinding);
        sink.setUuid (ModelIds::childSlot, binding.childSlot);

        // A binding with a parent slot writes only that slot; the colour and song colour are
        // written only when the parent slot is null.
        if (! binding.parentSlot.isNull())
        {
            sink.setUuid (ModelIds::parentSlot, binding.parentSlot);
        }
        else
        {
            // A plain colour goes in as one text property; any other colour is written by
            // writeColourEffect.
            const bool plain = isPlainColour (binding.bindingColour);

            if (plain)
                sink.set (ModelIds::bindingColour, colourToText (binding.bindingColour.sourceColour));

            // Set ahead of writeColourEffect, so this property comes before anything that call
            // adds to the element.
            if (! binding.songColour.isNull())
                sink.setUuid (ModelIds::songColour, binding.songColour);

            if (! plain)
                writeColourEffect (sink, binding.bindingColour);
        }

        // Pairs the begin above; without it a TreeNodeSink would nest the next binding inside this
        // one.
        sink.end();
    }
}

void lightPlacementParamsToTree (juce::ValueTree& node, const LightParameters& p)
{
    // A sink built on the node has it open already, so properties land on the node and each begin
    // appends a child to it.
    TreeNodeSink sink (node);
    writeLightPlacementProperties (sink, p);
    writeLightBindings (sink, p);
}

LightParameters lightPlacementParamsFromTree (const juce::ValueTree& node)
{
    return lightReading::placementParams (node);
}

} // namespace corvane
