/*
 * Turns stored light-content nodes back into model objects through templates that need only
 * hasType, property lookup, child lookup, child counts and child iteration, so one body of code
 * serves juce::ValueTree and the parsed library tree. songEffects reads a whole collection: it
 * clears it, reads tag groups and the song palette, creates every top-level effect with a settled
 * id, and then fills each one through effect. effect reads an effect's fields, palette, tags,
 * frames and nested effects depth first, and reads tracks last, because placements resolve to the
 * frames and sub-effects just built or to the collection's effects. Missing properties fall back
 * to the defaults given at each read.
 */
#pragma once

#include "files/ColourSerialisation.h"
#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/LightParameters.h"
#include "model/ModelIds.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane::lightReading
{

// The one reading of stored light content, for any node type with the value tree's reading
// interface (hasType, getPropertyPointer, getChildWithName, getNumChildren and iteration over
// children): juce::ValueTree for projects and effect files, and the built-in library's own parsed
// tree, which it reads without building a value tree first.

template <typename Node>
ColourEffect colourEffect (const Node& node)
{
    auto effect = makeReaderColourEffect();
    effect.source = colourSourceFromName (readText (node, ModelIds::source));

    const auto sourceText = readText (node, ModelIds::sourceColour);

    // Without a sourceColour text, the colour set up by makeReaderColourEffect is kept.
    if (sourceText.isNotEmpty())
        effect.sourceColour = colourFromText (sourceText);

    effect.loopTimes = readDouble (node, ModelIds::loopTimes, 1.0);
    effect.spansEffect = readBool (node, ModelIds::spansEffect, true);

    // Stops and modifiers are added in document order and children of any other type are ignored;
    // normaliseWithFades then works on the full lists.
    for (const auto& child : node)
    {
        if (child.hasType (ModelIds::ColourStop))
        {
            effect.stops.add ({ readDouble (child, ModelIds::position, 0.0),
                                colourFromText (readText (child, ModelIds::stopColour)) });
        }
        else if (child.hasType (ModelIds::ColourModifier))
        {
            ColourModifier modifier;
            modifier.modifier = modifierFromName (readText (child, ModelIds::modifier));
            modifier.length = readDouble (child, ModelIds::length, 0.25);
            modifier.curve = curveFromName (readText (child, ModelIds::curve));
            effect.modifiers.add (modifier);
        }
    }

    effect.normaliseWithFades();
    return effect;
}

template <typename Node>
ColourEffect colourEffectProperty (const Node& node, const juce::Identifier& property)
{
    // A nested ColourEffect child takes precedence; otherwise the property holds a plain colour
    // text, which becomes the source colour of a default effect.
    const auto child = node.getChildWithName (ModelIds::ColourEffect);

    if (child.isValid())
        return colourEffect (child);

    auto effect = makeReaderColourEffect();
    effect.sourceColour = colourFromText (readText (node, property));
    return effect;
}

template <typename Node>
juce::Array<PaletteSlot> paletteSlots (const Node& node)
{
    juce::Array<PaletteSlot> slots;

    for (const auto& child : node)
    {
        if (! child.hasType (ModelIds::LightPaletteSlot))
            continue;

        PaletteSlot slot;
        // Each slot starts with a freshly generated id, replaced only by a non-null stored one;
        // number stays 0 here until the effect renumbers its slots.
        slot.slotId = juce::Uuid();
        slot.number = 0;
        slot.songColour = juce::Uuid::null();

        const auto storedId = readUuid (child, ModelIds::slotId);

        if (! storedId.isNull())
            slot.slotId = storedId;

        slot.effect = colourEffectProperty (child, ModelIds::slotColour);

        // songColour is read only when its text is present, so a slot without it keeps the null
        // id.
        if (readText (child, ModelIds::songColour).isNotEmpty())
            slot.songColour = readUuid (child, ModelIds::songColour);

        slots.add (slot);
    }

    return slots;
}

template <typename Node>
LightParameters placementParams (const Node& node)
{
    LightParameters p;
    p.trimStart = readDouble (node, ModelIds::trimStart, 0.0);
    p.trimEnd = readDouble (node, ModelIds::trimEnd, 1.0);
    p.repeatTimes = readInt (node, ModelIds::repeatTimes, 1);
    p.reverse = readBool (node, ModelIds::reverse, false);
    p.offsetX = readInt (node, ModelIds::offsetX, 0);
    p.offsetY = readInt (node, ModelIds::offsetY, 0);
    p.rotationQuarters = readInt (node, ModelIds::rotationQuarters, 0);
    p.mirrorX = readBool (node, ModelIds::mirrorX, false);
    p.mirrorY = readBool (node, ModelIds::mirrorY, false);
    p.brightness = (float) readDouble (node, ModelIds::brightness, 1.0);

    // Bindings are kept one per childSlot: a later binding for the same slot overwrites the first
    // one's fields but keeps its position. Nodes A (parent P), B, A (colour C) give A with no
    // parent and colour C, then B.
    std::unordered_map<juce::Uuid, int, UuidHash> indexOfChildSlot;

    for (const auto& child : node)
    {
        if (! child.hasType (ModelIds::LightBinding))
            continue;

        const auto childText = readText (child, ModelIds::childSlot);

        // A binding without a childSlot text is skipped.
        if (childText.isEmpty())
            continue;

        LightBinding binding;
        binding.childSlot = parseUuidText (childText);
        binding.parentSlot = juce::Uuid::null();
        binding.bindingColour = makeReaderColourEffect();
        binding.songColour = juce::Uuid::null();

        // A stored parentSlot makes the binding follow that slot, with colour and song colour left
        // at their defaults; only without one are those read.
        if (readText (child, ModelIds::parentSlot).isNotEmpty())
        {
            binding.parentSlot = readUuid (child, ModelIds::parentSlot);
        }
        else
        {
            binding.bindingColour = colourEffectProperty (child, ModelIds::bindingColour);

            if (readText (child, ModelIds::songColour).isNotEmpty())
                binding.songColour = readUuid (child, ModelIds::songColour);
        }

        const auto [it, inserted] = indexOfChildSlot.try_emplace (binding.childSlot, p.bindings.size());

        if (inserted)
        {
            p.bindings.add (binding);
        }
        else
        {
            auto& existing = p.bindings.getReference (it->second);
            existing.parentSlot = binding.parentSlot;
            existing.bindingColour = binding.bindingColour;
            existing.songColour = binding.songColour;
        }
    }

    p.normalise();
    return p;
}

template <typename Node>
juce::Array<LightTagGroup> tagGroups (const Node& node)
{
    juce::Array<LightTagGroup> groups;

    for (const auto& groupNode : node)
    {
        if (! groupNode.hasType (ModelIds::LightTagGroup))
            continue;

        LightTagGroup group;
        // A missing or null group id gets a fresh Uuid, as tag ids do below; names default to
        // empty and permanent to false.
        group.groupId = juce::Uuid();

        if (const auto id = readUuid (groupNode, ModelIds::groupId); ! id.isNull())
            group.groupId = id;

        group.groupName = readText (groupNode, ModelIds::groupName);
        group.permanent = readBool (groupNode, ModelIds::permanent, false);

        for (const auto& tagNode : groupNode)
        {
            if (! tagNode.hasType (ModelIds::LightTag))
                continue;

            LightTag tag;
            tag.tagId = juce::Uuid();

            if (const auto id = readUuid (tagNode, ModelIds::tagId); ! id.isNull())
                tag.tagId = id;

            tag.tagName = readText (tagNode, ModelIds::tagName);
            group.tags.add (tag);
        }

        groups.add (group);
    }

    return groups;
}

template <typename Node>
juce::Array<juce::Uuid> effectTagList (const Node& tagList)
{
    juce::Array<juce::Uuid> tags;
    std::unordered_set<juce::Uuid, UuidHash> taken;

    for (const auto& ref : tagList)
    {
        if (! ref.hasType (ModelIds::LightTagRef))
            continue;

        const auto tag = readUuid (ref, ModelIds::tagId);

        // Null ids are dropped, and a repeated id keeps only its first place: refs X, Y, X give X
        // then Y.
        if (! tag.isNull() && taken.insert (tag).second)
            tags.add (tag);
    }

    return tags;
}

template <typename Node>
void framePixels (const Node& pixelList, LightFrame& frame)
{
    constexpr int layoutSide = 10;

    // Where each place's pixel stands in the frame, so a frame reads in one pass: the result is
    // that of setPixel for each node in turn.
    constexpr int places = layoutSide * layoutSide * 2;
    constexpr int none = -1, several = -2;
    // Each of the 100 layout cells has an inner and a border place, 200 entries in all. Each entry
    // holds the index of the frame's one pixel there, none, or several when the frame already has
    // duplicates. For x 3, y 2 on the border, the place is (2 * 10 + 3) * 2 + 1 = 47.
    int pixelAt[places];
    std::fill (std::begin (pixelAt), std::end (pixelAt), none);

    const auto placeOf = [] (int x, int y, bool onBorder) { return (y * layoutSide + x) * 2 + (onBorder ? 1 : 0); };

    for (int i = 0; i < frame.pixels.size(); ++i)
    {
        const auto& pixel = frame.pixels.getReference (i);

        // Existing pixels outside the 10 by 10 layout are not indexed, and stored pixels there are
        // skipped below as well.
        if (pixel.x >= 0 && pixel.x < layoutSide && pixel.y >= 0 && pixel.y < layoutSide)
        {
            auto& at = pixelAt[placeOf (pixel.x, pixel.y, pixel.onBorder)];
            at = at == none ? i : several;
        }
    }

    // Room is reserved for every child, pixel or not, so the appends below do not reallocate.
    frame.pixels.ensureStorageAllocated (frame.pixels.size() + pixelList.getNumChildren());

    // Neighbouring pixels mostly name one slot, and a parsed library shares one text for it: the
    // same text as the last pixel's (held here, so its storage cannot be reused) gives the same id.
    juce::String lastSlotText;
    auto lastSlotId = juce::Uuid::null();

    const auto readSlotId = [&] (const Node& node)
    {
        const auto* value = node.getPropertyPointer (ModelIds::slotId);

        // Non-string values go through readUuid every time and leave the cached text alone.
        if (value == nullptr || ! value->isString())
            return readUuid (node, ModelIds::slotId);

        auto text = value->toString();

        // Texts are compared by storage address, not content: equal texts in separate storage are
        // parsed twice but still give the same id.
        if (text.getCharPointer() != lastSlotText.getCharPointer())
        {
            lastSlotId = parseUuidText (text);
            lastSlotText = std::move (text);
        }

        return lastSlotId;
    };

    for (const auto& node : pixelList)
    {
        if (! node.hasType (ModelIds::LightPixel))
            continue;

        const auto x = readInt (node, ModelIds::x, 0);
        const auto y = readInt (node, ModelIds::y, 0);

        if (x < 0 || x >= layoutSide || y < 0 || y >= layoutSide)
            continue;

        const auto slotId = readSlotId (node);
        const auto onBorder = readBool (node, ModelIds::onBorder, false);
        auto& at = pixelAt[placeOf (x, y, onBorder)];

        if (at == several)
        {
            frame.setPixel (x, y, slotId, onBorder); // an earlier duplicate: every copy changes
        }
        else if (at >= 0)
        {
            frame.pixels.getReference (at).slotId = slotId;
        }
        else
        {
            // The new pixel's index is recorded, so a later node for the same place updates it
            // instead of adding a second copy.
            at = frame.pixels.size();
            frame.pixels.add ({ x, y, slotId, onBorder });
        }
    }
}

template <typename Content>
std::unordered_map<juce::Uuid, Content*, UuidHash> indexFirstById (const juce::OwnedArray<Content>& items)
{
    std::unordered_map<juce::Uuid, Content*, UuidHash> index;

    // try_emplace keeps the first item when ids repeat, so placements resolve to the earliest one.
    for (auto* item : items)
        index.try_emplace (item->id, item);

    return index;
}

template <typename Node>
void tracks (const Node& trackList, LightEffect& effect, LightEffectCollection* collection)
{
    // The indexes are built once per effect, from the frames and sub-effects read just before.
    const auto framesById = indexFirstById (effect.frames);
    const auto subEffectsById = indexFirstById (effect.subEffects);

    for (const auto& trackNode : trackList)
    {
        if (! trackNode.hasType (ModelIds::LightTrack))
            continue;

        auto* track = effect.tracks.addNewTrack();
        track->setName (readText (trackNode, ModelIds::trackName));

        const auto colourText = readText (trackNode, ModelIds::trackColor);

        if (colourText.isNotEmpty())
            track->colour = colourFromText (colourText);

        track->collapsed = readBool (trackNode, ModelIds::trackCollapsed, false);
        track->blendMode = blendModeFromName (readText (trackNode, ModelIds::blendMode));

        for (const auto& placementNode : trackNode)
        {
            if (! placementNode.hasType (ModelIds::LightPlacement))
                continue;

            const auto start = readDouble (placementNode, ModelIds::start, 0.0);
            const auto length = readDouble (placementNode, ModelIds::duration, 0.0);

            LightClipContent* content = nullptr;
            LightContentRef ref;

            // A non-empty frameId makes this a frame placement; otherwise it names an effect,
            // looked up among this effect's sub-effects first and then among the collection's
            // effects.
            if (readText (placementNode, ModelIds::frameId).isNotEmpty())
            {
                ref.frameId = readUuid (placementNode, ModelIds::frameId);

                if (auto it = framesById.find (ref.frameId); it != framesById.end())
                    content = it->second;
            }
            else
            {
                ref.effectId = readUuid (placementNode, ModelIds::effectId);

                if (! ref.effectId.isNull())
                {
                    if (auto it = subEffectsById.find (ref.effectId); it != subEffectsById.end())
                        content = it->second;
                    else if (collection != nullptr)
                        content = collection->findEffect (ref.effectId);
                }
            }

            auto* clip = track->createClip (content, start, length);
            clip->setParameters (placementParams (placementNode));

            // When nothing is found, the clip keeps the stored ids in contentRef, so the reference
            // survives.
            if (content == nullptr)
                clip->contentRef = ref;
        }
    }
}

template <typename Node>
void effect (const Node& node, LightEffect& effect, LightEffectCollection* collection, int depth)
{
    // Tracks go first: their clips point at the frames and sub-effects deleted below, and an
    // old content end must not drag a pinned end along.
    effect.tracks.tracks.clear();

    const auto storedId = readUuid (node, ModelIds::effectId);

    // A null stored id leaves the effect's current id.
    if (! storedId.isNull())
        effect.setId (storedId);

    effect.setOriginId (readUuid (node, ModelIds::originId));
    effect.name = readText (node, ModelIds::effectName);
    // Negative stored durations are clamped to 0.
    effect.duration = juce::jmax (0.0, readDouble (node, ModelIds::effectDuration, 0.0));

    // Only a present pinnedEnd property pins the end; otherwise any earlier pin is cleared.
    if (node.hasProperty (ModelIds::pinnedEnd))
        effect.setPinnedEnd (readDouble (node, ModelIds::pinnedEnd, 0.0));
    else
        effect.setPinnedEnd (std::nullopt);

    effect.sideButtonsLinked = readBool (node, ModelIds::sideButtonsLinked, false);
    effect.relativeToPress = readBool (node, ModelIds::relativeToPress, false);
    effect.setPressOrigin (readInt (node, ModelIds::pressOriginX, 5), readInt (node, ModelIds::pressOriginY, 5));

    effect.palette = paletteSlots (node.getChildWithName (ModelIds::LightPalette));
    // Renumbering sets the numbers that paletteSlots left at 0.
    effect.renumberPaletteSlots();

    effect.setTags (effectTagList (node.getChildWithName (ModelIds::LightTagList)));

    effect.frames.clear();

    for (const auto& frameNode : node.getChildWithName (ModelIds::LightFrameList))
    {
        if (! frameNode.hasType (ModelIds::LightFrame))
            continue;

        auto frame = std::make_unique<LightFrame> (readText (frameNode, ModelIds::frameName));
        const auto frameId = readUuid (frameNode, ModelIds::frameId);

        if (! frameId.isNull())
            frame->setId (frameId);

        framePixels (frameNode.getChildWithName (ModelIds::LightPixelList), *frame);
        effect.addFrame (std::move (frame));
    }

    effect.subEffects.clear();

    // Children are read recursively only below maxLightEffectNesting levels; deeper ones are
    // dropped, which bounds the recursion on stored data.
    if (depth < maxLightEffectNesting)
    {
        for (const auto& childNode : node.getChildWithName (ModelIds::LightChildList))
        {
            if (! childNode.hasType (ModelIds::LightEffect))
                continue;

            auto child = std::make_unique<LightEffect>();
            lightReading::effect (childNode, *child, collection, depth + 1);
            effect.addSubEffect (std::move (child));
        }
    }

    tracks (node.getChildWithName (ModelIds::LightTrackList), effect, collection);

    // This runs once tracks, frames and sub-effects are all in place.
    effect.updateDurationAndInvalidate();
}

template <typename Node>
void songEffects (const Node& node, LightEffectCollection& collection)
{
    // The collection is cleared even when the node is invalid.
    collection.clear();

    if (! node.isValid())
        return;

    collection.setTagGroups (tagGroups (node.getChildWithName (ModelIds::LightTagGroups)));
    collection.setSongColours (paletteSlots (node.getChildWithName (ModelIds::SongPalette)));

    // Every effect exists before any is read, so a placement may show an effect stored later.
    std::vector<std::pair<Node, LightEffect*>> pending;
    std::unordered_set<juce::Uuid, UuidHash> usedIds;

    for (const auto& child : node)
    {
        if (! child.hasType (ModelIds::LightEffect))
            continue;

        // A missing or repeated id gets a fresh Uuid: of two effects stored with id X, the first
        // keeps X and the second gets a new id.
        auto id = readUuid (child, ModelIds::effectId);

        if (id.isNull() || usedIds.count (id) > 0)
            id = juce::Uuid();

        usedIds.insert (id);

        auto created = std::make_unique<LightEffect>();
        created->setId (id);
        // Effects are appended in document order, and the second pass reads each node into the
        // effect created for it here.
        pending.emplace_back (child, collection.insertEffect (std::move (created), collection.getNumEffects()));
    }

    for (auto& [child, target] : pending)
    {
        const auto id = target->id;
        lightReading::effect (child, *target, &collection, 0);
        // effect sets the stored id again, so the id chosen in the first pass is put back; without
        // this, the second of two X effects would end up with X too.
        target->setId (id);
    }
}

} // namespace corvane::lightReading
