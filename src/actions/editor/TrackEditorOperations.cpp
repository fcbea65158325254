/*
 * Turns track editor gestures into project edits: adding, removing, renaming and recolouring
 * tracks, volume, clip drags and drops, deletion, paste, edge trims and cut-handle drags. Most
 * edits open a new undo transaction and perform one action; volume changes skip that so a drag
 * opened by beginVolumeDrag stays one step, and colour previews change the track with no step at
 * all. Live trims and cut drags rewrite clips on every move from the extent saved at press, then
 * record a single action from the press state to the final one on release, while cancelLiveDrags
 * writes the press state back instead.
 */
#include "actions/editor/TrackEditorOperations.h"

#include "actions/ClipPlacementActions.h"
#include "actions/SoundTrackActions.h"
#include "model/ProjectContext.h"
#include "model/media/AudioFileCheck.h"

#include <limits>
#include <utility>

namespace corvane
{
namespace
{
// hi wins when the limits cross.
double clampTo (double v, double lo, double hi) { return v > hi ? hi : juce::jmax (v, lo); }
} // namespace

TrackEditorOperations::TrackEditorOperations (TrackEditorEnvironment e, DragPayload& d, ProjectContext& p,
                                              TrackCutIndex& c)
    : environment (e), payload (d), project (p), cutIndex (c)
{
}

//==============================================================================
void TrackEditorOperations::addTrack()
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<AddTrackAction> (project, environment.mode), {});
}

void TrackEditorOperations::removeTrack (Track& track)
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<RemoveTrackAction> (track, project, environment.mode), {});
}

void TrackEditorOperations::renameTrack (Track& track, const juce::String& name)
{
    // The same name records no step.
    if (name == track.name)
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetTrackNameAction> (track, track.name, name, project,
                                                                       environment.mode), {});
}

void TrackEditorOperations::previewTrackColour (Track& track, juce::Colour colour)
{
    // No undo step; setTrackColour later records the change from the colour the track had before
    // the preview.
    track.colour = colour;
    project.broadcastChange (ProjectChangeKind::trackColourChanged);
}

void TrackEditorOperations::setTrackColour (Track& track, juce::Colour before, juce::Colour chosen)
{
    // Choosing the colour the track started with restores it and records nothing, which removes
    // any preview left on the track.
    if (before == chosen)
    {
        previewTrackColour (track, before);
        return;
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetTrackColorAction> (track, before, chosen, project,
                                                                        environment.mode), {});
}

void TrackEditorOperations::setTrackCollapsed (Track& track, bool collapsed)
{
    track.collapsed = collapsed;
    project.broadcastChange (ProjectChangeKind::trackLayoutChanged);
}

void TrackEditorOperations::setTrackVolume (Track& track, double volume)
{
    // No new transaction here, so each call during a drag joins the one beginVolumeDrag opened;
    // track.volume is read at each call, so each action runs from the previous value.
    project.undoHistory.perform (std::make_unique<SetVolumeAction> (track, track.volume, volume, project,
                                                                    environment.mode), {});
}

void TrackEditorOperations::beginVolumeDrag()
{
    project.undoHistory.beginNewTransaction();
}

//==============================================================================
void TrackEditorOperations::beginDragSelection (Track& track, Clip& clip, double pressTime)
{
    auto& selection = *environment.selection;
    // Pressing an unselected clip fills no payload; pressing a selected clip drags the whole
    // selection.
    if (! selection.isSelected (&clip))
        return;

    std::vector<DraggedClip> entries;

    for (auto& [item, owner] : selection.getPairs())
    {
        auto* selectedClip = dynamic_cast<Clip*> (item);
        auto* selectedTrack = dynamic_cast<Track*> (owner);
        // Pairs whose item is not a Clip or whose owner is not a Track are left out.
        if (selectedClip == nullptr || selectedTrack == nullptr)
            continue;

        DraggedClip entry;
        entry.item = selectedClip;
        entry.track = selectedTrack;
        // Offsets are relative to the press: a clip starting at 4.0 pressed at 5.5 gets timeOffset
        // -1.5, and one two rows below the pressed track gets trackOffset 2.
        entry.timeOffset = selectedClip->start - pressTime;
        entry.trackOffset = selectedTrack->index - track.index;
        entries.push_back (entry);
    }

    payload.setClips (std::move (entries));
}

double TrackEditorOperations::snapDropTime (double time) const
{
    auto& entries = payload.entries;
    if (entries.empty())
        return time;

    std::vector<TrackSnapper::Span> spans;
    // The dragged clips are excluded so that they do not snap to their own edges.
    TrackSnapper::ItemSet excluded;
    double earliest = std::numeric_limits<double>::max();

    for (auto& entry : entries)
    {
        spans.push_back ({ entry.timeOffset, entry.getLength() });
        earliest = juce::jmin (earliest, entry.timeOffset);

        if (entry.item != nullptr)
            excluded.insert (entry.item);
    }

    auto snapped = environment.snapper->snapOffset (time, spans, std::move (excluded));

    // Keeps the earliest entry from landing before 0: with an earliest offset of -1.5 and a
    // snapped time of 1.0, the result becomes 1.5, which puts that entry at 0.
    if (snapped + earliest < 0.0)
        snapped -= snapped + earliest;

    return snapped;
}

void TrackEditorOperations::updateDropPreview (Track& track, double time)
{
    payload.previewShown = true;
    payload.previewTrackIndex = track.index;
    // The preview stores the same snapped grab point that dropOntoTrack uses.
    payload.previewTime = snapDropTime (time);
    environment.broadcast (TrackChangeKind::dropPreviewChanged);
}

void TrackEditorOperations::clearDropPreview()
{
    payload.previewShown = false;
    environment.broadcast (TrackChangeKind::dropPreviewChanged);
}

std::vector<DraggedClip> TrackEditorOperations::takeReadableEntries()
{
    std::vector<DraggedClip> entries;
    std::vector<SkippedFile> skipped;

    for (const auto& entry : payload.entries)
    {
        // Only file entries, with no clip and a path, are checked; clip entries pass through
        // unchanged.
        if (entry.item == nullptr && entry.text.isNotEmpty())
        {
            if (auto reason = describeAudioFileProblem (juce::File (entry.text)); reason.isNotEmpty())
            {
                skipped.push_back ({ entry.text, std::move (reason) });
                continue;
            }
        }

        entries.push_back (entry);
    }

    // Skipped files are reported once, as a batch, and only when a handler is set.
    if (! skipped.empty() && onFilesSkipped)
        onFilesSkipped (skipped);

    return entries;
}

void TrackEditorOperations::dropOntoTrack (Track& track, double time)
{
    // Snapped before files are filtered, so every payload entry, readable or not, counts toward
    // snapping.
    const double t = snapDropTime (time);
    payload.previewShown = false;

    auto entries = takeReadableEntries();

    // Nothing readable: the preview is hidden and no step is made.
    if (entries.empty())
    {
        environment.broadcast (TrackChangeKind::dropPreviewChanged);
        return;
    }

    project.undoHistory.beginNewTransaction();
    // Only the filtered copy reaches the action, so skipped files are never dropped.
    project.undoHistory.perform (std::make_unique<DropClipsAction> (entries, t, track.index, environment, project), {});
}

void TrackEditorOperations::dropAsNewTrack()
{
    payload.previewShown = false;

    auto entries = takeReadableEntries();
    if (entries.empty())
    {
        environment.broadcast (TrackChangeKind::dropPreviewChanged);
        return;
    }

    double earliest = std::numeric_limits<double>::max();
    for (auto& entry : entries)
    {
        // On a new track every entry lands on the same row, whatever rows the entries came from.
        entry.trackOffset = 0;
        earliest = juce::jmin (earliest, entry.timeOffset);
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<AddTrackAction> (project, environment.mode), {});
    // Time -earliest moves the earliest entry to 0: offsets -1.5 and 0.5 give time 1.5 and clips
    // at 0 and 2.0. Both actions share one transaction, and the drop targets the last track, where
    // the new track is taken to be.
    project.undoHistory.perform (std::make_unique<DropClipsAction> (entries, -earliest,
                                                                    project.tracks.getNumTracks() - 1,
                                                                    environment, project), {});
}

//==============================================================================
void TrackEditorOperations::deleteSelection()
{
    auto& selection = *environment.selection;
    if (selection.isEmpty())
        return;

    std::vector<std::pair<Clip*, Track*>> pairs;
    for (auto& [item, owner] : selection.getPairs())
        if (auto* clip = dynamic_cast<Clip*> (item))
            pairs.emplace_back (clip, dynamic_cast<Track*> (owner));

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (makeRemoveClipsAction (pairs, project, environment.mode), {});

    // Cleared after the step, so the removal action is built from the selection as it stood.
    selection.deselectAll();
    environment.broadcast (TrackChangeKind::selectionChanged);
}

void TrackEditorOperations::pasteClips (double timeOffset, int trackOffset)
{
    // A copy of the clipboard list, so the paste action holds its own list.
    auto copies = project.clipboards.copiedClips;
    if (copies.empty())
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<PasteClipsAction> (copies, timeOffset, trackOffset, environment,
                                                                     project), "Paste");
}

//==============================================================================
void TrackEditorOperations::beginTrim (Clip& clip, Track& track, int edge, double pressTime)
{
    // The press extent is kept so that each move is computed from it, not from the previous move.
    trim = { &clip, &track, edge, pressTime, ClipExtent::of (clip), true };

    // The live trim changes the audio piece; a clip sharing it must not follow.
    makeSoundClipUnshared (project, clip);
}

void TrackEditorOperations::dragTrimEdge (double t)
{
    if (! trim.set || trim.clip == nullptr || trim.clip->getSoundClip() == nullptr)
        return;

    auto& clip = *trim.clip;
    auto& sound = *clip.getSoundClip();
    const auto& p = trim.atPress;
    // start0, sif0 and eif0 are the clip's timeline start and its audio piece's start and end at
    // press.
    const double start0 = p.start, sif0 = p.audioStart, eif0 = p.audioEnd;

    if (trim.edge == ClipEdgeDrag::startEdge)
    {
        // The start edge may go no earlier than where the audio begins or than 0, and no later
        // than minClipLength before the clip's end: start0 10, sif0 2, eif0 6 give lo 8 and hi 14
        // - minClipLength.
        const double lo = juce::jmax (start0 - sif0, 0.0);
        const double hi = start0 + (eif0 - sif0) - minClipLength;
        const double c = clampTo (t - trim.pressTime + start0, lo, hi);
        // Clamped again after snapping, so a snap target outside the limits is pulled back.
        const double c2 = clampTo (environment.snapper->snapTime (c, { &clip }), lo, hi);

        double sif = juce::jmin (eif0 - minClipLength, juce::jmax (0.0, c2 - start0 + sif0));
        const double newStart = sif - sif0 + start0;
        // If the new start would fall before 0, the audio start moves on by that amount and the
        // clip starts at 0, so the clip's end stays fixed.
        if (newStart < 0.0)
            sif += -newStart;

        clip.start = juce::jmax (newStart, 0.0);
        sound.start = sif;
    }
    else
    {
        const double total = getAudioSourceLength (clip);
        const double end0 = start0 + (eif0 - sif0);
        const double lo = start0 + minClipLength;
        // The end edge stays at least minClipLength after the start and no later than where the
        // audio source runs out: start0 10, sif0 2 and total 8 give hi 16.
        const double hi = start0 - sif0 + total;
        const double c = clampTo (end0 + t - trim.pressTime, lo, hi);
        const double c2 = clampTo (environment.snapper->snapTime (c, { &clip }), lo, hi);

        // Converts the timeline end back into a position in the audio and keeps it between sif0 +
        // minClipLength and total.
        sound.end = juce::jmax (sif0 + minClipLength, juce::jmin (total, c2 - start0 + sif0));
    }

    environment.broadcast (TrackChangeKind::itemGeometryChanged);
}

void TrackEditorOperations::endTrimDrag()
{
    if (! trim.set || trim.clip == nullptr)
        return;

    // Forgotten before the step runs, so that nothing its notifications start sees it running.
    const auto ended = std::exchange (trim, {});
    auto& clip = *ended.clip;
    auto& track = *ended.track;
    std::vector<TrackClipRecord> removed;
    // Clips the trimmed one now overlaps are removed, together with their bindings, before the
    // step and handed to it as records.
    removeOverlappedClips (track, clip.start, clip.getEnd(), { &clip }, removed, project.launchpad.getBindingPages());

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<TrimClipAction> (clip, ended.atPress, ClipExtent::of (clip),
                                                                   std::move (removed), project, environment.view,
                                                                   track, environment.mode), {});
    project.broadcastChange (ProjectChangeKind::clipsChanged);
}

//==============================================================================
bool TrackEditorOperations::beginCutHandleDrag (Track& track, double pressTime)
{
    auto cut = cutIndex.findNearestCut (track, pressTime);
    if (! cut.has_value())
        return false;

    auto& left = *cut->left;
    auto& right = *cut->right;

    cutDrag.active = true;
    cutDrag.cut = *cut;
    cutDrag.left = { &left, &track, ClipEdgeDrag::endEdge, pressTime, ClipExtent::of (left), true };
    cutDrag.right = { &right, &track, ClipEdgeDrag::startEdge, pressTime, ClipExtent::of (right), true };

    const auto& l = cutDrag.left.atPress;
    const auto& r = cutDrag.right.atPress;
    // The lower bound keeps minClipLength on the left clip and stops the right clip's start before
    // its audio begins; the upper bound stops the left clip at its source's end and keeps
    // minClipLength on the right clip.
    cutDrag.lowerBound = juce::jmax (l.start + minClipLength, r.start - r.audioStart);
    cutDrag.upperBound = juce::jmin (l.start - l.audioStart + getAudioSourceLength (left),
                                     r.start + (r.audioEnd - r.audioStart) - minClipLength);
    // Every move is measured from the cut time at press.
    cutDrag.cutTime0 = cut->time;

    // The live drag changes the two audio pieces; clips sharing them must not follow.
    makeSoundClipUnshared (project, left);
    makeSoundClipUnshared (project, right);
    return true;
}

void TrackEditorOperations::dragCutHandle (double t)
{
    if (! cutDrag.active)
        return;

    auto& left = *cutDrag.left.clip;
    auto& right = *cutDrag.right.clip;
    auto* leftSound = left.getSoundClip();
    auto* rightSound = right.getSoundClip();
    if (leftSound == nullptr || rightSound == nullptr)
        return;

    const auto& l = cutDrag.left.atPress;
    const auto& r = cutDrag.right.atPress;
    const auto limit = [this] (double v) { return juce::jmin (juce::jmax (v, cutDrag.lowerBound), cutDrag.upperBound); };

    const double c = limit (t - cutDrag.left.pressTime + cutDrag.cutTime0);
    // Both clips of the cut are excluded from snapping, and the snapped time is limited again.
    const double c2 = limit (environment.snapper->snapTime (c, { &left, &right }));
    const double move = c2 - cutDrag.cutTime0;

    // The left clip's audio end moves by as much as the cut, within minClipLength and its source
    // length.
    leftSound->end = juce::jmax (l.audioStart + minClipLength, juce::jmin (getAudioSourceLength (left), l.audioEnd + move));

    double sif = juce::jmin (r.audioEnd - minClipLength, juce::jmax (0.0, r.audioStart + move));
    const double newStart = sif - r.audioStart + r.start;
    if (newStart < 0.0)
        sif += -newStart;

    right.start = juce::jmax (newStart, 0.0);
    rightSound->start = sif;
    // During the drag the cut's time follows the right clip's start.
    cutDrag.cut.time = right.start;

    environment.broadcast (TrackChangeKind::itemGeometryChanged);
}

void TrackEditorOperations::endCutHandleDrag()
{
    if (! cutDrag.active)
        return;

    // Cleared before the step, as with the trim; each edge change records its press extent and its
    // current one.
    const auto ended = std::exchange (cutDrag, {});
    ClipEdgeChange left { ended.left.clip, ended.left.track, ended.left.atPress, ClipExtent::of (*ended.left.clip) };
    ClipEdgeChange right { ended.right.clip, ended.right.track, ended.right.atPress, ClipExtent::of (*ended.right.clip) };

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<MoveCutHandleAction> (left, right, environment, project, &cutIndex), {});
    project.broadcastChange (ProjectChangeKind::clipsChanged);
}

bool TrackEditorOperations::cancelLiveDrags()
{
    bool cancelled = false;

    if (trim.set && trim.clip != nullptr)
    {
        // Cancelling writes the press extent back and records no step.
        trim.atPress.applyTo (*trim.clip);
        cancelled = true;
    }

    if (cutDrag.active)
    {
        for (auto* edge : { &cutDrag.left, &cutDrag.right })
            if (edge->clip != nullptr)
                edge->atPress.applyTo (*edge->clip);

        cancelled = true;
    }

    // Both drag states are reset either way; the result tells whether any clip was restored.
    trim = {};
    cutDrag = {};
    return cancelled;
}
} // namespace corvane
