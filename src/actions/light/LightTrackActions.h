/*
 * Declares the undoable edits of light tracks: adding or removing a track of the edited effect,
 * and setting one track's name, colour or blend mode. Add and remove keep a track that is off the
 * list in a unique_ptr between undo and redo, so the same object returns. The setters store a
 * before and an after value. They derive from LightTrackRowAction, so each undo or redo also
 * brings the edited row into view.
 */
#pragma once
#include "actions/light/LightPlacementActions.h"

#include <memory>

namespace corvane
{
class LightTrack;
class ProjectContext;

/** Adds a light track at the end; redo puts back the very track that undo took out. */
class AddLightTrackAction : public LightEffectAction
{
public:
    AddLightTrackAction (LightEffect& editedEffect, ProjectContext& project, AppMode mode);
    ~AddLightTrackAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    // Null before the first perform and after an undo that took the track out.
    LightTrack* getAddedTrack() const noexcept { return addedTrack; }

private:
    ProjectContext* project;
    // Not owned; it points into the effect's track list while the track is on it.
    LightTrack* addedTrack = nullptr;
    // Owns the track while it is off the list, from an undo until the next perform.
    std::unique_ptr<LightTrack> heldTrack;
};

/** Removes a light track with its placements; undo puts it back at its old index. */
class RemoveLightTrackAction : public LightEffectAction
{
public:
    RemoveLightTrackAction (LightTrack& track, LightEffect& editedEffect, ProjectContext& project, AppMode mode);
    ~RemoveLightTrackAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    // Not owned. perform passes it to removeTrack to find the track on the effect's list.
    LightTrack* track;
    // Captured from the track at construction. undo uses it for reinsertion and for its focus, and
    // perform never updates it.
    int index;
    // Owns the removed track from perform until undo.
    std::unique_ptr<LightTrack> heldTrack;
};

class SetLightTrackNameAction : public LightTrackRowAction
{
public:
    SetLightTrackNameAction (LightTrack& track, juce::String nameBefore, juce::String nameAfter,
                             LightEffect& editedEffect, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::String& name);

    // apply receives nameAfter on perform and nameBefore on undo.
    juce::String nameBefore, nameAfter;
    ProjectContext* project;
};

class SetLightTrackColourAction : public LightTrackRowAction
{
public:
    SetLightTrackColourAction (LightTrack& track, juce::Colour colourBefore, juce::Colour colourAfter,
                               LightEffect& editedEffect, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (juce::Colour colour);

    // apply receives colourAfter on perform and colourBefore on undo.
    juce::Colour colourBefore, colourAfter;
    ProjectContext* project;
};

class SetLightTrackBlendModeAction : public LightTrackRowAction
{
public:
    SetLightTrackBlendModeAction (LightTrack& track, juce::int32 modeBefore, juce::int32 modeAfter,
                                  LightEffect& editedEffect, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (juce::int32 blendMode);

    // apply stores modeAfter on perform and modeBefore on undo into the row's blendMode.
    juce::int32 modeBefore, modeAfter;
    ProjectContext* project;
};

} // namespace corvane
