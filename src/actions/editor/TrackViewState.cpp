/*
 * Holds a track editor's scroll positions, zoom and lane width, and mirrors them into the saved
 * state so the view survives being rebuilt. Times map to lane pixels as seconds * zoom * 60.
 * laneWidth counts sixtieths of a second, so laneWidth * zoom is the lane's width in pixels. Every
 * change is clamped against the content and the viewport, and the setters that move the view
 * broadcast a change kind to the listeners.
 */
#include "actions/editor/TrackViewState.h"

#include <cmath>

namespace corvane
{
namespace
{
double finiteOr (double value, double fallback) { return std::isfinite (value) ? value : fallback; }
} // namespace

TrackViewState::TrackViewState (TrackChangeListeners& l, SavedTrackEditorState& s, const TrackListBase& tracks,
                                const TrackTabOptions& o)
    : listeners (l), trackList (tracks), saved (s), options (o)
{
    // A stored view may hold anything: a zoom of 0 would divide by zero further on. A small one
    // is kept (a long song fitted to the lanes): the viewport's floor raises it when it is known.
    const auto stored = finiteOr (saved.zoomLevel, SavedTrackEditorState::defaultZoomLevel);
    // A stored zoom of 0 or less takes initialZoomFloor; a NaN or infinite one has already been
    // replaced by the default.
    zoom = stored > 0.0 ? juce::jlimit (smallestStoredZoom, maxZoom, stored) : initialZoomFloor;
    scrollX = finiteOr (saved.scrollX, 0.0);
    scrollY = finiteOr (saved.scrollY, 0.0);
    laneWidth = juce::jmax (1, (int) saved.trackLaneWidth);
    saved.zoomLevel = zoom;
    // updateContentLength replaces the provisional laneWidth using the items; without a viewport
    // yet, it leaves zoomFloor unchanged.
    updateContentLength();
    updateScrollY();
}

int TrackViewState::getUsableWidth() const noexcept
{
    // Before the tab reports its viewport there is no room at all, not a negative one.
    return juce::jmax (0, viewport.getWidth() - options.getLeftInset() - options.getRightInset());
}

int TrackViewState::getVisibleLaneHeight() const noexcept
{
    return juce::jmax (0, viewport.getHeight() - topOffset - rulerHeight);
}

void TrackViewState::updateContentLength()
{
    double maxEnd = 0.0;

    for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            for (juce::int32 i = 0; i < track->getNumItems(); ++i)
                if (auto* item = track->getItem (i))
                    maxEnd = juce::jmax (maxEnd, finiteOr (item->getEnd(), 0.0));

    // Room for the longest song a double of sixtieths can address without overflowing an int.
    const double sixtieths = juce::jmin (60.0 * maxEnd, 2.0e9);
    // A song ending at 100 s gives 6000 sixtieths and a laneWidth of 8000; anything ending before
    // about 33.3 s keeps the 4000 minimum.
    laneWidth = juce::jmax (4000, 2000 + (int) sixtieths);
    saved.trackLaneWidth = laneWidth;

    // At the floor the whole lane fits the usable width: 800 px over a laneWidth of 8000 gives
    // 0.1.
    if (const auto usable = getUsableWidth(); usable > 0)
        zoomFloor = (double) usable / laneWidth;

    scrollX = clampScrollX (scrollX);
    saved.scrollX = scrollX;
    saved.scrollY = scrollY;
}

void TrackViewState::setViewportBounds (juce::Rectangle<int> bounds)
{
    viewport = bounds;

    if (const auto usable = getUsableWidth(); usable > 0)
        zoomFloor = (double) usable / laneWidth;

    // A wider viewport can raise the floor, so the zoom is raised with it; no broadcast follows.
    zoom = juce::jmax (zoom, zoomFloor);
    scrollX = clampScrollX (scrollX);
    saved.scrollX = scrollX;
}

double TrackViewState::clampScrollX (double x) const
{
    // Up to 300 sixtieths, which is 5 s, of empty space may show before time 0.
    const double lower = zoom * -300.0;

    if (! (x >= lower))   // NaN too
        return lower;

    // The right limit stops at the lane's end: a laneWidth of 4000 at zoom 1 in an 800 px view
    // allows up to 3200.
    return juce::jmin (x, juce::jmax (0.0, laneWidth * zoom - getUsableWidth()));
}

void TrackViewState::setScrollX (double x)
{
    const auto clamped = clampScrollX (x);

    if (clamped == scrollX)
        return;

    const auto oldPixel = std::round (scrollX);
    scrollX = clamped;
    saved.scrollX = scrollX;

    // Sub-pixel steps of a glide repaint nothing.
    if (std::round (clamped) != oldPixel)
        broadcast (TrackChangeKind::scrollChanged);
}

void TrackViewState::scrollByWheel (float delta)
{
    // Each wheel unit moves 60 pixels, and this broadcasts even when the clamp left the position
    // unchanged.
    scrollX = clampScrollX (scrollX - delta * 60.0);
    saved.scrollX = scrollX;
    broadcast (TrackChangeKind::scrollChanged);
}

double TrackViewState::scrollXToCentre (double t) const
{
    // The inset term places t halfway across the whole viewport rather than the lane area, since
    // zoomAround treats lane pixel 0 as sitting at the left inset.
    return clampScrollX (t * zoom * 60.0 - getUsableWidth() / 2.0
                         + (options.getLeftInset() - options.getRightInset()) / 2.0);
}

double TrackViewState::scrollXToPlace (double t, double fraction) const
{
    return clampScrollX (t * zoom * 60.0 - getUsableWidth() * fraction);
}

std::optional<double> TrackViewState::ensureRangeVisible (double a, double b, bool force) const
{
    const auto usable = getUsableWidth();
    if (usable <= 0)
        return std::nullopt;

    const auto lo = juce::jmin (a, b);
    const auto hi = juce::jmax (a, b);
    const auto pxLo = lo * zoom * 60.0;
    const auto pxHi = hi * zoom * 60.0;
    const auto viewEnd = scrollX + usable;

    if (! force)
    {
        // Nothing moves when the range already fits, or when it covers the whole view so no scroll
        // would show more of it; force skips this check and always centres the midpoint.
        const bool inside = pxLo >= scrollX && viewEnd >= pxHi;
        const bool covers = scrollX >= pxLo && pxHi >= viewEnd;

        if (inside || covers)
            return std::nullopt;
    }

    return scrollXToPlace ((lo + hi) * 0.5, 0.5);
}

int TrackViewState::getRowHeight (const TrackBase& track) const
{
    // A rowHeight function, when set, overrides the collapsed and expanded heights for every row.
    if (rowHeight)
        return rowHeight (track);

    return track.collapsed ? options.collapsedRowHeight : options.expandedRowHeight;
}

double TrackViewState::getContentHeight() const
{
    double height = 40.0;

    for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            height += getRowHeight (*track) + rowGap;

    return height;
}

int TrackViewState::getRowOffset (int index) const
{
    int top = 0;

    for (juce::int32 t = 0; t < index && t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            top += getRowHeight (*track) + rowGap;

    return top;
}

int TrackViewState::getRowTop (int index) const
{
    return getRowOffset (index) - (int) std::round (scrollY);
}

void TrackViewState::setScrollY (double y)
{
    scrollY = y;
    updateScrollY();
    broadcast (TrackChangeKind::verticalLayoutChanged);
}

void TrackViewState::updateScrollY()
{
    if (! (scrollY >= 0.0))   // NaN too
        scrollY = 0.0;
    else
        scrollY = juce::jmin (scrollY, juce::jmax (0.0, getContentHeight() - getVisibleLaneHeight()));

    saved.scrollY = scrollY;
}

void TrackViewState::scrollToTrack (int index)
{
    const auto visible = getVisibleLaneHeight();
    auto* track = trackList.getTrack (index);

    if (track == nullptr || visible <= 0)
        return;

    const double top = getRowOffset (index);
    const double h = getRowHeight (*track);

    if (top >= scrollY && scrollY + visible >= top + h)
        return;

    // This is the smallest move: a row above the view aligns to its top, and one below aligns to
    // its bottom. With top 300, height 84 and 200 visible px, scrolling from 0 gives 184.
    scrollY = scrollY > top ? top : top + h - visible;
    updateScrollY();
    broadcast (TrackChangeKind::verticalLayoutChanged);
}

double TrackViewState::limitZoom (double z) const
{
    if (! (z >= zoomFloor))   // NaN too
        return zoomFloor;

    return juce::jmin (z, maxZoom);
}

void TrackViewState::setZoom (double z)
{
    zoom = limitZoom (z);
    saved.zoomLevel = zoom;
    scrollX = clampScrollX (scrollX);
    saved.scrollX = scrollX;
    broadcast (TrackChangeKind::zoomChanged);
}

void TrackViewState::zoomAround (int anchorX, float amount)
{
    const double a = anchorX - options.getLeftInset();
    const double oldZoom = zoom;

    // An amount of 1 multiplies the zoom by 1.25 and -1 by 0.75, so one step in followed by one
    // step out does not cancel.
    zoom = limitZoom (zoom * (1.0 + amount * 0.25));
    saved.zoomLevel = zoom;
    // Keeps the time under the anchor fixed: its content pixel a + scrollX scales by the zoom
    // ratio, then a is subtracted again.
    scrollX = clampScrollX ((a + scrollX) / oldZoom * zoom - a);
    saved.scrollX = scrollX;
    broadcast (TrackChangeKind::zoomChanged);
}

void TrackViewState::zoomIn()  { zoomAround (options.getLeftInset() + getUsableWidth() / 2, 1.0f); }
void TrackViewState::zoomOut() { zoomAround (options.getLeftInset() + getUsableWidth() / 2, -1.0f); }

void TrackViewState::zoomToFit()
{
    // Content length comes first, so the floor matches the current items before the zoom drops to
    // it.
    updateContentLength();
    setZoom (zoomFloor);
    setScrollX (0.0);
}

void TrackViewState::zoomToRange (double a, double b)
{
    const auto usable = getUsableWidth();
    if (! (a < b) || usable <= 0)
        return;

    // Adds 8% padding on each side, never before 0. For example, 10 to 20 s becomes 9.2 to 20.8 s,
    // which in 696 px gives a zoom of 1, centred on 15 s. setZoom may still limit the result.
    const double pad = (b - a) * 0.08;
    const double s = juce::jmax (a - pad, 0.0);
    const double span = b + pad - s;
    setZoom (usable / (span * 60.0));
    setScrollX (scrollXToCentre (s + span / 2.0));
}
} // namespace corvane
