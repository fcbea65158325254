#include "actions/editor/TrackEditorOperations.h"

#include "actions/ClipPlacementActions.h"
#include "actions/SoundTrackActions.h"
#include "model/ProjectContext.h"

#include <limits>

namespace corvane
{
TrackEditorOperations::TrackEditorOperations (ProjectContext& p, DragPayload& payload,
                                              SavedTrackEditorState& savedState, AppMode mode)
    : project (p),
      context { &listeners, &selection, &view, &snapper, &payload, &savedState, &p.tracks, mode },
      cutIndex (context, p)
{
    marquee.context = context;
    selection.onChange = [this] { sendTrackChange (listeners, TrackChangeKind::selectionChanged); };
}

//==============================================================================
void TrackEditorOperations::addTrack()
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<AddTrackAction> (project, context.mode), {});
}

void TrackEditorOperations::removeTrack (Track& track)
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<RemoveTrackAction> (track, project, context.mode), {});
}

void TrackEditorOperations::renameTrack (Track& track, const juce::String& name)
{
    if (name == track.name)
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetTrackNameAction> (track, track.name, name, project,
                                                                       context.mode), {});
}

void TrackEditorOperations::previewTrackColour (Track& track, juce::Colour colour)
{
    track.colour = colour;
    project.broadcastChange (ProjectChangeKind::trackColourChanged);
}

void TrackEditorOperations::setTrackColour (Track& track, juce::Colour before, juce::Colour after)
{
    if (before == after)
    {
        previewTrackColour (track, after);
        return;
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetTrackColorAction> (track, before, after, project,
                                                                        context.mode), {});
}

void TrackEditorOperations::setTrackCollapsed (Track& track, bool collapsed)
{
    track.collapsed = collapsed;
    project.broadcastChange (ProjectChangeKind::trackLayoutChanged);
}

void TrackEditorOperations::setTrackVolume (Track& track, double volume)
{
    project.undoHistory.perform (std::make_unique<SetVolumeAction> (track, track.volume, volume, project,
                                                                    context.mode), {});
}

void TrackEditorOperations::beginVolumeDrag()
{
    project.undoHistory.beginNewTransaction();
}

//==============================================================================
double TrackEditorOperations::snapDropTime (double time) const
{
    auto& items = context.payload->items;
    if (items.empty())
        return time;

    std::vector<TrackSnapper::Span> spans;
    std::unordered_set<const TrackItemBase*> excluded;
    double earliest = std::numeric_limits<double>::max();

    for (auto& item : items)
    {
        const double length = item.sourceClip != nullptr ? item.sourceClip->getLength() : item.length;
        spans.push_back ({ item.relativeStart, length });
        earliest = juce::jmin (earliest, item.relativeStart);

        if (item.sourceClip != nullptr)
            excluded.insert (item.sourceClip);
    }

    auto snapped = snapper.snap (time, spans, excluded);

    if (snapped + earliest < 0.0)
        snapped -= snapped + earliest;

    return snapped;
}

void TrackEditorOperations::dropClips (Track& track, double time)
{
    auto& payload = *context.payload;
    const double snapped = snapDropTime (time);
    payload.dropIndicatorShown = false;

    auto items = payload.items;
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<DropClipsAction> (items, snapped, track.index, context, project), {});
}

void TrackEditorOperations::dropOnNewTrack()
{
    auto& payload = *context.payload;
    payload.dropIndicatorShown = false;

    auto items = payload.items;
    if (items.empty())
        return;

    double earliest = std::numeric_limits<double>::max();
    for (auto& item : items)
    {
        item.relativeTrack = 0;
        earliest = juce::jmin (earliest, item.relativeStart);
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<AddTrackAction> (project, context.mode), {});
    project.undoHistory.perform (std::make_unique<DropClipsAction> (items, -earliest,
                                                                    project.tracks.getNumTracks() - 1,
                                                                    context, project), {});
}

void TrackEditorOperations::showDropIndicator (Track& track, double time)
{
    auto& payload = *context.payload;
    payload.dropIndicatorShown = true;
    payload.dropIndicatorTrack = track.index;
    payload.dropIndicatorTime = snapDropTime (time);
    sendTrackChange (listeners, TrackChangeKind::dropIndicatorChanged);
}

void TrackEditorOperations::clearDropIndicator()
{
    context.payload->dropIndicatorShown = false;
    sendTrackChange (listeners, TrackChangeKind::dropIndicatorChanged);
}

void TrackEditorOperations::deleteSelectedClips()
{
    if (selection.isEmpty())
        return;

    std::vector<std::pair<Clip*, Track*>> pairs;
    for (auto& [item, owner] : selection.getPairs())
        pairs.emplace_back (dynamic_cast<Clip*> (item), dynamic_cast<Track*> (owner));

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (makeRemoveClipsAction (pairs, project, context.mode), {});

    // The selection's own listener already reported the emptying.
    selection.deselectAll();
}

void TrackEditorOperations::paste (double timeOffset, int trackOffset)
{
    auto copies = project.clipboards.copiedClips;
    if (copies.empty())
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<PasteClipsAction> (copies, timeOffset, trackOffset, context,
                                                                     project), "Paste");
}

//==============================================================================
void TrackEditorOperations::dragCutHandle (double time)
{
    auto& drag = cutIndex.getHandleDrag();
    if (! drag.active)
        return;

    auto& left = *drag.left.clip;
    auto& right = *drag.right.clip;
    const auto& l = drag.left.atPress;
    const auto& r = drag.right.atPress;

    auto handle = juce::jlimit (drag.lowest, drag.highest, drag.timeAtPress + (time - drag.left.pressTime));
    handle = snapper.snap (handle, { &left, &right });
    handle = juce::jlimit (drag.lowest, drag.highest, handle);
    const double move = handle - drag.timeAtPress;

    auto* leftSound = left.getSoundClip();
    leftSound->end = juce::jlimit (leftSound->start + 0.03, juce::jmax (leftSound->start + 0.03, getAudioSourceLength (left)),
                                   l.audioEnd + move);

    auto* rightSound = right.getSoundClip();
    rightSound->start = juce::jlimit (0.0, juce::jmax (0.0, rightSound->end - 0.03), r.audioStart + move);
    right.start = juce::jmax (0.0, r.start + (rightSound->start - r.audioStart));
    drag.cut.time = right.start;

    sendTrackChange (listeners, TrackChangeKind::itemsMovedLive);
}

void TrackEditorOperations::endCutHandleDrag()
{
    auto& drag = cutIndex.getHandleDrag();
    if (! drag.active)
        return;

    ClipEdgeChange left { drag.left.clip, drag.left.track, drag.left.atPress, ClipExtent::of (*drag.left.clip) };
    ClipEdgeChange right { drag.right.clip, drag.right.track, drag.right.atPress, ClipExtent::of (*drag.right.clip) };

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<MoveCutHandleAction> (left, right, context, project, &cutIndex), {});
    cutIndex.clearHandleDrag();
    project.broadcastChange (ProjectChangeKind::clipsChanged);
}

void TrackEditorOperations::beginTrimDrag (Clip& clip, Track& track, int edge, double time)
{
    trimDrag = { &clip, &track, edge, time, ClipExtent::of (clip), true };

    // The live trim changes the audio piece; a clip sharing it must not follow.
    makeSoundClipUnshared (project, clip);
}

void TrackEditorOperations::dragTrimEdge (double time)
{
    if (! trimDrag.set || trimDrag.clip == nullptr || trimDrag.clip->getSoundClip() == nullptr)
        return;

    auto& clip = *trimDrag.clip;
    auto& sound = *clip.getSoundClip();
    const auto& press = trimDrag.atPress;
    const double pressLength = press.audioEnd - press.audioStart;
    const double delta = time - trimDrag.pressTime;

    if (trimDrag.edge == ClipEdgeDrag::endEdge)
    {
        const double lo = press.start + 0.03;
        const double hi = juce::jmax (lo, press.start - press.audioStart + getAudioSourceLength (clip));
        auto end = juce::jlimit (lo, hi, press.start + pressLength + delta);
        end = juce::jlimit (lo, hi, snapper.snap (end, { &clip }));
        sound.end = press.audioEnd + (end - (press.start + pressLength));
    }
    else
    {
        const double pressEnd = press.start + pressLength;
        const double lo = juce::jmax (0.0, press.start - press.audioStart);
        const double hi = juce::jmax (lo, pressEnd - 0.03);
        auto start = juce::jlimit (lo, hi, press.start + delta);
        start = juce::jlimit (lo, hi, snapper.snap (start, { &clip }));
        sound.start = juce::jlimit (0.0, juce::jmax (0.0, sound.end - 0.03), press.audioStart + (start - press.start));
        clip.start = juce::jmax (0.0, press.start + (sound.start - press.audioStart));
    }

    sendTrackChange (listeners, TrackChangeKind::itemsMovedLive);
}

void TrackEditorOperations::endTrimDrag()
{
    if (! trimDrag.set || trimDrag.clip == nullptr)
        return;

    auto& clip = *trimDrag.clip;
    auto& track = *trimDrag.track;
    std::vector<TrackClipRecord> removed;
    removeOverlappedClips (track, clip.start, clip.getEnd(), { &clip }, removed, project.launchpad.getBindingPages());

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<TrimClipAction> (clip, trimDrag.atPress, ClipExtent::of (clip),
                                                                   std::move (removed), project, &view, track,
                                                                   context.mode), {});
    trimDrag = {};
    project.broadcastChange (ProjectChangeKind::clipsChanged);
}

//==============================================================================
void TrackEditorOperations::moveMarqueeSelection (const Track& track, double time)
{
    if (! marquee.active)
        return;

    marquee.currentTime = time;
    marquee.currentTrackIndex = track.index;
    applyMarqueeSelection();
    sendTrackChange (listeners, TrackChangeKind::marqueeChanged);
}

void TrackEditorOperations::applyMarqueeSelection()
{
    selection.deselectAll();

    for (auto& [item, owner] : marquee.keptSelection)
        selection.select (item, owner, true);

    const auto firstTrack = juce::jmin (marquee.startTrackIndex, marquee.currentTrackIndex);
    const auto lastTrack = juce::jmax (marquee.startTrackIndex, marquee.currentTrackIndex);
    const auto from = juce::jmin (marquee.startTime, marquee.currentTime);
    const auto to = juce::jmax (marquee.startTime, marquee.currentTime);

    for (auto* track : project.tracks.tracks)
    {
        if (track->index < firstTrack || track->index > lastTrack)
            continue;

        for (auto* clip : track->clips)
            if (from < clip->getEnd() && to > clip->start)
                selection.select (clip, track, true);
    }
}
} // namespace corvane
