/*
 * Holds the editing state shared by every track editor (tool, edit cursor, selection, pressed item
 * and marquee) and handles the mouse wheel. Each state change ends with a broadcast of a
 * TrackChangeKind to the listeners. A click on an item goes pressItem then releaseItem, which
 * share the pressed item and whether it was already selected; a marquee goes begin, update, end
 * and rebuilds the selection on each update.
 */
#include "timeline/TrackEditorBase.h"

#include "model/ProjectContext.h"

#include <cmath>
#include <limits>

namespace corvane
{
TrackEditorBase::TrackEditorBase (ProjectContext& p, TrackListBase& tracks, SavedTrackEditorState& saved,
                                  DragPayloadState& payload, int pageMode, const TrackTabOptions& tabOptions)
    : trackList (tracks),
      view (listeners, saved, tracks, tabOptions),
      snapper (view, saved, tracks, p.bpm, gridSnap),
      dragPayload (payload),
      savedState (saved),
      environment { &listeners, &selection, &view, &snapper, &payload, &saved, &tracks, (AppMode) pageMode },
      project (p),
      options (&tabOptions),
      mode (pageMode)
{
}

TrackEditorBase::~TrackEditorBase() = default;

void TrackEditorBase::itemClicked (TrackBase&, LaneHit, double, int) {}
void TrackEditorBase::toolChanged() {}

void TrackEditorBase::broadcast (int kind)
{
    // Every listener receives the same change kind as a plain int.
    listeners.call ([kind] (TrackChangeListener& l) { l.trackEditorChanged (kind); });
}

void TrackEditorBase::setTool (int newTool)
{
    tool = newTool;
    // The derived editor reacts before listeners hear, so state such as a rebuilt cut index is
    // ready when they redraw.
    toolChanged();
    broadcast (TrackChangeKind::toolChanged);
}

void TrackEditorBase::setCursor (const TrackBase& track, double time)
{
    cursorTrack = track.index;
    // A negative time is clamped to 0, so the cursor never lies before the start.
    cursorTime = juce::jmax (time, 0.0);
    broadcast (TrackChangeKind::positionChanged);
}

void TrackEditorBase::clearCursor()
{
    // Track -1 with time 0 is the state this editor writes for no cursor.
    cursorTrack = -1;
    cursorTime = 0.0;
    broadcast (TrackChangeKind::positionChanged);
}

void TrackEditorBase::deselectAll()
{
    selection.deselectAll();
    broadcast (TrackChangeKind::selectionChanged);
}

void TrackEditorBase::selectAll()
{
    for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            for (juce::int32 i = 0; i < track->getNumItems(); ++i)
                if (auto* item = track->getItem (i))
                    selection.select (item, track, true);

    // One selection broadcast covers all items selected by the loops.
    broadcast (TrackChangeKind::selectionChanged);
}

//==============================================================================
void TrackEditorBase::pressItem (TrackItemBase* item, TrackBase* track, bool add)
{
    pressedItem = item;
    // Recorded before the selection changes, so releaseItem can tell whether the press found the
    // item already selected.
    pressedWasSelected = item != nullptr && selection.isSelected (item);

    if (item == nullptr)
        return;

    broadcast (TrackChangeKind::pressedItemChanged);

    // A selected item keeps the whole group selected, so that it can be dragged.
    if (! pressedWasSelected)
    {
        selection.select (item, track, add);
        broadcast (TrackChangeKind::selectionChanged);
    }
}

void TrackEditorBase::releaseItem (TrackItemBase* item, bool add)
{
    // Only a Shift click releasing the same item that was already selected at the press deselects
    // it; a Shift press on an unselected item adds it and its release keeps it.
    const bool applies = item != nullptr && item == pressedItem && pressedWasSelected;
    pressedItem = nullptr;
    pressedWasSelected = false;

    if (add && applies && selection.isSelected (item))
    {
        selection.deselect (item);
        broadcast (TrackChangeKind::selectionChanged);
    }
}

//==============================================================================
void TrackEditorBase::beginMarqueeSelection (const TrackBase& track, double time, bool add)
{
    if (! add)
        selection.deselectAll();

    // With add, the selection at the start is kept; every update starts from it again, so
    // shrinking the marquee drops the items it no longer covers.
    marquee.keptSelection = add ? selection.getPairs() : std::vector<TrackItemSelection::Pair> {};
    marquee.active = true;
    marquee.startTime = marquee.endTime = time;
    marquee.startTrack = marquee.endTrack = track.index;
    broadcast (TrackChangeKind::marqueeChanged);
}

void TrackEditorBase::applyMarqueeSelection()
{
    const auto lo = juce::jmin (marquee.startTime, marquee.endTime);
    const auto hi = juce::jmax (marquee.startTime, marquee.endTime);
    const auto firstTrack = juce::jmin (marquee.startTrack, marquee.endTrack);
    const auto lastTrack = juce::jmax (marquee.startTrack, marquee.endTrack);

    selection.deselectAll();

    for (auto& [item, track] : marquee.keptSelection)
        selection.select (item, track, true);

    // The track range is clamped to 0 and to the track count, so a marquee dragged past either end
    // stays in range.
    for (int t = juce::jmax (0, firstTrack); t <= lastTrack && t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            for (juce::int32 i = 0; i < track->getNumItems(); ++i)
                if (auto* item = track->getItem (i); item != nullptr && lo < item->getEnd() && hi > item->start)
                    selection.select (item, track, true);
}

void TrackEditorBase::updateMarqueeSelection (const TrackBase& track, double time)
{
    if (! marquee.active)
        return;

    marquee.endTime = time;
    marquee.endTrack = track.index;
    applyMarqueeSelection();
    broadcast (TrackChangeKind::marqueeChanged);
}

void TrackEditorBase::endMarqueeSelection (const TrackBase& track, double time)
{
    if (! marquee.active)
        return;

    // The last update runs before the marquee turns inactive, which updateMarqueeSelection needs.
    updateMarqueeSelection (track, time);
    marquee.active = false;
    broadcast (TrackChangeKind::marqueeChanged);
    broadcast (TrackChangeKind::selectionChanged);
}

//==============================================================================
bool TrackEditorBase::hasItems() const
{
    for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t); track != nullptr && track->getNumItems() > 0)
            return true;

    return false;
}

bool TrackEditorBase::getSelectionTimeRange (double& start, double& end) const
{
    if (selection.isEmpty())
        return false;

    // Start begins at the largest double and end at the lowest, so the first item sets both; a
    // range of zero length returns false.
    start = std::numeric_limits<double>::max();
    end = std::numeric_limits<double>::lowest();

    for (auto& [item, track] : selection.getPairs())
    {
        start = juce::jmin (start, item->start);
        end = juce::jmax (end, item->getEnd());
    }

    return start < end;
}

void TrackEditorBase::zoomToSelection()
{
    double start = 0.0, end = 0.0;

    if (getSelectionTimeRange (start, end))
        view.zoomToRange (start, end);
}

void TrackEditorBase::handleWheel (int x, float deltaX, float deltaY, int mods)
{
    // Ctrl or the zoom wheel mode zooms around the pointer position using the vertical delta only.
    if (has (mods, ctrlFlag) || wheelMode == wheelZooms)
    {
        view.zoomAround (x, deltaY);
    }
    else if (has (mods, shiftFlag) || wheelMode == wheelPans)
    {
        // In pan mode or with Shift, the larger of the two deltas pans horizontally.
        view.scrollByWheel (std::abs (deltaX) > std::abs (deltaY) ? deltaX : deltaY);
    }
    else
    {
        if (deltaY != 0.0f)
            view.setScrollY (view.getScrollY() - deltaY * 60.0);

        if (deltaX != 0.0f)
            view.scrollByWheel (deltaX);
    }
}

void TrackEditorBase::pruneSelection()
{
    // Listeners hear of the selection only when pruneMissing reports that it removed something.
    if (selection.pruneMissing (trackList))
        broadcast (TrackChangeKind::selectionChanged);
}
} // namespace corvane
