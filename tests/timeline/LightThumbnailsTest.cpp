/*
 * Tests the light thumbnails: 10 by 10 pictures of pad colours made from a single LED frame, from
 * a baked effect at half its length, or from the bake's preview frame. It also covers drawing them
 * as pads at integer scale factors, the dominant colour family, and the transforms that turn,
 * mirror, offset and dim a picture. The two caches that keep these per clip and per placement are
 * tested too. The helpers build pictures and frame layers from (x, y, colour) lists and read back
 * the lit pads. Drawings are compared exactly, or within a few levels where edges are
 * anti-aliased.
 */
#include "timeline/LightThumbnails.h"

#include "../actions/light/LightEffectTestHelpers.h"
#include "model/Clip.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// In a picture, opaque black is an unlit pad, and litPads skips it.
constexpr juce::uint32 black = 0xff000000u;

juce::uint32 pixel (const LightThumbnail& t, int x, int y) { return t.image.getPixelAt (x, y).getARGB(); }
juce::uint32 pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

// A drawn pad pixel: nearly opaque (rounded corners are smoothed) and of the pad's colour.
bool looksLike (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto c = image.getPixelAt (x, y);
    // Channels within 6 levels of the expected colour and alpha of at least 0xc0 count as a match,
    // which leaves room for smoothed edges.
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 6; };
    return c.getAlpha() >= 0xc0 && near (c.getRed(), expected.getRed()) && near (c.getGreen(), expected.getGreen())
        && near (c.getBlue(), expected.getBlue());
}

bool looksLike (const juce::Image& image, int x, int y, juce::uint32 expected)
{
    return looksLike (image, x, y, juce::Colour (expected));
}

// A picture with the given pads lit (picture coordinates, top row 0), everything else unlit.
LightThumbnail picture (std::initializer_list<std::tuple<int, int, juce::uint32>> lit)
{
    LedFrame frame;
    frame.valid = true;

    for (auto [x, y, colour] : lit)
        frame.colours[(size_t) (y * 10 + x)] = colour;

    return makeFrameThumbnail (frame);
}

// The lit pads of a picture as (x, y, colour), ordered by x, then y.
std::vector<std::tuple<int, int, juce::uint32>> litPads (const LightThumbnail& t)
{
    std::vector<std::tuple<int, int, juce::uint32>> pads;

    // With x in the outer loop and y in the inner one, the results come out in the same order as
    // sorted (x, y, colour) tuples, so they compare directly with sorted expectations.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (pixel (t, x, y) != black)
                pads.emplace_back (x, y, pixel (t, x, y));

    return pads;
}

FrameLayer layer (double start, double end, std::initializer_list<std::tuple<int, int, juce::uint32>> litCells)
{
    FrameLayer l;
    l.start = start;
    l.end = end;

    for (auto [column, row, colour] : litCells)
        l.cells[(size_t) (row * 10 + column)] = { true, juce::Colour (colour), false };

    return l;
}

TEST (LightThumbnails, FramePicturesKeepTheTopRowFirstAndMakeEveryPadOpaque)
{
    LedFrame frame;
    // A frame not marked valid gives no picture.
    EXPECT_FALSE (makeFrameThumbnail (frame).hasPicture());

    frame.valid = true;
    frame.colours[0 * 10 + 4] = 0xffff0000u; // top row
    frame.colours[9 * 10 + 4] = 0x4000ff00u; // bottom row, half transparent
    const auto t = makeFrameThumbnail (frame);

    ASSERT_TRUE (t.hasPicture());
    EXPECT_EQ (t.image.getWidth(), 10);
    EXPECT_EQ (t.image.getFormat(), juce::Image::RGB);
    EXPECT_EQ (pixel (t, 4, 0), 0xffff0000u);
    // The quarter-transparent green comes back fully opaque: the picture is RGB and keeps only the
    // colour channels.
    EXPECT_EQ (pixel (t, 4, 9), 0xff00ff00u);
    EXPECT_EQ (pixel (t, 5, 5), black); // unset
}

TEST (LightThumbnails, EffectPicturesShowTheFrameAtHalfTheLength)
{
    BakedLightEffect baked;
    baked.length = 2.0;
    baked.frames.push_back (layer (0.0, 1.0, { { 2, 7, 0xffff0000u } }));
    // Half of the 2.0 s length is 1.0, which falls in this second layer rather than the first, so
    // its blue and green pads show and the red does not.
    baked.frames.push_back (layer (1.0, 2.0, { { 2, 7, 0xff0000ffu }, { 0, 4, 0xff00ff00u } }));

    // Pad row 7 is picture row 2; the border pad stays on the border.
    EXPECT_EQ (litPads (makeEffectThumbnail (baked)),
               (std::vector<std::tuple<int, int, juce::uint32>> { { 0, 5, 0xff00ff00u }, { 2, 2, 0xff0000ffu } }));

    // A gap at half the length: all unlit.
    baked.frames.pop_back();
    // With only the 0 to 1 s layer left, nothing is shown at 1.0, yet a picture still exists, with
    // every pad unlit.
    const auto gap = makeEffectThumbnail (baked);
    ASSERT_TRUE (gap.hasPicture());
    EXPECT_TRUE (litPads (gap).empty());

    baked.frames.clear();
    EXPECT_TRUE (litPads (makeEffectThumbnail (baked)).empty());

    // Zero length gives no picture at all.
    baked.length = 0.0;
    EXPECT_FALSE (makeEffectThumbnail (baked).hasPicture());

    // A bake with a preview frame shows that frame instead.
    baked.length = 2.0;
    baked.thumbnail.valid = true;
    // Index 11 is x 1, y 1.
    baked.thumbnail.colours[11] = 0xffffff00u;
    EXPECT_EQ (litPads (makeBakedThumbnail (baked)), (std::vector<std::tuple<int, int, juce::uint32>> { { 1, 1, 0xffffff00u } }));
}

TEST (LightThumbnails, PadDrawingsHaveTheirCellSizeGapsAndUnlitColour)
{
    // One border pad at (0, 1), one grid pad at (1, 1), and (2, 1) set to pure black, which must
    // be drawn as unlit.
    const auto t = picture ({ { 1, 1, 0xffff0000u }, { 0, 1, 0xff00ff00u }, { 2, 1, black } });
    const auto unlit = Theme::fixed::lightThumbnailUnlit.getARGB();

    // Factor 0 and an empty picture both give an invalid image.
    EXPECT_FALSE (renderPadThumbnail (t, 0).isValid());
    EXPECT_FALSE (renderPadThumbnail (LightThumbnail {}, 3).isValid());

    // Factor 1: one pixel per pad.
    const auto one = renderPadThumbnail (t, 1);
    ASSERT_EQ (one.getWidth(), 10);
    EXPECT_EQ (one.getFormat(), juce::Image::ARGB);
    EXPECT_TRUE (looksLike (one, 1, 1, 0xffff0000u));
    EXPECT_TRUE (looksLike (one, 2, 1, unlit)); // lit pure black looks unlit
    EXPECT_TRUE (looksLike (one, 5, 5, unlit));
    // The four corners of the 10 by 10 grid hold no pad and stay fully transparent.
    EXPECT_EQ (pixel (one, 0, 0), 0u);          // corners hold no pad

    // Factor 2: 2 px cells touching.
    const auto two = renderPadThumbnail (t, 2);
    ASSERT_EQ (two.getWidth(), 20);
    for (auto [x, y] : { std::pair { 2, 2 }, { 3, 2 }, { 2, 3 }, { 3, 3 } })
        EXPECT_TRUE (looksLike (two, x, y, 0xffff0000u));
    EXPECT_TRUE (looksLike (two, 4, 2, unlit));

    // Factor 3: 2 px cells with a 1 px gap right and below.
    const auto three = renderPadThumbnail (t, 3);
    ASSERT_EQ (three.getWidth(), 30);
    for (auto [x, y] : { std::pair { 3, 3 }, { 4, 3 }, { 3, 4 }, { 4, 4 } })
        EXPECT_TRUE (looksLike (three, x, y, 0xffff0000u));
    EXPECT_EQ (pixel (three, 5, 3), 0u);
    EXPECT_EQ (pixel (three, 3, 5), 0u);

    // Every factor draws what filling each pad's shape at its cell would draw.
    for (int factor = 1; factor <= 7; ++factor)
    {
        SCOPED_TRACE (factor);
        const auto drawn = renderPadThumbnail (t, factor);
        juce::Image reference (juce::Image::ARGB, 10 * factor, 10 * factor, true);
        juce::Graphics g (reference);
        // The reference cell is factor px, with a 1 px gap once the factor is above 2. At factor 5
        // this gives 4 px pads, round border pads of 3.2 px and a corner radius of 0.56.
        const float size = (float) (factor > 2 ? factor - 1 : factor), d = 0.8f * size;

        for (int r = 0; r < 10; ++r)
        {
            for (int c = 0; c < 10; ++c)
            {
                // The corners are skipped, as the drawing leaves them empty.
                if ((c == 0 || c == 9) && (r == 0 || r == 9))
                    continue;

                const auto argb = pixel (t, c, r);
                g.setColour (argb == black ? Theme::fixed::lightThumbnailUnlit : juce::Colour (argb));
                const float x = (float) (c * factor), y = (float) (r * factor);

                // The inner 8 by 8 grid is drawn as rounded squares. The ring around it is drawn
                // as circles 80 per cent of the pad's size, centred in the cell.
                if (c >= 1 && c <= 8 && r >= 1 && r <= 8)
                    g.fillRoundedRectangle (x, y, size, size, 0.14f * size);
                else
                    g.fillEllipse (x + (size - d) * 0.5f, y + (size - d) * 0.5f, d, d);
            }
        }

        // Premultiplied, as both were drawn: faint edge pixels read back with coarse colours.
        const auto premultiplied = [] (juce::Colour c, int channel)
        {
            const int value = channel == 0 ? c.getRed() : channel == 1 ? c.getGreen() : c.getBlue();
            // Colours are compared after multiplying by alpha, because a faint edge pixel's
            // straight colour is coarse. At alpha 3, a change of one premultiplied level shows as
            // a jump of about 85.
            return value * c.getAlpha() / 255;
        };

        int differing = 0;

        for (int y = 0; y < drawn.getHeight(); ++y)
        {
            for (int x = 0; x < drawn.getWidth(); ++x)
            {
                const auto a = drawn.getPixelAt (x, y), b = reference.getPixelAt (x, y);
                // Alpha may differ by 1 level and each premultiplied channel by 2.
                bool same = std::abs (a.getAlpha() - b.getAlpha()) <= 1;

                for (int channel = 0; channel < 3; ++channel)
                    same = same && std::abs (premultiplied (a, channel) - premultiplied (b, channel)) <= 2;

                differing += same ? 0 : 1;
            }
        }

        EXPECT_EQ (differing, 0);
    }

    // Border pads are round: the middle of a large pad is lit, its corner is not.
    const auto big = renderPadThumbnail (t, 12);
    // At factor 12 the pads are 11 px. The middle of the border pad, at (5, 17), is fully green.
    // Its cell's corner at (0, 12) lies outside the circle and stays transparent.
    EXPECT_EQ (pixel (big, 0 * 12 + 5, 1 * 12 + 5), 0xff00ff00u);
    EXPECT_EQ (pixel (big, 0 * 12, 1 * 12), 0u);
    EXPECT_EQ (pixel (big, 1 * 12 + 5, 1 * 12 + 5), 0xffff0000u);
}

TEST (LightThumbnails, DominantColourFamilyCountsPadsByHue)
{
    struct Case
    {
        const char* name;
        LightThumbnail thumbnail;
        int family;
    };

    // In these cases 0 is red, 1 orange, 3 green, 5 blue and 8 none. A tie of red and green gives
    // red. Pads that are too dark count for nothing, and grey pads count for 8, where they can
    // outnumber a colour.
    const Case cases[] = {
        { "empty", LightThumbnail {}, 8 },
        { "nothing lit", picture ({}), 8 },
        { "white and grey", picture ({ { 1, 1, 0xffffffffu }, { 2, 1, 0xff808080u } }), 8 },
        { "too dark to count", picture ({ { 1, 1, 0xff140000u }, { 2, 1, 0xff001400u } }), 8 },
        { "as many red as green", picture ({ { 1, 1, 0xffff0000u }, { 2, 1, 0xff00ff00u } }), 0 },
        { "green", picture ({ { 1, 1, 0xffff0000u }, { 2, 1, 0xff00ff00u }, { 3, 1, 0xff00ff00u } }), 3 },
        { "blue", picture ({ { 1, 1, 0xff0000ffu } }), 5 },
        { "orange", picture ({ { 1, 1, 0xffff8000u } }), 1 },
        { "pink wraps round to red", picture ({ { 1, 1, 0xffff0010u } }), 0 },
        { "grey outnumbers colour", picture ({ { 1, 1, 0xff0000ffu }, { 2, 1, 0xffc0c0c0u }, { 3, 1, 0xffc0c0c0u } }), 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (dominantColourFamily (c.thumbnail), c.family);
    }
}

TEST (LightThumbnails, TransformsTurnMirrorMoveAndDimThePicture)
{
    using Pads = std::vector<std::tuple<int, int, juce::uint32>>;
    constexpr juce::uint32 red = 0xffff0000u, green = 0xff00ff00u;

    // A grid pad at the top left and a border pad on the left side, four pads down.
    const auto source = picture ({ { 1, 1, red }, { 0, 4, green } });

    struct Case
    {
        const char* name;
        void (*set) (LightParameters&);
        Pads expected;
    };

    // A quarter turn clockwise maps (x, y) to (9 - y, x), so (1, 1) goes to (8, 1). Mirroring
    // comes before turning: (1, 1) mirrors to (8, 1), then turns to (8, 8). Offsets count pad rows
    // upward, so offsetY 1 lifts (1, 1) onto the empty corner (0, 0), and offsetX -2 pushes it
    // past the ring.
    const Case cases[] = {
        { "quarter turn clockwise", [] (LightParameters& p) { p.rotationQuarters = 1; }, { { 5, 0, green }, { 8, 1, red } } },
        { "half turn", [] (LightParameters& p) { p.rotationQuarters = 2; }, { { 8, 8, red }, { 9, 5, green } } },
        { "mirrored left to right", [] (LightParameters& p) { p.mirrorX = true; }, { { 8, 1, red }, { 9, 4, green } } },
        { "mirrored top to bottom", [] (LightParameters& p) { p.mirrorY = true; }, { { 0, 5, green }, { 1, 8, red } } },
        { "mirror, then turn", [] (LightParameters& p) { p.mirrorX = true; p.rotationQuarters = 1; }, { { 5, 9, green }, { 8, 8, red } } },
        { "offset onto a corner", [] (LightParameters& p) { p.offsetX = -1; p.offsetY = 1; }, { { 0, 4, green } } },
        { "offset past the ring", [] (LightParameters& p) { p.offsetX = -2; }, { { 0, 4, green } } },
        { "half brightness", [] (LightParameters& p) { p.brightness = 0.5f; }, { { 0, 4, 0xff008000u }, { 1, 1, 0xff800000u } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LightParameters p;
        c.set (p);
        auto expected = c.expected;
        // The expectation is sorted to match the x-then-y order of litPads.
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (litPads (transformThumbnail (source, p)), expected);
    }

    // Offsets move grid pads onto the ring, where they stay visible.
    LightParameters right;
    right.offsetX = 1;
    EXPECT_EQ (litPads (transformThumbnail (picture ({ { 8, 3, red } }), right)), (Pads { { 9, 3, red } }));

    // Nothing to do: the same picture object.
    const auto unchanged = transformThumbnail (source, LightParameters {});
    // Default parameters return the source image itself: Image equality compares the shared pixel
    // data, not the pixel values.
    EXPECT_TRUE (unchanged.image == source.image);

    // Exact halves of every channel.
    LightParameters dim;
    dim.brightness = 0.5f;
    // 0xc8, 0x64 and 0x32 halve exactly to 0x64, 0x32 and 0x19.
    EXPECT_EQ (litPads (transformThumbnail (picture ({ { 3, 3, 0xffc86432u } }), dim)), (Pads { { 3, 3, 0xff643219u } }));
}

//==============================================================================
struct ThumbnailFixture : public test::LightEffectFixture
{
    ThumbnailFixture()
    {
        project.tracks.addTrack();
        effect = addEffect ("Lit");
        red = effect->palette[0].slotId;
        frame = addFrame (*effect, "F", { LightPixel { 3, 8, red, false } }); // picture (3, 1)
        effect->tracks.getTrack (0)->createClip (frame, 0.0, 2.0);
        settle();
    }

    LightEffect* effect = nullptr;
    LightFrame* frame = nullptr;
    juce::Uuid red;
};

TEST (LightThumbnails, TheClipCacheFollowsItsClipsBakeByIdentity)
{
    ThumbnailFixture f;
    auto* clip = f.project.tracks.getTrack (0)->addClip (test::addPooledSound (f.project, 0.0, 2.0), 0.0);
    LightThumbnailCache cache;

    // No light: no bake, nothing to show.
    auto& fresh = cache.get (*clip);
    EXPECT_FALSE (fresh.hasPicture);
    EXPECT_EQ (fresh.colourFamily, 8);

    clip->setLightContent (f.effect);
    auto& entry = cache.get (*clip);
    // get returns the same entry for the same clip, so a reference taken earlier sees the later
    // update.
    EXPECT_EQ (&entry, &fresh);
    ASSERT_TRUE (entry.hasPicture);
    EXPECT_EQ (entry.colourFamily, 0);
    EXPECT_EQ (pixel (entry.thumbnail, 3, 1), 0xffff0000u);
    const auto image = entry.thumbnail.image;

    // A hit keeps the picture and the pad drawings the owner made.
    entry.padThumbnails[2] = renderPadThumbnail (entry.thumbnail, 2);
    cache.get (*clip);
    EXPECT_TRUE (entry.thumbnail.image == image);
    EXPECT_TRUE (entry.padThumbnails[2].isValid());

    // A changed effect is baked again: a new picture, the drawings dropped.
    f.frame->setPixel (4, 8, f.red, false);
    f.effect->palette.getReference (0).effect.sourceColour = juce::Colour (0xff0000ffu);
    // After markChanged the next get builds a new picture and drops the stored drawings, and the
    // family becomes blue (5).
    f.effect->markChanged();
    cache.get (*clip);
    EXPECT_FALSE (entry.thumbnail.image == image);
    EXPECT_FALSE (entry.padThumbnails[2].isValid());
    EXPECT_EQ (pixel (entry.thumbnail, 4, 1), 0xff0000ffu);
    EXPECT_EQ (entry.colourFamily, 5);
    // Still one entry: the clip's entry is updated in place, not added again.
    EXPECT_EQ (cache.size(), 1u);
}

TEST (LightThumbnails, TheComposerCacheDrawsPlacementsWithTheirParametersOncePerFactor)
{
    ThumbnailFixture f;
    auto* edited = f.addEffect ("Edited");
    auto* track = edited->tracks.getTrack (0);
    const auto editedRed = edited->palette[0].slotId;
    auto* ownFrame = f.addFrame (*edited, "Own", { LightPixel { 1, 8, editedRed, false } });

    auto* framePlacement = track->createClip (ownFrame, 0.0, 1.0);
    LightParameters turned;
    turned.rotationQuarters = 1;
    framePlacement->setParameters (turned);
    auto* effectPlacement = track->createClip (f.effect, 1.0, 2.0);
    auto* empty = track->createClip (nullptr, 3.0, 1.0);
    f.settle();

    PlacementThumbnailCache cache;
    // A placement without content, or factor 0, gives an invalid drawing.
    EXPECT_FALSE (cache.get (*empty, *edited, 3).isValid());
    EXPECT_FALSE (cache.get (*effectPlacement, *edited, 0).isValid());

    // The frame's top-left pad turned a quarter clockwise: top right.
    const auto& atThree = cache.get (*framePlacement, *edited, 3);
    ASSERT_EQ (atThree.getWidth(), 30);
    // Pad (1, 1) turned clockwise lands at (8, 1), whose cell starts at (24, 3) at factor 3.
    EXPECT_TRUE (looksLike (atThree, 8 * 3, 1 * 3, 0xffff0000u));
    EXPECT_TRUE (looksLike (atThree, 1 * 3, 1 * 3, Theme::fixed::lightThumbnailUnlit));

    // Same factor: the same drawing. Another factor: drawn again.
    const auto first = atThree;
    EXPECT_TRUE (cache.get (*framePlacement, *edited, 3) == first);
    EXPECT_EQ (cache.get (*framePlacement, *edited, 4).getWidth(), 40);
    // Once a factor 4 drawing has been made, factor 3 no longer returns the earlier image.
    EXPECT_FALSE (cache.get (*framePlacement, *edited, 3) == first);

    // Built once: later parameter changes show only after the cache is cleared.
    LightParameters mirrored;
    mirrored.mirrorY = true;
    framePlacement->setParameters (mirrored);
    // Factor 1 was never drawn before, yet it shows the quarter turn: the cache still uses the
    // parameters from when it first built this placement.
    EXPECT_TRUE (looksLike (cache.get (*framePlacement, *edited, 1), 8, 1, 0xffff0000u));
    cache.clear();
    // After clear the mirror shows: (1, 1) flipped top to bottom is (1, 8).
    EXPECT_TRUE (looksLike (cache.get (*framePlacement, *edited, 1), 1, 8, 0xffff0000u));
    EXPECT_TRUE (looksLike (cache.get (*framePlacement, *edited, 1), 8, 1, Theme::fixed::lightThumbnailUnlit));

    // The nested effect placement shows its frame's pad at (3, 1) in that effect's red.
    EXPECT_TRUE (looksLike (cache.get (*effectPlacement, *edited, 1), 3, 1, 0xffff0000u));
}

TEST (LightThumbnails, APlacementWithBindingsIsDrawnInTheColoursItIsBoundTo)
{
    ThumbnailFixture f;
    auto* edited = f.addEffect ("Edited");
    edited->palette.getReference (0).effect.sourceColour = juce::Colour (0xff00ff00u);
    const auto green = edited->palette[0].slotId;

    auto* placement = edited->tracks.getTrack (0)->createClip (f.effect, 0.0, 2.0);
    LightParameters bound;
    LightBinding binding;
    binding.childSlot = f.red;
    binding.parentSlot = green;
    // The binding maps the child effect's red slot to the parent's green slot.
    bound.bindings.add (binding);
    placement->setParameters (bound);
    f.settle();

    PlacementThumbnailCache cache;
    // The placement draws pad (3, 1) in the parent's green instead of the child's red.
    EXPECT_TRUE (looksLike (cache.get (*placement, *edited, 1), 3, 1, 0xff00ff00u));

    // The effect's own picture is unchanged.
    EXPECT_EQ (pixel (makeBakedThumbnail (f.effect->getBaked()), 3, 1), 0xffff0000u);
}

} // namespace
} // namespace corvane
