#pragma once
#include "actions/editor/TrackEditorOperations.h"
#include "model/ProjectChangeListener.h"
#include "timeline/TrackEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
/** The editor of the project's sound tracks: presses, clicks and drags on the sound lanes become
    selection changes, cursor moves, marquees, clip moves by drag and drop, trims, cuts and joins
    and moves of cut boundaries; it also copies, cuts, pastes and deletes clips and edits tracks.
    A page may take delete, copy and paste over through the callbacks (the clip-light view does,
    so that they act on the lights of the selected clips). */
class TrackEditor : public TrackEditorBase,
                    public ProjectChangeListener
{
public:
    TrackEditor (ProjectContext& project, SavedTrackEditorState& savedState, DragPayload& dragPayload, int mode,
                 const TrackTabOptions& options);
    ~TrackEditor() override;

    std::function<void()> onDeleteSelection;
    std::function<void()> onCopySelection;
    std::function<void()> onPaste;
    std::function<bool()> onCanPaste;
    std::function<void (const std::vector<Clip*>&, juce::Component&, juce::Rectangle<int>)> onClipContextMenu;

    void deleteSelection() override;
    void itemPressed (TrackBase& track, LaneHit hit, double time, int mods) override;
    void dragStarted (TrackBase& track, LaneHit hitAtPress, double pressTime, int mods) override;
    void dragMoved (TrackBase& track, double time) override;
    void dragEnded (TrackBase& track, double time) override;
    void itemClicked (TrackBase& track, LaneHit hit, double time, int mods) override;
    void toolChanged() override;

    void projectChanged (int kind) override;

    // Clipboard
    void copySelection();
    void cutSelection();
    bool canPaste() const;
    void paste();

    // Drags and drops of clips
    void beginDragSelection (Track& track, Clip& clip, double pressTime) { operations.beginDragSelection (track, clip, pressTime); }
    double snapDropTime (double time) const { return operations.snapDropTime (time); }
    void updateDropPreview (Track& track, double time) { operations.updateDropPreview (track, time); }
    void clearDropPreview() { operations.clearDropPreview(); }
    void dropOntoTrack (Track& track, double time) { operations.dropOntoTrack (track, time); }
    void dropAsNewTrack() { operations.dropAsNewTrack(); }

    // Live drags, started by dragStarted
    void dragTrimEdge (double time) { operations.dragTrimEdge (time); }
    void endTrimDrag() { operations.endTrimDrag(); }
    void dragCutHandle (double time) { operations.dragCutHandle (time); }
    void endCutHandleDrag() { operations.endCutHandleDrag(); }
    bool isTrimming() const noexcept { return operations.getTrim().set; }
    bool isDraggingCutHandle() const noexcept { return operations.getCutHandleDrag().active; }

    /** Ends a running trim, boundary drag or marquee after the tracks changed under it: the
        clips go back as they were at the press, without an undo step. */
    void endGesturesAfterModelChange();

    /** Splits the clip under the edit cursor, as a cut-tool press there would. */
    void cutAtCursor();

    // Tracks
    void addTrack() { operations.addTrack(); }
    void removeTrack (Track& track) { operations.removeTrack (track); }
    void renameTrack (Track& track, const juce::String& name) { operations.renameTrack (track, name); }
    void setTrackColour (Track& track, juce::Colour before, juce::Colour chosen) { operations.setTrackColour (track, before, chosen); }
    void previewTrackColour (Track& track, juce::Colour colour) { operations.previewTrackColour (track, colour); }
    void setTrackVolume (Track& track, double volume) { operations.setTrackVolume (track, volume); }
    void beginVolumeDrag() { operations.beginVolumeDrag(); }
    void setTrackCollapsed (Track& track, bool collapsed) { operations.setTrackCollapsed (track, collapsed); }

    DragPayload& getClipPayload() noexcept { return clipPayload; }
    TrackCutIndex& getCutIndex() noexcept { return cutIndex; }
    TrackEditorOperations& getOperations() noexcept { return operations; }

private:
    /** The hit clip while it is still on the track, else the clip under the time. */
    Clip* clipFor (TrackBase& track, const LaneHit& hit, double time) const;

    DragPayload& clipPayload;
    TrackCutIndex cutIndex;
    TrackEditorOperations operations;
};
} // namespace corvane
