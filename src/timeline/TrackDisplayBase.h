#pragma once
#include "timeline/TrackEditorBase.h"
#include "timeline/TrackPlayhead.h"
#include "timeline/TrackRowDisplayBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
/** The stack of a track view below the ruler: one row per track of the editor's list, the
    "Add Track" button under the last row, an optional hint under that, the drop area below the
    tracks and the playhead above the lanes. It scrolls with the view state's vertical scroll;
    what differs between track kinds comes from the derived displays. */
class TrackDisplayBase : public juce::Component,
                         public TrackChangeListener,
                         public juce::DragAndDropTarget
{
public:
    static constexpr int addTrackButtonWidth = 150;
    static constexpr int addTrackButtonHeight = 32;

    TrackDisplayBase (TrackEditorBase& editor, const TrackTabOptions& options);
    ~TrackDisplayBase() override;

    virtual TrackRowDisplayBase* createRow (TrackBase& track) = 0;
    virtual void addTrack() = 0;
    virtual bool acceptsDrag (const SourceDetails&) { return false; }
    virtual void dropBelowTracks (const SourceDetails&) {}

    /** Deletes every row and builds one per track, in track order. */
    void rebuildRows();
    int getTracksBottom() const;
    bool isBelowTracks (int y) const;
    void setDropHighlight (bool shouldHighlight);
    bool isDropHighlighted() const noexcept { return dropHighlight; }

    int getNumRows() const noexcept { return rows.size(); }
    TrackRowDisplayBase* getRow (int index) const noexcept { return rows[index]; }
    TextPillButton& getAddTrackButton() noexcept { return addTrackButton; }
    TrackEditorBase& getEditor() noexcept { return editor; }
    TrackPlayhead& getPlayhead() noexcept { return playhead; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void trackEditorChanged (int kind) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

protected:
    /** Builds the rows through the derived createRow; every derived constructor calls it last. */
    void finishSetup();
    /** Over the lanes, from the top down to just above the "Add Track" button at bottom. */
    void layoutPlayhead (int bottom);

    /** The rows are children, owned here rather than by the component tree. */
    juce::OwnedArray<TrackRowDisplayBase> rows;
    TextPillButton addTrackButton;
    bool dropHighlight = false;
    TrackEditorBase& editor;
    const TrackTabOptions& options;
    TrackPlayhead playhead;
};
} // namespace corvane
