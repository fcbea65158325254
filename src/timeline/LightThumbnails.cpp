/*
 * Turns lights into small pictures for the timeline and the light composer: a 10 x 10 image with
 * one pixel per Launchpad pad, built from an LED frame or from the midpoint of a bake. A
 * placement's picture is then turned, mirrored, offset and dimmed by transformThumbnail, and
 * renderPadThumbnail enlarges it into pad-shaped cells using masks shared by every caller and
 * built once per factor. dominantColourFamily sorts a picture by hue for colouring.
 * LightThumbnailCache keys entries by clip address and rebuilds one when the clip's bake pointer
 * changes; PlacementThumbnailCache builds each placement's picture once and keeps one enlarged
 * image at the last factor asked for.
 */
#include "timeline/LightThumbnails.h"

#include "model/Clip.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"
#include "model/LightFrame.h"
#include "model/LightTrack.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane
{

namespace
{
    // The colour of an unlit pad; frame colours are ORed with it so every written pixel has full
    // alpha.
    constexpr juce::uint32 opaqueBlack = 0xff000000u;

    // The four corners, (0, 0), (9, 0), (0, 9) and (9, 9), hold no pad and are never drawn.
    bool isCorner (int x, int y) noexcept
    {
        return (x == 0 || x == 9) && (y == 0 || y == 9);
    }

    // The inner 8 x 8 pads; every pixel that is neither a corner nor a grid pad belongs to the
    // border ring.
    bool isGridPad (int x, int y) noexcept
    {
        return x >= 1 && x <= 8 && y >= 1 && y <= 8;
    }

    juce::Image makePictureImage()
    {
        return juce::Image (juce::Image::RGB, 10, 10, true); // cleared: every pixel opaque black
    }

    // The picture's pixels as ARGB values, index y * 10 + x.
    std::array<juce::uint32, 100> readPixels (const juce::Image& image)
    {
        std::array<juce::uint32, 100> pixels {};
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                pixels[(size_t) (y * 10 + x)] = data.getPixelColour (x, y).getARGB();

        return pixels;
    }

    // Nearest hue anchor; on equal distances the lower bucket.
    int hueBucket (float hue) noexcept
    {
        // Hue runs 0 to 1 around a circle, so the distance is the shorter way round: hue 0.95 is
        // 0.05 from anchor 0.0 and 0.07 from 0.88, giving bucket 0. The start value 2.0 is above
        // any possible distance, which is at most 0.5.
        static constexpr float anchors[] = { 0.0f, 0.08f, 0.15f, 0.34f, 0.5f, 0.62f, 0.75f, 0.88f };
        int best = 0;
        float bestDistance = 2.0f;

        for (int i = 0; i < 8; ++i)
        {
            const float d = std::abs (hue - anchors[i]);
            const float distance = std::min (d, 1.0f - d);

            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }

        return best;
    }

    const juce::Image& sharedEmptyImage()
    {
        // Handed out by reference when there is nothing to show, so callers can keep a const
        // reference that never dangles.
        static const juce::Image empty;
        return empty;
    }

    // The coverage of one pad's shape in its factor x factor cell, row by row: a rounded square
    // for grid pads, a circle for border pads. Drawn once per factor.
    struct PadMasks
    {
        std::vector<juce::uint8> grid, border;
    };

    std::vector<juce::uint8> drawMask (int factor, const std::function<void (juce::Graphics&)>& draw)
    {
        // A single-channel image starts cleared to zero coverage; the Graphics object is scoped so
        // it is gone before the pixels are read back.
        juce::Image image (juce::Image::SingleChannel, factor, factor, true);

        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            draw (g);
        }

        std::vector<juce::uint8> mask ((size_t) (factor * factor));
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < factor; ++y)
            for (int x = 0; x < factor; ++x)
                mask[(size_t) (y * factor + x)] = data.getPixelColour (x, y).getAlpha();

        return mask;
    }

    std::shared_ptr<const PadMasks> getPadMasks (int factor)
    {
        // The mutex guards the shared map, so concurrent callers build each factor's masks only
        // once; operator[] adds a null entry the first time a factor is seen.
        static std::mutex lock;
        static std::map<int, std::shared_ptr<const PadMasks>> cache;
        const std::lock_guard<std::mutex> guard (lock);

        auto& masks = cache[factor];

        if (masks == nullptr)
        {
            // Example, factor 10: s = 9, so the rounded square is 9 x 9 with radius 1.26 and
            // leaves a 1 px empty column and row; the circle has d = 7.2 and inset 0.9. At factors
            // 1 and 2 the shapes fill the whole cell.
            const float s = (float) (factor > 2 ? factor - 1 : factor); // from 3 up, a 1 px gap
            const float d = 0.8f * s;
            const float inset = (s - d) * 0.5f;
            auto made = std::make_shared<PadMasks>();
            made->grid = drawMask (factor, [s] (juce::Graphics& g) { g.fillRoundedRectangle (0.0f, 0.0f, s, s, 0.14f * s); });
            made->border = drawMask (factor, [d, inset] (juce::Graphics& g) { g.fillEllipse (inset, inset, d, d); });
            masks = std::move (made);
        }

        return masks;
    }
} // namespace

//==============================================================================
LightThumbnail makeFrameThumbnail (const LedFrame& frame)
{
    // An invalid frame yields count 0, which hasPicture treats as no picture.
    if (! frame.valid)
        return {};

    LightThumbnail result { makePictureImage(), 1 };
    juce::Image::BitmapData data (result.image, juce::Image::BitmapData::writeOnly);

    // A LedFrame holds the top pad row first, as the picture does.
    for (int i = 0; i < 100; ++i)
        data.setPixelColour (i % 10, i / 10, juce::Colour (frame.colours[(size_t) i] | opaqueBlack));

    return result;
}

LightThumbnail makeEffectThumbnail (const BakedLightEffect& baked)
{
    // The negated test also rejects a NaN length.
    if (! (baked.length > 0.0))
        return {};

    const double t = baked.length * 0.5;
    const FrameLayer* shown = nullptr;

    // The last frame starting at or before t, when t still lies inside it.
    auto after = std::upper_bound (baked.frames.begin(), baked.frames.end(), t,
                                   [] (double time, const FrameLayer& f) { return time < f.start; });

    if (after != baked.frames.begin())
    {
        const auto& candidate = *std::prev (after);

        // Only the latest-starting candidate is checked; if t lies past its end, the picture stays
        // all unlit.
        if (t < candidate.end)
            shown = &candidate;
    }

    LightThumbnail result { makePictureImage(), 1 };

    if (shown == nullptr)
        return result; // all unlit

    juce::Image::BitmapData data (result.image, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < 10; ++row)
    {
        for (int column = 0; column < 10; ++column)
        {
            const auto& cell = shown->cells[(size_t) (row * 10 + column)];

            // Cell rows count from the bottom, so row r is written to picture row 9 - r; unlit
            // cells keep the black background.
            if (cell.lit)
                data.setPixelColour (column, 9 - row, cell.colour.withAlpha ((juce::uint8) 0xff));
        }
    }

    return result;
}

LightThumbnail makeBakedThumbnail (const BakedLightEffect& baked)
{
    // The bake's preview frame takes precedence over sampling the middle of the bake.
    return baked.thumbnail.valid ? makeFrameThumbnail (baked.thumbnail) : makeEffectThumbnail (baked);
}

LightThumbnail transformThumbnail (const LightThumbnail& source, const LightParameters& parameters)
{
    if (! source.hasPicture())
        return source;

    // Normalises negative turns: -1 gives 3 and -5 gives 3.
    const int q = ((parameters.rotationQuarters % 4) + 4) % 4;
    const int sx = parameters.mirrorX ? -1 : 1, sy = parameters.mirrorY ? -1 : 1;

    // M = R^q * diag (sx, sy), R = [[0, 1], [-1, 0]] turning a quarter clockwise.
    int m00 = sx, m01 = 0, m10 = 0, m11 = sy;

    // Each pass multiplies by R on the left: n = R * m. Example, q = 1 and no mirroring: M becomes
    // [[0, 1], [-1, 0]].
    for (int i = 0; i < q; ++i)
    {
        const int n00 = m10, n01 = m11, n10 = -m00, n11 = -m01;
        m00 = n00; m01 = n01; m10 = n10; m11 = n11;
    }

    const long long dx = parameters.offsetX, dy = parameters.offsetY;
    const float rawBrightness = parameters.brightness;
    // A NaN or infinite brightness counts as full; any other value is clamped to 0..1.
    const float b = std::isfinite (rawBrightness) ? juce::jlimit (0.0f, 1.0f, rawBrightness) : 1.0f;
    const bool identity = m00 == 1 && m01 == 0 && m10 == 0 && m11 == 1;

    // An unchanged layout with brightness of 1 or more, or NaN, returns the source as it is and
    // skips the copy.
    if (identity && dx == 0 && dy == 0 && ! (rawBrightness < 1.0f))
        return source;

    const auto pixels = readPixels (source.image);
    LightThumbnail result { makePictureImage(), 1 };
    juce::Image::BitmapData data (result.image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            if (isCorner (x, y))
                continue;

            // Centred coordinates: columns 0..9 become odd u from -9 to 9, with v pointing up, so
            // every turn lands on whole pads and (u2 + 9) / 2 is exact. Example, q = 1: pad x = 1,
            // y = 0 gives u = -7, v = 9, then u2 = 9, v2 = 7, so tx = 9 and ty = 8, which is
            // picture row 1 on the right edge.
            const int u = 2 * x - 9, v = 9 - 2 * y;
            const int u2 = m00 * u + m01 * v, v2 = m10 * u + m11 * v;
            long long tx = (u2 + 9) / 2, ty = (v2 + 9) / 2; // ty is a pad row, 0 at the bottom

            if (isGridPad (x, y))
            {
                tx += dx;
                ty += dy;
            }

            // Pads turned or offset off the picture, or onto a corner, are dropped.
            if (tx < 0 || tx > 9 || ty < 0 || ty > 9 || isCorner ((int) tx, (int) ty))
                continue;

            // Unlit pads leave the black background alone: an offset grid pad moved onto the
            // border ring stays visible over the unlit border pad there, and the reverse.
            const auto argb = pixels[(size_t) (y * 10 + x)];

            if (argb == opaqueBlack)
                continue;

            const juce::Colour colour (argb);
            // Each channel is scaled by b and rounded; the three-channel Colour is opaque.
            const auto scale = [b] (juce::uint8 c) { return (juce::uint8) juce::roundToInt ((float) c * b); };
            data.setPixelColour ((int) tx, 9 - (int) ty,
                                 juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue())));
        }
    }

    return result;
}

juce::Image renderPadThumbnail (const LightThumbnail& thumbnail, int factor)
{
    // A factor of zero or less gives a null image.
    if (! thumbnail.hasPicture() || factor <= 0)
        return {};

    const auto pixels = readPixels (thumbnail.image);
    const auto masks = getPadMasks (factor);
    // The target starts fully transparent, so corners, mask gaps and shape edges stay clear.
    juce::Image result (juce::Image::ARGB, 10 * factor, 10 * factor, true);
    juce::Image::BitmapData data (result, juce::Image::BitmapData::readWrite);

    for (int r = 0; r < 10; ++r)
    {
        for (int c = 0; c < 10; ++c)
        {
            if (isCorner (c, r))
                continue;

            const auto argb = pixels[(size_t) (r * 10 + c)];
            // Unlit pads are drawn in the theme's unlit colour, so the pad layout shows even when
            // everything is off.
            const auto colour = argb == opaqueBlack ? Theme::fixed::lightThumbnailUnlit : juce::Colour (argb);
            const auto& mask = isGridPad (c, r) ? masks->grid : masks->border;
            juce::PixelARGB source (colour.getPixelARGB());

            // What filling the shape in the colour over a cleared image gives, pixel for pixel.
            for (int y = 0; y < factor; ++y)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (c * factor, r * factor + y));

                for (int x = 0; x < factor; ++x)
                {
                    const auto coverage = mask[(size_t) (y * factor + x)];

                    if (coverage == 0)
                        continue;

                    auto p = source;

                    // Full coverage copies the pixel unchanged; edge pixels with partial coverage
                    // scale the pixel by coverage / 255.
                    if (coverage < 255)
                        p.multiplyAlpha (coverage);

                    row[x] = p;
                }
            }
        }
    }

    return result;
}

int dominantColourFamily (const LightThumbnail& thumbnail)
{
    if (! thumbnail.hasPicture())
        return neutralColourFamily;

    const auto pixels = readPixels (thumbnail.image);
    std::array<int, 9> counts {};
    bool counted = false;

    for (auto argb : pixels)
    {
        float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
        juce::Colour (argb).getHSB (hue, saturation, brightness);

        // Dark pixels are skipped, which includes unlit pads and the black corners.
        if (brightness <= 0.08f)
            continue;

        counted = true;
        // Low saturation (grey or white) counts as neutral family 8; everything else goes to its
        // hue bucket.
        ++counts[(size_t) (saturation < 0.25f ? neutralColourFamily : hueBucket (hue))];
    }

    if (! counted)
        return neutralColourFamily;

    int best = 0;

    // Strict > keeps the lowest family on a tie; the neutral family 8 can win as well.
    for (int i = 1; i < 9; ++i)
        if (counts[(size_t) i] > counts[(size_t) best])
            best = i;

    return best;
}

//==============================================================================
LightThumbnailCache::Entry& LightThumbnailCache::get (Clip& clip)
{
    // Entries are keyed by clip address and created empty on first use.
    auto& entry = entries[&clip];
    auto& placement = clip.getLightPlacement();

    placement.refreshBake(); // rebakes only when stale or when the content changed

    // With no bake, or the same bake pointer as last time, the entry is returned as it stands.
    if (placement.bake == nullptr || placement.bake == entry.baked)
        return entry;

    entry.baked = placement.bake;
    entry.thumbnail = makeBakedThumbnail (*entry.baked);
    entry.colourFamily = dominantColourFamily (entry.thumbnail);
    entry.hasPicture = entry.thumbnail.hasPicture();

    // Pad images made from the old picture are dropped, so the owner renders them again at each
    // factor.
    for (auto& image : entry.padThumbnails)
        image = {};

    return entry;
}

//==============================================================================
const LightThumbnail& PlacementThumbnailCache::getThumbnail (LightClip& placement, const LightEffect& editedEffect)
{
    auto& entry = entries[&placement];

    // Built once: parameter or content changes after that only show once clear() is called.
    if (! entry.built)
    {
        entry.thumbnail = transformThumbnail (makeBaseThumbnail (placement, editedEffect, entry),
                                              placement.placement.parameters);
        entry.built = true;
    }

    return entry.thumbnail;
}

const juce::Image& PlacementThumbnailCache::get (LightClip& placement, const LightEffect& editedEffect, int factor)
{
    getThumbnail (placement, editedEffect);
    auto& entry = entries[&placement];

    // No picture or a factor below 1 gives the shared null image.
    if (! entry.thumbnail.hasPicture() || factor < 1)
        return sharedEmptyImage();

    // Only one enlarged image is kept, so alternating between two factors renders it again on each
    // change.
    if (factor != entry.padFactor || ! entry.padThumbnail.isValid())
    {
        entry.padThumbnail = renderPadThumbnail (entry.thumbnail, factor);
        entry.padFactor = factor;
    }

    return entry.padThumbnail;
}

LightThumbnail PlacementThumbnailCache::makeBaseThumbnail (LightClip& placement, const LightEffect& editedEffect,
                                                          Entry& entry)
{
    auto* content = placement.placement.content;

    if (auto* effect = dynamic_cast<LightEffect*> (content))
    {
        // Without bindings the effect's own bake is shown.
        if (placement.placement.parameters.bindings.isEmpty())
            return makeBakedThumbnail (effect->getBaked());

        // The placement's bindings recolour the effect with the edited effect's palette.
        if (! entry.baked)
        {
            const LightBindingScope scope { nullptr, &placement.placement.parameters, &editedEffect };
            LightRenderContext context;
            context.scope = &scope;
            entry.privateBake = bakeLightEffectFrames (*effect, context);
            entry.baked = true;
        }

        return makeBakedThumbnail (entry.privateBake);
    }

    if (auto* frame = dynamic_cast<LightFrame*> (content))
    {
        FrameLayer layer;
        // A frame is rendered against the edited effect into a layer and converted to an LED
        // frame.
        frame->renderInto (editedEffect, layer, LightRenderContext {});
        return makeFrameThumbnail (makeLedFrameFromLayer (layer));
    }

    // Any other content, or none, gives an empty picture.
    return {};
}

} // namespace corvane
