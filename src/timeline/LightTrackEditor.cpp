/*
 * Drives the light composer's track lanes. It turns presses, clicks and drags into cursor moves,
 * selection, marquee selection, move drags and stretches. Presses are handled in itemPressed, a
 * release without movement in itemClicked, and motion through dragStarted, dragMoved and
 * dragEnded, which check for a stretch before a marquee. Move drags fill the shared payload with
 * the selection and their offsets, while stretches and edits go through the operations object.
 * Project changes to this effect's content prune the selection. Copy, cut and paste carry
 * placements through the project's clipboards.
 */
#include "timeline/LightTrackEditor.h"

#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/LightFrame.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace corvane
{
// The base gets this effect's tracks and the Lights mode; the operations are built last, from the
// effect and payload references already set.
LightTrackEditor::LightTrackEditor (LightEffect& editedEffect, ProjectContext& p, SavedTrackEditorState& saved,
                                    const TrackTabOptions& tabOptions, LightDragPayload& payload)
    : TrackEditorBase (p, editedEffect.tracks, saved, payload, (int) AppMode::lights, tabOptions),
      effect (editedEffect),
      lightPayload (payload),
      operations (environment, p, editedEffect, payload)
{
    // The content length is computed from the tracks before any change arrives.
    view.updateContentLength();
    // Registered here and removed in the destructor, so no change reaches a destroyed editor.
    project.listeners.add (this);
}

LightTrackEditor::~LightTrackEditor()
{
    project.listeners.remove (this);
}

LightTrackList& LightTrackEditor::getLightTracks() const noexcept
{
    return effect.tracks;
}

LightClip* LightTrackEditor::placementFor (TrackBase& track, LaneHit hit, double time) const
{
    auto* lightTrack = dynamic_cast<LightTrack*> (&track);

    if (lightTrack == nullptr)
        return nullptr;

    // The hit item is used only when it belongs to this track; otherwise the placement under the
    // time is looked up.
    if (auto* hitClip = dynamic_cast<LightClip*> (hit.item); hitClip != nullptr && lightTrack->clips.contains (hitClip))
        return hitClip;

    return lightTrack->findClipAt (time);
}

//==============================================================================
void LightTrackEditor::itemPressed (TrackBase& track, LaneHit hit, double time, int mods)
{
    const auto& o = getOptions();

    if (! o.itemInteraction)
        return;

    // Reset on every press, so a later click cannot release an item from an earlier press.
    pressedItem = nullptr;
    pressedWasSelected = false;

    // Ctrl-left presses are left to dragStarted, which starts a marquee from them.
    if (isCtrlLeft (mods))
        return;

    const bool right = has (mods, rightButtonFlag);
    const bool shift = has (mods, shiftFlag);

    switch (hit.part)
    {
        case TrackHitPart::none:
            // On empty lane space, a right press clears the cursor; a left press moves it there
            // and deselects everything unless shift is held.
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

            auto* placement = placementFor (track, hit, time);

            // With the cut tool, body presses select nothing.
            if (placement == nullptr || tool == cutTool)
                return;

            if (o.clickSelects)
                pressItem (placement, &track, shift);

            // The cursor follows body presses only with no tool or the trim tool, and not when
            // shift extends the selection.
            if ((tool == noTool || tool == trimTool) && ! shift)
                setCursor (track, time);
            return;
        }

        case TrackHitPart::startEdge:
        case TrackHitPart::endEdge:
        case TrackHitPart::selectionStartBracket:
        case TrackHitPart::selectionEndBracket:
            // Edges and brackets only clear the cursor on a right press; dragging them starts in
            // dragStarted.
            if (right)
                clearCursor();
            return;

        case TrackHitPart::cutHandle:
        default:
            return;
    }
}

void LightTrackEditor::itemClicked (TrackBase& track, LaneHit hit, double time, int mods)
{
    const auto& o = getOptions();

    // Only left clicks on a body, with click selection on, release the pressed item.
    if (! o.itemInteraction || ! o.clickSelects || hit.part != TrackHitPart::body || has (mods, rightButtonFlag))
        return;

    releaseItem (placementFor (track, hit, time), has (mods, shiftFlag));
}

void LightTrackEditor::dragStarted (TrackBase& track, LaneHit hit, double pressTime, int mods)
{
    const auto& o = getOptions();
    const bool shift = has (mods, shiftFlag);

    // A ctrl-left drag starts a marquee even over a placement.
    if (isCtrlLeft (mods))
    {
        if (o.allowMarquee)
            beginMarqueeSelection (track, pressTime, shift);
        return;
    }

    auto* lightTrack = dynamic_cast<LightTrack*> (&track);

    switch (hit.part)
    {
        case TrackHitPart::none:
            if (o.allowMarquee)
                beginMarqueeSelection (track, pressTime, shift);
            return;

        case TrackHitPart::body:
        {
            if (! o.allowMove || lightTrack == nullptr)
                return;

            auto* placement = placementFor (track, hit, pressTime);

            if (placement == nullptr)
                return;

            // Dragging an unselected placement selects it first and tells listeners, since only
            // selected placements go into the drag.
            if (! selection.isSelected (placement))
            {
                selection.select (placement, lightTrack, false);
                broadcast (TrackChangeKind::selectionChanged);
            }

            beginDragSelection (*lightTrack, *placement, pressTime);
            return;
        }

        case TrackHitPart::startEdge:
        case TrackHitPart::endEdge:
            // An edge stretches just that placement; the flag is true for the end edge.
            if (auto* placement = placementFor (track, hit, pressTime); placement != nullptr && lightTrack != nullptr)
                operations.beginStretchDrag ({ { placement, lightTrack } }, hit.part == TrackHitPart::endEdge,
                                             pressTime);
            return;

        case TrackHitPart::selectionStartBracket:
        case TrackHitPart::selectionEndBracket:
            // The brackets stretch the whole selection.
            operations.beginStretchDrag (getSelectedPlacements(), hit.part == TrackHitPart::selectionEndBracket,
                                         pressTime);
            return;

        case TrackHitPart::cutHandle:
        default:
            return;
    }
}

void LightTrackEditor::dragMoved (TrackBase& track, double time)
{
    // A stretch takes priority over a marquee; move drags need nothing here, because the payload
    // already carries them.
    if (isStretching())
        operations.dragStretch (time);
    else if (marquee.active)
        updateMarqueeSelection (track, time);
}

void LightTrackEditor::dragEnded (TrackBase& track, double time)
{
    // Every drag that is not a stretch ends through endMarqueeSelection.
    if (isStretching())
        operations.endStretchDrag();
    else
        endMarqueeSelection (track, time);
}

void LightTrackEditor::beginDragSelection (LightTrack& track, LightClip& placement, double pressTime)
{
    if (! selection.isSelected (&placement))
        return;

    std::vector<LightDraggedItem> entries;

    for (auto& [clip, owner] : getSelectedPlacements())
    {
        LightDraggedItem entry;
        // A placement without content is dragged with an empty name.
        entry.name = clip->placement.content != nullptr ? clip->placement.content->name : juce::String();
        entry.length = clip->getLength();
        entry.sourcePlacement = clip;
        entry.sourceTrack = owner;
        // Offsets are relative to the press. Example: a press at 3.0 on track 2 with a selected
        // placement at 1.5 on track 4 gives relativeStart -1.5 and relativeTrack 2.
        entry.relativeStart = clip->start - pressTime;
        entry.relativeTrack = owner->index - track.index;
        entries.push_back (std::move (entry));
    }

    lightPayload.setClips (std::move (entries));
}

//==============================================================================
void LightTrackEditor::projectChanged (int kind)
{
    // Only changes to light effects or light tracks matter here; the selection is pruned before
    // the lanes redraw.
    if (kind != toInt (ProjectChangeKind::lightEffectChanged) && kind != toInt (ProjectChangeKind::lightTracksChanged))
        return;

    pruneSelection();
    view.updateContentLength();
    broadcast (TrackChangeKind::contentChanged);
}

std::optional<LightTrackEditor::SelectionBounds> LightTrackEditor::getSelectionBounds() const
{
    const auto pairs = getSelectedPlacements();

    if (pairs.empty())
        return std::nullopt;

    // Starts at the extremes so the first pair sets every bound. Example: placements [1, 3) on
    // track 0 and [2, 5) on track 2 give start 1, end 5, tracks 0 to 2.
    SelectionBounds bounds { std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                             std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };

    for (auto& [clip, track] : pairs)
    {
        bounds.start = std::min (bounds.start, clip->start);
        bounds.end = std::max (bounds.end, clip->getEnd());
        bounds.firstTrack = std::min (bounds.firstTrack, (int) track->index);
        bounds.lastTrack = std::max (bounds.lastTrack, (int) track->index);
    }

    return bounds;
}

//==============================================================================
void LightTrackEditor::copySelection()
{
    std::vector<CopiedLightPlacement> entries;

    for (auto& [item, owner] : selection.getPairs())
    {
        auto* clip = dynamic_cast<LightClip*> (item);
        auto* track = dynamic_cast<LightTrack*> (owner);

        // Non-light items, non-light tracks and placements without content are skipped.
        if (clip == nullptr || track == nullptr || clip->placement.content == nullptr)
            continue;

        CopiedLightPlacement entry;
        auto* content = clip->placement.content;

        if (auto* shown = dynamic_cast<LightEffect*> (content))
        {
            entry.effectId = shown->id;

            // A private sub-effect goes with its tree, so it can be rebuilt in another effect.
            if (shown->parent == &effect)
            {
                std::unordered_set<const LightEffect*> beingWritten;
                entry.sourceEffectId = effect.id;
                entry.effectTree = lightEffectToTreeWithDependencies (*shown, beingWritten);
            }
        }
        else if (dynamic_cast<LightFrame*> (content) != nullptr)
        {
            entry.frameId = content->id;
        }

        // Content that is neither an effect nor a frame is not copied.
        if (entry.effectId.isNull() && entry.frameId.isNull())
            continue;

        entry.start = clip->start;
        entry.length = clip->getLength();
        entry.trackIndex = track->index;
        entry.parameters = clip->placement.parameters;
        entries.push_back (std::move (entry));
    }

    // An empty copy leaves the clipboard as it was.
    if (entries.empty())
        return;

    project.clipboards.setCopiedLightPlacements (std::move (entries));
    // Resetting the count makes the next paste without a cursor land one span after the originals.
    project.clipboards.lightPlacementPasteCount = 0;
}

void LightTrackEditor::cutSelection()
{
    if (selection.isEmpty())
        return;

    // Copy runs before delete, while the placements still exist.
    copySelection();
    deleteSelectedPlacements();
}

bool LightTrackEditor::canPaste() const
{
    const auto& copies = project.clipboards.copiedLightPlacements;

    if (copies.empty() || effect.tracks.getNumTracks() == 0)
        return false;

    // A paste needs at least one copy that is an effect, or a frame this effect still contains.
    return std::any_of (copies.begin(), copies.end(), [this] (const CopiedLightPlacement& copy)
                        { return copy.frameId.isNull() || effect.findFrameById (copy.frameId) != nullptr; });
}

void LightTrackEditor::paste()
{
    if (! canPaste())
        return;

    auto& clipboards = project.clipboards;
    const auto& copies = clipboards.copiedLightPlacements;
    double minStart = std::numeric_limits<double>::max();
    int minTrack = std::numeric_limits<int>::max();

    // The earliest start and lowest track are used only when there is no cursor.
    for (auto& copy : copies)
    {
        minStart = std::min (minStart, copy.start);
        minTrack = std::min (minTrack, (int) copy.trackIndex);
    }

    // The operations place the earliest copy at the time, on the track (clamped to the tracks).
    if (hasCursor())
    {
        operations.paste (getCursorTime(), getCursorTrack());
        return;
    }

    // Each paste without a cursor moves one span further. Example: copies starting at 4.0 with
    // span 2.0 are pasted at 6.0, then 8.0.
    ++clipboards.lightPlacementPasteCount;
    operations.paste (minStart + clipboards.lightPlacementPasteCount * clipboards.getCopiedLightPlacementsSpan(),
                      minTrack);
}

} // namespace corvane
