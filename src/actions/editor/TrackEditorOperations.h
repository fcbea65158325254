#pragma once
#include "actions/editor/TrackCutIndex.h"
#include "model/CopiedClip.h"
#include <functional>
#include <vector>

namespace corvane
{
class ProjectContext;

/** The sound track editor's edits of the model: track rows, drags and drops of clips, deletes,
    pastes, trims and moves of the boundary between two cut clips. Live drags change the clips
    directly and make their undo step on release; every other edit is one undo step. */
class TrackEditorOperations
{
public:
    static constexpr double minClipLength = 0.03;

    /** A boundary between two cut clips being dragged. */
    struct CutHandleDrag
    {
        bool active = false;
        Cut cut;
        ClipEdgeDrag left, right;   // left drags its end, right its start
        double lowerBound = 0.0;
        double upperBound = 0.0;
        double cutTime0 = 0.0;
    };

    TrackEditorOperations (TrackEditorEnvironment environment, DragPayload& payload, ProjectContext& project,
                           TrackCutIndex& cutIndex);

    // Track rows
    void addTrack();
    void removeTrack (Track& track);
    void renameTrack (Track& track, const juce::String& name);
    void previewTrackColour (Track& track, juce::Colour colour);
    /** Back to before without a step when the picker closed on the colour it opened with. */
    void setTrackColour (Track& track, juce::Colour before, juce::Colour chosen);
    void setTrackCollapsed (Track& track, bool collapsed);
    /** Joins the open transaction: the fader begins one per drag (beginVolumeDrag). */
    void setTrackVolume (Track& track, double volume);
    void beginVolumeDrag();

    // Drags and drops
    /** Fills the payload with the selected clips, offsets relative to the pressed clip's track
        and the press time; only when that clip is selected. */
    void beginDragSelection (Track& track, Clip& clip, double pressTime);
    /** Where the grab point lands: the entries snap as one group, the earliest never before 0. */
    double snapDropTime (double time) const;
    void updateDropPreview (Track& track, double time);
    void clearDropPreview();
    void dropOntoTrack (Track& track, double time);
    /** A new last track with the entries on it, the earliest at 0: one undo step. */
    void dropAsNewTrack();

    /** A dropped file that cannot be read, and why, in a few words. */
    struct SkippedFile
    {
        juce::String path;
        juce::String reason;
    };

    /** Told, after a drop, of the dropped files left out because they cannot be read. Files
        that cannot be read never become clips, and a drop of nothing but such files changes
        nothing. */
    std::function<void (const std::vector<SkippedFile>&)> onFilesSkipped;

    // Deletes and pastes
    void deleteSelection();
    void pasteClips (double timeOffset, int trackOffset);

    // Trims
    void beginTrim (Clip& clip, Track& track, int edge, double pressTime);
    void dragTrimEdge (double time);
    void endTrimDrag();
    const ClipEdgeDrag& getTrim() const noexcept { return trim; }

    // Boundary drags
    bool beginCutHandleDrag (Track& track, double pressTime);
    void dragCutHandle (double time);
    void endCutHandleDrag();
    const CutHandleDrag& getCutHandleDrag() const noexcept { return cutDrag; }

    /** Puts the clips of a running trim or boundary drag back as they were at the press and
        forgets the drag, without an undo step: for a drag whose tracks changed under it.
        True when a drag was running. */
    bool cancelLiveDrags();

private:
    /** The payload's entries without the dropped files that cannot be read; reports those. */
    std::vector<DraggedClip> takeReadableEntries();

    TrackEditorEnvironment environment;
    DragPayload& payload;
    ProjectContext& project;
    TrackCutIndex& cutIndex;
    ClipEdgeDrag trim;
    CutHandleDrag cutDrag;
};
} // namespace corvane
