/*
 * Turns gestures on sound lanes into editing actions and implements the clip clipboard on top of
 * the shared base editor. A press goes through itemPressed and records the pressed clip; a plain
 * click ends in itemClicked, while a drag goes dragStarted, dragMoved, dragEnded, and the last two
 * route to whichever live trim, cut-boundary drag or marquee is running. The edits themselves go
 * to the operations object and the cut index, which share the base editor's environment. Project
 * changes prune the selection and cancel any gesture left running, and the clipboard calls give
 * way to the page callbacks when those are set.
 */
#include "timeline/TrackEditor.h"

#include "model/ProjectContext.h"

#include <limits>
#include <map>

namespace corvane
{
TrackEditor::TrackEditor (ProjectContext& p, SavedTrackEditorState& saved, DragPayload& payload, int pageMode,
                          const TrackTabOptions& tabOptions)
    : TrackEditorBase (p, p.tracks, saved, payload, pageMode, tabOptions),
      clipPayload (payload),
      cutIndex (environment, p),
      operations (environment, payload, p, cutIndex)
{
    // The content length is computed once here; later changes go through the operations and
    // endGesturesAfterModelChange.
    view.updateContentLength();
    project.listeners.add (this);
}

TrackEditor::~TrackEditor()
{
    project.listeners.remove (this);
}

Clip* TrackEditor::clipFor (TrackBase& track, const LaneHit& hit, double time) const
{
    // Only sound tracks hold clips; any other track kind yields no clip.
    auto* soundTrack = dynamic_cast<Track*> (&track);
    if (soundTrack == nullptr)
        return nullptr;

    // The clip the lane hit is used only while the track still holds it; otherwise the clip under
    // the time is looked up.
    if (auto* hitClip = dynamic_cast<Clip*> (hit.item); hitClip != nullptr && soundTrack->clips.contains (hitClip))
        return hitClip;

    return soundTrack->findClipAt (time);
}

void TrackEditor::projectChanged (int kind)
{
    // Removed clips are pruned so the selection holds no clip that has left its track.
    if (kind == toInt (ProjectChangeKind::clipsRemoved))
        pruneSelection();

    // A drag whose tracks changed under it (an undo from the keyboard, a track removed) ends
    // here: its lane may be gone and never see the release.
    if (kind == toInt (ProjectChangeKind::tracksChanged) || kind == toInt (ProjectChangeKind::clipsRemoved))
        endGesturesAfterModelChange();
}

void TrackEditor::endGesturesAfterModelChange()
{
    // Layout, cut index and item geometry are refreshed only when cancelLiveDrags reports that a
    // drag was cancelled.
    if (operations.cancelLiveDrags())
    {
        view.updateContentLength();
        cutIndex.rebuildAll();
        broadcast (TrackChangeKind::itemGeometryChanged);
    }

    // The marquee is reset to its default state, then listeners hear both the marquee change and
    // the selection it left behind.
    if (marquee.active)
    {
        marquee = {};
        broadcast (TrackChangeKind::marqueeChanged);
        broadcast (TrackChangeKind::selectionChanged);
    }
}

//==============================================================================
void TrackEditor::itemPressed (TrackBase& track, LaneHit hit, double time, int mods)
{
    const auto& o = getOptions();
    if (! o.itemInteraction)
        return;

    // The pressed state is cleared on each press, so a release cannot act on an older press.
    pressedItem = nullptr;
    pressedWasSelected = false;

    if (isCtrlLeft (mods))
        return;   // a Ctrl-drag becomes a marquee

    const bool right = has (mods, rightButtonFlag);
    const bool shift = has (mods, shiftFlag);

    switch (hit.part)
    {
        case TrackHitPart::none:
            // A right press on empty lane space clears the cursor; a left press moves it there and
            // clears the selection unless Shift is held.
            if (right)
            {
                clearCursor();
                return;
            }

            setCursor (track, time);
            if (! shift)
                deselectAll();
            return;

        case TrackHitPart::body:
        {
            if (right)
            {
                clearCursor();
                return;
            }

            // The cut tool splits the sound track at the press time and touches neither selection
            // nor cursor.
            if (tool == cutTool)
            {
                if (auto* soundTrack = dynamic_cast<Track*> (&track))
                    cutIndex.cutAt (*soundTrack, time);
                return;
            }

            auto* clip = clipFor (track, hit, time);
            if (clip == nullptr)
                return;

            // The select tool only selects; with no tool or the trim tool the press also moves the
            // cursor unless Shift is held. Any other tool does nothing on a clip.
            if (tool == selectTool)
            {
                if (o.clickSelects)
                    pressItem (clip, &track, shift);
            }
            else if (tool == noTool || tool == trimTool)
            {
                if (o.clickSelects)
                    pressItem (clip, &track, shift);
                if (! shift)
                    setCursor (track, time);
            }
            return;
        }

        // On an edge a press only clears the cursor on a right press; trims begin in dragStarted.
        case TrackHitPart::startEdge:
        case TrackHitPart::endEdge:
            if (right)
                clearCursor();
            return;

        case TrackHitPart::cutHandle:
            // A right press on a cut handle removes the cut nearest the press time.
            if (right)
                if (auto* soundTrack = dynamic_cast<Track*> (&track))
                    cutIndex.removeCutNear (*soundTrack, time);
            return;

        default:
            return;
    }
}

void TrackEditor::itemClicked (TrackBase& track, LaneHit hit, double time, int mods)
{
    const auto& o = getOptions();
    // Only a left click on a clip body, with clicks allowed to select and no cut tool, reaches
    // releaseItem, which with Shift can take an already selected clip out of the selection.
    if (! o.itemInteraction || ! o.clickSelects || hit.part != TrackHitPart::body
        || has (mods, rightButtonFlag) || tool == cutTool)
        return;

    releaseItem (clipFor (track, hit, time), has (mods, shiftFlag));
}

void TrackEditor::dragStarted (TrackBase& track, LaneHit hit, double pressTime, int mods)
{
    const auto& o = getOptions();
    const bool shift = has (mods, shiftFlag);

    // A Ctrl drag starts a marquee, when allowed, whatever part was hit.
    if (isCtrlLeft (mods))
    {
        if (o.allowMarquee)
            beginMarqueeSelection (track, pressTime, shift);
        return;
    }

    auto* soundTrack = dynamic_cast<Track*> (&track);

    switch (hit.part)
    {
        case TrackHitPart::none:
            if (o.allowMarquee)
                beginMarqueeSelection (track, pressTime, shift);
            return;

        case TrackHitPart::body:
        {
            if (! o.allowMove || soundTrack == nullptr)
                return;

            auto* clip = clipFor (track, hit, pressTime);
            if (clip == nullptr)
                return;

            // Dragging an unselected clip first makes it the only selection (add is false), so the
            // move takes just that clip; a selected clip drags its whole group.
            if (! selection.isSelected (clip))
            {
                selection.select (clip, soundTrack, false);
                broadcast (TrackChangeKind::selectionChanged);
            }

            operations.beginDragSelection (*soundTrack, *clip, pressTime);
            return;
        }

        case TrackHitPart::startEdge:
        case TrackHitPart::endEdge:
            // The trimmed edge is the one hit at the press, and the trim starts from the press
            // time.
            if (soundTrack != nullptr)
                if (auto* clip = clipFor (track, hit, pressTime))
                    operations.beginTrim (*clip, *soundTrack,
                                          hit.part == TrackHitPart::startEdge ? ClipEdgeDrag::startEdge
                                                                              : ClipEdgeDrag::endEdge,
                                          pressTime);
            return;

        case TrackHitPart::cutHandle:
            if (o.editCutHandles && soundTrack != nullptr)
                operations.beginCutHandleDrag (*soundTrack, pressTime);
            return;

        default:
            return;
    }
}

void TrackEditor::dragMoved (TrackBase& track, double time)
{
    // A running trim comes first, then a cut-boundary drag; otherwise the marquee is updated,
    // which does nothing when no marquee is active.
    if (isTrimming())
        operations.dragTrimEdge (time);
    else if (isDraggingCutHandle())
        operations.dragCutHandle (time);
    else
        updateMarqueeSelection (track, time);
}

void TrackEditor::dragEnded (TrackBase& track, double time)
{
    if (isTrimming())
        operations.endTrimDrag();
    else if (isDraggingCutHandle())
        operations.endCutHandleDrag();
    else
        endMarqueeSelection (track, time);
}

void TrackEditor::toolChanged()
{
    // The cut index is rebuilt on switching to the cut tool; other tools leave it as it is.
    if (tool == cutTool)
        cutIndex.rebuildAll();
}

void TrackEditor::cutAtCursor()
{
    // Without a cursor nothing is cut, and nothing is cut when the cursor's track no longer
    // exists.
    if (! hasCursor())
        return;

    if (auto* track = project.tracks.getTrack (cursorTrack))
        cutIndex.cutAt (*track, cursorTime);
}

//==============================================================================
void TrackEditor::copySelection()
{
    // A page callback replaces the copy of clips completely.
    if (onCopySelection)
    {
        onCopySelection();
        return;
    }

    if (selection.isEmpty())
        return;

    std::vector<CopiedClip> copies;
    // A clip whose track is null is recorded as lying on track 0.
    for (auto& [item, track] : selection.getPairs())
        if (auto* clip = dynamic_cast<Clip*> (item))
            copies.push_back (makeCopiedClip (*clip, track != nullptr ? track->index : 0,
                                              project.launchpad.getBindingPages()));

    project.clipboards.copiedClips = std::move (copies);
    // Resetting the count makes the next paste without a cursor land one span after the copied
    // clips.
    project.clipboards.clipPasteCount = 0;
}

void TrackEditor::cutSelection()
{
    if (selection.isEmpty())
        return;

    // The copy runs first, so the clips are on the clipboard before they are deleted; either step
    // may go to a page callback.
    copySelection();
    deleteSelection();
}

void TrackEditor::deleteSelection()
{
    if (onDeleteSelection)
    {
        onDeleteSelection();
        return;
    }

    operations.deleteSelection();
}

bool TrackEditor::canPaste() const
{
    if (onCanPaste)
        return onCanPaste();

    // Pasting needs copied clips and at least one track to paste onto.
    return ! project.clipboards.copiedClips.empty() && project.tracks.getNumTracks() > 0;
}

void TrackEditor::paste()
{
    if (onPaste)
    {
        // With a page paste callback, canPaste in turn uses onCanPaste when that is set.
        if (canPaste())
            onPaste();
        return;
    }

    if (! canPaste())
        return;

    const auto& copies = project.clipboards.copiedClips;
    // The lowest track and the earliest start among the copies form the anchor that the offsets
    // move.
    int minTrack = std::numeric_limits<int>::max();
    double minStart = std::numeric_limits<double>::max();

    for (auto& copy : copies)
    {
        minTrack = juce::jmin (minTrack, (int) copy.trackIndex);
        minStart = juce::jmin (minStart, copy.startPosition);
    }

    double timeOffset = 0.0;
    int trackOffset = 0;

    if (hasCursor())
    {
        // The anchor goes to the cursor: copies on track 2 at 4 s and track 3 at 6 s, pasted with
        // the cursor on track 0 at 10 s, get offsets +6 s and -2 and land on track 0 at 10 s and
        // track 1 at 12 s.
        timeOffset = cursorTime - minStart;
        trackOffset = cursorTrack - minTrack;
    }
    else
    {
        // Successive pastes lay copies one after another behind the copied clips.
        std::map<int, std::pair<double, double>> ranges;

        for (auto& copy : copies)
        {
            // A copy's length on the timeline is its trimmed length, trimEnd minus trimStart.
            const double end = copy.startPosition + copy.trimEnd - copy.trimStart;
            auto [it, added] = ranges.try_emplace (copy.trackIndex, copy.startPosition, end);
            if (! added)
                it->second = { juce::jmin (it->second.first, copy.startPosition), juce::jmax (it->second.second, end) };
        }

        // The span is the widest per-track range: copies on one track at 4 to 6 s and 7 to 9 s
        // give 4 to 9 s, a span of 5 s, so the first paste moves 5 s and the second 10 s.
        double span = 0.0;
        for (auto& [index, range] : ranges)
            span = juce::jmax (span, range.second - range.first);

        ++project.clipboards.clipPasteCount;
        timeOffset = project.clipboards.clipPasteCount * span;
    }

    // Copied by value before pasting, so the loop below reads the list as it was when the paste
    // ran.
    const auto pasted = copies;
    operations.pasteClips (timeOffset, trackOffset);

    selection.deselectAll();

    // Pasted clips are found again at their offset start; a copy whose track or clip is not found
    // there stays unselected.
    for (auto& copy : pasted)
        if (auto* track = project.tracks.getTrack (copy.trackIndex + trackOffset))
            if (auto* clip = track->findClipAt (copy.startPosition + timeOffset))
                selection.select (clip, track, true);

    broadcast (TrackChangeKind::selectionChanged);
}
} // namespace corvane
