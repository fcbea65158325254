/*
 * Declares the undoable drop, paste and remove of clips on project tracks, and the records they
 * keep. A clip taken off a track lives in a TrackClipRecord or a RemoveClipsAction::Entry as an
 * owned pointer with its pad bindings remembered, and goes back on the same track at the recorded
 * start. MovedClipRecord holds both ends of a move. Drop and paste build their records on the
 * first perform and replay them on later ones.
 */
#pragma once
#include "actions/editor/TrackEditorEnvironment.h"
#include "model/CopiedClip.h"
#include "model/CorvaneUndoableAction.h"
#include "model/PadBindingPages.h"
#include <memory>
#include <unordered_set>
#include <vector>

namespace corvane
{
class ProjectContext;

/** A clip that an edit takes off a track and puts back, with its pad bindings. */
struct TrackClipRecord
{
    // The track the clip goes back to; detach and reattach ignore a record without one.
    Track* track = nullptr;
    // Position on the track, applied when the clip is put back.
    double start = 0.0;
    Clip* clip = nullptr;            // while on the track
    std::unique_ptr<Clip> detached;  // while off it
    // Pad bindings, released on detach and restored on reattach.
    ClipBindingMemo bindings;

    void detach (PadBindingPages& bindingPages);
    void reattach (PadBindingPages& bindingPages);
};

/** Takes off the track, whole, every clip outside keep that [from, to) overlaps by more than a
    microsecond, recording each with its bindings (which it leaves at once). */
void removeOverlappedClips (Track& track, double from, double to,
                            const std::unordered_set<const Clip*>& keep,
                            std::vector<TrackClipRecord>& removed, PadBindingPages& bindingPages);

// Both ends of one clip's move: undo uses the from side and redo the to side.
struct MovedClipRecord
{
    Clip* clip = nullptr;
    Track* fromTrack = nullptr;
    double fromStart = 0.0;
    Track* toTrack = nullptr;
    double toStart = 0.0;
};

class DropClipsAction : public CorvaneUndoableAction
{
public:
    DropClipsAction (std::vector<DraggedClip>& itemsToMove, double time, int targetTrack,
                     TrackEditorEnvironment editorContext, ProjectContext& projectContext);
    ~DropClipsAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void performFirstTime();
    void notify();

    // Taken from the caller. Each item is either an existing clip (item) or a file path (text)
    // with a length.
    std::vector<DraggedClip> items;
    TrackEditorEnvironment context;
    ProjectContext* project;
    double dropTime;
    int targetTrackIndex;
    std::vector<TrackClipRecord> removed;
    std::vector<MovedClipRecord> moved;
    std::vector<TrackClipRecord> added;
    // Set by the first perform; later performs replay the records instead.
    bool performed = false;
};

class PasteClipsAction : public CorvaneUndoableAction
{
public:
    PasteClipsAction (std::vector<CopiedClip>& copiesToPaste, double timeOffset, int trackOffset,
                      TrackEditorEnvironment editorContext, ProjectContext& projectContext);
    ~PasteClipsAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void performFirstTime();

    std::vector<CopiedClip> copies;
    TrackEditorEnvironment context;
    ProjectContext* project;
    double timeOffset;
    int trackOffset;
    std::vector<TrackClipRecord> removed;
    std::vector<TrackClipRecord> added;
    bool performed = false;
};

class RemoveClipsAction : public CorvaneUndoableAction
{
public:
    struct Entry
    {
        Track* track = nullptr;
        double start = 0.0;
        Clip* clip = nullptr;
        std::unique_ptr<Clip> detached;
        // Kept apart from clip, which is null while the clip is off its track.
        juce::int64 clipId = 0;
        ClipBindingMemo bindings;
    };

    RemoveClipsAction (std::vector<Entry> entriesToRemove, ProjectContext& projectContext, AppMode modeMadeIn);
    ~RemoveClipsAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    std::vector<Entry> entries;
    ProjectContext* project;
    // Time span and track shown for undo and redo, fixed when the action is made.
    double focusStart = 0.0;
    double focusEnd = 0.0;
    int focusTrackIndex = 0;
};

// Captures each clip's current start and id; a pair with a null clip gives an empty entry.
std::unique_ptr<RemoveClipsAction> makeRemoveClipsAction (const std::vector<std::pair<Clip*, Track*>>& pairs,
                                                          ProjectContext& project, AppMode mode);
} // namespace corvane
