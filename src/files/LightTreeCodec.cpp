/*
 * Builds a LightTreeCodec whose four function members forward to the light parameter conversion
 * and to the blend mode name mapping; none of the lambdas captures anything.
 */
#include "files/LightTreeCodec.h"

#include "files/LightContentTree.h"
#include "files/LightPlacementParams.h"

namespace corvane
{

LightTreeCodec makeLightTreeCodec()
{
    LightTreeCodec codec;
    codec.parametersToTree = [] (juce::ValueTree& node, const LightParameters& parameters)
    {
        lightPlacementParamsToTree (node, parameters);
    };
    codec.parametersFromTree = [] (const juce::ValueTree& node) { return lightPlacementParamsFromTree (node); };
    codec.blendModeToName = [] (int code) { return blendModeToName (code); };
    codec.blendModeFromName = [] (const juce::String& name) { return blendModeFromName (name); };
    return codec;
}

} // namespace corvane
