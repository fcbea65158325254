/*
 * Undoable drop, paste and removal of clips on the project's tracks. A clip taken off a track is
 * kept as an owned pointer together with its remembered pad bindings, so undo and redo move the
 * very same Clip objects instead of rebuilding them. Drop and paste do the real work once in
 * performFirstTime, recording what was overlapped and removed, moved and added. Later performs
 * replay those records in the same order, and undo walks them in reverse. Each step ends by
 * broadcasting a project change.
 */
#include "actions/ClipPlacementActions.h"

#include "model/ProjectContext.h"
#include "model/SoundClip.h"

namespace corvane
{
namespace
{
PadBindingPages& bindingPagesOf (ProjectContext& project)
{
    return project.launchpad.getBindingPages();
}

void appendClip (Track& track, std::unique_ptr<Clip> clip)
{
    // The track's clip array takes ownership of the released pointer, and the clip goes to the end
    // of the array.
    track.clips.add (clip.release());
}

// Moves the clip between tracks or along one; a clip no longer on the source stays put.
void placeClip (Clip& clip, Track* from, Track* to, double start)
{
    // When both tracks are the same, only the start changes; when exactly one track is null,
    // nothing happens.
    if (from == to || from == nullptr || to == nullptr)
    {
        if (from == to)
            clip.start = start;
        return;
    }

    // removeClip yields ownership only while the clip is still on from; otherwise the clip is left
    // where it is.
    if (auto owned = from->removeClip (&clip))
    {
        owned->start = start;
        appendClip (*to, std::move (owned));
    }
}

void widenForClip (UndoFocusRequest& request, double start, const Clip* clip)
{
    if (clip != nullptr)
        request.widenTimeRange (start, start + clip->getLength());
}
} // namespace

//==============================================================================
void TrackClipRecord::detach (PadBindingPages& bindingPages)
{
    // A record whose clip is not on a track, for example one already detached, is left unchanged,
    // so a repeated detach does nothing.
    if (clip == nullptr || track == nullptr)
        return;

    bindings.unbindAndRemember (bindingPages, clip->id);
    auto owned = track->removeClip (clip);
    // clip is cleared even when the track no longer held it; detached then keeps whatever it held
    // before.
    clip = nullptr;

    if (owned != nullptr)
        detached = std::move (owned);
}

void TrackClipRecord::reattach (PadBindingPages& bindingPages)
{
    // Needs an owned clip, so a record whose clip is still on its track does nothing.
    if (detached == nullptr || track == nullptr)
        return;

    // The position comes from the record, not from wherever the clip last stood.
    detached->start = start;
    clip = detached.get();
    appendClip (*track, std::move (detached));
    bindings.rebind (bindingPages);
}

void removeOverlappedClips (Track& track, double from, double to,
                            const std::unordered_set<const Clip*>& keep,
                            std::vector<TrackClipRecord>& removed, PadBindingPages& bindingPages)
{
    // Each removed clip arrives owned, together with its start. Its bindings are released at once,
    // and the record keeps the clip off the track for undo.
    track.removeClipsInRange (from, to, keep, [&] (std::unique_ptr<Clip> clip, double start)
    {
        TrackClipRecord record;
        record.track = &track;
        record.start = start;
        record.bindings.unbindAndRemember (bindingPages, clip->id);
        record.detached = std::move (clip);
        removed.push_back (std::move (record));
    });
}

//==============================================================================
DropClipsAction::DropClipsAction (std::vector<DraggedClip>& itemsToMove, double time, int targetTrack,
                                  TrackEditorEnvironment editorContext, ProjectContext& projectContext)
    : CorvaneUndoableAction (editorContext.mode),
      items (std::move (itemsToMove)),
      context (editorContext),
      project (&projectContext),
      dropTime (time),
      targetTrackIndex (targetTrack)
{
    // The caller's vector is left empty rather than in a moved-from state.
    itemsToMove.clear();
}

DropClipsAction::~DropClipsAction() = default;

void DropClipsAction::performFirstTime()
{
    auto& bindingPages = bindingPagesOf (*project);
    auto& tracks = project->tracks;

    // Dragged clips are exempt from the overlap sweep, so a clip moved onto or near its own old
    // place is not deleted.
    std::unordered_set<const Clip*> keep;
    for (auto& item : items)
        if (item.item != nullptr)
            keep.insert (item.item);

    auto trackFor = [&] (const DraggedClip& item) -> Track*
    {
        // trackOffset keeps the spacing between dragged rows; items whose target track comes back
        // null are skipped in both passes.
        return tracks.getTrack (targetTrackIndex + item.trackOffset);
    };

    // All overlaps are cleared before anything is placed. A file clip added for one item is not in
    // keep, so a later item's sweep would otherwise remove it.
    for (auto& item : items)
    {
        if (auto* track = trackFor (item))
        {
            // Example: dropTime 4.0, timeOffset 1.5 and a 2 s clip clear [5.5, 7.5) on the target
            // track.
            const double from = dropTime + item.timeOffset;
            const double length = item.item != nullptr ? item.item->getLength() : item.length;
            removeOverlappedClips (*track, from, from + length, keep, removed, bindingPages);
        }
    }

    for (auto& item : items)
    {
        auto* track = trackFor (item);
        if (track == nullptr)
            continue;

        const double start = dropTime + item.timeOffset;

        // A file that could not be read comes with no length: nothing to place.
        if (item.item == nullptr && (item.text.isEmpty() || ! (item.length > 0.0)))
            continue;

        if (item.item != nullptr)
        {
            // The source track and start are read before placeClip changes them, which gives undo
            // its way back.
            moved.push_back ({ item.item, item.track, item.item->start, track, start });
            placeClip (*item.item, item.track, track, start);
        }
        else
        {
            // A dropped file becomes a new sound clip that refers to the file by path; the added
            // record is what undo takes off again.
            auto ref = project->mediaCache.makeExternalRef (juce::File (item.text));
            auto* sound = project->mediaCache.createSoundClip (ref);
            TrackClipRecord record;
            record.track = track;
            record.start = start;
            record.clip = track->addClip (sound, start);
            added.push_back (std::move (record));
        }
    }

    performed = true;
}

bool DropClipsAction::perform()
{
    if (! performed)
    {
        performFirstTime();
    }
    else
    {
        // Redo replays the recorded steps in the first run's order on the same clip objects
        // instead of rerunning the drop, so the items are not read again.
        auto& bindingPages = bindingPagesOf (*project);

        for (auto& r : removed)
            r.detach (bindingPages);

        for (auto& m : moved)
            placeClip (*m.clip, m.fromTrack, m.toTrack, m.toStart);

        for (auto& r : added)
            r.reattach (bindingPages);
    }

    notify();
    return true;
}

bool DropClipsAction::undo()
{
    auto& bindingPages = bindingPagesOf (*project);

    // Undo mirrors perform in reverse: new clips leave first, moved clips return to their source
    // track and start, and only then do the overlapped clips come back into the freed space.
    for (auto& r : added)
        r.detach (bindingPages);

    for (auto& m : moved)
        placeClip (*m.clip, m.toTrack, m.fromTrack, m.fromStart);

    for (auto& r : removed)
        r.reattach (bindingPages);

    notify();
    return true;
}

void DropClipsAction::notify()
{
    context.updateContentLength();

    project->broadcastChange (ProjectChangeKind::clipsAdded);

    context.broadcast (TrackChangeKind::dropPreviewChanged);
}

void DropClipsAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;
    request.trackIndex = targetTrackIndex;

    // Moved clips always count, at the start where this step leaves them. Undo adds the overlapped
    // clips that come back, and redo adds the new ones.
    for (auto& m : moved)
    {
        if (m.clip == nullptr)
            continue;

        widenForClip (request, isUndo ? m.fromStart : m.toStart, m.clip);
        request.clipIds.push_back (m.clip->id);
    }

    for (auto& r : (isUndo ? removed : added))
        widenForClip (request, r.start, r.clip != nullptr ? r.clip : r.detached.get());
}

//==============================================================================
PasteClipsAction::PasteClipsAction (std::vector<CopiedClip>& copiesToPaste, double offsetInTime, int offsetInTracks,
                                    TrackEditorEnvironment editorContext, ProjectContext& projectContext)
    : CorvaneUndoableAction (editorContext.mode),
      copies (std::move (copiesToPaste)),
      context (editorContext),
      project (&projectContext),
      timeOffset (offsetInTime),
      trackOffset (offsetInTracks)
{
    copiesToPaste.clear();
}

PasteClipsAction::~PasteClipsAction() = default;

void PasteClipsAction::performFirstTime()
{
    auto& bindingPages = bindingPagesOf (*project);
    // Paste exempts nothing: every clip a copy's range overlaps is removed.
    const std::unordered_set<const Clip*> keepNothing;

    for (auto& copy : copies)
    {
        if (auto* track = project->tracks.getTrack (copy.trackIndex + trackOffset))
        {
            const double from = copy.startPosition + timeOffset;
            // Example: a copy trimmed from 1.0 to 3.5 that starts at 10, with timeOffset 2, clears
            // [12, 14.5).
            removeOverlappedClips (*track, from, from + (copy.trimEnd - copy.trimStart), keepNothing,
                                   removed, bindingPages);
        }
    }

    for (auto& copy : copies)
    {
        auto* track = project->tracks.getTrack (copy.trackIndex + trackOffset);
        if (track == nullptr)
            continue;

        const double start = copy.startPosition + timeOffset;
        // The sound's start and end carry the trim within the media, while the track position goes
        // to addClip separately.
        auto* sound = project->mediaCache.createSoundClip (MediaRef (copy.media));
        sound->start = copy.trimStart;
        sound->end = copy.trimEnd;

        auto* clip = track->addClip (sound, start);
        copy.applyTo (*clip, project->lightEffects);
        copy.restoreBindings (*clip, bindingPages);

        TrackClipRecord record;
        record.track = track;
        record.start = start;
        record.clip = clip;
        // Pasted records begin with an empty binding memo. The first undo's detach remembers
        // whatever is bound at that moment, so a redo rebinds it.
        added.push_back (std::move (record));
    }

    performed = true;
}

bool PasteClipsAction::perform()
{
    if (! performed)
    {
        performFirstTime();
    }
    else
    {
        auto& bindingPages = bindingPagesOf (*project);

        for (auto& r : removed)
            r.detach (bindingPages);

        for (auto& r : added)
            r.reattach (bindingPages);
    }

    context.updateContentLength();

    project->broadcastChange (ProjectChangeKind::clipsAdded);
    return true;
}

bool PasteClipsAction::undo()
{
    auto& bindingPages = bindingPagesOf (*project);

    for (auto& r : added)
        r.detach (bindingPages);

    for (auto& r : removed)
        r.reattach (bindingPages);

    context.updateContentLength();

    project->broadcastChange (ProjectChangeKind::clipsRemoved);
    return true;
}

void PasteClipsAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;

    // Focus goes to the first pasted clip's track; with nothing pasted, the request keeps the
    // track it already had.
    if (! added.empty() && added.front().track != nullptr)
        request.trackIndex = added.front().track->index;

    for (auto& r : added)
    {
        auto* clip = r.clip != nullptr ? r.clip : r.detached.get();
        widenForClip (request, r.start, clip);

        // Ids are added only on redo, when the pasted clips sit on their tracks.
        if (! isUndo && clip != nullptr)
            request.clipIds.push_back (clip->id);
    }

    if (isUndo)
        for (auto& r : removed)
            widenForClip (request, r.start, r.clip != nullptr ? r.clip : r.detached.get());
}

//==============================================================================
RemoveClipsAction::RemoveClipsAction (std::vector<Entry> entriesToRemove, ProjectContext& projectContext,
                                      AppMode modeMadeIn)
    : CorvaneUndoableAction (modeMadeIn),
      entries (std::move (entriesToRemove)),
      project (&projectContext)
{
    // The focus spans every entry that has a clip, taken now while the clips are in place: entries
    // at 2.0 (1 s long) and 5.0 (0.5 s) give [2, 5.5]. The track is the first such entry's; with
    // none, the range stays [0, 0] on track 0.
    bool first = true;

    for (auto& e : entries)
    {
        if (e.clip == nullptr)
            continue;

        const double end = e.start + e.clip->getLength();

        if (first)
        {
            focusStart = e.start;
            focusEnd = end;
            focusTrackIndex = e.track != nullptr ? e.track->index : 0;
            first = false;
        }
        else
        {
            focusStart = juce::jmin (focusStart, e.start);
            focusEnd = juce::jmax (focusEnd, end);
        }
    }
}

RemoveClipsAction::~RemoveClipsAction() = default;

bool RemoveClipsAction::perform()
{
    auto& bindingPages = bindingPagesOf (*project);

    for (auto& e : entries)
    {
        // A clip no longer on its track gives nothing to own, so that entry has nothing to
        // restore.
        if (e.track != nullptr && e.clip != nullptr)
            if (auto owned = e.track->removeClip (e.clip))
                e.detached = std::move (owned);

        // clip is cleared either way, and bindings are remembered by clipId, which stays valid
        // after the pointer is cleared.
        e.clip = nullptr;
        e.bindings.unbindAndRemember (bindingPages, e.clipId);
    }

    project->broadcastChange (ProjectChangeKind::clipsRemoved);
    return true;
}

bool RemoveClipsAction::undo()
{
    auto& bindingPages = bindingPagesOf (*project);

    for (auto& e : entries)
    {
        if (e.detached == nullptr || e.track == nullptr)
            continue;

        // The start saved when the action was made is restored, whatever the clip's start became
        // meanwhile.
        e.detached->start = e.start;
        e.clip = e.detached.get();
        appendClip (*e.track, std::move (e.detached));
        e.bindings.rebind (bindingPages);
    }

    project->broadcastChange (ProjectChangeKind::clipsAdded);
    return true;
}

void RemoveClipsAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;
    request.trackIndex = focusTrackIndex;
    request.widenTimeRange (focusStart, focusEnd);

    // Ids are added only on undo, when the clips are back; after perform they are off their
    // tracks.
    if (isUndo)
        for (auto& e : entries)
            request.clipIds.push_back (e.clipId);
}

std::unique_ptr<RemoveClipsAction> makeRemoveClipsAction (const std::vector<std::pair<Clip*, Track*>>& pairs,
                                                          ProjectContext& project, AppMode mode)
{
    std::vector<RemoveClipsAction::Entry> entries;
    entries.reserve (pairs.size());

    for (auto& [clip, track] : pairs)
    {
        RemoveClipsAction::Entry e;
        e.track = track;
        // A null clip gives start 0 and id 0; such entries are skipped by the focus range and by
        // undo.
        e.start = clip != nullptr ? clip->start : 0.0;
        e.clip = clip;
        e.clipId = clip != nullptr ? clip->id : 0;
        entries.push_back (std::move (e));
    }

    return std::make_unique<RemoveClipsAction> (std::move (entries), project, mode);
}
} // namespace corvane
