#pragma once

#include "model/LightClipContent.h"
#include "model/LightFrame.h"
#include "model/LightPlacement.h"
#include "model/LightTrack.h"
#include "model/PaletteSlot.h"

#include <memory>
#include <optional>

namespace corvane
{

/** A small timeline of light content: light tracks of placements showing frames or other
    effects, with its own palette, frames and sub-effects. */
class LightEffect : public LightClipContent
{
public:
    static constexpr double emptyDuration = 2.0;

    explicit LightEffect (juce::String effectName = {});
    ~LightEffect() override;

    LightEffect* asEffect() noexcept override { return this; }
    const LightEffect* asEffect() const noexcept override { return this; }

    /** Duration from the content end and the pinned end (2 s when both are missing). */
    void updateDuration();

    /** Latest end of any clip on any track; 0 without clips. */
    double getContentEnd() const;

    /** Keeps the value only when present and > 0; then updateDuration. */
    void setPinnedEnd (std::optional<double> end);

    /** Call after every edit: a new change counter, the origin cleared up the parent chain,
        the duration recomputed and the whole-effect bake stale. */
    void markChanged();

    void updateDurationAndInvalidate();

    /** The highest change counter of this effect and every effect its clips reach. */
    juce::int32 getDeepVersion() const;

    /** The whole effect baked (rebaked first when stale). Never empty. */
    const BakedLightEffect& getBaked();
    std::shared_ptr<const BakedLightEffect> getBakedShared();

    LightFrame* findFrameById (const juce::Uuid& frameId) const;
    LightEffect* findSubEffectById (const juce::Uuid& effectId) const;
    PaletteSlot* findPaletteSlot (const juce::Uuid& slotId);
    const PaletteSlot* findPaletteSlot (const juce::Uuid& slotId) const;
    /** The slot's colour effect; Static transparent black over the whole effect when no slot has the id. */
    ColourEffect getPaletteSlotEffect (const juce::Uuid& slotId) const;

    LightFrame* addFrame (std::unique_ptr<LightFrame> frame);
    /** Names the frame "Frame n", appends it and marks the effect changed. */
    LightFrame* addNewFrame (std::unique_ptr<LightFrame> frame);
    std::unique_ptr<LightFrame> removeFrame (LightFrame* frame);

    LightEffect* addSubEffect (std::unique_ptr<LightEffect> effect);
    std::unique_ptr<LightEffect> removeSubEffect (LightEffect* effect);

    /** Appends a red static slot spanning the effect; returns its id. */
    juce::Uuid addPaletteSlot();
    /** False when there is no such slot. */
    bool setPaletteSlot (const juce::Uuid& slotId, const juce::Uuid& songColourId, const ColourEffect& effect);
    void renumberPaletteSlots();

    void setPressOrigin (int x, int y) noexcept;
    void setTags (juce::Array<juce::Uuid> newTags) { tags = std::move (newTags); }
    void setOriginId (const juce::Uuid& newOriginId) noexcept { originId = newOriginId; }

    /** Clips on this effect's own tracks showing that content. */
    int countPlacementsOf (const LightClipContent* target) const;

    /** Fresh ids and no tags, for this effect and every sub-effect. */
    void regenerateIds();

    double duration = 0.0;
    std::optional<double> pinnedEnd;
    double lastContentEnd = 0.0;
    LightTrackList tracks;
    juce::OwnedArray<LightFrame> frames;
    juce::OwnedArray<LightEffect> subEffects;
    LightEffect* parent = nullptr;
    juce::Array<juce::Uuid> tags;
    juce::Uuid originId { juce::Uuid::null() };
    juce::Array<PaletteSlot> palette;
    bool sideButtonsLinked = false;
    bool relativeToPress = false;
    juce::int32 pressOriginX = 5;
    juce::int32 pressOriginY = 5;
    LightPlacement rootPlacement;
    juce::int32 changeCounter = 0;
};

/** The effect of "New Light Effect": one track, one red slot, 2 s long. */
std::unique_ptr<LightEffect> createNewLightEffect();

} // namespace corvane
