/*
 * Two undoable actions that change sound clips' light: one swaps which effect a clip shows, the
 * other rewrites its placement (parameters, light length and the trigger's light fields). Both
 * snapshot each clip in the constructor, keyed by clip id, then look the clip up again by id on
 * perform and undo, skipping ids no longer found, and broadcast clipsChanged after applying.
 * changesAnything, set once in the constructor, lets perform return false when nothing would
 * differ. applyPlacementToClipLights wraps a placement action around a fixed set of parameters and
 * length and hands it to the project's undo history.
 */
#include "actions/light/ClipLightActions.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"

#include <cmath>

namespace corvane
{

namespace
{
    // The mode is overwritten, but ids are appended, so clips already in the request stay in it.
    void appendClipFocus (UndoFocusRequest& request, AppMode mode, const std::vector<juce::int64>& ids)
    {
        request.mode = mode;
        request.clipIds.insert (request.clipIds.end(), ids.begin(), ids.end());
    }

    // The reference a clip holds once it shows the effect (or nothing).
    LightContentRef referenceFor (const LightEffect* effect)
    {
        LightContentRef ref;

        // A null effect leaves a default reference, the value a clip with no light is compared
        // against.
        if (effect != nullptr)
            ref.effectId = effect->id;

        return ref;
    }

    // The State as the clip would store it.
    SetClipLightPlacementAction::State stored (SetClipLightPlacementAction::State state)
    {
        // A finite length below Clip::minLightLength is raised to that minimum; NaN or infinity
        // means no explicit length.
        if (state.lightLength.has_value())
        {
            if (std::isfinite (*state.lightLength))
                state.lightLength = std::max (*state.lightLength, Clip::minLightLength);
            else
                state.lightLength.reset();
        }

        // The negated isfinite test also catches NaN, which fails every comparison, so negative,
        // NaN and infinite extensions all become 0.
        if (! std::isfinite (state.extendLastFrameMs) || state.extendLastFrameMs < 0.0)
            state.extendLastFrameMs = 0.0;

        return state;
    }
} // namespace

//==============================================================================
SetClipLightEffectAction::SetClipLightEffectAction (ProjectContext& projectToChange, const std::vector<Clip*>& clips,
                                                    LightEffect* effect)
    : CorvaneUndoableAction (AppMode::lights), project (&projectToChange), newEffect (effect)
{
    for (auto* clip : clips)
    {
        if (clip == nullptr)
            continue;

        clip->getLightEffectId(); // brings the reference up to date with the content
        // The previous effect and reference are captured before anything changes, since undo
        // restores exactly these.
        entries.push_back ({ clip->id, clip->getLightEffect(), clip->lightRef });

        // A stale reference alone is enough to count as a change, even when the content already
        // matches.
        if (clip->getLightContent() != newEffect || clip->lightRef != referenceFor (newEffect))
            changesAnything = true;
    }
}

bool SetClipLightEffectAction::perform()
{
    if (entries.empty() || ! changesAnything)
        return false;

    for (const auto& entry : entries)
    {
        if (auto* clip = project->clipIds.findClip (entry.clipId))
        {
            clip->setLightContent (newEffect);

            // Clearing the reference keeps a lightless clip from carrying a leftover reference.
            if (newEffect == nullptr)
                clip->lightRef = {};
        }
    }

    project->broadcastChange (ProjectChangeKind::clipsChanged);
    return true;
}

bool SetClipLightEffectAction::undo()
{
    if (entries.empty())
        return false;

    for (const auto& entry : entries)
    {
        if (auto* clip = project->clipIds.findClip (entry.clipId))
        {
            clip->setLightContent (entry.previousEffect);

            // A reference to an effect that could not be loaded comes back as it was.
            if (entry.previousEffect == nullptr)
                clip->lightRef = entry.previousReference;
        }
    }

    project->broadcastChange (ProjectChangeKind::clipsChanged);
    return true;
}

void SetClipLightEffectAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    std::vector<juce::int64> ids;

    for (const auto& entry : entries)
        ids.push_back (entry.clipId);

    // Ids come in entry order and include clips that may no longer exist.
    appendClipFocus (request, mode, ids);
}

//==============================================================================
SetClipLightPlacementAction::State SetClipLightPlacementAction::State::of (const Clip& clip)
{
    State state;
    state.parameters = clip.light.parameters;
    state.lightLength = clip.lightLength;
    state.lightWhileHeld = clip.trigger.lightOnlyWhileHeld;
    state.lightBlendMode = clip.trigger.lightBlendMode;
    state.extendLastFrameMs = clip.trigger.lightLengthenMs;
    return state;
}

bool SetClipLightPlacementAction::State::operator== (const State& other) const noexcept
{
    return parameters == other.parameters && lightLength == other.lightLength && lightWhileHeld == other.lightWhileHeld
        && lightBlendMode == other.lightBlendMode && extendLastFrameMs == other.extendLastFrameMs;
}

SetClipLightPlacementAction::SetClipLightPlacementAction (ProjectContext& projectToChange, const std::vector<Clip*>& clips,
                                                          const Change& change)
    : CorvaneUndoableAction (AppMode::lights), project (&projectToChange)
{
    for (auto* clip : clips)
    {
        if (clip == nullptr)
            continue;

        auto before = State::of (*clip);
        // The caller's change receives the clip's current state and returns the wanted one.
        auto after = change (*clip, before); // an unset change throws, as documented
        entries.push_back ({ clip->id, before, after });

        // Both sides are normalised first, so a NaN length against no length does not count as a
        // change.
        if (stored (after) != stored (before))
            changesAnything = true;
    }
}

bool SetClipLightPlacementAction::perform()
{
    // When nothing changes, apply is never called and nothing is broadcast.
    return changesAnything && apply (true);
}

bool SetClipLightPlacementAction::undo()
{
    // Undo writes the before states whether or not perform changed anything.
    return apply (false);
}

bool SetClipLightPlacementAction::apply (bool useAfter)
{
    if (entries.empty())
        return false;

    for (const auto& entry : entries)
    {
        auto* clip = project->clipIds.findClip (entry.clipId);

        if (clip == nullptr)
            continue;

        // Normalised on every apply, so the clip receives the same values the change test
        // compared.
        const auto state = stored (useAfter ? entry.after : entry.before);
        clip->setLightParameters (state.parameters);
        clip->setLightLength (state.lightLength);
        clip->trigger.lightOnlyWhileHeld = state.lightWhileHeld;
        clip->trigger.lightBlendMode = state.lightBlendMode;
        clip->trigger.lightLengthenMs = state.extendLastFrameMs;
    }

    project->broadcastChange (ProjectChangeKind::clipsChanged);
    return true;
}

void SetClipLightPlacementAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    std::vector<juce::int64> ids;

    for (const auto& entry : entries)
        ids.push_back (entry.clipId);

    appendClipFocus (request, mode, ids);
}

//==============================================================================
void applyPlacementToClipLights (ProjectContext& project, const std::vector<Clip*>& clips,
                                 const std::optional<LightPlacementSettings>& settings)
{
    // Returning here records no undo step.
    if (! settings.has_value() || clips.empty())
        return;

    // Copied so the lambda owns its settings after this call returns.
    const auto placement = *settings;
    project.undoHistory.perform (std::make_unique<SetClipLightPlacementAction> (
                                     project, clips,
                                     [placement] (const Clip&, SetClipLightPlacementAction::State state)
                                     {
                                         state.parameters = placement.parameters;
                                         state.lightLength = placement.lightLength;
                                         // Trigger fields pass through from the clip's own before
                                         // state.
                                         return state;
                                     }),
                                 {});
}

} // namespace corvane
