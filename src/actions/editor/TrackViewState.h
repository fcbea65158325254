#pragma once
#include "actions/editor/TrackChange.h"
#include "actions/editor/TrackTabOptions.h"
#include "model/SavedTrackEditorState.h"
#include "model/TrackBase.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace corvane
{
/** The geometry of one timeline: zoom (pixels per sixtieth of a second), scrolls, content length
    and viewport, mirrored into the page's saved state. Every view converts time and pixels here:
    x = t * zoom * 60 - scrollX, with x from the lanes' left edge. */
class TrackViewState
{
public:
    static constexpr double maxZoom = 200.0;
    static constexpr double initialZoomFloor = 0.05;
    static constexpr double smallestStoredZoom = 1.0e-6; // a day of song in 5 pixels
    static constexpr int rulerHeight = 22;
    static constexpr int rowGap = 3;

    TrackViewState (TrackChangeListeners& listeners, SavedTrackEditorState& saved, const TrackListBase& tracks,
                    const TrackTabOptions& options);

    int getUsableWidth() const noexcept;
    int getVisibleLaneHeight() const noexcept;

    /** Lane x of a time and the time at a lane x (hit tests use the unrounded scroll). */
    double timeToX (double seconds) const noexcept { return seconds * zoom * 60.0 - scrollX; }
    double xToTime (double x) const noexcept { return (x + scrollX) / (zoom * 60.0); }

    void updateContentLength();
    void setViewportBounds (juce::Rectangle<int> bounds);

    double clampScrollX (double x) const;
    void setScrollX (double x);
    void scrollByWheel (float delta);
    double scrollXToCentre (double t) const;
    double scrollXToPlace (double t, double fraction) const;
    /** The scroll that shows the range, or none when it needs no scrolling (unless forced). */
    std::optional<double> ensureRangeVisible (double a, double b, bool force) const;

    void setScrollY (double y);
    void updateScrollY();
    void scrollToTrack (int index);

    void setZoom (double z);
    void zoomAround (int anchorX, float amount);
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void zoomToRange (double a, double b);

    double getZoom() const noexcept { return zoom; }
    double getZoomFloor() const noexcept { return zoomFloor; }
    double getScrollX() const noexcept { return scrollX; }
    double getScrollY() const noexcept { return scrollY; }
    int getLaneWidth() const noexcept { return laneWidth; }
    juce::Rectangle<int> getViewport() const noexcept { return viewport; }
    int getTopOffset() const noexcept { return topOffset; }
    void setTopOffset (int offset) noexcept { topOffset = offset; }
    const TrackTabOptions& getOptions() const noexcept { return options; }

    void setRowHeightFunction (std::function<int (const TrackBase&)> function) { rowHeight = std::move (function); }
    int getRowHeight (const TrackBase& track) const;
    /** Top of a track's row from the top of the first row, and the same with scrollY taken off. */
    int getRowOffset (int index) const;
    int getRowTop (int index) const;
    double getContentHeight() const;

private:
    void broadcast (TrackChangeKind kind) { sendTrackChange (listeners, kind); }
    double limitZoom (double z) const;

    std::function<int (const TrackBase&)> rowHeight;
    TrackChangeListeners& listeners;
    const TrackListBase& trackList;
    SavedTrackEditorState& saved;
    const TrackTabOptions& options;
    juce::Rectangle<int> viewport;
    int topOffset = 54;
    double zoom = 1.0;
    double zoomFloor = initialZoomFloor;
    double scrollX = 0.0;
    double scrollY = 0.0;
    int laneWidth = SavedTrackEditorState::defaultTrackLaneWidth;
};
} // namespace corvane
