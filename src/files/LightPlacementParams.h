#pragma once

#include "files/NodeSink.h"
#include "model/LightParameters.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

/** Sets the parameters that differ from their defaults on an existing node and appends one
    "LightBinding" child per binding; what the node already holds is left alone. */
void lightPlacementParamsToTree (juce::ValueTree& node, const LightParameters& parameters);

/** The same in two steps for a sink, where every property comes before the first child: the
    parameters that differ from their defaults, then the "LightBinding" elements. */
void writeLightPlacementProperties (NodeSink& sink, const LightParameters& parameters);
void writeLightBindings (NodeSink& sink, const LightParameters& parameters);

/** The normalised parameters of a node; missing properties take their defaults. */
LightParameters lightPlacementParamsFromTree (const juce::ValueTree& node);

} // namespace corvane
