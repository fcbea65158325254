#include "files/LightContentTree.h"

#include "files/LightContentReading.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentValues.h"
#include "files/LightPlacementParams.h"
#include "files/ProjectFormat.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace corvane
{

namespace
{
    const char* const blendModeNames[] = { "clear", "overtake", "overtakeGrid", "overtakeBorder", "overlay",
                                           "colorMix", "colorAdd", "colorMultiply", "colorBurn", "overlayClear" };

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
    return lightReading::effectTagList (tagList);
}

juce::ValueTree writeFramePixels (const LightFrame& frame)
{
    juce::ValueTree list (ModelIds::LightPixelList);
    appendFramePixels (list, frame);
    return list;
}

void appendFramePixels (juce::ValueTree& list, const LightFrame& frame)
{
    // Neighbouring pixels mostly share a slot: they share its text too.
    auto lastSlot = juce::Uuid::null();
    auto lastText = uuidToText (lastSlot);

    for (const auto& pixel : frame.pixels)
    {
        if (pixel.slotId != lastSlot)
        {
            lastSlot = pixel.slotId;
            lastText = uuidToText (lastSlot);
        }

        juce::ValueTree node (ModelIds::LightPixel);
        list.appendChild (node, nullptr);
        node.setProperty (ModelIds::x, (int) pixel.x, nullptr);
        node.setProperty (ModelIds::y, (int) pixel.y, nullptr);
        node.setProperty (ModelIds::slotId, lastText, nullptr);
        node.setProperty (ModelIds::onBorder, pixel.onBorder, nullptr);
    }
}

void readFramePixels (const juce::ValueTree& pixelList, LightFrame& frame)
{
    lightReading::framePixels (pixelList, frame);
}

juce::String ledFrameToHexText (const LedFrame& frame)
{
    // Six lower-case hex digits per LED, red first: what toHexString padded to six gives.
    static constexpr char digits[] = "0123456789abcdef";
    char text[std::tuple_size<decltype (frame.colours)>::value * 6];
    size_t out = 0;

    for (auto colour : frame.colours)
        for (int shift = 20; shift >= 0; shift -= 4)
            text[out++] = digits[(colour >> shift) & 15u];

    return juce::String (text, out);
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
    lightReading::effect (node, effect, collection, 0);
}

std::unique_ptr<LightEffect> createLightEffectFromTree (const juce::ValueTree& tree, LightEffectCollection* collection)
{
    auto effect = std::make_unique<LightEffect>();
    lightContentFromTree (tree, *effect, collection);
    return effect;
}

} // namespace corvane
