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

/** Pads cut out of one binding page. Columns are x - 1 (0 at the left), rows 8 - y (0 at the top). */
struct PadBlock
{
    struct Entry
    {
        juce::int32 column = 0; // relative to the block origin
        juce::int32 row = 0;
        std::vector<juce::int64> clipIds;
    };

    std::vector<Entry> entries; // only the selected pads: a block may have holes
    juce::int32 width = 0;
    juce::int32 height = 0;
    juce::int32 originColumn = 0;
    juce::int32 originRow = 0;

    bool isEmpty() const noexcept { return entries.empty(); }
};

/** The copy buffers that live with the project, so copy and paste work across its pages. */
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
    std::vector<juce::int64> copiedClipLights;   // the clips whose lights were copied, anchor first
    std::vector<juce::int64> copiedBindingClips; // the binding list's copy
    PadBlock copiedPads;                         // the Create page's pad copy
    juce::StringArray copiedFiles;               // the file browser's copy or cut
    juce::int32 copiedFilesOperation = 0;
};

} // namespace corvane
