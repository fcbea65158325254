#pragma once

#include "actions/editor/TrackEditorContext.h"
#include "model/SavedTrackEditorState.h"
#include "model/TrackBase.h"
#include "timeline/TrackTabOptions.h"

namespace corvane
{

// The editing model behind a timeline, as far as the application commands use it.
// Tools: 0 none, 1 select, 2 cut, 3 trim. Wheel modes: 0 none, 1 pan, 2 zoom.
class TrackEditorBase
{
public:
    virtual ~TrackEditorBase() = default;

    virtual TrackItemSelection& getSelection() = 0;
    virtual TrackListBase& getTrackList() = 0;
    virtual const TrackTabOptions& getOptions() const = 0;
    virtual SavedTrackEditorState& getSavedState() = 0;
    virtual TrackChangeListeners& getListeners() = 0;

    virtual int getTool() const = 0;
    virtual void setTool (int tool) = 0;
    virtual int getWheelMode() const = 0;
    virtual void setWheelMode (int mode) = 0;
    virtual bool getGridSnap() const = 0;
    virtual void setGridSnap (bool shouldSnap) = 0;

    // -1 when there is no cursor.
    virtual int getCursorTrack() const = 0;
    virtual double getCursorTime() const = 0;

    // The view state of the timeline (zoom and scroll). direction +1 zooms in, -1 out, keeping
    // the time under anchorX in place.
    virtual void zoomAround (double anchorX, double direction) = 0;
    virtual void setZoom (double zoom) = 0;
    virtual void setScrollX (double pixels) = 0;
    virtual void updateContentLength() = 0;
    virtual int getViewWidth() const = 0;
    virtual double getZoomFloor() const = 0;

    virtual void deselectAll() = 0;
    virtual void zoomToSelection() = 0;
    virtual void deleteSelection() = 0;

    void broadcastChange (int kind)
    {
        getListeners().call ([kind] (TrackChangeListener& l) { l.trackEditorChanged (kind); });
    }
};

} // namespace corvane
