/*
 * Undoable edits of placements inside one light effect: drops, deletions, content swaps,
 * stretches, and parameter and palette changes. A clip taken off a track is parked in a
 * LightClipEntry, which owns it until it is put back. Frames and sub-effects removed along with
 * their last placement are likewise held by the action, so pointers recorded earlier stay valid
 * across undo and redo. Every perform and undo ends with finishEdit, and getUndoFocus reports the
 * track row and time range the view should bring back.
 */
#include "actions/light/LightPlacementActions.h"

#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <unordered_set>

namespace corvane
{
namespace
{
// Every light placement edit ends the same way, after perform and after undo alike.
void finishEdit (LightEffect& effect, ProjectContext& project)
{
    effect.markChanged();
    project.broadcastChange (ProjectChangeKind::lightEffectChanged);
}

// Widens the focus over the clip's length starting at a given start, for when the start to show
// differs from the clip's current one.
void widenForClip (UndoFocusRequest& request, double start, const LightClip* clip)
{
    if (clip != nullptr)
        request.widenTimeRange (start, start + clip->getLength());
}

void widenForClip (UndoFocusRequest& request, const LightClip* clip)
{
    if (clip != nullptr)
        widenForClip (request, clip->start, clip);
}

// Same track: only the start changes. Otherwise the placement changes lists; one that is no
// longer on the source track stays where it is.
void moveClip (LightClip& clip, LightTrack* from, LightTrack* to, double start)
{
    if (from == to)
    {
        clip.start = start;
        return;
    }

    // A cross-track move needs both tracks; without one, the clip stays where it is.
    if (from == nullptr || to == nullptr)
        return;

    // An empty result means the clip is no longer on the source track, so nothing is added.
    if (auto owned = from->removeClip (&clip))
        to->addClip (std::move (owned), start);
}

void applyParameters (LightClip& clip, const LightParameters& parameters)
{
    clip.setParameters (parameters); // normalises a copy, marks the bake stale
}
} // namespace

//==============================================================================
void LightTrackRowAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    // The row's index is read when focus is requested, not stored when the action is made.
    LightEffectAction::getUndoFocus (request, isUndo);
    request.trackIndex = rowTrack->index;
}

//==============================================================================
void LightClipEntry::takeOff()
{
    // Does nothing when the clip is already off or has no track. If removeClip hands nothing back,
    // the entry still records the clip as placed.
    if (placed == nullptr || track == nullptr)
        return;

    if (auto owned = track->removeClip (placed))
    {
        held = std::move (owned);
        placed = nullptr;
    }
}

void LightClipEntry::putBack()
{
    if (held == nullptr || track == nullptr)
        return;

    // The pointer addClip returns is stored, so a later takeOff removes exactly that clip.
    placed = track->addClip (std::move (held), start);
}

//==============================================================================
LightDropAction::LightDropAction (std::vector<LightDraggedItem> itemsToPlace, double dropTime, int dropTrackIndex,
                                  LightEffect& editedEffect, ProjectContext& projectContext, AppMode modeMadeIn)
    : LightEffectAction (editedEffect, modeMadeIn),
      items (std::move (itemsToPlace)),
      project (&projectContext),
      time (dropTime),
      trackIndex (dropTrackIndex)
{
}

LightDropAction::~LightDropAction() = default;

LightTrack* LightDropAction::targetTrackFor (const LightDraggedItem& item) const
{
    // A track is addressed by the drop row plus the item's row offset; for example, row 2 with
    // relativeTrack 1 targets row 3. When this gives null, callers skip the item.
    return effect->tracks.getTrack (trackIndex + item.relativeTrack);
}

LightClipContent* LightDropAction::resolveCopiedContent (const CopiedLightPlacement& copied)
{
    // A copied frame is only looked up in the edited effect; it is never imported.
    if (! copied.frameId.isNull())
        return effect->findFrameById (copied.frameId);

    // Content that places the edited effect would make the effect contain itself.
    if (! copied.effectTree.isValid())
    {
        // A copy without an effect tree names a song effect by id. That effect is refused when it
        // contains the edited effect.
        auto* found = project->lightEffects.findEffect (copied.effectId);
        return found != nullptr && ! effectContains (*found, *effect) ? found : nullptr;
    }

    // Pasting a sub-effect back into the effect it came from reuses the existing sub-effect
    // instead of duplicating it.
    if (copied.sourceEffectId == effect->id)
        if (auto* own = effect->findSubEffectById (copied.effectId))
            return own;

    // A sub-effect copied into several placements in one drop is created once and shared by all of
    // them.
    for (auto& created : createdSubEffects)
        if (created.sourceId == copied.effectId)
            return created.effect;

    // Built from the stored tree against the song's collection. The containment check runs before
    // the ids are regenerated.
    auto copy = createLightEffectFromTree (copied.effectTree, &project->lightEffects);

    if (copy == nullptr)
        return nullptr;

    if (effectContains (*copy, *effect))
        return nullptr;

    // Fresh ids keep the new sub-effect distinct from the one it was copied from.
    copy->regenerateIds();
    CreatedSubEffect created;
    created.sourceId = copied.effectId;
    created.effect = effect->addSubEffect (std::move (copy));
    auto* attached = created.effect;
    createdSubEffects.push_back (std::move (created));
    return attached;
}

void LightDropAction::performFirstTime()
{
    // Clips moved by this drop are kept out of the clearing pass, even where they overlap their
    // own new range.
    std::unordered_set<const LightClip*> keep;

    for (auto& item : items)
        if (item.sourcePlacement != nullptr)
            keep.insert (item.sourcePlacement);

    for (auto& item : items)
    {
        auto* track = targetTrackFor (item);

        if (track == nullptr)
            continue;

        // The length comes from the copy, else from the moved clip, else from the song effect's
        // duration, and stays 0 when none applies.
        double length = 0.0;

        if (item.copiedPlacement.has_value())
            length = item.copiedPlacement->length;
        else if (item.sourcePlacement != nullptr)
            length = item.sourcePlacement->getLength();
        else if (item.effectRef.has_value())
            if (auto* found = project->lightEffects.findEffect (item.effectRef->effectId))
                length = found->duration;

        const double start = time + item.relativeStart;

        // Everything in the range start to start + length on the target track, except kept clips,
        // is taken off and parked for undo. For example, an item with relativeStart 1.5 dropped at
        // time 4 with length 2 clears 5.5 to 7.5.
        track->removeClipsInRange (start, start + length, keep, [&] (std::unique_ptr<LightClip> clip, double clipStart)
        {
            LightClipEntry entry;
            entry.track = track;
            entry.start = clipStart;
            entry.held = std::move (clip);
            removedClips.push_back (std::move (entry));
        });
    }

    // This second pass starts only after all clearing is done, so one item's clearing never
    // removes a clip placed for another item.
    for (auto& item : items)
    {
        auto* track = targetTrackFor (item);

        if (track == nullptr)
            continue;

        const double start = time + item.relativeStart;

        if (item.sourcePlacement != nullptr)
        {
            auto* clip = item.sourcePlacement;
            // The source track and start are recorded before moveClip overwrites the clip's start.
            movedClips.push_back ({ clip, item.sourceTrack, clip->start, track, start });
            moveClip (*clip, item.sourceTrack, track, start);
            continue;
        }

        LightClip* added = nullptr;

        if (item.copiedPlacement.has_value())
        {
            const auto& copied = *item.copiedPlacement;

            if (auto* content = resolveCopiedContent (copied))
            {
                added = track->createClip (content, start, copied.length);
                applyParameters (*added, copied.parameters);
            }
        }
        else if (item.effectRef.has_value())
        {
            if (auto* found = project->lightEffects.findEffect (item.effectRef->effectId))
                added = track->createClip (found, start, found->duration);
        }

        if (added != nullptr)
        {
            LightClipEntry entry;
            entry.track = track;
            entry.start = start;
            entry.placed = added;
            addedClips.push_back (std::move (entry));
        }
    }

    // Later performs replay the recorded changes instead of resolving the items again.
    performedOnce = true;
}

bool LightDropAction::perform()
{
    if (! performedOnce)
    {
        performFirstTime();
    }
    else
    {
        // Redo replays the first perform's order: clear, move, reattach created sub-effects, then
        // put the added clips back.
        for (auto& entry : removedClips)
            entry.takeOff();

        for (auto& move : movedClips)
            moveClip (*move.clip, move.fromTrack, move.toTrack, move.toStart);

        for (auto& created : createdSubEffects)
            if (created.held != nullptr)
                created.effect = effect->addSubEffect (std::move (created.held));

        for (auto& entry : addedClips)
            entry.putBack();
    }

    finishEdit (*effect, *project);
    return true;
}

bool LightDropAction::undo()
{
    // Undo runs in reverse order: added clips come off, created sub-effects are detached, moves
    // are reversed, and cleared clips are put back.
    for (auto& entry : addedClips)
        entry.takeOff();

    for (auto& created : createdSubEffects)
    {
        if (created.effect != nullptr)
        {
            created.held = effect->removeSubEffect (created.effect);
            // The stored pointer is cleared only when removal handed the sub-effect back, so redo
            // reattaches only what undo holds.
            if (created.held != nullptr)
                created.effect = nullptr;
        }
    }

    for (auto& move : movedClips)
        moveClip (*move.clip, move.toTrack, move.fromTrack, move.fromStart);

    for (auto& entry : removedClips)
        entry.putBack();

    finishEdit (*effect, *project);
    return true;
}

void LightDropAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);
    request.trackIndex = trackIndex;

    // Undo shows where moved clips came from and where cleared clips sat; redo shows the moved and
    // added clips at their new places.
    if (isUndo)
    {
        for (auto& move : movedClips)
            widenForClip (request, move.fromStart, move.clip);

        for (auto& entry : removedClips)
            widenForClip (request, entry.start, entry.placed);
    }
    else
    {
        for (auto& move : movedClips)
            widenForClip (request, move.toStart, move.clip);

        for (auto& entry : addedClips)
            widenForClip (request, entry.start, entry.placed);
    }
}

//==============================================================================
RemoveLightClipsAction::RemoveLightClipsAction (std::vector<LightClipEntry> entriesToRemove, LightEffect& editedEffect,
                                                ProjectContext& projectContext, AppMode modeMadeIn)
    : LightEffectAction (editedEffect, modeMadeIn),
      entries (std::move (entriesToRemove)),
      project (&projectContext)
{
    // The focus covers the union of the clips' spans, read at construction while they are still
    // placed. The track is the first placed entry's row, or 0 when that entry has no track.
    bool first = true;

    for (auto& entry : entries)
    {
        if (entry.placed == nullptr)
            continue;

        const double start = entry.placed->start;
        const double end = entry.placed->getEnd();

        if (first)
        {
            focusStart = start;
            focusEnd = end;
            focusTrack = entry.track != nullptr ? entry.track->index : 0;
            first = false;
        }
        else
        {
            focusStart = std::min (focusStart, start);
            focusEnd = std::max (focusEnd, end);
        }
    }
}

RemoveLightClipsAction::~RemoveLightClipsAction() = default;

bool RemoveLightClipsAction::perform()
{
    // All clips come off before any counting, so content shared only among removed clips counts
    // zero placements.
    for (auto& entry : entries)
        entry.takeOff();

    // Private content goes with its last placement; song effects stay in the song.
    for (auto& entry : entries)
    {
        if (entry.held == nullptr)
            continue;

        auto* content = entry.held->placement.content;

        // Content still placed elsewhere in the effect is kept.
        if (content == nullptr || effect->countPlacementsOf (content) > 0)
            continue;

        if (auto* frame = dynamic_cast<LightFrame*> (content))
        {
            if (auto owned = effect->removeFrame (frame))
                removedFrames.push_back (std::move (owned));
        }
        else if (auto* sub = dynamic_cast<LightEffect*> (content); sub != nullptr && sub->parent == effect)
        {
            if (auto owned = effect->removeSubEffect (sub))
                removedSubEffects.push_back (std::move (owned));
        }
    }

    finishEdit (*effect, *project);
    return true;
}

bool RemoveLightClipsAction::undo()
{
    // Frames and sub-effects are restored before the clips that show them are put back.
    for (auto& frame : removedFrames)
        effect->addFrame (std::move (frame));

    for (auto& sub : removedSubEffects)
        effect->addSubEffect (std::move (sub));

    // The moved-from pointers are empty now; clearing the lists lets the next perform fill them
    // again.
    removedFrames.clear();
    removedSubEffects.clear();

    for (auto& entry : entries)
        entry.putBack();

    finishEdit (*effect, *project);
    return true;
}

void RemoveLightClipsAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);
    request.trackIndex = focusTrack;
    request.widenTimeRange (focusStart, focusEnd);
}

// Each entry starts as a placed clip with its current start; null clips are skipped.
std::unique_ptr<RemoveLightClipsAction> makeRemoveLightClipsAction (const LightPlacementPairs& pairs,
                                                                    LightEffect& editedEffect,
                                                                    ProjectContext& project, AppMode mode)
{
    std::vector<LightClipEntry> entries;

    for (auto& [clip, track] : pairs)
    {
        if (clip == nullptr)
            continue;

        LightClipEntry entry;
        entry.track = track;
        entry.start = clip->start;
        entry.placed = clip;
        entries.push_back (std::move (entry));
    }

    return std::make_unique<RemoveLightClipsAction> (std::move (entries), editedEffect, project, mode);
}

//==============================================================================
ReplaceLightClipContentAction::ReplaceLightClipContentAction (std::vector<LightContentChange> changes,
                                                              LightEffect& content, LightTrack& row,
                                                              LightEffect& editedEffect, ProjectContext& projectContext,
                                                              AppMode modeMadeIn)
    : LightTrackRowAction (row, editedEffect, modeMadeIn),
      entries (std::move (changes)),
      newContent (&content),
      project (&projectContext)
{
}

ReplaceLightClipContentAction::~ReplaceLightClipContentAction() = default;

bool ReplaceLightClipContentAction::perform()
{
    for (auto& entry : entries)
    {
        if (entry.clip == nullptr)
            continue;

        entry.clip->placement.setContent (newContent);
        // The old parameters are kept except their bindings, which are cleared for the new
        // content.
        auto parameters = entry.parametersBefore;
        parameters.bindings.clearQuick();
        applyParameters (*entry.clip, parameters);
    }

    // A second pass, run after every clip has switched, so a sub-effect is removed only once none
    // of the changed clips still shows it. Only sub-effects owned by the edited effect qualify.
    for (auto& entry : entries)
    {
        auto* sub = dynamic_cast<LightEffect*> (entry.contentBefore);

        if (sub != nullptr && sub->parent == effect && effect->countPlacementsOf (sub) == 0)
            if (auto owned = effect->removeSubEffect (sub))
                removedSubEffects.push_back (std::move (owned));
    }

    finishEdit (*effect, *project);
    return true;
}

bool ReplaceLightClipContentAction::undo()
{
    for (auto& sub : removedSubEffects)
        effect->addSubEffect (std::move (sub));

    removedSubEffects.clear();

    for (auto& entry : entries)
    {
        if (entry.clip == nullptr)
            continue;

        // Removed sub-effects were re-added above, so the old content exists before the clips
        // point at it. The full old parameters, bindings included, are restored.
        entry.clip->placement.setContent (entry.contentBefore);
        applyParameters (*entry.clip, entry.parametersBefore);
    }

    finishEdit (*effect, *project);
    return true;
}

void ReplaceLightClipContentAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightTrackRowAction::getUndoFocus (request, isUndo);

    for (auto& entry : entries)
        widenForClip (request, entry.clip);
}

//==============================================================================
LightStretchAction::LightStretchAction (std::vector<LightClipGeometry> geometryBefore,
                                        std::vector<LightClipGeometry> geometryAfter,
                                        std::vector<LightClipEntry> overlappedClips, LightEffect& editedEffect,
                                        ProjectContext& projectContext, int focusTrackIndex, AppMode modeMadeIn)
    : LightEffectAction (editedEffect, modeMadeIn),
      before (std::move (geometryBefore)),
      after (std::move (geometryAfter)),
      removedClips (std::move (overlappedClips)),
      project (&projectContext),
      focusTrack (focusTrackIndex)
{
}

LightStretchAction::~LightStretchAction() = default;

// Applies one side's start and length to every clip, raising lengths below minLength to minLength
// and marking each bake stale.
void LightStretchAction::apply (const std::vector<LightClipGeometry>& geometry)
{
    for (auto& g : geometry)
    {
        if (g.clip == nullptr)
            continue;

        g.clip->start = g.start;
        g.clip->placement.length = std::max (g.length, minLength);
        g.clip->placement.markBakeStale();
    }
}

bool LightStretchAction::perform()
{
    // On the first perform the overlapped clips are left as they were handed in. Each redo takes
    // them off again after undo has put them back.
    if (performedOnce)
        for (auto& entry : removedClips)
            entry.takeOff();

    performedOnce = true;
    apply (after);
    finishEdit (*effect, *project);
    return true;
}

bool LightStretchAction::undo()
{
    apply (before);

    for (auto& entry : removedClips)
        entry.putBack();

    finishEdit (*effect, *project);
    return true;
}

void LightStretchAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);
    request.trackIndex = focusTrack;

    // The focus uses the clips' current extents, whichever side is showing.
    for (auto& g : after)
        widenForClip (request, g.clip);
}

//==============================================================================
namespace
{
// useAfter chooses the after or before parameters for each change; changes without a clip are
// skipped.
void applyParameterSide (const std::vector<LightParameterChange>& changes, bool useAfter)
{
    for (auto& change : changes)
        if (change.clip != nullptr)
            applyParameters (*change.clip, useAfter ? change.after : change.before);
}

void addParameterFocus (UndoFocusRequest& request, const std::vector<LightParameterChange>& changes)
{
    for (auto& change : changes)
    {
        widenForClip (request, change.clip);

        // Besides widening the time range, each change with a track and a clip adds its row index
        // and start to parameterPoints.
        if (change.track != nullptr && change.clip != nullptr)
            request.parameterPoints.push_back ({ change.track->index, change.clip->start });
    }
}
} // namespace

SetLightParametersAction::SetLightParametersAction (std::vector<LightParameterChange> parameterChanges,
                                                    LightTrack& row, LightEffect& editedEffect,
                                                    ProjectContext& projectContext, AppMode modeMadeIn)
    : LightTrackRowAction (row, editedEffect, modeMadeIn),
      changes (std::move (parameterChanges)),
      project (&projectContext)
{
}

bool SetLightParametersAction::perform()
{
    applyParameterSide (changes, true);
    finishEdit (*effect, *project);
    return true;
}

bool SetLightParametersAction::undo()
{
    applyParameterSide (changes, false);
    finishEdit (*effect, *project);
    return true;
}

void SetLightParametersAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightTrackRowAction::getUndoFocus (request, isUndo);
    addParameterFocus (request, changes);
}

//==============================================================================
CopyLightPaletteAction::CopyLightPaletteAction (juce::Array<PaletteSlot> paletteBefore, juce::Array<PaletteSlot> paletteAfter,
                                                std::vector<LightParameterChange> parameterChanges, LightTrack& row,
                                                LightEffect& editedEffect, ProjectContext& projectContext,
                                                AppMode modeMadeIn)
    : LightTrackRowAction (row, editedEffect, modeMadeIn),
      palettes { std::move (paletteBefore), std::move (paletteAfter) },
      changes (std::move (parameterChanges)),
      project (&projectContext)
{
}

// Side 0 is the palette before and side 1 the palette after. The palette is replaced whole and
// renumbered, then every changed clip's parameters are set from the same side.
void CopyLightPaletteAction::apply (int side)
{
    effect->palette = palettes[side];
    effect->renumberPaletteSlots();
    applyParameterSide (changes, side == 1);
    finishEdit (*effect, *project);
}

bool CopyLightPaletteAction::perform()
{
    apply (1);
    return true;
}

bool CopyLightPaletteAction::undo()
{
    apply (0);
    return true;
}

void CopyLightPaletteAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightTrackRowAction::getUndoFocus (request, isUndo);
    addParameterFocus (request, changes);
}

} // namespace corvane
