/*
 * Undoable track edits: colour, name and volume changes that swap a stored before and after value,
 * and adding or removing a whole track. Add and remove pass a track back and forth between the
 * project's track list and a unique_ptr held by the action, so the same Track object comes back on
 * redo or undo. Each step broadcasts its ProjectChangeKind after changing the model, and
 * getUndoFocus tells which mode and, where known, which track row to show.
 */
#include "actions/SoundTrackActions.h"

#include "model/ProjectContext.h"

namespace corvane
{
void TrackRowAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    // Reads the track's index at call time, not at construction, so focus goes to the row the
    // track holds now.
    request.trackIndex = track->index;
}

//==============================================================================
SetTrackColorAction::SetTrackColorAction (Track& t, juce::Colour before, juce::Colour after,
                                          ProjectContext& p, AppMode m)
    : TrackRowAction (t, m), oldColour (before), newColour (after), project (&p)
{
}

bool SetTrackColorAction::perform() { apply (newColour); return true; }
bool SetTrackColorAction::undo()    { apply (oldColour); return true; }

void SetTrackColorAction::apply (juce::Colour colour)
{
    track->colour = colour;
    project->broadcastChange (ProjectChangeKind::trackColourChanged);
}

//==============================================================================
SetTrackNameAction::SetTrackNameAction (Track& t, juce::String before, juce::String after,
                                        ProjectContext& p, AppMode m)
    : TrackRowAction (t, m), oldName (std::move (before)), newName (std::move (after)), project (&p)
{
}

bool SetTrackNameAction::perform() { apply (newName); return true; }
bool SetTrackNameAction::undo()    { apply (oldName); return true; }

void SetTrackNameAction::apply (const juce::String& name)
{
    track->setName (name);
    project->broadcastChange (ProjectChangeKind::trackNameChanged);
}

//==============================================================================
SetVolumeAction::SetVolumeAction (Track& t, double before, double after, ProjectContext& p, AppMode m)
    : TrackRowAction (t, m), oldVolume (before), newVolume (after), project (&p)
{
}

bool SetVolumeAction::perform() { apply (newVolume); return true; }
bool SetVolumeAction::undo()    { apply (oldVolume); return true; }

void SetVolumeAction::apply (double volume)
{
    track->setVolume (volume);
    project->broadcastChange (ProjectChangeKind::trackMixChanged);
}

//==============================================================================
AddTrackAction::AddTrackAction (ProjectContext& p, AppMode m)
    : CorvaneUndoableAction (m), project (&p)
{
}

AddTrackAction::~AddTrackAction() = default;

bool AddTrackAction::perform()
{
    // The first perform appends a fresh track; a redo after undo puts back the very track undo
    // detached, at the index stored on it.
    if (detachedTrack == nullptr)
    {
        project->tracks.addTrack();
        // The new track is read back as the last one in the list.
        addedTrack = project->tracks.tracks.getLast();
    }
    else
    {
        const auto index = detachedTrack->index;
        addedTrack = project->tracks.insertTrack (std::move (detachedTrack), index);
    }

    project->broadcastChange (ProjectChangeKind::tracksChanged);
    return true;
}

bool AddTrackAction::undo()
{
    // Undo detaches the track instead of deleting it, keeping it here for the next redo; if the
    // action is destroyed while undone, the unique_ptr frees it.
    if (addedTrack != nullptr)
        detachedTrack = project->tracks.removeTrack (addedTrack);

    addedTrack = nullptr;
    project->broadcastChange (ProjectChangeKind::tracksChanged);
    return true;
}

void AddTrackAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;

    // After undo the added track is out of the list, so only redo names a row.
    if (! isUndo && addedTrack != nullptr)
        request.trackIndex = addedTrack->index;
}

//==============================================================================
RemoveTrackAction::RemoveTrackAction (Track& t, ProjectContext& p, AppMode m)
    : CorvaneUndoableAction (m), project (&p), track (&t), index (t.index)
{
}

RemoveTrackAction::~RemoveTrackAction() = default;

bool RemoveTrackAction::perform()
{
    // Counted up front; only removing a track that has clips sends clipsRemoved.
    const auto numClips = track->clips.size();
    auto& bindingPages = project->launchpad.getBindingPages();

    // Cleared first so that a redo after undo builds exactly one memo per clip; each memo unbinds
    // the clip's Launchpad bindings before the track leaves the list.
    memos.clear();
    for (auto* clip : track->clips)
    {
        ClipBindingMemo memo;
        memo.unbindAndRemember (bindingPages, clip->id);
        memos.push_back (std::move (memo));
    }

    detachedTrack = project->tracks.removeTrack (track);

    if (numClips > 0)
        project->broadcastChange (ProjectChangeKind::clipsRemoved);

    project->broadcastChange (ProjectChangeKind::tracksChanged);
    return true;
}

bool RemoveTrackAction::undo()
{
    // Nothing was detached, so there is nothing to put back.
    if (detachedTrack == nullptr)
        return true;

    const auto numClips = detachedTrack->clips.size();
    // The track goes back at the index recorded at construction, and the bindings are restored
    // only once it is in the list again.
    project->tracks.insertTrack (std::move (detachedTrack), index);

    auto& bindingPages = project->launchpad.getBindingPages();
    for (auto& memo : memos)
        memo.rebind (bindingPages);
    memos.clear();

    if (numClips > 0)
        project->broadcastChange (ProjectChangeKind::clipsAdded);

    project->broadcastChange (ProjectChangeKind::tracksChanged);
    return true;
}

void RemoveTrackAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;

    // On undo focus goes to the restored row; after redo that row no longer exists.
    if (isUndo)
        request.trackIndex = index;
}
} // namespace corvane
