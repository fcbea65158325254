/*
 * Builds and edits light effects that contain other effects. A recursive tree copy rebuilds an
 * effect's palette, frames, sub-effects and tracks, and turns each clip's content into one of
 * three things: a pointer to its own copy, a shared song effect, or a reference by id.
 * copyEffectWithFreshIds then gives that copy new ids. Two undoable actions build on it:
 * DetachIntoCopyAction swaps the shared effects under placements for private sub-effect copies,
 * and AddSubEffectAction adds an empty sub-effect with palette bindings. Each action builds its
 * objects up front, then perform and undo move ownership between a held unique_ptr and the edited
 * effect. buildEffectFromSelection turns selected clips into a new effect and crops spanning
 * palette colours to the selected time.
 */
#include "actions/light/SubEffectActions.h"

#include "model/LightEffectCollection.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <map>
#include <set>

namespace corvane
{

namespace
{
    // Copies the tree but keeps every source id, because clips are resolved afterwards through a
    // map from source content to copy. With a null collection no placed effect stays shared, and
    // every foreign effect becomes an id reference.
    std::unique_ptr<LightEffect> copyEffectTree (const LightEffect& source, LightEffectCollection* collection)
    {
        auto copy = std::make_unique<LightEffect> (source.name);
        copy->setId (source.id);
        copy->setOriginId (source.originId);
        copy->pinnedEnd = source.pinnedEnd;
        copy->lastContentEnd = source.lastContentEnd;
        copy->duration = source.duration;
        copy->sideButtonsLinked = source.sideButtonsLinked;
        copy->relativeToPress = source.relativeToPress;
        copy->setPressOrigin (source.pressOriginX, source.pressOriginY);
        copy->palette = source.palette;
        copy->renumberPaletteSlots();
        copy->setTags (source.tags);

        // Maps each frame and sub-effect the source owns to its copy. It must be complete before
        // the tracks are copied, since every clip looks its content up here first; that is why
        // frames and sub-effects are copied before tracks.
        std::map<const LightClipContent*, LightClipContent*> owned;

        for (auto* frame : source.frames)
        {
            auto frameCopy = std::make_unique<LightFrame> (frame->name);
            frameCopy->setId (frame->id);
            frameCopy->setPixels (frame->pixels);
            owned[frame] = copy->addFrame (std::move (frameCopy));
        }

        // Sub-effects recurse with the same collection, so song effects stay shared at any nesting
        // depth.
        for (auto* sub : source.subEffects)
            owned[sub] = copy->addSubEffect (copyEffectTree (*sub, collection));

        for (auto* track : source.tracks.tracks)
        {
            auto* trackCopy = copy->tracks.addNewTrack();
            trackCopy->setName (track->name);
            trackCopy->colour = track->colour;
            trackCopy->collapsed = track->collapsed;
            trackCopy->blendMode = track->blendMode;

            for (auto* clip : track->clips)
            {
                auto* content = clip->placement.content;
                LightClipContent* copiedContent = nullptr;
                // A clip without content keeps its existing reference as it is. A clip with
                // content starts from an empty reference and fills at most one of its ids below.
                LightContentRef ref = clip->contentRef;

                if (content != nullptr)
                {
                    ref = {};

                    // Order of choice: content the source owns maps to its copy; a foreign frame
                    // becomes a frame-id reference; an effect that the collection returns for its
                    // own id (the same pointer) stays shared; anything else becomes an effect-id
                    // reference.
                    if (auto it = owned.find (content); it != owned.end())
                        copiedContent = it->second;
                    else if (dynamic_cast<const LightFrame*> (content) != nullptr)
                        ref.frameId = content->id;
                    else if (collection != nullptr && collection->findEffect (content->id) == content)
                        copiedContent = content; // a song effect stays shared
                    else
                        ref.effectId = content->id;
                }

                // createClip may get null content here; in that case the reference is attached
                // right after.
                auto* clipCopy = trackCopy->createClip (copiedContent, clip->start, clip->getLength());
                clipCopy->setParameters (clip->placement.parameters);

                if (copiedContent == nullptr)
                    clipCopy->contentRef = ref;
            }
        }

        copy->updateDurationAndInvalidate();
        return copy;
    }

    bool containsId (const juce::Array<juce::Uuid>& ids, const juce::Uuid& id)
    {
        return ids.contains (id);
    }
} // namespace

//==============================================================================
std::unique_ptr<LightEffect> copyEffectWithFreshIds (const LightEffect& effect, ProjectContext& project)
{
    // The project's collection lets placed song effects stay shared in the copy. Ids are
    // regenerated only once the whole tree, including its internal clip links, is built, because
    // the tree copy matched contents by pointer while keeping the source ids.
    auto copy = copyEffectTree (effect, &project.lightEffects);
    copy->regenerateIds();
    return copy;
}

std::unique_ptr<LightEffect> createEmptySubEffect (const LightEffect& parent, double length)
{
    // Palette and side-button link come from the parent so that makeSubEffectBindings can match
    // slots by id.
    auto sub = std::make_unique<LightEffect> (juce::String());
    sub->tracks.addNewTrack();
    sub->palette = parent.palette;

    // A parent with an empty palette still yields one slot. The parent has no slot of that id, so
    // AddSubEffectAction leaves it unbound.
    if (sub->palette.isEmpty())
        sub->addPaletteSlot();

    sub->renumberPaletteSlots();
    sub->sideButtonsLinked = parent.sideButtonsLinked;

    // A zero or negative length leaves pinnedEnd at its default.
    if (length > 0.0)
        sub->pinnedEnd = length;

    sub->updateDuration();
    return sub;
}

// Binds each slot to the parent slot with the same id and skips the unmatched ones. Example: slots
// A, B and C with B unmatched give bindings A→A and C→C. The binding colour is a default
// ColourEffect; because parentSlot is set, applyBindingsToPalette takes the parent's colour
// instead.
LightParameters makeSubEffectBindings (const LightEffect& subEffect, const juce::Array<juce::Uuid>& unmatchedSlotIds)
{
    LightParameters parameters;

    for (const auto& slot : subEffect.palette)
    {
        if (containsId (unmatchedSlotIds, slot.slotId))
            continue;

        LightBinding binding;
        binding.childSlot = slot.slotId;
        binding.parentSlot = slot.slotId;
        binding.bindingColour = ColourEffect (juce::Colour(), true);
        parameters.setBinding (binding);
    }

    return parameters;
}

// Writes each binding into the effect's slot that has the binding's child id. A null parent slot
// means the binding carries its own colour and song colour; otherwise both are copied from the
// parent's slot. A binding whose child slot or parent slot is missing is skipped and changes
// nothing.
void applyBindingsToPalette (LightEffect& effect, const juce::Array<LightBinding>& bindings, const LightEffect& parent)
{
    for (const auto& binding : bindings)
    {
        auto* slot = effect.findPaletteSlot (binding.childSlot);

        if (binding.parentSlot.isNull())
        {
            if (slot == nullptr)
                continue;

            slot->effect = binding.bindingColour;
            slot->songColour = binding.songColour;
        }
        else if (const auto* parentSlot = parent.findPaletteSlot (binding.parentSlot))
        {
            if (slot == nullptr)
                continue;

            slot->effect = parentSlot->effect;
            slot->songColour = parentSlot->songColour;
        }
        else
        {
            continue;
        }

        // Reached only when a slot was written, so untouched slots are not renormalised.
        slot->effect.normaliseWithFades();
    }
}

// from and to are fractions of the whole run, from 0 to 1. Some inputs come back unchanged and
// unnormalised: a colour effect that does not span the effect, or a range that is empty, reversed
// or NaN (the negated comparison also catches NaN).
ColourEffect cropToRun (const ColourEffect& effect, double from, double to)
{
    auto cropped = effect;

    if (! effect.spansEffect || ! (to - from > 0.0))
        return cropped;

    // For a gradient, the colours sampled at from and to become the end stops and the inner stops
    // are rescaled. Example: stops at 0, 0.5 and 1 cropped to 0.25..0.75 give stops at 0, (0.5 −
    // 0.25) / 0.5 = 0.5 and 1. Stops lying exactly at from or to are dropped, since the sampled
    // end stops replace them.
    if (effect.source == ColourEffect::gradient)
    {
        cropped.stops.clearQuick();
        cropped.stops.add ({ 0.0, effect.getSourceColourAt (from) });

        for (const auto& stop : effect.stops)
            if (stop.position > from && stop.position < to)
                cropped.stops.add ({ (stop.position - from) / (to - from), stop.stopColour });

        cropped.stops.add ({ 1.0, effect.getSourceColourAt (to) });
    }
    else if (effect.source == ColourEffect::rainbow)
    {
        cropped.sourceColour = effect.getSourceColourAt (from);
        cropped.loopTimes = (to - from) * effect.loopTimes;
    }

    // Any other source is copied as it is and only normalised.
    cropped.normaliseWithFades();
    return cropped;
}

// Uses exact comparisons: any trim, repeat, offset, rotation, mirror, reverse or brightness other
// than these neutral values makes the clip non-default.
bool hasDefaultParameters (const LightClip& clip) noexcept
{
    const auto& p = clip.placement.parameters;
    return p.trimStart == 0.0 && p.trimEnd == 1.0 && p.repeatTimes == 1 && ! p.reverse && p.offsetX == 0
        && p.offsetY == 0 && p.rotationQuarters == 0 && ! p.mirrorX && ! p.mirrorY && p.brightness == 1.0f;
}

// Compares parent pointers, so a clip with no effect, or with an effect whose parent is some other
// effect, gives false.
bool showsSubEffectOf (const LightClip& clip, const LightEffect& effect) noexcept
{
    auto* shown = clip.placement.getEffect();
    return shown != nullptr && shown->parent == &effect;
}

// A track renamed to exactly its default name counts as not custom.
bool hasCustomName (const TrackBase& track)
{
    return track.name != TrackBase::getDefaultName (track.index);
}

//==============================================================================
DetachIntoCopyAction::DetachIntoCopyAction (std::vector<LightClip*> placements, LightEffect& edited,
                                            ProjectContext& p, AppMode m)
    : LightEffectAction (edited, m), editedEffect (&edited), project (&p)
{
    // Groups the placements by the effect they show and builds one copy per source now, so perform
    // and redo insert the same objects. It skips null placements, placements with no effect and
    // placements already showing a sub-effect of the edited effect; a placement given twice is
    // kept once.
    for (auto* placement : placements)
    {
        if (placement == nullptr)
            continue;

        auto* source = placement->placement.getEffect();

        if (source == nullptr || source->parent == editedEffect)
            continue;

        auto entry = std::find_if (copies.begin(), copies.end(), [source] (const Copy& c) { return c.source == source; });

        if (entry == copies.end())
        {
            Copy copy;
            copy.source = source;
            copy.heldCopy = copyEffectWithFreshIds (*source, *project);
            copies.push_back (std::move (copy));
            // Points at the new last element, because push_back may reallocate and the old end()
            // is not the new entry.
            entry = copies.end() - 1;
        }

        if (std::find (entry->placements.begin(), entry->placements.end(), placement) == entry->placements.end())
            entry->placements.push_back (placement);
    }
}

DetachIntoCopyAction::~DetachIntoCopyAction() = default;

bool DetachIntoCopyAction::perform()
{
    for (auto& copy : copies)
    {
        // heldCopy is non-null on the first perform and after undo; once inserted, the edited
        // effect owns the copy and insertedCopy points to it.
        if (copy.heldCopy != nullptr)
            copy.insertedCopy = editedEffect->addSubEffect (std::move (copy.heldCopy));

        for (auto* placement : copy.placements)
        {
            // Every placement of one source points at the same copy.
            placement->placement.content = copy.insertedCopy;
            placement->placement.bakedVersion = -1;
        }
    }

    editedEffect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    return true;
}

bool DetachIntoCopyAction::undo()
{
    for (auto& copy : copies)
    {
        // Placements go back to their source before the copy is removed, so none is left pointing
        // at a removed sub-effect.
        for (auto* placement : copy.placements)
        {
            placement->placement.content = copy.source;
            placement->placement.bakedVersion = -1;
        }

        if (copy.insertedCopy != nullptr)
        {
            // The removed copy is held again, so redo reinserts the very same object with the same
            // ids.
            copy.heldCopy = editedEffect->removeSubEffect (copy.insertedCopy);
            copy.insertedCopy = nullptr;
        }
    }

    editedEffect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    return true;
}

void DetachIntoCopyAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);

    // The focus widens to cover the time span of every affected placement.
    for (const auto& copy : copies)
        for (auto* placement : copy.placements)
            request.widenTimeRange (placement->start, placement->getEnd());
}

//==============================================================================
AddSubEffectAction::AddSubEffectAction (LightTrack& t, double startTime, double lengthSeconds, LightEffect& edited,
                                        ProjectContext& p, AppMode m)
    : LightEffectAction (edited, m), editedEffect (&edited), project (&p), track (&t), start (startTime),
      length (lengthSeconds), heldSubEffect (createEmptySubEffect (edited, lengthSeconds))
{
}

AddSubEffectAction::~AddSubEffectAction() = default;

bool AddSubEffectAction::perform()
{
    // heldSubEffect is null while the sub-effect is already inserted, so a second perform without
    // an undo in between returns false.
    if (heldSubEffect == nullptr)
        return false;

    insertedSubEffect = editedEffect->addSubEffect (std::move (heldSubEffect));

    // The first perform creates the clip and its bindings. Redo re-adds the clip that undo
    // removed, with its parameters intact.
    if (firstPerform)
    {
        placedPlacement = track->createClip (insertedSubEffect, start, length);

        juce::Array<juce::Uuid> unmatched;

        // Slots of the new sub-effect with no same-id slot in the edited effect stay unbound, for
        // example the slot added when the parent palette was empty.
        for (const auto& slot : insertedSubEffect->palette)
            if (editedEffect->findPaletteSlot (slot.slotId) == nullptr)
                unmatched.add (slot.slotId);

        placedPlacement->setParameters (makeSubEffectBindings (*insertedSubEffect, unmatched));
        firstPerform = false;
    }
    else
    {
        placedPlacement = track->addClip (std::move (heldPlacement), start);
    }

    editedEffect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    return true;
}

bool AddSubEffectAction::undo()
{
    // The clip is removed before the sub-effect, the reverse of perform, so the track never holds
    // a clip of a removed sub-effect.
    if (placedPlacement != nullptr)
    {
        heldPlacement = track->removeClip (placedPlacement);
        placedPlacement = nullptr;
    }

    if (insertedSubEffect != nullptr)
    {
        heldSubEffect = editedEffect->removeSubEffect (insertedSubEffect);
        insertedSubEffect = nullptr;
    }

    editedEffect->markChanged();
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    return true;
}

void AddSubEffectAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);
    // Focuses the clip's track and its time span.
    request.trackIndex = track->index;
    request.widenTimeRange (start, start + length);
}

//==============================================================================
std::unique_ptr<LightEffect> buildEffectFromSelection (LightSelectionPairs selection, LightEffect& edited,
                                                       ProjectContext& project)
{
    // Keeps only pairs whose track belongs to the edited effect and actually holds the clip; null
    // entries and repeated pairs are dropped.
    LightSelectionPairs pairs;

    for (const auto& pair : selection)
    {
        auto* clip = pair.first;
        auto* track = pair.second;

        if (clip == nullptr || track == nullptr || ! edited.tracks.tracks.contains (track)
            || ! track->clips.contains (clip)
            || std::find (pairs.begin(), pairs.end(), pair) != pairs.end())
            continue;

        pairs.push_back (pair);
    }

    if (pairs.empty())
        return nullptr;

    // A lone, untransformed clip showing one of the edited effect's sub-effects yields a copy of
    // that sub-effect itself, with its bindings baked into its palette, instead of a new effect
    // wrapping one clip.
    if (pairs.size() == 1 && showsSubEffectOf (*pairs.front().first, edited) && hasDefaultParameters (*pairs.front().first))
    {
        auto* clip = pairs.front().first;
        auto copy = copyEffectWithFreshIds (*clip->placement.getEffect(), project);
        applyBindingsToPalette (*copy, clip->placement.parameters.bindings, edited);
        copy->updateDuration();
        return copy;
    }

    // from..to grows to the union of all selected clips' spans. Tracks are collected in first-seen
    // order, so the new effect gets one track per source track, in that order.
    auto from = pairs.front().first->start;
    auto to = pairs.front().first->getEnd();
    std::vector<LightTrack*> oldTracks;

    for (const auto& [clip, track] : pairs)
    {
        from = std::min (from, clip->start);
        to = std::max (to, clip->getEnd());

        if (std::find (oldTracks.begin(), oldTracks.end(), track) == oldTracks.end())
            oldTracks.push_back (track);
    }

    auto result = std::make_unique<LightEffect> (juce::String());
    result->sideButtonsLinked = edited.sideButtonsLinked;
    result->relativeToPress = edited.relativeToPress;
    result->setPressOrigin (edited.pressOriginX, edited.pressOriginY);

    std::map<LightTrack*, LightTrack*> newTrackOf;

    for (auto* oldTrack : oldTracks)
    {
        auto* newTrack = result->tracks.addNewTrack();
        newTrack->blendMode = oldTrack->blendMode;
        newTrack->colour = oldTrack->colour;

        // Only customised names are copied; a default-named track keeps the name addNewTrack gives
        // it.
        if (hasCustomName (*oldTrack))
            newTrack->setName (oldTrack->name);

        newTrackOf[oldTrack] = newTrack;
    }

    // The slots the selection uses: by pixels of its frames, and by its placements' bindings.
    juce::Array<juce::Uuid> pixelSlots, boundSlots;

    for (const auto& [clip, track] : pairs)
    {
        if (auto* frame = dynamic_cast<const LightFrame*> (clip->placement.content))
            for (const auto& pixel : frame->pixels)
                pixelSlots.addIfNotAlreadyThere (pixel.slotId);

        for (const auto& binding : clip->placement.parameters.bindings)
            if (! binding.parentSlot.isNull())
                boundSlots.addIfNotAlreadyThere (binding.parentSlot);
    }

    // A used slot of the edited palette is kept as it is when a binding names it, because bindings
    // refer to parent slots by id, or when its colour does not span the effect. A slot used by
    // frame pixels whose colour spans the effect also gets a cropped copy with a fresh id, and the
    // pixels are remapped to that copy; a slot used both ways therefore appears twice. Example:
    // duration 10 and a selection from 2 to 6 crop to 0.2..0.6.
    const auto d = edited.duration;
    std::map<juce::Uuid, juce::Uuid> slotMap;

    for (const auto& slot : edited.palette)
    {
        const bool inPixels = pixelSlots.contains (slot.slotId);
        const bool inBindings = boundSlots.contains (slot.slotId);

        if (! inPixels && ! inBindings)
            continue;

        // A zero duration would make from / d divide by zero, so spanning is treated as off in
        // that case.
        const bool spans = slot.effect.spansEffect && slot.effect.source != ColourEffect::static_ && d > 0.0;

        if (inBindings || ! spans)
            result->palette.add (slot);

        if (inPixels && spans)
        {
            PaletteSlot cropped;
            cropped.slotId = juce::Uuid();
            cropped.effect = cropToRun (slot.effect, from / d, to / d);
            result->palette.add (cropped);
            slotMap[slot.slotId] = cropped.slotId;
        }
    }

    // A selection that uses no slot still gets one slot.
    if (result->palette.isEmpty())
        result->addPaletteSlot();

    result->renumberPaletteSlots();

    // Copies are made once per source content, so clips that shared one frame or sub-effect still
    // share one copy.
    std::map<const LightClipContent*, LightClipContent*> copied;

    for (const auto& [clip, track] : pairs)
    {
        auto* content = clip->placement.content;
        LightClipContent* newContent = nullptr;

        if (auto it = copied.find (content); it != copied.end())
        {
            newContent = it->second;
        }
        else if (auto* frame = dynamic_cast<const LightFrame*> (content))
        {
            auto frameCopy = std::make_unique<LightFrame> (frame->name);
            frameCopy->setId (frame->id);
            frameCopy->setPixels (frame->pixels);

            // Pixels of spanning slots move to the cropped slot; pixels of other slots keep ids
            // that the kept original slots still carry.
            if (! slotMap.empty())
                for (auto& pixel : frameCopy->pixels)
                    if (auto mapped = slotMap.find (pixel.slotId); mapped != slotMap.end())
                        pixel.slotId = mapped->second;

            newContent = copied[content] = result->addFrame (std::move (frameCopy));
        }
        else if (auto* placed = clip->placement.getEffect(); placed != nullptr && placed->parent == &edited)
        {
            newContent = copied[content] = result->addSubEffect (copyEffectWithFreshIds (*placed, project));
        }
        else
        {
            newContent = content; // a shared effect stays shared
        }

        // The start shifts by from: a clip at 3 in a selection starting at 2 starts at 1.
        auto* newClip = newTrackOf[track]->createClip (newContent, clip->start - from, clip->getLength());
        auto parameters = clip->placement.parameters;
        parameters.normalise();
        newClip->placement.setParameters (parameters);

        // A clip with null content keeps the original clip's reference.
        if (newContent == nullptr)
            newClip->contentRef = clip->contentRef;
    }

    result->updateDuration();
    return result;
}

} // namespace corvane
