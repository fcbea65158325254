/*
 * Carries out the light-track editor's user operations on one edited effect: dropping dragged
 * items, pasting copied placements, deleting, swapping content, copying palettes, changing
 * parameters, editing tracks and stretching groups of placements. Most operations open a new
 * transaction on the project's undo history and perform one action there, so each becomes a single
 * undo step. Previews and some view state (drop indicator, track colour preview, collapse, live
 * stretch) are written straight into the model or the shared drag payload and announced through
 * tell or a project broadcast, with no undo step. A stretch must run beginStretchDrag, then any
 * number of dragStretch calls, then endStretchDrag, which turns the net change into one action.
 */
#include "actions/light/LightEditingOperations.h"

#include "actions/light/LightEffectActions.h"
#include "actions/light/LightTrackActions.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane
{
namespace
{
// True only when both pointers are set and the track still holds the clip, which filters out
// selection pairs whose placement has already left its track.
bool isOnTrack (const LightClip* clip, const LightTrack* track)
{
    return clip != nullptr && track != nullptr && track->clips.contains (clip);
}
} // namespace

LightTrackEditorOperations::LightTrackEditorOperations (const TrackEditorEnvironment& editorEnvironment,
                                                        ProjectContext& projectContext, LightEffect& editedEffect,
                                                        LightDragPayload& dragPayload)
    : environment (editorEnvironment), project (projectContext), effect (editedEffect), payload (dragPayload),
      mode (editorEnvironment.mode)
{
    // Debug builds check that the environment supplies all four collaborators; release builds do
    // not check.
    jassert (environment.listeners != nullptr && environment.selection != nullptr && environment.view != nullptr
             && environment.snapper != nullptr);
}

// All view notifications from this class pass through the environment's broadcast.
void LightTrackEditorOperations::tell (TrackChangeKind kind)
{
    environment.broadcast (kind);
}

//==============================================================================
double LightTrackEditorOperations::snapDropTime (double time) const
{
    // Each payload entry becomes a span relative to the drop time. An entry dragged from a track
    // uses its placement's current length, and that placement is excluded so the group cannot snap
    // to its own old position.
    std::vector<TrackSnapper::Span> spans;
    std::unordered_set<const TrackItemBase*> excluded;
    double earliest = std::numeric_limits<double>::max();

    for (auto& item : payload.entries)
    {
        const double length = item.sourcePlacement != nullptr ? item.sourcePlacement->getLength() : item.length;
        spans.push_back ({ item.relativeStart, length });
        earliest = std::min (earliest, item.relativeStart);

        if (item.sourcePlacement != nullptr)
            excluded.insert (item.sourcePlacement);
    }

    // With no entries there is no group shape, so the bare time is snapped.
    if (spans.empty())
        return getSnapper().snapTime (time, excluded);

    auto snapped = getSnapper().snapOffset (time, spans, excluded);

    // Shifts the group so its earliest item starts at 0 at the least: snapped -0.5 with earliest
    // 0.25 gives a sum of -0.25, so snapped becomes -0.25 and that item lands at 0.
    if (snapped + earliest < 0.0)
        snapped -= snapped + earliest;

    return snapped;
}

bool LightTrackEditorOperations::canAcceptDrop() const
{
    // An empty payload is refused; one refused entry refuses the whole drop.
    if (payload.entries.empty())
        return false;

    for (auto& item : payload.entries)
    {
        const LightEffect* tested = nullptr;

        if (item.sourcePlacement != nullptr)
        {
            // A placement with no content is refused; content that is not a LightEffect, such as a
            // frame, casts to null and passes.
            auto* content = item.sourcePlacement->placement.content;

            if (content == nullptr)
                return false;

            tested = dynamic_cast<const LightEffect*> (content);
        }
        else
        {
            // Entries from another collection are not checked here; only song-collection
            // references must resolve to an existing effect.
            if (! item.effectRef.has_value() || item.effectRef->collection == nullptr)
                return false;

            if (item.effectRef->collection != &project.lightEffects)
                continue;

            tested = project.lightEffects.findEffect (item.effectRef->effectId);

            if (tested == nullptr)
                return false;
        }

        // Refuses any effect that already contains the edited effect, since placing it would nest
        // the effect inside itself.
        if (tested != nullptr && effectContains (*tested, effect))
            return false;
    }

    return true;
}

void LightTrackEditorOperations::importDroppedEffects (std::vector<LightDraggedItem>& items)
{
    // Each entry carrying an effect reference is imported into the song before the drop action
    // runs, inside the caller's transaction.
    for (auto& item : items)
        if (item.effectRef.has_value())
            importLightEffectIntoSong (project, *item.effectRef);
}

void LightTrackEditorOperations::performDrop (std::vector<LightDraggedItem> items, double time, int trackIndex)
{
    // The caller has already opened a named transaction, so an empty second argument is passed
    // here.
    project.undoHistory.perform (std::make_unique<LightDropAction> (std::move (items), time, trackIndex, effect,
                                                                    project, mode),
                                 {});
}

void LightTrackEditorOperations::dropOntoTrack (LightTrack& track, double time)
{
    // Snapped before the check so the same time the preview used is dropped; the preview is hidden
    // in either case.
    const auto snapped = snapDropTime (time);
    payload.previewShown = false;

    if (! canAcceptDrop())
    {
        // On refusal only the cleared preview is announced; nothing reaches the undo history.
        tell (TrackChangeKind::dropPreviewChanged);
        return;
    }

    // Works on a copy so the payload keeps its entries; the import and the drop share one "Place
    // Light Effect" transaction and undo together.
    auto items = payload.entries;
    project.undoHistory.beginNewTransaction ("Place Light Effect");
    importDroppedEffects (items);
    // The action's project change reaches the editor, which tells its views.
    performDrop (std::move (items), snapped, track.index);
}

void LightTrackEditorOperations::dropOntoNewTrack()
{
    payload.previewShown = false;
    auto items = payload.entries;

    if (items.empty())
        return;

    if (! canAcceptDrop())
    {
        tell (TrackChangeKind::dropPreviewChanged);
        return;
    }

    // Every item goes to the new track's row, and the drop time is minus the earliest start, so
    // the group begins at 0: starts 1.5 and 3.0 give time -1.5 and land at 0 and 1.5.
    double earliest = std::numeric_limits<double>::max();

    for (auto& item : items)
    {
        item.relativeTrack = 0;
        earliest = std::min (earliest, item.relativeStart);
    }

    project.undoHistory.beginNewTransaction ("Place Light Effect");
    importDroppedEffects (items);
    // The add runs first; the track count is read afterwards, so the target index counts the added
    // track.
    project.undoHistory.perform (std::make_unique<AddLightTrackAction> (effect, project, mode), {});
    performDrop (std::move (items), -earliest, effect.tracks.getNumTracks() - 1);
}

void LightTrackEditorOperations::showDropIndicator (LightTrack& track, double time)
{
    // Only the payload's preview fields change here; the views draw from them after the notice.
    payload.previewShown = true;
    payload.previewTrackIndex = track.index;
    payload.previewTime = snapDropTime (time);
    tell (TrackChangeKind::dropPreviewChanged);
}

void LightTrackEditorOperations::hideDropIndicator()
{
    payload.previewShown = false;
    tell (TrackChangeKind::dropPreviewChanged);
}

void LightTrackEditorOperations::paste (double time, int trackIndex)
{
    // Nothing happens with an empty clipboard or an effect without tracks.
    const auto& copies = project.clipboards.copiedLightPlacements;
    const int numTracks = effect.tracks.getNumTracks();

    if (copies.empty() || numTracks == 0)
        return;

    double earliest = std::numeric_limits<double>::max();
    int lowestTrack = std::numeric_limits<int>::max();

    // Positions are kept relative to the earliest copy and lowest track: copies at (2.0, track 3)
    // and (2.5, track 4) become offsets (0, 0) and (0.5, 1).
    for (auto& copy : copies)
    {
        earliest = std::min (earliest, copy.start);
        lowestTrack = std::min (lowestTrack, (int) copy.trackIndex);
    }

    // Copies of frames of another effect, of effects that are gone or that would contain
    // this effect are left out.
    std::vector<LightDraggedItem> items;

    for (auto& copy : copies)
    {
        if (! canPlaceCopy (copy))
            continue;

        LightDraggedItem item;
        item.length = copy.length;
        item.relativeStart = copy.start - earliest;
        item.relativeTrack = copy.trackIndex - lowestTrack;
        item.copiedPlacement = copy;
        items.push_back (std::move (item));
    }

    if (items.empty())
        return;

    // A paste never adds light tracks: it lands on the last one at most.
    const int target = juce::jlimit (0, numTracks - 1, trackIndex);
    // The transaction is opened without a name; "Paste" is passed with the action instead, and a
    // negative time is raised to 0.
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<LightDropAction> (std::move (items), std::max (0.0, time), target,
                                                                    effect, project, mode),
                                 "Paste");
    // The selection is emptied after the paste and the views are told.
    getSelection().deselectAll();
    tell (TrackChangeKind::selectionChanged);
}

bool LightTrackEditorOperations::canPlaceCopy (const CopiedLightPlacement& copy) const
{
    // A frame copy is placeable only while this effect still owns a frame with that id.
    if (! copy.frameId.isNull())
        return effect.findFrameById (copy.frameId) != nullptr;

    if (copy.effectTree.isValid())
    {
        // A copy of a sub-effect of this same effect is accepted while that sub-effect still
        // exists; otherwise the tree is rebuilt only to run the containment test, and the rebuilt
        // effect is discarded on return.
        if (copy.sourceEffectId == effect.id && effect.findSubEffectById (copy.effectId) != nullptr)
            return true;

        auto rebuilt = createLightEffectFromTree (copy.effectTree, &project.lightEffects);
        return rebuilt != nullptr && ! effectContains (*rebuilt, effect);
    }

    // A plain effect copy must still exist in the song and must not contain the edited effect.
    auto* found = project.lightEffects.findEffect (copy.effectId);
    return found != nullptr && ! effectContains (*found, effect);
}

//==============================================================================
LightPlacementPairs LightTrackEditorOperations::getSelectedPlacements() const
{
    // Keeps only pairs whose clip is still on its track, in selection order.
    LightPlacementPairs pairs;

    for (auto& [item, owner] : getSelection().getPairs())
    {
        auto* clip = dynamic_cast<LightClip*> (item);
        auto* track = dynamic_cast<LightTrack*> (owner);

        if (isOnTrack (clip, track))
            pairs.emplace_back (clip, track);
    }

    return pairs;
}

void LightTrackEditorOperations::deleteSelectedPlacements()
{
    if (getSelection().isEmpty())
        return;

    // Every pair is kept here, including ones whose casts gave null or whose placement has left
    // its track; only the presence of one on-track pair decides whether anything is performed.
    LightPlacementPairs pairs;
    bool anyOnTrack = false;

    for (auto& [item, owner] : getSelection().getPairs())
    {
        auto* clip = dynamic_cast<LightClip*> (item);
        auto* track = dynamic_cast<LightTrack*> (owner);
        pairs.emplace_back (clip, track);
        anyOnTrack = anyOnTrack || isOnTrack (clip, track);
    }

    // Emptied first, so the views hear of it once and before the placements go.
    getSelection().deselectAll();
    tell (TrackChangeKind::selectionChanged);

    // A selection whose placements are all gone already has nothing to delete.
    if (anyOnTrack)
    {
        project.undoHistory.beginNewTransaction();
        project.undoHistory.perform (makeRemoveLightClipsAction (pairs, effect, project, mode), "Delete Light Placements");
    }
}

//==============================================================================
void LightTrackEditorOperations::replacePlacementContent (const LightPlacementPairs& pairs, LightEffectRef ref)
{
    // A reference with no collection does nothing.
    if (ref.collection == nullptr)
        return;

    const LightEffect* songEffect = nullptr;

    if (ref.collection == &project.lightEffects)
    {
        // A song effect must exist and must not contain the edited effect; for other collections
        // songEffect stays null and no placement is skipped below.
        songEffect = project.lightEffects.findEffect (ref.effectId);

        if (songEffect == nullptr || effectContains (*songEffect, effect))
            return;
    }

    std::vector<LightContentChange> entries;
    LightTrack* row = nullptr;

    for (auto& [clip, track] : pairs)
    {
        if (clip == nullptr || track == nullptr)
            continue;

        // Placements already showing the chosen song effect are left out so they add no change.
        if (songEffect != nullptr && clip->placement.content == songEffect)
            continue;

        // Old content and parameters are recorded per placement for undo; row is the first kept
        // pair's track.
        entries.push_back ({ clip, clip->placement.content, clip->placement.parameters });

        if (row == nullptr)
            row = track;
    }

    if (entries.empty())
        return;

    project.undoHistory.beginNewTransaction ("Replace Light Effect");

    // The action is performed only when the import yields an effect.
    if (auto* content = importLightEffectIntoSong (project, ref))
        project.undoHistory.perform (std::make_unique<ReplaceLightClipContentAction> (std::move (entries), *content, *row,
                                                                                      effect, project, mode),
                                     {});
}

void LightTrackEditorOperations::copyLightPalette (const LightPlacementPairs& pairs,
                                                   const juce::Array<PaletteSlot>& sourcePalette)
{
    // An empty source palette changes nothing.
    if (sourcePalette.isEmpty())
        return;

    auto before = effect.palette;
    auto after = before;
    juce::Array<juce::Uuid> freshIds;

    // Each source slot gets a new slot appended to the effect's palette with a fresh id, number 0,
    // the source's effect and a null song colour; freshIds keeps the same index as the source
    // slot.
    for (auto& source : sourcePalette)
    {
        PaletteSlot slot;
        slot.slotId = juce::Uuid();
        slot.number = 0;
        slot.effect = source.effect;
        slot.songColour = juce::Uuid::null();
        after.add (slot);
        freshIds.add (slot.slotId);
    }

    std::vector<LightParameterChange> changes;
    LightTrack* row = nullptr;

    for (auto& [clip, track] : pairs)
    {
        if (clip == nullptr || track == nullptr)
            continue;

        LightParameterChange change;
        change.clip = clip;
        change.track = track;
        change.before = clip->placement.parameters;
        change.after = change.before;

        // Each placement binds source slot j (child) to fresh slot j (parent), so a two-slot
        // source grows the palette by two and gives every placement two bindings.
        for (int j = 0; j < sourcePalette.size(); ++j)
        {
            LightBinding binding;
            binding.childSlot = sourcePalette.getReference (j).slotId;
            binding.parentSlot = freshIds[j];
            binding.bindingColour = ColourEffect();
            binding.songColour = juce::Uuid::null();
            change.after.setBinding (binding);
        }

        changes.push_back (std::move (change));

        if (row == nullptr)
            row = track;
    }

    // With no usable pairs the palette is left as it was, since nothing is performed.
    if (changes.empty())
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<CopyLightPaletteAction> (std::move (before), std::move (after),
                                                                           std::move (changes), *row, effect, project, mode),
                                 "Copy Light Palette");
}

void LightTrackEditorOperations::changePlacementParameters (const LightPlacementPairs& pairs,
                                                            const std::vector<LightParameters>& before,
                                                            const std::vector<LightParameters>& after)
{
    std::vector<LightParameterChange> changes;
    LightTrack* row = nullptr;
    // The three lists are matched by index and only their shortest length is used.
    const auto count = std::min ({ pairs.size(), before.size(), after.size() });

    for (size_t j = 0; j < count; ++j)
    {
        auto [clip, track] = pairs[j];

        if (clip == nullptr || track == nullptr || before[j] == after[j])
            continue;

        changes.push_back ({ clip, track, before[j], after[j] });

        if (row == nullptr)
            row = track;
    }

    // When nothing differs, the before values are written back directly, so the placements end as
    // they began and no undo step is made.
    if (changes.empty())
    {
        applyPlacementParameters (pairs, before);
        return;
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetLightParametersAction> (std::move (changes), *row, effect, project, mode),
                                 "Change Light Parameters");
}

void LightTrackEditorOperations::applyPlacementParameters (const LightPlacementPairs& pairs,
                                                           const std::vector<LightParameters>& parameters)
{
    // Writes parameters without an undo step; duration update and broadcast happen only when at
    // least one placement was written.
    bool written = false;
    const auto count = std::min (pairs.size(), parameters.size());

    for (size_t i = 0; i < count; ++i)
    {
        auto [clip, track] = pairs[i];

        if (clip == nullptr || track == nullptr)
            continue;

        clip->setParameters (parameters[i]);
        written = true;
    }

    if (! written)
        return;

    effect.updateDurationAndInvalidate();
    project.broadcastChange (ProjectChangeKind::lightEffectChanged);
}

//==============================================================================
void LightTrackEditorOperations::addLightTrack()
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<AddLightTrackAction> (effect, project, mode), "Add Light Track");
}

void LightTrackEditorOperations::removeLightTrack (LightTrack& track)
{
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<RemoveLightTrackAction> (track, effect, project, mode),
                                 "Remove Light Track");
}

void LightTrackEditorOperations::renameLightTrack (LightTrack& track, const juce::String& name)
{
    // Renaming to the same name makes no undo step.
    if (name == track.name)
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetLightTrackNameAction> (track, track.name, name, effect, project, mode),
                                 "Rename Light Track");
}

void LightTrackEditorOperations::previewLightTrackColour (LightTrack& track, juce::Colour colour)
{
    // Written and announced directly with no undo step; recolourLightTrack later records the final
    // change.
    track.colour = colour;
    project.broadcastChange (ProjectChangeKind::trackColourChanged);
}

void LightTrackEditorOperations::recolourLightTrack (LightTrack& track, juce::Colour before, juce::Colour after)
{
    // An unchanged colour still writes the value through the preview path but records no undo
    // step.
    if (before == after)
    {
        previewLightTrackColour (track, after);
        return;
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetLightTrackColourAction> (track, before, after, effect, project, mode),
                                 "Recolour Light Track");
}

void LightTrackEditorOperations::setLightTrackBlendMode (LightTrack& track, juce::int32 blendMode)
{
    // Choosing the current blend mode makes no undo step.
    if (blendMode == track.blendMode)
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetLightTrackBlendModeAction> (track, track.blendMode, blendMode,
                                                                                 effect, project, mode),
                                 "Change Blend Mode");
}

void LightTrackEditorOperations::setLightTrackCollapsed (LightTrack& track, bool collapsed)
{
    // Collapsing is stored on the track and marks the effect changed, but is not undoable.
    track.collapsed = collapsed;
    effect.markChanged();
    project.broadcastChange (ProjectChangeKind::lightTracksChanged);
}

//==============================================================================
void LightTrackEditorOperations::beginStretchDrag (const LightPlacementPairs& pairs, bool grabbedEnd, double time)
{
    // Any earlier stretch state is dropped before the new group is measured.
    stretch = {};

    double groupStart = std::numeric_limits<double>::max();
    double groupEnd = std::numeric_limits<double>::lowest();
    double shortest = std::numeric_limits<double>::max();

    for (auto& [clip, track] : pairs)
    {
        if (! isOnTrack (clip, track))
            continue;

        // Snapshots hold the start and length from before the drag; placements no longer on their
        // track are ignored.
        stretch.snapshots.push_back ({ clip, track, clip->start, clip->getLength() });
        groupStart = std::min (groupStart, clip->start);
        groupEnd = std::max (groupEnd, clip->getEnd());
        shortest = std::min (shortest, clip->getLength());
    }

    // No placements, or a group with no positive span, leaves no stretch in progress.
    if (stretch.snapshots.empty() || groupEnd <= groupStart)
    {
        stretch = {};
        return;
    }

    stretch.grabbedEnd = grabbedEnd;
    // The anchor is the edge opposite the grabbed one and stays fixed while the group scales
    // around it.
    stretch.anchorTime = grabbedEnd ? groupStart : groupEnd;
    stretch.grabbedEdgeTime = grabbedEnd ? groupEnd : groupStart;
    stretch.pressTime = time;
    // The lower bound keeps the shortest placement at minLength: with a shortest length of 0.5 and
    // a minLength of, say, 0.1, the factor cannot go below 0.2.
    stretch.minFactor = shortest > 0.0 ? LightStretchAction::minLength / shortest : 0.0;
    stretch.maxFactor = maxStretchFactor;

    // Grabbing the start edge, the group may grow only until it starts at 0.
    if (! grabbedEnd)
        stretch.maxFactor = std::min (maxStretchFactor, groupEnd / (groupEnd - groupStart));

    // Lifts the upper bound to at least the lower one so the clamp range is never inverted; a
    // group from 3 to 4 grabbed at its start has an upper bound of 4 / 1 = 4.
    stretch.maxFactor = std::max (stretch.maxFactor, stretch.minFactor);
    stretch.inProgress = true;
}

void LightTrackEditorOperations::dragStretch (double time)
{
    if (! stretch.inProgress)
        return;

    // The stretched placements are excluded from snapping so the edge does not catch on their own
    // positions.
    TrackSnapper::ItemSet excluded;

    for (auto& s : stretch.snapshots)
        excluded.insert (s.placement);

    const double span = stretch.grabbedEdgeTime - stretch.anchorTime;

    // A span near zero would divide by almost nothing, so the drag is ignored.
    if (std::abs (span) < 1e-9)
        return;

    // The pointer's movement since the press moves the grabbed edge, which is then snapped.
    const double edge = getSnapper().snapTime (time - stretch.pressTime + stretch.grabbedEdgeTime, excluded);
    // Grabbing the start edge gives a negative span: anchor 4, edge 2, span -2, pointer snapped to
    // 1 gives (1 - 4) / -2 = 1.5, and a placement starting at 2 moves to (2 - 4) * 1.5 + 4 = 1.
    const double f = juce::jlimit (stretch.minFactor, stretch.maxFactor, (edge - stretch.anchorTime) / span);

    for (auto& s : stretch.snapshots)
    {
        s.placement->start = (s.start - stretch.anchorTime) * f + stretch.anchorTime;
        // Each length is held at minLength at the least, and the placement's bake is marked stale
        // so it is redrawn at the new size.
        s.placement->placement.length = std::max (f * s.length, LightStretchAction::minLength);
        s.placement->placement.markBakeStale();
    }

    environment.updateContentLength();
    tell (TrackChangeKind::itemGeometryChanged);
}

void LightTrackEditorOperations::endStretchDrag()
{
    if (! stretch.inProgress)
        return;

    // Before comes from the snapshots and after from the placements' current geometry; focusTrack
    // is the lowest track index in the group.
    std::vector<LightClipGeometry> before, after;
    std::unordered_set<const LightClip*> keep;
    int focusTrack = std::numeric_limits<int>::max();
    bool changed = false;

    for (auto& s : stretch.snapshots)
    {
        before.push_back ({ s.placement, s.start, s.length });
        after.push_back ({ s.placement, s.placement->start, s.placement->getLength() });
        keep.insert (s.placement);
        focusTrack = std::min (focusTrack, (int) s.track->index);
        changed = changed || s.start != s.placement->start || s.length != s.placement->getLength();
    }

    const auto count = stretch.snapshots.size();
    // Stretch state is taken out and reset before performing, so isBeingStretched returns false
    // while the action runs.
    auto snapshots = std::move (stretch.snapshots);
    stretch = {};

    // A press without a move changes nothing and makes no undo step.
    if (! changed)
        return;

    std::vector<LightClipEntry> removed;

    // On each track, other placements overlapping a stretched placement's new range are taken off
    // the track and handed to the action with their old starts; members of the group are kept.
    for (auto& s : snapshots)
    {
        auto* track = s.track;
        track->removeClipsInRange (s.placement->start, s.placement->getEnd(), keep,
                                   [&] (std::unique_ptr<LightClip> clip, double start)
                                   {
                                       LightClipEntry entry;
                                       entry.track = track;
                                       entry.start = start;
                                       entry.held = std::move (clip);
                                       removed.push_back (std::move (entry));
                                   });
    }

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<LightStretchAction> (std::move (before), std::move (after),
                                                                       std::move (removed), effect, project,
                                                                       focusTrack, mode),
                                 count == 1 ? "Resize Light Placement" : "Stretch Light Placements");
}

bool LightTrackEditorOperations::isBeingStretched (const LightClip* placement) const
{
    // Outside a drag no placement counts as stretched.
    if (! stretch.inProgress)
        return false;

    return std::any_of (stretch.snapshots.begin(), stretch.snapshots.end(),
                        [placement] (const StretchSnapshot& s) { return s.placement == placement; });
}

} // namespace corvane
