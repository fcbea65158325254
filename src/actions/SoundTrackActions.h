/*
 * Declares the undoable track actions: three row-header edits that share TrackRowAction's focus on
 * the track's row, plus adding and removing a track. The row edits hold the Track by raw pointer
 * and dereference it on every perform, undo and focus request. Add and remove also keep a
 * unique_ptr that owns the track only while it is out of the project's list.
 */
#pragma once
#include "model/CorvaneUndoableAction.h"
#include "model/PadBindingPages.h"
#include <memory>
#include <vector>

namespace corvane
{
class ProjectContext;
class Track;

/** Base of the edits made in one track's row header. */
class TrackRowAction : public CorvaneUndoableAction
{
public:
    TrackRowAction (Track& rowTrack, AppMode modeMadeIn) noexcept
        : CorvaneUndoableAction (modeMadeIn), track (&rowTrack) {}

    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

protected:
    // Not owned; used on every perform, undo and focus request.
    Track* track;
};

class SetTrackColorAction : public TrackRowAction
{
public:
    SetTrackColorAction (Track& track, juce::Colour oldColour, juce::Colour newColour,
                         ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (juce::Colour colour);

    juce::Colour oldColour, newColour;
    ProjectContext* project;
};

class SetTrackNameAction : public TrackRowAction
{
public:
    SetTrackNameAction (Track& track, juce::String oldName, juce::String newName,
                        ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::String& name);

    juce::String oldName, newName;
    ProjectContext* project;
};

/** Writes one volume to the track and to every clip on it, both ways. */
class SetVolumeAction : public TrackRowAction
{
public:
    SetVolumeAction (Track& track, double oldVolume, double newVolume, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;

private:
    void apply (double volume);

    double oldVolume, newVolume;
    ProjectContext* project;
};

class AddTrackAction : public CorvaneUndoableAction
{
public:
    AddTrackAction (ProjectContext& project, AppMode mode);
    ~AddTrackAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    // The track this action put into the list; null while undone.
    Track* addedTrack = nullptr;
    // Owns the track only between undo and redo, while it is out of the list.
    std::unique_ptr<Track> detachedTrack;
};

class RemoveTrackAction : public CorvaneUndoableAction
{
public:
    RemoveTrackAction (Track& track, ProjectContext& project, AppMode mode);
    ~RemoveTrackAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    // Keeps pointing at the same Track while it is detached, because removal hands ownership to
    // detachedTrack instead of deleting it.
    Track* track;
    // Taken at construction; undo reinserts the track at this index.
    juce::int32 index;
    std::unique_ptr<Track> detachedTrack;
    // One memo of Launchpad bindings per removed clip, filled by perform and emptied by undo.
    std::vector<ClipBindingMemo> memos;
};
} // namespace corvane
