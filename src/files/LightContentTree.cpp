#include "files/LightContentTree.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentValues.h"
#include "files/LightPlacementParams.h"
#include "files/ProjectFormat.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace corvane
{

namespace
{
    const char* const blendModeNames[] = { "clear", "overtake", "overtakeGrid", "overtakeBorder", "overlay",
                                           "colorMix", "colorAdd", "colorMultiply", "colorBurn", "overlayClear" };

    constexpr int layoutSide = 10;

    void writePlacement (juce::ValueTree& trackNode, const LightClip& clip)
    {
        juce::ValueTree node (ModelIds::LightPlacement);
        auto* content = clip.placement.content;

        if (auto* frame = dynamic_cast<const LightFrame*> (content))
            node.setProperty (ModelIds::frameId, uuidToText (frame->id), nullptr);
        else if (auto* placed = dynamic_cast<const LightEffect*> (content))
            node.setProperty (ModelIds::effectId, uuidToText (placed->id), nullptr);
        else if (! clip.contentRef.frameId.isNull())
            node.setProperty (ModelIds::frameId, uuidToText (clip.contentRef.frameId), nullptr);
        else
            node.setProperty (ModelIds::effectId, uuidToText (clip.contentRef.effectId), nullptr);

        node.setProperty (ModelIds::start, clip.start, nullptr);
        node.setProperty (ModelIds::duration, clip.getLength(), nullptr);
        lightPlacementParamsToTree (node, clip.placement.parameters);
        trackNode.appendChild (node, nullptr);
    }

    template <typename Content>
    std::unordered_map<juce::Uuid, Content*, UuidHash> indexFirstById (const juce::OwnedArray<Content>& items)
    {
        std::unordered_map<juce::Uuid, Content*, UuidHash> index;

        for (auto* item : items)
            index.try_emplace (item->id, item);

        return index;
    }

    void readTracks (const juce::ValueTree& trackList, LightEffect& effect, LightEffectCollection* collection)
    {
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
                clip->setParameters (lightPlacementParamsFromTree (placementNode));

                if (content == nullptr)
                    clip->contentRef = ref;
            }
        }
    }

    void readEffect (const juce::ValueTree& node, LightEffect& effect, LightEffectCollection* collection, int depth)
    {
        // Tracks go first: their clips point at the frames and sub-effects deleted below, and an
        // old content end must not drag a pinned end along.
        effect.tracks.tracks.clear();

        const auto storedId = readUuid (node, ModelIds::effectId);

        if (! storedId.isNull())
            effect.setId (storedId);

        effect.setOriginId (readUuid (node, ModelIds::originId));
        effect.name = readText (node, ModelIds::effectName);
        effect.duration = juce::jmax (0.0, readDouble (node, ModelIds::effectDuration, 0.0));

        if (node.hasProperty (ModelIds::pinnedEnd))
            effect.setPinnedEnd (readDouble (node, ModelIds::pinnedEnd, 0.0));
        else
            effect.setPinnedEnd (std::nullopt);

        effect.sideButtonsLinked = readBool (node, ModelIds::sideButtonsLinked, false);
        effect.relativeToPress = readBool (node, ModelIds::relativeToPress, false);
        effect.setPressOrigin (readInt (node, ModelIds::pressOriginX, 5), readInt (node, ModelIds::pressOriginY, 5));

        effect.palette = readPaletteSlots (node.getChildWithName (ModelIds::LightPalette));
        effect.renumberPaletteSlots();

        effect.setTags (readEffectTagList (node.getChildWithName (ModelIds::LightTagList)));

        effect.frames.clear();

        for (const auto& frameNode : node.getChildWithName (ModelIds::LightFrameList))
        {
            if (! frameNode.hasType (ModelIds::LightFrame))
                continue;

            auto frame = std::make_unique<LightFrame> (readText (frameNode, ModelIds::frameName));
            const auto frameId = readUuid (frameNode, ModelIds::frameId);

            if (! frameId.isNull())
                frame->setId (frameId);

            readFramePixels (frameNode.getChildWithName (ModelIds::LightPixelList), *frame);
            effect.addFrame (std::move (frame));
        }

        effect.subEffects.clear();

        if (depth < maxLightEffectNesting)
        {
            for (const auto& childNode : node.getChildWithName (ModelIds::LightChildList))
            {
                if (! childNode.hasType (ModelIds::LightEffect))
                    continue;

                auto child = std::make_unique<LightEffect>();
                readEffect (childNode, *child, collection, depth + 1);
                effect.addSubEffect (std::move (child));
            }
        }

        readTracks (node.getChildWithName (ModelIds::LightTrackList), effect, collection);

        effect.updateDurationAndInvalidate();
    }
} // namespace

juce::String blendModeToName (int blendMode)
{
    if (blendMode < 0 || blendMode >= (int) std::size (blendModeNames))
        return blendModeNames[LightTrack::overlay];

    return blendModeNames[blendMode];
}

int blendModeFromName (const juce::String& name)
{
    for (int i = 0; i < (int) std::size (blendModeNames); ++i)
        if (name == blendModeNames[i])
            return i;

    return LightTrack::overlay;
}

juce::ValueTree writeEffectTagList (const juce::Array<juce::Uuid>& tags)
{
    juce::ValueTree list (ModelIds::LightTagList);

    for (const auto& tag : tags)
    {
        juce::ValueTree ref (ModelIds::LightTagRef);
        ref.setProperty (ModelIds::tagId, uuidToText (tag), nullptr);
        list.appendChild (ref, nullptr);
    }

    return list;
}

juce::Array<juce::Uuid> readEffectTagList (const juce::ValueTree& tagList)
{
    juce::Array<juce::Uuid> tags;
    std::unordered_set<juce::Uuid, UuidHash> taken;

    for (const auto& ref : tagList)
    {
        if (! ref.hasType (ModelIds::LightTagRef))
            continue;

        const auto tag = readUuid (ref, ModelIds::tagId);

        if (! tag.isNull() && taken.insert (tag).second)
            tags.add (tag);
    }

    return tags;
}

juce::ValueTree writeFramePixels (const LightFrame& frame)
{
    juce::ValueTree list (ModelIds::LightPixelList);
    appendFramePixels (list, frame);
    return list;
}

void appendFramePixels (juce::ValueTree& list, const LightFrame& frame)
{
    for (const auto& pixel : frame.pixels)
    {
        juce::ValueTree node (ModelIds::LightPixel);
        list.appendChild (node, nullptr);
        node.setProperty (ModelIds::x, (int) pixel.x, nullptr);
        node.setProperty (ModelIds::y, (int) pixel.y, nullptr);
        node.setProperty (ModelIds::slotId, uuidToText (pixel.slotId), nullptr);
        node.setProperty (ModelIds::onBorder, pixel.onBorder, nullptr);
    }
}

void readFramePixels (const juce::ValueTree& pixelList, LightFrame& frame)
{
    // Where each place's pixel stands in the frame, so a frame reads in one pass: the result is
    // that of setPixel for each node in turn.
    constexpr int places = layoutSide * layoutSide * 2;
    constexpr int none = -1, several = -2;
    int pixelAt[places];
    std::fill (std::begin (pixelAt), std::end (pixelAt), none);

    const auto placeOf = [] (int x, int y, bool onBorder) { return (y * layoutSide + x) * 2 + (onBorder ? 1 : 0); };

    for (int i = 0; i < frame.pixels.size(); ++i)
    {
        const auto& pixel = frame.pixels.getReference (i);

        if (pixel.x >= 0 && pixel.x < layoutSide && pixel.y >= 0 && pixel.y < layoutSide)
        {
            auto& at = pixelAt[placeOf (pixel.x, pixel.y, pixel.onBorder)];
            at = at == none ? i : several;
        }
    }

    frame.pixels.ensureStorageAllocated (frame.pixels.size() + pixelList.getNumChildren());

    // Neighbouring pixels mostly name one slot, and a parsed library shares one text for it: the
    // same text as the last pixel's (held here, so its storage cannot be reused) gives the same id.
    juce::String lastSlotText;
    auto lastSlotId = juce::Uuid::null();

    const auto readSlotId = [&] (const juce::ValueTree& node)
    {
        const auto* value = node.getPropertyPointer (ModelIds::slotId);

        if (value == nullptr || ! value->isString())
            return readUuid (node, ModelIds::slotId);

        auto text = value->toString();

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
            at = frame.pixels.size();
            frame.pixels.add ({ x, y, slotId, onBorder });
        }
    }
}

juce::String ledFrameToHexText (const LedFrame& frame)
{
    juce::String text;
    text.preallocateBytes (frame.colours.size() * 6 + 1);

    for (auto colour : frame.colours)
        text << juce::String::toHexString ((int) (colour & 0xffffffu)).paddedLeft ('0', 6);

    return text;
}

juce::ValueTree lightContentToTree (LightEffect& effect)
{
    juce::ValueTree node (ModelIds::LightEffect);
    node.setProperty (ModelIds::version, currentFormatVersion, nullptr);
    node.setProperty (ModelIds::effectId, uuidToText (effect.id), nullptr);

    if (! effect.originId.isNull())
        node.setProperty (ModelIds::originId, uuidToText (effect.originId), nullptr);

    node.setProperty (ModelIds::effectName, effect.name, nullptr);
    node.setProperty (ModelIds::effectDuration, effect.duration, nullptr);

    if (effect.pinnedEnd.has_value())
        node.setProperty (ModelIds::pinnedEnd, *effect.pinnedEnd, nullptr);

    node.setProperty (ModelIds::sideButtonsLinked, effect.sideButtonsLinked, nullptr);
    node.setProperty (ModelIds::relativeToPress, effect.relativeToPress, nullptr);
    node.setProperty (ModelIds::pressOriginX, (int) effect.pressOriginX, nullptr);
    node.setProperty (ModelIds::pressOriginY, (int) effect.pressOriginY, nullptr);

    const auto& thumbnail = effect.getBaked().thumbnail;

    if (thumbnail.valid)
        node.setProperty (ModelIds::thumbnail, ledFrameToHexText (thumbnail), nullptr);

    node.appendChild (writePaletteSlots (ModelIds::LightPalette, effect.palette), nullptr);

    if (! effect.tags.isEmpty())
        node.appendChild (writeEffectTagList (effect.tags), nullptr);

    // Nodes join their parents before they are filled: a node that gets a parent tells its whole
    // subtree, so a filled node would have every pixel told once per level.
    juce::ValueTree frameList (ModelIds::LightFrameList);
    node.appendChild (frameList, nullptr);

    for (auto* frame : effect.frames)
    {
        juce::ValueTree frameNode (ModelIds::LightFrame);
        frameList.appendChild (frameNode, nullptr);
        frameNode.setProperty (ModelIds::frameId, uuidToText (frame->id), nullptr);
        frameNode.setProperty (ModelIds::frameName, frame->name, nullptr);

        juce::ValueTree pixelList (ModelIds::LightPixelList);
        frameNode.appendChild (pixelList, nullptr);
        appendFramePixels (pixelList, *frame);
    }

    juce::ValueTree childList (ModelIds::LightChildList);

    for (auto* child : effect.subEffects)
        childList.appendChild (lightContentToTree (*child), nullptr);

    node.appendChild (childList, nullptr);

    juce::ValueTree trackList (ModelIds::LightTrackList);

    for (auto* track : effect.tracks.tracks)
    {
        juce::ValueTree trackNode (ModelIds::LightTrack);
        trackNode.setProperty (ModelIds::trackName, track->name, nullptr);
        trackNode.setProperty (ModelIds::trackColor, colourToText (track->colour), nullptr);
        trackNode.setProperty (ModelIds::trackCollapsed, track->collapsed, nullptr);
        trackNode.setProperty (ModelIds::blendMode, blendModeToName (track->blendMode), nullptr);

        for (auto* clip : track->clips)
            writePlacement (trackNode, *clip);

        trackList.appendChild (trackNode, nullptr);
    }

    node.appendChild (trackList, nullptr);
    return node;
}

void lightContentFromTree (const juce::ValueTree& node, LightEffect& effect, LightEffectCollection* collection)
{
    readEffect (node, effect, collection, 0);
}

std::unique_ptr<LightEffect> createLightEffectFromTree (const juce::ValueTree& tree, LightEffectCollection* collection)
{
    auto effect = std::make_unique<LightEffect>();
    lightContentFromTree (tree, *effect, collection);
    return effect;
}

} // namespace corvane
