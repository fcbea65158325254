/*
 * Writes light effects into node trees through a NodeSink, and hands every read to the
 * lightReading functions. writeLightContent emits one effect node holding its ids, settings,
 * optional thumbnail, palette, tags, frames with their pixels, sub-effects (recursively, by the
 * same function) and tracks, whose clips become placement nodes. The juce::ValueTree wrappers
 * create a TreeNodeSink, write into it and return its tree. Blend modes are stored as words,
 * mapped through one name table, with overlay as the fallback in both directions. Pixel slot ids
 * are turned into text only when the slot changes, with the last text kept per thread.
 */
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
    // A mode's position in this table is its stored code, and LightTrack::overlay must index
    // "overlay". Reordering the table would change which word every code saves as and reads back
    // to.
    const char* const blendModeNames[] = { "clear", "overtake", "overtakeGrid", "overtakeBorder", "overlay",
                                           "colorMix", "colorAdd", "colorMultiply", "colorBurn", "overlayClear" };

    void writePlacement (NodeSink& sink, const LightClip& clip)
    {
        sink.begin (ModelIds::LightPlacement);
        auto* content = clip.placement.content;

        // The chosen id follows a fixed precedence: a placed frame, then a placed effect, then the
        // clip's contentRef ids. Among those, the frame id wins if it is non-zero, and otherwise
        // the effect id is written even when it is zero.
        if (auto* frame = content != nullptr ? content->asFrame() : nullptr)
            sink.setUuid (ModelIds::frameId, frame->id);
        else if (auto* placed = clip.placement.getEffect())
            sink.setUuid (ModelIds::effectId, placed->id);
        else if (! clip.contentRef.frameId.isNull())
            sink.setUuid (ModelIds::frameId, clip.contentRef.frameId);
        else
            sink.setUuid (ModelIds::effectId, clip.contentRef.effectId);

        sink.set (ModelIds::start, clip.start);
        sink.set (ModelIds::duration, clip.getLength());
        writeLightPlacementProperties (sink, clip.placement.parameters);
        writeLightBindings (sink, clip.placement.parameters);
        sink.end();
    }

    void sendFramePixels (NodeSink& sink, const LightFrame& frame)
    {
        // Neighbouring pixels, and the frames of an effect, mostly share a slot: they share its
        // text too (one per thread: sections are written side by side).
        thread_local auto lastSlot = juce::Uuid::null();
        // This starts as the text of the null id, so it already matches lastSlot and a first pixel
        // with a null slot needs no conversion.
        thread_local auto lastText = uuidToText (lastSlot);

        for (const auto& pixel : frame.pixels)
        {
            // Only a change of slot converts. For example, slots A, A, B, B, A convert three times
            // for five pixels.
            if (pixel.slotId != lastSlot)
            {
                lastSlot = pixel.slotId;
                lastText = uuidToText (lastSlot);
            }

            sink.lightPixel ((int) pixel.x, (int) pixel.y, lastText, pixel.onBorder);
        }
    }

} // namespace

juce::String blendModeToName (int blendMode)
{
    // Any code outside the table, such as -1 or 10, is written as "overlay", not rejected.
    if (blendMode < 0 || blendMode >= (int) std::size (blendModeNames))
        return blendModeNames[LightTrack::overlay];

    return blendModeNames[blendMode];
}

int blendModeFromName (const juce::String& name)
{
    // This is a linear, exact, case-sensitive match, so "Overlay" or an unknown word gives the
    // overlay code.
    for (int i = 0; i < (int) std::size (blendModeNames); ++i)
        if (name == blendModeNames[i])
            return i;

    return LightTrack::overlay;
}

void writeEffectTagList (NodeSink& sink, const juce::Array<juce::Uuid>& tags)
{
    sink.begin (ModelIds::LightTagList);

    for (const auto& tag : tags)
    {
        sink.begin (ModelIds::LightTagRef);
        sink.setUuid (ModelIds::tagId, tag);
        sink.end();
    }

    sink.end();
}

juce::ValueTree writeEffectTagList (const juce::Array<juce::Uuid>& tags)
{
    TreeNodeSink sink;
    writeEffectTagList (sink, tags);
    return sink.getTree();
}

juce::Array<juce::Uuid> readEffectTagList (const juce::ValueTree& tagList)
{
    return lightReading::effectTagList (tagList);
}

juce::ValueTree writeFramePixels (const LightFrame& frame)
{
    juce::ValueTree list (ModelIds::LightPixelList);
    // The wrapper starts from an empty list and reuses the appending path, so both produce the
    // same pixel nodes.
    appendFramePixels (list, frame);
    return list;
}

void appendFramePixels (juce::ValueTree& list, const LightFrame& frame)
{
    // The sink writes into the caller's list, so the new pixel nodes follow any it already holds.
    TreeNodeSink sink (list);
    sendFramePixels (sink, frame);
}

void readFramePixels (const juce::ValueTree& pixelList, LightFrame& frame)
{
    lightReading::framePixels (pixelList, frame);
}

namespace
{
    // There are six hex characters per colour entry; for the header's 100 cells that is 600.
    constexpr size_t ledFrameHexLength = std::tuple_size<decltype (LedFrame::colours)>::value * 6;

    // Six lower-case hex digits per LED, red first: what toHexString padded to six gives.
    void ledFrameToHexChars (const LedFrame& frame, char (&text)[ledFrameHexLength])
    {
        static constexpr char digits[] = "0123456789abcdef";
        size_t out = 0;

        // Shifts 20, 16, …, 0 take the low 24 bits from the top nibble down. For example, 0xff8000
        // gives "ff8000", and bits above bit 23 are ignored.
        for (auto colour : frame.colours)
            for (int shift = 20; shift >= 0; shift -= 4)
                text[out++] = digits[(colour >> shift) & 15u];
    }
}

juce::String ledFrameToHexText (const LedFrame& frame)
{
    // The buffer has no terminating null, so the length is passed explicitly.
    char text[ledFrameHexLength];
    ledFrameToHexChars (frame, text);
    return juce::String (text, ledFrameHexLength);
}

void writeLightContent (NodeSink& sink, LightEffect& effect)
{
    sink.begin (ModelIds::LightEffect);
    // The format version goes on every effect node, nested sub-effects included, because they are
    // written by this same function.
    sink.set (ModelIds::version, currentFormatVersion);
    sink.setUuid (ModelIds::effectId, effect.id);

    // A null origin id is left out rather than stored as zeros.
    if (! effect.originId.isNull())
        sink.setUuid (ModelIds::originId, effect.originId);

    sink.set (ModelIds::effectName, effect.name);
    sink.set (ModelIds::effectDuration, effect.duration);

    if (effect.pinnedEnd.has_value())
        sink.set (ModelIds::pinnedEnd, *effect.pinnedEnd);

    sink.set (ModelIds::sideButtonsLinked, effect.sideButtonsLinked);
    sink.set (ModelIds::relativeToPress, effect.relativeToPress);
    sink.set (ModelIds::pressOriginX, (int) effect.pressOriginX);
    sink.set (ModelIds::pressOriginY, (int) effect.pressOriginY);

    // getBaked is why the effect is taken non-const; the thumbnail is stored only when the bake
    // marks it valid.
    const auto& thumbnail = effect.getBaked().thumbnail;

    if (thumbnail.valid)
    {
        char text[ledFrameHexLength];
        ledFrameToHexChars (thumbnail, text);
        sink.setPlainText (ModelIds::thumbnail, text, ledFrameHexLength);
    }

    writePaletteSlots (sink, ModelIds::LightPalette, effect.palette);

    if (! effect.tags.isEmpty())
        writeEffectTagList (sink, effect.tags);

    sink.begin (ModelIds::LightFrameList);

    for (auto* frame : effect.frames)
    {
        // Each frame becomes a LightFrame node holding its id, its name and a LightPixelList;
        // every begin needs its matching end to keep the nesting right.
        sink.begin (ModelIds::LightFrame);
        sink.setUuid (ModelIds::frameId, frame->id);
        sink.set (ModelIds::frameName, frame->name);
        sink.begin (ModelIds::LightPixelList);
        sendFramePixels (sink, *frame);
        sink.end();
        sink.end();
    }

    sink.end();
    sink.begin (ModelIds::LightChildList);

    // Sub-effects recurse with no depth limit on writing; reading stops at maxLightEffectNesting.
    for (auto* child : effect.subEffects)
        writeLightContent (sink, *child);

    sink.end();
    sink.begin (ModelIds::LightTrackList);

    for (auto* track : effect.tracks.tracks)
    {
        sink.begin (ModelIds::LightTrack);
        sink.set (ModelIds::trackName, track->name);
        sink.set (ModelIds::trackColor, colourToText (track->colour));
        sink.set (ModelIds::trackCollapsed, track->collapsed);
        sink.set (ModelIds::blendMode, blendModeToName (track->blendMode));

        // Clips are written in the track's order as LightPlacement children of the track node.
        for (auto* clip : track->clips)
            writePlacement (sink, *clip);

        sink.end();
    }

    sink.end();
    // This closes the LightEffect node opened at the top.
    sink.end();
}

juce::ValueTree lightContentToTree (LightEffect& effect)
{
    TreeNodeSink sink;
    writeLightContent (sink, effect);
    return sink.getTree();
}

void lightContentFromTree (const juce::ValueTree& node, LightEffect& effect, LightEffectCollection* collection)
{
    // Reading starts at nesting depth 0 for the effect being read.
    lightReading::effect (node, effect, collection, 0);
}

std::unique_ptr<LightEffect> createLightEffectFromTree (const juce::ValueTree& tree, LightEffectCollection* collection)
{
    // A new, empty effect is filled, so nothing from an earlier effect carries over.
    auto effect = std::make_unique<LightEffect>();
    lightContentFromTree (tree, *effect, collection);
    return effect;
}

} // namespace corvane
