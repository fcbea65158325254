#pragma once

#include "model/CopiedClip.h"
#include "model/LightParameters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace corvane
{

/** A light placement as the light placement clipboard holds it. */
struct CopiedLightPlacement
{
    juce::Uuid frameId { juce::Uuid::null() };        // zero when the content is an effect
    juce::Uuid effectId { juce::Uuid::null() };       // zero when the content is a frame
    juce::Uuid sourceEffectId { juce::Uuid::null() }; // effect owning a copied private sub-effect
    juce::ValueTree effectTree;                       // that sub-effect serialised; invalid otherwise
    double start = 0.0;
    double length = 0.0;
    juce::int32 trackIndex = 0;
    LightParameters parameters;
};

using LightClipboardEntry = CopiedLightPlacement;

/** The project's clip and light placement clipboards with their paste counts. */
class ProjectClipboards
{
public:
    void setCopiedClips (std::vector<CopiedClip> entries);
    void setCopiedLightPlacements (std::vector<CopiedLightPlacement> entries);

    /** Per track the earliest start to the latest end; the largest over the tracks. */
    double getCopiedClipsSpan() const;
    double getCopiedLightPlacementsSpan() const;

    std::vector<CopiedClip> copiedClips;
    juce::int32 clipPasteCount = 0;
    std::vector<CopiedLightPlacement> copiedLightPlacements;
    juce::int32 lightPlacementPasteCount = 0;
};

} // namespace corvane
