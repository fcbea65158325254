/*
 * Undoable edits of a light effect's track list, and of one track's name, colour and blend mode.
 * Adding and removing pass ownership of a LightTrack back and forth between the effect's track
 * list and the action's heldTrack. Because of this, redo and undo reinsert the same track object
 * rather than building a new one. Every perform and undo marks the effect changed and then
 * broadcasts one or more change kinds to the project. Each setter has an apply helper, which
 * perform calls with the after value and undo calls with the before value.
 */
#include "actions/light/LightTrackActions.h"

#include "model/LightEffect.h"
#include "model/ProjectContext.h"

namespace corvane
{
//==============================================================================
AddLightTrackAction::AddLightTrackAction (LightEffect& editedEffect, ProjectContext& projectContext, AppMode modeMadeIn)
    : LightEffectAction (editedEffect, modeMadeIn), project (&projectContext)
{
}

AddLightTrackAction::~AddLightTrackAction() = default;

bool AddLightTrackAction::perform()
{
    // heldTrack is only filled by an undo, so this branch is a redo. The very track that undo took
    // out goes back, rather than a fresh one.
    if (heldTrack != nullptr)
    {
        // A removed track keeps its index, which is where it goes back.
        const auto at = heldTrack->index;
        addedTrack = effect->tracks.insertTrack (std::move (heldTrack), at);
    }
    else
    {
        // First perform: the track list creates and owns the new track, and addedTrack is only a
        // non-owning pointer into it.
        addedTrack = effect->tracks.addNewTrack();
    }

    // Runs on both branches, so lightTracksChanged listeners hear about a first add and a redo
    // alike.
    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightTracksChanged);
    return true;
}

bool AddLightTrackAction::undo()
{
    // removeTrack hands back ownership. addedTrack is cleared only when it does, so the next
    // perform takes the redo branch with this same track.
    if (auto owned = effect->tracks.removeTrack (addedTrack))
    {
        heldTrack = std::move (owned);
        addedTrack = nullptr;
    }

    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightTracksChanged);
    return true;
}

void AddLightTrackAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);

    // On redo the focus also names the added track's current index. On undo the track is off the
    // list, so only the base focus applies.
    if (! isUndo && addedTrack != nullptr)
        request.trackIndex = addedTrack->index;
}

//==============================================================================
RemoveLightTrackAction::RemoveLightTrackAction (LightTrack& trackToRemove, LightEffect& editedEffect,
                                                ProjectContext& projectContext, AppMode modeMadeIn)
    : LightEffectAction (editedEffect, modeMadeIn),
      project (&projectContext),
      track (&trackToRemove),
      index (trackToRemove.index)
{
}

RemoveLightTrackAction::~RemoveLightTrackAction() = default;

bool RemoveLightTrackAction::perform()
{
    // If removeTrack returns nothing, heldTrack keeps its old value, and undo reinserts only what
    // it holds.
    if (auto owned = effect->tracks.removeTrack (track))
        heldTrack = std::move (owned);

    effect->markChanged();
    // Both kinds are broadcast, because the track's placements leave the effect together with the
    // track row.
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    project->broadcastChange (ProjectChangeKind::lightTracksChanged);
    return true;
}

bool RemoveLightTrackAction::undo()
{
    // Reinserts at the index captured in the constructor. For example, if the track at index 2 of
    // five is removed, the tracks behind it move up to 2 and 3; undo puts it back at 2 and pushes
    // them down again.
    if (heldTrack != nullptr)
        effect->tracks.insertTrack (std::move (heldTrack), index);

    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    project->broadcastChange (ProjectChangeKind::lightTracksChanged);
    return true;
}

void RemoveLightTrackAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);

    // Only undo brings a track back to focus. After redo the track is gone, so the base focus
    // alone is used.
    if (isUndo)
        request.trackIndex = index;
}

//==============================================================================
SetLightTrackNameAction::SetLightTrackNameAction (LightTrack& track, juce::String before, juce::String after,
                                                  LightEffect& editedEffect, ProjectContext& projectContext,
                                                  AppMode modeMadeIn)
    : LightTrackRowAction (track, editedEffect, modeMadeIn),
      nameBefore (std::move (before)),
      nameAfter (std::move (after)),
      project (&projectContext)
{
}

// Shared by perform and undo. Bringing the row into view comes from LightTrackRowAction's undo
// focus, not from here.
void SetLightTrackNameAction::apply (const juce::String& name)
{
    rowTrack->setName (name);
    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::trackNameChanged);
}

bool SetLightTrackNameAction::perform()
{
    apply (nameAfter);
    return true;
}

bool SetLightTrackNameAction::undo()
{
    apply (nameBefore);
    return true;
}

//==============================================================================
SetLightTrackColourAction::SetLightTrackColourAction (LightTrack& track, juce::Colour before, juce::Colour after,
                                                      LightEffect& editedEffect, ProjectContext& projectContext,
                                                      AppMode modeMadeIn)
    : LightTrackRowAction (track, editedEffect, modeMadeIn),
      colourBefore (before),
      colourAfter (after),
      project (&projectContext)
{
}

// Same pattern as the name setter, but with the trackColourChanged broadcast.
void SetLightTrackColourAction::apply (juce::Colour colour)
{
    rowTrack->colour = colour;
    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::trackColourChanged);
}

bool SetLightTrackColourAction::perform()
{
    apply (colourAfter);
    return true;
}

bool SetLightTrackColourAction::undo()
{
    apply (colourBefore);
    return true;
}

//==============================================================================
SetLightTrackBlendModeAction::SetLightTrackBlendModeAction (LightTrack& track, juce::int32 before, juce::int32 after,
                                                            LightEffect& editedEffect, ProjectContext& projectContext,
                                                            AppMode modeMadeIn)
    : LightTrackRowAction (track, editedEffect, modeMadeIn),
      modeBefore (before),
      modeAfter (after),
      project (&projectContext)
{
}

// Unlike name and colour, a blend mode change is broadcast as lightEffectChanged rather than a
// track-specific kind.
void SetLightTrackBlendModeAction::apply (juce::int32 blendMode)
{
    rowTrack->blendMode = blendMode;
    effect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
}

bool SetLightTrackBlendModeAction::perform()
{
    apply (modeAfter);
    return true;
}

bool SetLightTrackBlendModeAction::undo()
{
    apply (modeBefore);
    return true;
}

} // namespace corvane
