#pragma once

#include "model/CorvaneUndoableAction.h"
#include "model/LightParameters.h"

#include <functional>
#include <optional>
#include <vector>

namespace corvane
{

class Clip;
class LightEffect;
class ProjectContext;

/** Changes which light effect sound clips show. Clips are found by id when the action runs,
    so it survives them being deleted and restored; a clip that is gone is skipped. */
class SetClipLightEffectAction : public CorvaneUndoableAction
{
public:
    struct Entry
    {
        juce::int64 clipId = 0;
        LightEffect* previousEffect = nullptr; // null when the clip showed no effect
        LightContentRef previousReference;     // brought back on undo when there was no effect
    };

    /** Null clips are skipped; a null effect removes the light. */
    SetClipLightEffectAction (ProjectContext& project, const std::vector<Clip*>& clips, LightEffect* effect);

    /** False (and nothing broadcast) for no clips, or when every clip already shows the effect. */
    bool perform() override;
    bool undo() override;

    /** The Lights mode and the clips. */
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    ProjectContext* project;
    std::vector<Entry> entries;
    LightEffect* newEffect;
    bool changesAnything = false;
};

/** Changes how sound clips play their light: parameters, explicit light length and the three
    light fields of the trigger settings. Never touches the light's content. */
class SetClipLightPlacementAction : public CorvaneUndoableAction
{
public:
    struct State
    {
        LightParameters parameters;
        std::optional<double> lightLength; // absent: as long as the clip
        bool lightWhileHeld = false;
        juce::int32 lightBlendMode = 4;    // LightTrack::BlendMode, overlay
        double extendLastFrameMs = 0.0;

        /** The clip's current light settings. */
        static State of (const Clip& clip);

        bool operator== (const State& other) const noexcept;
        bool operator!= (const State& other) const noexcept { return ! operator== (other); }
    };

    struct Entry
    {
        juce::int64 clipId = 0;
        State before;
        State after;
    };

    using Change = std::function<State (const Clip&, State)>;

    /** change is called once per clip, now, with the clip's current State. Null clips are
        skipped; change must be set when a clip is given. */
    SetClipLightPlacementAction (ProjectContext& project, const std::vector<Clip*>& clips, const Change& change);

    /** False (and nothing broadcast) for no clips, or when no clip's State would change. */
    bool perform() override;
    bool undo() override;

    /** The Lights mode and the clips. */
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    bool apply (bool useAfter);

    ProjectContext* project;
    std::vector<Entry> entries;
    bool changesAnything = false;
};

/** A light's parameters and explicit length, as a bound light carries them to clips. */
struct LightPlacementSettings
{
    LightParameters parameters;
    std::optional<double> lightLength;
};

/** Gives every clip the settings' parameters and length (keeping its trigger fields) as one
    SetClipLightPlacementAction joining the open undo step. Nothing without settings or clips. */
void applyPlacementToClipLights (ProjectContext& project, const std::vector<Clip*>& clips,
                                 const std::optional<LightPlacementSettings>& settings);

} // namespace corvane
