#pragma once
#include "actions/ClipPlacementActions.h"

namespace corvane
{
class MediaCache;
class SoundClip;
class TrackCutIndex;

/** Where two neighbouring clips of the same audio meet. */
struct Cut
{
    Clip* left = nullptr;
    Clip* right = nullptr;
    double time = 0.0;
};

/** A clip's start and the piece of audio it plays. The sound is the SoundClip it plays from:
    an edit gives a clip sharing its SoundClip a copy of its own, and undo points it back. */
struct ClipExtent
{
    double audioStart = 0.0;
    double audioEnd = 0.0;
    double start = 0.0;
    SoundClip* sound = nullptr;

    static ClipExtent of (const Clip& clip);
    void applyTo (Clip& clip) const;
};

struct ClipEdgeChange
{
    Clip* clip = nullptr;
    Track* track = nullptr;
    ClipExtent before, after;
};

/** One clip edge being dragged. */
struct ClipEdgeDrag
{
    enum Edge { startEdge = 0, endEdge = 1 };

    Clip* clip = nullptr;
    Track* track = nullptr;
    int edge = startEdge;
    double pressTime = 0.0;
    ClipExtent atPress;
    bool set = false;
};

/** Gives the clip a SoundClip of its own when another live clip plays from the same one, so
    that changing its audio piece leaves the other clip alone. */
void makeSoundClipUnshared (ProjectContext& project, Clip& clip);

/** Splits the clip under time strictly inside it; returns the right part, or null. */
Clip* splitClipAt (Track& track, double time, MediaCache& mediaCache, PadBindingPages& bindingPages);

class CutClipAction : public CorvaneUndoableAction
{
public:
    CutClipAction (Track& track, double time, Clip& clip, TrackEditorEnvironment context,
                   ProjectContext& project, TrackCutIndex* cutIndex);
    ~CutClipAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void setLeftAudioEnd (double end, SoundClip* sound);

    Track* track;
    double time;
    TrackEditorEnvironment context;
    ProjectContext* project;
    Clip* leftClip;
    Clip* rightClip = nullptr;
    std::unique_ptr<Clip> rightDetached;
    ClipBindingMemo rightBindings;
    double leftAudioEndBefore;
    double leftAudioEndAfter = 0.0;
    double rightStart = 0.0;
    SoundClip* leftSoundBefore;
    SoundClip* leftSoundAfter = nullptr;
    TrackCutIndex* cutIndex;
    bool performed = false;
};

class DeleteCutAction : public CorvaneUndoableAction
{
public:
    DeleteCutAction (Track& track, Clip& left, Clip& right, TrackEditorEnvironment context,
                     ProjectContext& project, TrackCutIndex* cutIndex);
    ~DeleteCutAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    Track* track;
    Clip* leftClip;
    Clip* rightClip;
    std::unique_ptr<Clip> rightDetached;
    double leftAudioEndBefore;
    double rightAudioEnd;
    double rightStart;
    ClipBindingMemo rightBindings;
    TrackEditorEnvironment context;
    ProjectContext* project;
    TrackCutIndex* cutIndex;
    SoundClip* leftSoundBefore;
    SoundClip* leftSoundAfter = nullptr;
};

class MoveCutHandleAction : public CorvaneUndoableAction
{
public:
    MoveCutHandleAction (ClipEdgeChange left, ClipEdgeChange right, TrackEditorEnvironment context,
                         ProjectContext& project, TrackCutIndex* cutIndex);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void apply (bool after);

    ClipEdgeChange left, right;
    TrackEditorEnvironment context;
    TrackCutIndex* cutIndex;
    ProjectContext* project;
};

class TrimClipAction : public CorvaneUndoableAction
{
public:
    TrimClipAction (Clip& clip, ClipExtent before, ClipExtent after, std::vector<TrackClipRecord> removed,
                    ProjectContext& project, TrackViewState* view, Track& track, AppMode mode);
    ~TrimClipAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void finish();

    Clip* clip;
    ClipExtent before, after;
    std::vector<TrackClipRecord> removed;
    ProjectContext* project;
    TrackViewState* view;
    Track* track;
    bool performed = false;
};
} // namespace corvane
