#pragma once

#include "model/BakedLightEffect.h"
#include "platform/JuceHeaders.h"

#include <array>
#include <map>

namespace corvane
{

class Clip;
class LightClip;
class LightEffect;
struct LightParameters;

/** A light drawn as a tiny Launchpad: 10 x 10 RGB pixels, one per pad, top pad row first.
    Unlit pads are opaque black; the four corner pixels hold no pad. */
struct LightThumbnail
{
    juce::Image image;
    int count = 0; // 1 with a picture, 0 empty

    bool hasPicture() const noexcept { return count >= 1 && image.isValid(); }
};

/** The picture of a frame; empty when the frame is not valid. */
LightThumbnail makeFrameThumbnail (const LedFrame& frame);

/** The picture at half the bake's length; all unlit when no frame covers that time, empty
    when the bake has no length. */
LightThumbnail makeEffectThumbnail (const BakedLightEffect& baked);

/** The bake's preview frame when it has one, else its picture at half its length. */
LightThumbnail makeBakedThumbnail (const BakedLightEffect& baked);

/** The picture with a placement's mirroring, quarter turns, offset and brightness applied.
    Border pads turn and mirror but never move by the offset; grid pads moved onto the border
    ring show there, those moved past it are dropped. */
LightThumbnail transformThumbnail (const LightThumbnail& source, const LightParameters& parameters);

/** The picture enlarged to (10 x factor) pixels square, with round border pads and rounded
    square grid pads; from factor 3 up a 1 px gap separates the pads. Null when there is nothing
    to draw. */
juce::Image renderPadThumbnail (const LightThumbnail& thumbnail, int factor);

/** The colour family (0 to 7 by hue, 8 for grey, white or nothing) most pads of the picture
    belong to. */
int dominantColourFamily (const LightThumbnail& thumbnail);

constexpr int neutralColourFamily = 8;

/** The pictures of the lights on sound clips, kept per clip and rebuilt when the clip's light
    is baked again. Cleared as a whole by its owner. */
class LightThumbnailCache
{
public:
    struct Entry
    {
        BakedLightEffectPtr baked; // held so that its address is not reused while the entry lives
        LightThumbnail thumbnail;
        int colourFamily = neutralColourFamily;
        bool hasPicture = false;
        std::array<juce::Image, 4> padThumbnails; // by factor; 1 to 3 filled on demand by the owner
    };

    /** The clip's entry, brought up to date with the clip's current bake. */
    Entry& get (Clip& clip);

    void clear() { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }

private:
    std::map<const Clip*, Entry> entries;
};

/** The pictures of the light composer's placements with their parameters applied, built once
    each until the cache is cleared. */
class PlacementThumbnailCache
{
public:
    /** The placement's pad picture at the factor, or a shared null image when there is nothing
        to show. editedEffect holds the placement and the palette its bindings name. */
    const juce::Image& get (LightClip& placement, const LightEffect& editedEffect, int factor);

    /** The placement's picture, one pixel per pad, with its parameters applied. */
    const LightThumbnail& getThumbnail (LightClip& placement, const LightEffect& editedEffect);

    void clear() { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        LightThumbnail thumbnail;
        bool built = false;
        juce::Image padThumbnail;
        int padFactor = 0;
        BakedLightEffect privateBake; // only for placements with palette bindings
        bool baked = false;
    };

    LightThumbnail makeBaseThumbnail (LightClip& placement, const LightEffect& editedEffect, Entry& entry);

    std::map<const LightClip*, Entry> entries;
};

} // namespace corvane
