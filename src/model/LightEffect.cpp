/*
 * Keeps one light effect's tracks, frames, sub-effects and palette, along with its duration and
 * change versions. markChanged takes a new value from a counter shared by all effects, recomputes
 * the duration from the clips' end and an optional pinned end, and marks the root placement's bake
 * stale. getDeepVersion reports the highest counter among this effect and the effects it places.
 * getBaked binds the root placement to this effect at its duration and lets it rebake only when
 * that deep version has moved.
 */
#include "model/LightEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace corvane
{

namespace
{
// A pinned end within this distance of the previous content end counts as following the content.
constexpr double pinnedEndTolerance = 1e-6;

// One counter for all effects: a sub-effect's new value is always above every version its
// holders were baked at, so editing it makes their bakes stale.
juce::int32 takeNextChangeCounter() noexcept
{
    // Shared by all effects; each call takes the counter's next value.
    static std::atomic<juce::int32> counter { 0 };
    return ++counter;
}
} // namespace

LightEffect::LightEffect (juce::String effectName) : LightClipContent (std::move (effectName))
{
}

LightEffect::~LightEffect() = default;

double LightEffect::getContentEnd() const
{
    double end = 0.0;

    for (auto* track : tracks.tracks)
        for (auto* clip : track->clips)
            end = std::max (end, clip->getEnd());

    // Clip ends are maxed; no clips gives 0, and a non-finite end also reads as 0.
    return std::isfinite (end) ? end : 0.0;
}

void LightEffect::updateDuration()
{
    const auto e = getContentEnd();

    // A pinned end that matched the previous content end follows the content; e.g. pin 4, last end
    // 4, clips now ending at 5 give pin 5 and duration 5, while a pin of 6 would stay and give
    // duration 6.
    if (pinnedEnd.has_value() && e > 0.0 && lastContentEnd > 0.0
        && std::abs (*pinnedEnd - lastContentEnd) < pinnedEndTolerance)
        pinnedEnd = e;

    lastContentEnd = e;

    // The duration is never shorter than the content; with neither a pin nor content it is
    // emptyDuration.
    if (pinnedEnd.has_value())
        duration = std::max (e, *pinnedEnd);
    else
        duration = e > 0.0 ? e : emptyDuration;
}

void LightEffect::setPinnedEnd (std::optional<double> end)
{
    // Empty, non-finite or non-positive ends clear the pin.
    if (end.has_value() && std::isfinite (*end) && *end > 0.0)
        pinnedEnd = end;
    else
        pinnedEnd.reset();

    updateDuration();
}

void LightEffect::markChanged()
{
    changeCounter = takeNextChangeCounter();

    // Clears originId on this effect and every parent up the chain.
    for (auto* e = this; e != nullptr; e = e->parent)
        e->originId = juce::Uuid::null();

    updateDuration();
    rootPlacement.markBakeStale();
}

void LightEffect::updateDurationAndInvalidate()
{
    updateDuration();
    rootPlacement.markBakeStale();
}

juce::int32 LightEffect::getDeepVersion() const
{
    // Most effects place only frames: their own counter, with nothing to walk or allocate.
    const auto placesEffects = [this]
    {
        for (auto* track : tracks.tracks)
            for (auto* clip : track->clips)
                if (clip->placement.getEffect() != nullptr)
                    return true;

        return false;
    };

    if (! placesEffects())
        return changeCounter;

    juce::int32 version = changeCounter;
    // The visited set stops cycles, and taking the max works because newer edits take higher
    // counter values.
    std::unordered_set<const LightEffect*> visited { this };
    std::vector<const LightEffect*> pending { this };

    // An explicit stack: effects may place each other in a cycle, or nest deeply.
    while (! pending.empty())
    {
        const auto* effect = pending.back();
        pending.pop_back();
        version = std::max (version, effect->changeCounter);

        for (auto* track : effect->tracks.tracks)
            for (auto* clip : track->clips)
                if (auto* placed = clip->placement.getEffect())
                    if (visited.insert (placed).second)
                        pending.push_back (placed);
    }

    return version;
}

const BakedLightEffect& LightEffect::getBaked()
{
    return *getBakedShared();
}

std::shared_ptr<const BakedLightEffect> LightEffect::getBakedShared()
{
    // The root placement is bound on demand and its length kept equal to the duration, marking the
    // bake stale when they differ, before refreshBake decides whether to rebake.
    if (rootPlacement.content != this)
        rootPlacement.setContent (this);

    if (rootPlacement.length != duration)
    {
        rootPlacement.length = duration;
        rootPlacement.markBakeStale();
    }

    rootPlacement.refreshBake();
    return rootPlacement.getBakedShared();
}

LightFrame* LightEffect::findFrameById (const juce::Uuid& frameId) const
{
    for (auto* frame : frames)
        if (frame->id == frameId)
            return frame;

    return nullptr;
}

LightEffect* LightEffect::findSubEffectById (const juce::Uuid& effectId) const
{
    for (auto* sub : subEffects)
        if (sub->id == effectId)
            return sub;

    return nullptr;
}

PaletteSlot* LightEffect::findPaletteSlot (const juce::Uuid& slotId)
{
    for (auto& slot : palette)
        if (slot.slotId == slotId)
            return &slot;

    return nullptr;
}

const PaletteSlot* LightEffect::findPaletteSlot (const juce::Uuid& slotId) const
{
    // Shares the non-const lookup, where the first slot with a matching id wins.
    return const_cast<LightEffect*> (this)->findPaletteSlot (slotId);
}

ColourEffect LightEffect::getPaletteSlotEffect (const juce::Uuid& slotId) const
{
    if (const auto* slot = findPaletteSlot (slotId))
        return slot->effect;

    // An unknown slot gives a ColourEffect built from a default juce::Colour.
    return ColourEffect (juce::Colour(), true);
}

LightFrame* LightEffect::addFrame (std::unique_ptr<LightFrame> frame)
{
    if (frame == nullptr)
        return nullptr;

    return frames.add (std::move (frame));
}

LightFrame* LightEffect::addNewFrame (std::unique_ptr<LightFrame> frame)
{
    if (frame == nullptr)
        return nullptr;

    // Unlike addFrame, this names the frame after the new count and marks the effect changed.
    frame->name = "Frame " + juce::String (frames.size() + 1);
    auto* added = frames.add (std::move (frame));
    markChanged();
    return added;
}

std::unique_ptr<LightFrame> LightEffect::removeFrame (LightFrame* frame)
{
    if (frame == nullptr || ! frames.contains (frame))
        return {};

    // Removed without deleting, so ownership passes to the caller; a null or unknown frame gives
    // an empty pointer.
    frames.removeObject (frame, false);
    return std::unique_ptr<LightFrame> (frame);
}

LightEffect* LightEffect::addSubEffect (std::unique_ptr<LightEffect> effect)
{
    if (effect == nullptr)
        return nullptr;

    // The parent link lets markChanged clear origin ids upward.
    effect->parent = this;
    return subEffects.add (std::move (effect));
}

std::unique_ptr<LightEffect> LightEffect::removeSubEffect (LightEffect* effect)
{
    if (effect == nullptr || ! subEffects.contains (effect))
        return {};

    subEffects.removeObject (effect, false);
    effect->parent = nullptr;
    return std::unique_ptr<LightEffect> (effect);
}

juce::Uuid LightEffect::addPaletteSlot()
{
    PaletteSlot slot;
    // A new slot starts opaque red, and renumbering keeps slot numbers 1-based in list order.
    slot.effect = ColourEffect (juce::Colour (0xffff0000u), true);
    palette.add (slot);
    renumberPaletteSlots();
    return slot.slotId;
}

bool LightEffect::setPaletteSlot (const juce::Uuid& slotId, const juce::Uuid& songColourId, const ColourEffect& effect)
{
    auto* slot = findPaletteSlot (slotId);
    if (slot == nullptr)
        return false;

    slot->songColour = songColourId;
    slot->effect = effect;
    slot->effect.normaliseWithFades();
    return true;
}

void LightEffect::renumberPaletteSlots()
{
    for (int i = 0; i < palette.size(); ++i)
        palette.getReference (i).number = i + 1;
}

void LightEffect::setPressOrigin (int x, int y) noexcept
{
    pressOriginX = std::clamp (x, 1, 8);
    pressOriginY = std::clamp (y, 1, 8);
}

int LightEffect::countPlacementsOf (const LightClipContent* target) const
{
    int count = 0;

    // Counts only direct placements on this effect's tracks, not those inside placed effects.
    if (target == nullptr)
        return 0;

    for (auto* track : tracks.tracks)
        for (auto* clip : track->clips)
            if (clip->placement.content == target)
                ++count;

    return count;
}

void LightEffect::regenerateIds()
{
    // Walks this effect and all nested sub-effects, giving each a fresh id and clearing its tags;
    // frames keep their ids.
    std::vector<LightEffect*> pending { this };

    while (! pending.empty())
    {
        auto* effect = pending.back();
        pending.pop_back();
        effect->id = juce::Uuid();
        effect->tags.clear();

        for (auto* sub : effect->subEffects)
            pending.push_back (sub);
    }
}

std::unique_ptr<LightEffect> createNewLightEffect()
{
    auto effect = std::make_unique<LightEffect> (juce::String());
    // A new effect starts with one track and one palette slot, and its duration is set from its
    // empty content.
    effect->tracks.addNewTrack();
    effect->addPaletteSlot();
    effect->updateDuration();
    return effect;
}

} // namespace corvane
