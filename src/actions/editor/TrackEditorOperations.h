#pragma once
#include "actions/editor/TrackCutIndex.h"
#include "model/CopiedClip.h"
#include <vector>

namespace corvane
{
class ProjectContext;

/** The rubber band that builds the selection. */
struct MarqueeState
{
    TrackEditorContext context;
    bool active = false;
    double startTime = 0.0;
    double currentTime = 0.0;
    juce::int32 startTrackIndex = -1;
    juce::int32 currentTrackIndex = -1;
    std::vector<TrackItemSelection::Pair> keptSelection;
};

/** The sound track editor's edit operations over the model and the editor's own state. The
    timeline's editor owns one and forwards its gestures here. */
class TrackEditorOperations
{
public:
    TrackEditorOperations (ProjectContext& project, DragPayload& payload, SavedTrackEditorState& savedState,
                           AppMode mode);

    TrackEditorContext getContext() noexcept { return context; }
    TrackChangeListeners& getListeners() noexcept { return listeners; }
    TrackItemSelection& getSelection() noexcept { return selection; }
    TrackViewState& getView() noexcept { return view; }
    TrackSnapper& getSnapper() noexcept { return snapper; }
    MarqueeState& getMarquee() noexcept { return marquee; }

    // Track rows
    void addTrack();
    void removeTrack (Track& track);
    void renameTrack (Track& track, const juce::String& name);
    void previewTrackColour (Track& track, juce::Colour colour);
    void setTrackColour (Track& track, juce::Colour before, juce::Colour after);
    void setTrackCollapsed (Track& track, bool collapsed);
    /** Joins the open transaction: the fader begins one per drag. */
    void setTrackVolume (Track& track, double volume);
    /** The fader's drag start. */
    void beginVolumeDrag();

    // Drops and deletes
    double snapDropTime (double time) const;
    void dropClips (Track& track, double time);
    void dropOnNewTrack();
    void showDropIndicator (Track& track, double time);
    void clearDropIndicator();
    void deleteSelectedClips();
    void paste (double timeOffset, int trackOffset);

    // Cut handles and trims, live without undo until the drag ends
    TrackCutIndex& getCutIndex() noexcept { return cutIndex; }
    void dragCutHandle (double time);
    void endCutHandleDrag();
    void beginTrimDrag (Clip& clip, Track& track, int edge, double time);
    void dragTrimEdge (double time);
    void endTrimDrag();
    const ClipEdgeDrag& getTrimDrag() const noexcept { return trimDrag; }

    // Marquee
    void moveMarqueeSelection (const Track& track, double time);
    void applyMarqueeSelection();

private:
    ProjectContext& project;
    TrackChangeListeners listeners;
    TrackItemSelection selection;
    TrackViewState view;
    TrackSnapper snapper;
    TrackEditorContext context;
    MarqueeState marquee;
    TrackCutIndex cutIndex;
    ClipEdgeDrag trimDrag;
};
} // namespace corvane
