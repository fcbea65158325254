/*
 * Tests how light effects are baked into timed frame layers. It covers how placements stretch,
 * trim, repeat, reverse and transform an effect, and how nested effects, tracks, bindings and
 * brightness combine. It also covers how layers are compared and turned into LED frames and
 * thumbnails. EffectBuilder makes an effect with one track and one palette slot, adds frames, and
 * places clips on tracks, calling markChanged after each one. bakeWith feeds an effect to a
 * LightPlacement with a length, parameters and tail and returns the resulting bake, which is read
 * through cellAt as a 10 by 10 grid.
 */
#include "model/LightBaking.h"

#include "model/ColourMaths.h"
#include "model/LightEffect.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <cmath>

namespace corvane
{
namespace
{
    // Opaque ARGB colours used both as slot colours and as expected results.
    constexpr std::uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, yellow = 0xFFFFFF00u;

    // Turns an ARGB value into hex text so that mismatches print as readable colours rather than
    // signed integers.
    std::string hex (std::uint32_t argb) { return juce::String::toHexString ((int) argb).toStdString(); }

    /** An effect with one track, one static slot and helpers to place frames. */
    struct EffectBuilder
    {
        // Every builder starts with one track and one palette slot of the given colour. That slot
        // is kept in slot for frames added without an explicit slot.
        explicit EffectBuilder (std::uint32_t colour = red)
            : effect (std::make_unique<LightEffect> ("fx"))
        {
            effect->tracks.addNewTrack();
            slot = addSlot (colour);
        }

        juce::Uuid addSlot (std::uint32_t colour)
        {
            const auto id = effect->addPaletteSlot();
            setSlot (id, ColourEffect (juce::Colour (colour), false));
            return id;
        }

        void setSlot (const juce::Uuid& id, const ColourEffect& colourEffect)
        {
            effect->setPaletteSlot (id, juce::Uuid::null(), colourEffect);
        }

        // Each pixel uses slotId, or the builder's own slot when slotId is null. Pixels on border
        // cells get the border flag from isBorderCell, which later keeps them out of offsets.
        LightFrame* addFrame (std::initializer_list<std::pair<int, int>> gridPixels, juce::Uuid slotId = juce::Uuid::null())
        {
            auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
            for (auto [x, y] : gridPixels)
                frame->setPixel (x, y, slotId.isNull() ? slot : slotId, isBorderCell (x, y));
            return frame;
        }

        // Tracks are added until the index exists, so a clip can go on track 1 of a one-track
        // effect. markChanged afterwards lets the next bake see the new clip.
        LightClip* place (LightClipContent* content, double start, double length, int track = 0)
        {
            while (effect->tracks.getNumTracks() <= track)
                effect->tracks.addNewTrack();

            auto* clip = effect->tracks.getTrack (track)->createClip (content, start, length);
            effect->markChanged();
            return clip;
        }

        std::unique_ptr<LightEffect> effect;
        juce::Uuid slot;
    };

    // Content, parameters, length and tail are all set before refreshBake, so the bake reflects
    // all four. The returned reference comes from the placement, so each test keeps the placement
    // alive while reading it.
    const BakedLightEffect& bakeWith (LightPlacement& placement, LightEffect& effect, double length,
                                      const LightParameters& parameters = {}, double tail = 0.0)
    {
        placement.setContent (&effect);
        placement.setParameters (parameters);
        placement.length = length;
        placement.tail = tail;
        placement.refreshBake();
        return placement.getBakedEffect();
    }

    // Layer cells form a 10 by 10 grid indexed y * 10 + x, with the side and corner buttons
    // included.
    const LayerCell& cellAt (const FrameLayer& layer, int x, int y) { return layer.cells[(size_t) (y * 10 + x)]; }

    // Counts lit cells, which shows that a transform moved a pixel rather than copied it.
    int litCount (const FrameLayer& layer)
    {
        int n = 0;
        for (const auto& c : layer.cells)
            n += c.lit ? 1 : 0;
        return n;
    }

    //==============================================================================
    TEST (LightBaking, StaticFrameStretchedOverALongerPlacementIsOnePicture)
    {
        EffectBuilder b;
        b.place (b.addFrame ({ { 3, 3 } }), 0.0, 1.0);
        // The single 1 s clip sets the effect's duration.
        ASSERT_DOUBLE_EQ (b.effect->duration, 1.0);

        LightPlacement placement;
        // The 1 s effect is baked into a 2 s placement.
        const auto& bake = bakeWith (placement, *b.effect, 2.0);

        // A static picture has no change inside it, so the whole 2 s is one frame.
        ASSERT_EQ (bake.frames.size(), 1u);
        EXPECT_DOUBLE_EQ (bake.frames[0].start, 0.0);
        EXPECT_DOUBLE_EQ (bake.frames[0].end, 2.0);
        EXPECT_DOUBLE_EQ (bake.length, 2.0);
        EXPECT_TRUE (cellAt (bake.frames[0], 3, 3).lit);
        EXPECT_EQ (hex (cellAt (bake.frames[0], 3, 3).colour.getARGB()), hex (red));
        EXPECT_EQ (litCount (bake.frames[0]), 1);
    }

    TEST (LightBaking, RepeatsReverseAndTrimsCutTheRightSpans)
    {
        // A 1 s effect lit only from 0 to 0.5 s (a 1 s pinned end keeps the duration).
        EffectBuilder b;
        b.place (b.addFrame ({ { 4, 4 } }), 0.0, 0.5);
        b.effect->setPinnedEnd (1.0);
        b.effect->markChanged();
        ASSERT_DOUBLE_EQ (b.effect->duration, 1.0);

        struct Span { double start, end; bool lit; };
        struct Case { const char* name; double trimStart, trimEnd; int repeats; bool reverse; std::vector<Span> spans; };

        // Each pass or trimmed span is stretched over the 2 s placement. With repeat 2 each pass
        // lasts 1 s, so the lit half covers 0 to 0.5 and 1 to 1.5, and reversing plays the dark
        // half first. Trimming to 0.25..0.75 keeps 0.25 s lit and 0.25 s dark, each stretched to 1
        // s. Trimming to 0..0.5 leaves only lit time, so four repeats merge into one frame.
        const Case cases[] = {
            { "repeat 2", 0.0, 1.0, 2, false, { { 0, 0.5, true }, { 0.5, 1, false }, { 1, 1.5, true }, { 1.5, 2, false } } },
            { "repeat 2 reversed", 0.0, 1.0, 2, true, { { 0, 0.5, false }, { 0.5, 1, true }, { 1, 1.5, false }, { 1.5, 2, true } } },
            { "reversed once", 0.0, 1.0, 1, true, { { 0, 1, false }, { 1, 2, true } } },
            { "trimmed middle", 0.25, 0.75, 1, false, { { 0, 1, true }, { 1, 2, false } } },
            { "trimmed middle reversed", 0.25, 0.75, 1, true, { { 0, 1, false }, { 1, 2, true } } },
            { "trimmed, repeated 4", 0.0, 0.5, 4, false, { { 0, 2, true } } },
            { "trimmed to dark part", 0.5, 1.0, 3, true, { { 0, 2, false } } },
        };

        for (const auto& c : cases)
        {
            LightParameters p;
            p.trimStart = c.trimStart;
            p.trimEnd = c.trimEnd;
            p.repeatTimes = c.repeats;
            p.reverse = c.reverse;

            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 2.0, p);

            // Neighbouring frames with the same picture are merged, so the counts must match the
            // listed spans exactly.
            ASSERT_EQ (bake.frames.size(), c.spans.size()) << c.name;

            for (size_t i = 0; i < c.spans.size(); ++i)
            {
                EXPECT_NEAR (bake.frames[i].start, c.spans[i].start, 1e-9) << c.name << " frame " << i;
                EXPECT_NEAR (bake.frames[i].end, c.spans[i].end, 1e-9) << c.name << " frame " << i;
                EXPECT_EQ (cellAt (bake.frames[i], 4, 4).lit, c.spans[i].lit) << c.name << " frame " << i;
            }
        }
    }

    TEST (LightBaking, NeighbouringClipsThatLookAlikeMergeAndChangeTimesNest)
    {
        EffectBuilder b;
        auto* frameA = b.addFrame ({ { 2, 2 } });
        auto* frameB = b.addFrame ({ { 2, 2 } });
        b.place (frameA, 0.0, 0.3);
        b.place (frameB, 0.3, 0.3); // same picture: merged with the one before
        b.place (b.addFrame ({ { 5, 5 } }), 0.6, 0.4);

        LightPlacement placement;
        const auto& bake = bakeWith (placement, *b.effect, 1.0);
        // frameA and frameB merge into one frame from 0 to 0.6, which leaves the (5, 5) frame
        // second.
        ASSERT_EQ (bake.frames.size(), 2u);
        EXPECT_NEAR (bake.frames[0].end, 0.6, 1e-9);
        EXPECT_TRUE (cellAt (bake.frames[1], 5, 5).lit);

        // Nested: the inner effect's change at 0.6 of 1 s, placed at 1..2 s of the outer effect with
        // repeat 2, shows at 1.3 and 1.8 s.
        EffectBuilder outer;
        auto* clip = outer.place (b.effect.get(), 1.0, 1.0);
        LightParameters twice;
        twice.repeatTimes = 2;
        clip->setParameters (twice);
        outer.effect->markChanged();

        std::set<double> times;
        const LightBindingScope scope;
        // Collects the outer effect's change times into the set, using a default binding scope.
        collectChangeTimes (*outer.effect, 0.0, 1.0, times, &scope, 10.0);

        // The inner effect changes at 0, 0.3, 0.6 and 1 of its 1 s. With repeat 2 each pass lasts
        // 0.5 s from 1 s, so 0.3 maps to 1 + 0.3 * 0.5 = 1.15 and, in the second pass, to 1.65.
        // The 0.3 change is listed even though the bake merges across it.
        for (double expected : { 1.0, 1.15, 1.3, 1.5, 1.65, 1.8, 2.0 })
            EXPECT_TRUE (std::any_of (times.begin(), times.end(), [&] (double t) { return std::abs (t - expected) < 1e-9; }))
                << expected;

        // No change time falls outside the clip's span of 1 to 2 s.
        for (double t : times)
            EXPECT_TRUE (t >= 1.0 - 1e-9 && t <= 2.0 + 1e-9) << t;
    }

    TEST (LightBaking, TracksBlendWithTrackZeroOnTop)
    {
        EffectBuilder b;
        // Track 1 puts blue on (3, 3) under track 0's red; (4, 4) is red only.
        const auto blueSlot = b.addSlot (blue);
        b.place (b.addFrame ({ { 3, 3 }, { 4, 4 } }), 0.0, 1.0, 0);
        b.place (b.addFrame ({ { 3, 3 } }, blueSlot), 0.0, 1.0, 1);

        struct Case { int mode; std::uint32_t expected; };
        // At (3, 3), red on track 0 meets blue on track 1. Overlay keeps the top red, and add sums
        // them to 0xFFFF00FF. Multiply gives black because red and blue share no channel.
        for (auto c : { Case { LightTrack::overlay, red }, Case { LightTrack::colorAdd, 0xFFFF00FFu },
                        Case { LightTrack::colorMultiply, 0xFF000000u } })
        {
            b.effect->tracks.getTrack (0)->blendMode = c.mode;
            b.effect->markChanged();
            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 1.0);
            ASSERT_EQ (bake.frames.size(), 1u);
            EXPECT_EQ (hex (cellAt (bake.frames[0], 3, 3).colour.getARGB()), hex (c.expected)) << c.mode;
        }

        // An overtake track clears what lies below only where it has a clip.
        b.effect->tracks.getTrack (0)->blendMode = LightTrack::overtake;
        // A second blue clip on track 1 at 1..2 s; track 0 has a clip only in 0..1 s.
        b.place (b.addFrame ({ { 7, 7 } }, blueSlot), 1.0, 1.0, 1);
        LightPlacement placement;
        const auto& bake = bakeWith (placement, *b.effect, 2.0);
        ASSERT_EQ (bake.frames.size(), 2u);
        // During 0..1 s, track 0 overtakes (3, 3), so track 1's blue does not show there.
        EXPECT_FALSE (cellAt (bake.frames[0], 3, 3).colour == juce::Colour (blue));
        EXPECT_TRUE (cellAt (bake.frames[1], 7, 7).lit);
    }

    //==============================================================================
    TEST (LightBaking, RotationMirrorAndOffsetsMovePixels)
    {
        struct Case { const char* name; int rotation; bool mirrorX, mirrorY; int offsetX, offsetY; int x, y, toX, toY; };
        // A quarter turn maps (x, y) to (y, 9 - x), so (3, 8) goes to (8, 6), and -1 acts as three
        // quarters. Mirrors flip to 9 - x or 9 - y before turning: (3, 8) mirrors to (6, 8), then
        // turns to (8, 3). Offsets apply after turning: (3, 7) turns to (7, 6), then moves by (-2,
        // 1) to (5, 7). A border pixel such as (0, 5) turns to (5, 9) but ignores the offset.
        const Case cases[] = {
            { "quarter turn of top-left",  1, false, false, 0, 0, 1, 8, 8, 8 },
            { "quarter turn of top-right", 1, false, false, 0, 0, 8, 8, 8, 1 },
            { "half turn",                 2, false, false, 0, 0, 1, 8, 8, 1 },
            { "three quarters",            3, false, false, 0, 0, 1, 8, 1, 1 },
            { "unnormalised -1 is 3",     -1, false, false, 0, 0, 1, 8, 1, 1 },
            { "asymmetric pixel",          1, false, false, 0, 0, 3, 8, 8, 6 },
            { "mirror x",                  0, true,  false, 0, 0, 1, 8, 8, 8 },
            { "mirror y",                  0, false, true,  0, 0, 1, 8, 1, 1 },
            { "mirror before rotation",    1, true,  false, 0, 0, 3, 8, 8, 3 },
            { "offset after rotation",     1, false, false, -2, 1, 3, 7, 5, 7 },
            { "border pixel not offset",   1, false, false, 3, 3, 0, 5, 5, 9 },
        };

        for (const auto& c : cases)
        {
            EffectBuilder b;
            b.place (b.addFrame ({ { c.x, c.y } }), 0.0, 1.0);

            LightParameters p;
            p.rotationQuarters = c.rotation;
            p.mirrorX = c.mirrorX;
            p.mirrorY = c.mirrorY;
            p.offsetX = c.offsetX;
            p.offsetY = c.offsetY;

            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 1.0, p);
            ASSERT_EQ (bake.frames.size(), 1u) << c.name;
            EXPECT_TRUE (cellAt (bake.frames[0], c.toX, c.toY).lit) << c.name;
            // Exactly one lit cell shows that the pixel moved and was not duplicated.
            EXPECT_EQ (litCount (bake.frames[0]), 1) << c.name;
        }
    }

    TEST (LightBaking, NestedTransformsApplyTheClipsFirstThenTheParents)
    {
        EffectBuilder inner;
        inner.place (inner.addFrame ({ { 3, 8 } }), 0.0, 1.0);

        EffectBuilder outer;
        auto* clip = outer.place (inner.effect.get(), 0.0, 1.0);
        LightParameters mirrored;
        mirrored.mirrorX = true;
        mirrored.offsetX = 1; // (3, 8) mirrored is (6, 8), moved to (7, 8)
        clip->setParameters (mirrored);
        outer.effect->markChanged();

        LightParameters turned;
        turned.rotationQuarters = 1; // then (7, 8) turns to (8, 2)

        LightPlacement placement;
        const auto& bake = bakeWith (placement, *outer.effect, 1.0, turned);
        ASSERT_EQ (bake.frames.size(), 1u);
        // The clip's own mirror and offset run first, and the placement's turn runs afterwards.
        EXPECT_TRUE (cellAt (bake.frames[0], 8, 2).lit);
        EXPECT_EQ (litCount (bake.frames[0]), 1);
    }

    TEST (LightBaking, SideButtonsAndTheRelativeCanvas)
    {
        struct Case { bool linked, relative; bool onSide; bool inCanvas; };
        // Each case gives the effect's linked and relative flags, then whether the side cell and
        // the canvas cell should be lit.
        for (auto c : { Case { false, false, false, false }, Case { true, false, true, false },
                        Case { false, true, false, true }, Case { true, true, true, true } })
        {
            EffectBuilder b;
            b.effect->sideButtonsLinked = c.linked;
            b.effect->relativeToPress = c.relative;
            b.effect->setPressOrigin (5, 5);
            // (8, 4) moved one step right lands on (9, 4), in the side column.
            b.place (b.addFrame ({ { 8, 4 } }), 0.0, 1.0);

            LightParameters p;
            p.offsetX = 1;
            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 1.0, p);
            ASSERT_EQ (bake.frames.size(), 1u);
            const auto& frame = bake.frames[0];
            SCOPED_TRACE (testing::Message() << "linked " << c.linked << ", relative " << c.relative);

            // The side column takes the pixel only when side buttons are linked.
            EXPECT_EQ (cellAt (frame, 9, 4).lit, c.onSide);
            // Relative effects carry a 24 by 24 canvas of 576 cells covering coordinates -7 to 16,
            // indexed (y + 7) * 24 + x + 7; other effects carry none.
            EXPECT_EQ (frame.outside.size(), c.relative ? 576u : 0u);

            if (c.relative)
            {
                // The canvas holds the moved pixel at (9, 4) whether or not the side button shows
                // it.
                EXPECT_EQ (frame.outside[(4 + 7) * 24 + 9 + 7].lit, c.inCanvas);
            }
        }

        // Far off the layout: only the canvas keeps it; nothing is written out of range.
        EffectBuilder b;
        b.effect->relativeToPress = true;
        b.place (b.addFrame ({ { 8, 8 } }), 0.0, 1.0);
        LightParameters far;
        far.offsetX = 8;
        far.offsetY = -15;
        LightPlacement placement;
        // (8, 8) moved by (8, -15) lands at (16, -7), which is off the grid but in the canvas's
        // first row.
        const auto& bake = bakeWith (placement, *b.effect, 1.0, far);
        ASSERT_EQ (bake.frames.size(), 1u);
        EXPECT_EQ (litCount (bake.frames[0]), 0);
        EXPECT_TRUE (bake.frames[0].outside[(-7 + 7) * 24 + 16 + 7].lit);

        // The canvas is carried down through nested effects that are not relative themselves.
        EffectBuilder inner;
        inner.place (inner.addFrame ({ { 8, 8 } }), 0.0, 1.0);
        EffectBuilder outer;
        outer.effect->relativeToPress = true;
        // This time the far offset sits on the clip, and the inner effect is not relative itself.
        outer.place (inner.effect.get(), 0.0, 1.0)->setParameters (far);
        outer.effect->markChanged();
        LightPlacement nestedPlacement;
        const auto& nested = bakeWith (nestedPlacement, *outer.effect, 1.0);
        ASSERT_EQ (nested.frames.size(), 1u);
        EXPECT_EQ (litCount (nested.frames[0]), 0);
        EXPECT_TRUE (nested.frames[0].outside[(-7 + 7) * 24 + 16 + 7].lit);
    }

    TEST (LightBaking, RelativeEffectsTurnAboutThePressOrigin)
    {
        for (bool relative : { false, true })
        {
            EffectBuilder b;
            b.effect->relativeToPress = relative;
            // The press origin is the pixel itself, so turning about it must leave the pixel in
            // place.
            b.effect->setPressOrigin (2, 3);
            b.place (b.addFrame ({ { 2, 3 } }), 0.0, 1.0);

            LightParameters p;
            p.rotationQuarters = 1;
            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 1.0, p);
            ASSERT_EQ (bake.frames.size(), 1u);

            // About the centre (2, 3) goes to (3, 7); about the press origin it stays put.
            if (relative)
                EXPECT_TRUE (cellAt (bake.frames[0], 2, 3).lit);
            else
                EXPECT_TRUE (cellAt (bake.frames[0], 3, 7).lit);
        }
    }

    //==============================================================================
    TEST (LightBaking, BindingsRecolourThroughEveryLevel)
    {
        EffectBuilder inner (red);
        inner.place (inner.addFrame ({ { 4, 4 } }), 0.0, 1.0);

        EffectBuilder outer (green);
        const auto outerYellow = outer.addSlot (yellow);

        struct Case { const char* name; juce::Uuid parentSlot; bool custom; std::uint32_t expected; };
        // Parent-slot bindings take the outer palette's colour. A freshly made Uuid names no outer
        // slot, so the inner frame keeps red. A null parent slot uses the binding's own colour,
        // blue.
        const Case cases[] = {
            { "no binding", {}, false, red },
            { "bound to a parent slot", outer.slot, false, green },
            { "bound to another parent slot", outerYellow, false, yellow },
            { "bound to a slot the parent lacks", juce::Uuid(), false, red },
            { "custom colour", {}, true, blue },
        };

        auto* clip = outer.place (inner.effect.get(), 0.0, 1.0);

        for (const auto& c : cases)
        {
            LightParameters p;

            // The no-binding case leaves the parameters at their defaults.
            if (std::string (c.name) != "no binding")
            {
                LightBinding binding;
                binding.childSlot = inner.slot;
                // The custom case gets a null parent slot, so bindingColour is used.
                binding.parentSlot = c.custom ? juce::Uuid::null() : c.parentSlot;
                binding.bindingColour = ColourEffect (juce::Colour (blue), false);
                p.setBinding (binding);
            }

            // The same clip is reused, so each case overwrites its parameters and calls
            // markChanged before baking.
            clip->setParameters (p);
            outer.effect->markChanged();

            LightPlacement placement;
            const auto& bake = bakeWith (placement, *outer.effect, 1.0);
            ASSERT_EQ (bake.frames.size(), 1u) << c.name;
            EXPECT_EQ (hex (cellAt (bake.frames[0], 4, 4).colour.getARGB()), hex (c.expected)) << c.name;
        }

        // Bindings chain: the root placement binds the outer green slot to a custom colour, which then
        // reaches the inner frame through the clip's binding.
        LightParameters toGreen;
        LightBinding viaParent;
        viaParent.childSlot = inner.slot;
        viaParent.parentSlot = outer.slot;
        toGreen.setBinding (viaParent);
        clip->setParameters (toGreen);
        outer.effect->markChanged();

        LightParameters rootParameters;
        LightBinding custom;
        custom.childSlot = outer.slot;
        custom.bindingColour = ColourEffect (juce::Colour (0xFF123456u), false);
        rootParameters.setBinding (custom);

        LightPlacement placement;
        // The root parameters bind the outer slot to the custom colour, and the clip's binding
        // passes it on to the inner slot.
        const auto& bake = bakeWith (placement, *outer.effect, 1.0, rootParameters);
        ASSERT_EQ (bake.frames.size(), 1u);
        EXPECT_EQ (hex (cellAt (bake.frames[0], 4, 4).colour.getARGB()), hex (0xFF123456u));

        // A parent-slot binding on the root placement has no owner to look in: own colour.
        LightParameters rootToParent;
        // viaParent is reused, now binding the outer slot to a parent slot on the root placement.
        viaParent.childSlot = outer.slot;
        viaParent.parentSlot = juce::Uuid();
        rootToParent.setBinding (viaParent);
        LightPlacement placement2;
        const auto& bake2 = bakeWith (placement2, *outer.effect, 1.0, rootToParent);
        EXPECT_EQ (hex (cellAt (bake2.frames[0], 4, 4).colour.getARGB()), hex (green));
    }

    TEST (LightBaking, BrightnessMultipliesDownTheTree)
    {
        EffectBuilder inner (0xFFC86430u);
        inner.place (inner.addFrame ({ { 4, 4 } }), 0.0, 1.0);

        EffectBuilder outer;
        auto* clip = outer.place (inner.effect.get(), 0.0, 1.0);
        LightParameters half;
        half.brightness = 0.5f;
        clip->setParameters (half);
        outer.effect->markChanged();

        LightPlacement placement;
        // Both the clip and the root placement halve brightness, so the colour ends at a quarter.
        const auto& bake = bakeWith (placement, *outer.effect, 1.0, half);
        ASSERT_EQ (bake.frames.size(), 1u);
        // 200, 100, 48 at a quarter.
        EXPECT_EQ (hex (cellAt (bake.frames[0], 4, 4).colour.getARGB()), hex (0xFF32190Cu));
        // A dimmed cell still counts as lit.
        EXPECT_TRUE (cellAt (bake.frames[0], 4, 4).lit);
    }

    //==============================================================================
    TEST (LightBaking, TailHoldsTheLastPictureAndKeepsRainbowsTurning)
    {
        struct Case { const char* name; int source; bool expectMovingTail; };

        // A gradient runs once across the length, while a rainbow keeps turning through the tail.
        for (auto c : { Case { "gradient", ColourEffect::gradient, false }, Case { "rainbow", ColourEffect::rainbow, true } })
        {
            EffectBuilder b;
            ColourEffect ce (juce::Colour (red), false);
            ce.source = c.source;
            // Red-to-blue stops give the colour something to animate across the 1 s length.
            ce.stops.add ({ 0.0, juce::Colour (red) });
            ce.stops.add ({ 1.0, juce::Colour (blue) });
            b.setSlot (b.slot, ce);
            b.place (b.addFrame ({ { 4, 4 } }), 0.0, 1.0);

            LightPlacement placement;
            // The placement is baked for 1 s with a 0.3 s tail.
            const auto& bake = bakeWith (placement, *b.effect, 1.0, {}, 0.3);

            // The tail adds to the bake's length: 1 + 0.3.
            EXPECT_NEAR (bake.length, 1.3, 1e-9) << c.name;
            ASSERT_GT (bake.frames.size(), 10u) << c.name << ": the colour animates within the length";
            EXPECT_NEAR (bake.frames.back().end, 1.3, 1e-9) << c.name;

            int tailFrames = 0;
            // Counts frames that start at or after the 1 s end, which are the tail frames.
            for (const auto& f : bake.frames)
                tailFrames += f.start >= 1.0 - 1e-9 ? 1 : 0;

            if (c.expectMovingTail)
            {
                EXPECT_GT (tailFrames, 10) << c.name;
                EXPECT_NE (cellAt (bake.frames.back(), 4, 4).colour, cellAt (bake.frames[bake.frames.size() - 2], 4, 4).colour);
            }
            else
            {
                // The gradient ends at blue, and the tail holds that last picture in at most one
                // frame.
                EXPECT_LE (tailFrames, 1) << c.name;
                EXPECT_EQ (hex (cellAt (bake.frames.back(), 4, 4).colour.getARGB()), hex (blue)) << c.name;
            }

            // Consecutive frames must join end to start with no gap or overlap.
            for (size_t i = 1; i < bake.frames.size(); ++i)
                EXPECT_DOUBLE_EQ (bake.frames[i - 1].end, bake.frames[i].start);
        }
    }

    TEST (LightBaking, ColourRunsOverThePlacementOrTheWholeEffect)
    {
        // A fade-in over the whole run, on a frame shown in the second half of a 1 s effect.
        for (bool spans : { false, true })
        {
            EffectBuilder b;
            // The second argument chooses whether colour time runs over the whole effect or only
            // over this clip's span.
            ColourEffect fade (juce::Colour (0xFFFFFFFFu), spans);
            fade.modifiers.add ({ ColourModifier::fadeIn, 1.0, ColourModifier::linear });
            b.setSlot (b.slot, fade);
            // The clip covers 0.5 to 1 s, and the pinned end keeps the effect 1 s long.
            b.place (b.addFrame ({ { 4, 4 } }), 0.5, 0.5);
            b.effect->setPinnedEnd (1.0);
            b.effect->markChanged();

            LightPlacement placement;
            const auto& bake = bakeWith (placement, *b.effect, 1.0);
            const auto at = std::find_if (bake.frames.begin(), bake.frames.end(),
                                          [] (const FrameLayer& f) { return f.start <= 0.75 && 0.75 < f.end; });
            ASSERT_NE (at, bake.frames.end());

            // At 0.75 s the effect is three quarters through, the frame's placement half way.
            const int expected = spans ? 191 : 128;
            EXPECT_NEAR (cellAt (*at, 4, 4).colour.getRed(), expected, 3) << "spans " << spans;
        }
    }

    //==============================================================================
    TEST (LightBaking, RebakesOnlyWhenADeepVersionChanges)
    {
        EffectBuilder inner (red);
        inner.place (inner.addFrame ({ { 4, 4 } }), 0.0, 1.0);
        EffectBuilder outer;
        outer.place (inner.effect.get(), 0.0, 1.0);

        // The outer effect has seen more edits than the inner one: its counter is the higher.
        for (int i = 0; i < 5; ++i)
            outer.effect->markChanged();

        // getBakedShared returns a shared pointer, so equal pointers mean the same cached bake.
        const auto first = outer.effect->getBakedShared();
        ASSERT_EQ (first->frames.size(), 1u);
        // With no edit, the bake is reused.
        EXPECT_EQ (outer.effect->getBakedShared(), first) << "unchanged: same bake";

        // Only the inner effect is edited, yet the outer bake must be rebuilt even though the
        // outer counter stays the higher one.
        inner.setSlot (inner.slot, ColourEffect (juce::Colour (blue), false));
        inner.effect->markChanged();

        const auto second = outer.effect->getBakedShared();
        EXPECT_NE (second, first);
        EXPECT_EQ (hex (cellAt (second->frames[0], 4, 4).colour.getARGB()), hex (blue));
        // Holders of the first pointer keep the old red bake.
        EXPECT_EQ (hex (cellAt (first->frames[0], 4, 4).colour.getARGB()), hex (red)) << "old holders keep their bake";
    }

    TEST (LightBaking, CyclesDeepNestingAndDamagedInputStayBounded)
    {
        // a -> b -> a
        EffectBuilder a, b;
        // a contains b on track 1, b contains a and itself, so baking must stop and still show a's
        // own (1, 1) frame.
        a.place (a.addFrame ({ { 1, 1 } }), 0.0, 1.0);
        a.place (b.effect.get(), 0.0, 1.0, 1);
        b.place (a.effect.get(), 0.0, 1.0);
        b.place (b.effect.get(), 0.0, 1.0, 1);

        const auto& bakeA = a.effect->getBaked();
        ASSERT_FALSE (bakeA.frames.empty());
        EXPECT_TRUE (cellAt (bakeA.frames[0], 1, 1).lit);

        // A long chain of nested effects, each repeated to the maximum.
        std::vector<std::unique_ptr<EffectBuilder>> chain;
        chain.push_back (std::make_unique<EffectBuilder>());
        chain.back()->place (chain.back()->addFrame ({ { 2, 2 } }), 0.0, 1.0);

        // Forty levels each repeat the level below 64 times, and the frame count must stay within
        // maxChangeTimes.
        for (int i = 0; i < 40; ++i)
        {
            auto next = std::make_unique<EffectBuilder>();
            auto* clip = next->place (chain.back()->effect.get(), 0.0, 1.0);
            LightParameters p;
            p.repeatTimes = 64;
            clip->placement.setParameters (p);
            next->effect->markChanged();
            chain.push_back (std::move (next));
        }

        const auto& deep = chain.back()->effect->getBaked();
        EXPECT_LE (deep.frames.size(), LightBakingLimits::maxChangeTimes);

        // Parameters straight from a damaged file, and pixels far off the layout.
        EffectBuilder d;
        d.place (d.addFrame ({ { 4, 4 } }), 0.0, 1.0);
        auto* frame = d.addFrame ({});
        // Extreme coordinates, a border pixel far off the layout, and a pixel whose freshly made
        // slot id is in no palette.
        frame->pixels.add ({ INT_MAX, INT_MIN, d.slot, false });
        frame->pixels.add ({ -100, 50, d.slot, true });
        frame->pixels.add ({ 12, 3, juce::Uuid(), false });
        d.place (frame, 1.0, 1.0);

        // A NaN trim start, a negative trim end, huge repeats, INT_MIN rotation, extreme offsets
        // and a brightness of 40, with a 1e9 s tail; the bake must still stay under the cap.
        LightParameters bad;
        bad.trimStart = std::nan ("");
        bad.trimEnd = -4.0;
        bad.repeatTimes = 1000000000;
        bad.rotationQuarters = INT_MIN;
        bad.offsetX = INT_MAX;
        bad.offsetY = INT_MIN;
        bad.brightness = 40.0f;
        LightPlacement placement;
        const auto& damaged = bakeWith (placement, *d.effect, 3.0, bad, 1e9);
        EXPECT_LE (damaged.frames.size(), LightBakingLimits::maxChangeTimes);

        // Zero, negative, NaN and infinite lengths each yield no frames and no valid thumbnail.
        for (double length : { 0.0, -1.0, std::nan (""), std::numeric_limits<double>::infinity() })
        {
            LightPlacement p;
            const auto& empty = bakeWith (p, *d.effect, length);
            EXPECT_TRUE (empty.frames.empty()) << length;
            EXPECT_FALSE (empty.thumbnail.valid);
        }

        d.effect->duration = -2.0; // as a damaged file may leave it
        LightPlacement zero;
        // A negative duration yields nothing through either the placement or a whole-effect bake
        // with a default context.
        EXPECT_TRUE (bakeWith (zero, *d.effect, 1.0).frames.empty());
        EXPECT_TRUE (bakeLightEffectFrames (*d.effect, {}).frames.empty());
    }

    //==============================================================================
    TEST (LightBaking, LooksEqualIgnoresLowestBitAlphaAndUnlitColours)
    {
        // Cell 5 is lit with 0x102030 and cell 6 is unlit black; the cases change only these two
        // cells.
        FrameLayer base;
        base.cells[5] = { true, juce::Colour (0xFF102030u), false };
        base.cells[6] = { false, juce::Colour (0xFF000000u), false };

        struct Case { const char* name; LayerCell cell5; LayerCell cell6; bool equal; };
        // Changing 0x10 to 0x11 in each channel flips only the lowest bit, so the layers count as
        // equal, while 0x10 to 0x12 flips the second bit and does not. Alpha and an unlit cell's
        // colour are ignored, but the lit and border flags count.
        const Case cases[] = {
            { "lowest bits", { true, juce::Colour (0xFF112131u), false }, base.cells[6], true },
            { "alpha", { true, juce::Colour (0x00102030u), false }, base.cells[6], true },
            { "second bit", { true, juce::Colour (0xFF122030u), false }, base.cells[6], false },
            { "unlit colour", base.cells[5], { false, juce::Colour (0xFFFFFFFFu), false }, true },
            { "lit flag", base.cells[5], { true, juce::Colour (0xFF000000u), false }, false },
            { "border flag", { true, juce::Colour (0xFF102030u), true }, base.cells[6], false },
        };

        for (const auto& c : cases)
        {
            auto other = base;
            other.cells[5] = c.cell5;
            other.cells[6] = c.cell6;
            EXPECT_EQ (layersLookEqual (base, other), c.equal) << c.name;
        }

        auto withCanvas = base;
        withCanvas.outside.assign (576, LayerCell {});
        // A layer with a canvas never matches one without, even when the canvas is all default
        // cells.
        EXPECT_FALSE (layersLookEqual (base, withCanvas));
        auto canvasChanged = withCanvas;
        canvasChanged.outside[300].lit = true;
        // A change to a single canvas cell also makes the layers differ.
        EXPECT_FALSE (layersLookEqual (withCanvas, canvasChanged));
    }

    TEST (LightBaking, LedFramesAndThumbnails)
    {
        FrameLayer layer;
        layer.cells[0] = { true, juce::Colour (red), true };          // corner: never shown
        layer.cells[1] = { true, juce::Colour (green), true };        // (1, 0): bottom row
        layer.cells[98] = { true, juce::Colour (blue), true };        // (8, 9): top row
        layer.cells[44] = { false, juce::Colour (yellow), false };    // unlit

        // LED frames put the grid's top row first, so cell (x, y) goes to index (9 - y) * 10 + x:
        // (1, 0) lands at 91, (8, 9) at 8 and (4, 4) at 54. Corners stay 0, and unlit cells are
        // sent as opaque black.
        const auto led = makeLedFrameFromLayer (layer);
        EXPECT_TRUE (led.valid);
        EXPECT_EQ (led.colours[90], 0u);
        EXPECT_EQ (led.colours[0], 0u);
        EXPECT_EQ (hex (led.colours[91]), hex (green));
        EXPECT_EQ (hex (led.colours[8]), hex (blue));
        EXPECT_EQ (hex (led.colours[54]), hex (0xFF000000u));

        // Lights litCells cells from index 11, with a low colour byte of start * 10 + 1, so frames
        // with different starts give different LED pictures.
        const auto makeFrame = [] (double start, double end, int litCells)
        {
            FrameLayer f;
            f.start = start;
            f.end = end;
            for (int i = 0; i < litCells; ++i)
                f.cells[(size_t) (11 + i)] = { true, juce::Colour (0xFF000000u + (std::uint32_t) start * 10 + 1), false };
            return f;
        };

        struct Case { const char* name; std::vector<FrameLayer> frames; int expectedFrame; };
        // The thumbnail takes the frame with the most lit cells, and among equals the one nearest
        // the middle of the run, 1.5 s. Frames 0 and 2 are equally far from 1.5, so the earlier
        // one wins. When all frames are dark, the first is taken.
        const Case cases[] = {
            { "most cells wins", { makeFrame (0, 1, 1), makeFrame (1, 2, 3), makeFrame (2, 3, 2) }, 1 },
            { "nearest the middle of the busiest", { makeFrame (0, 1, 3), makeFrame (1, 2, 3), makeFrame (2, 3, 3) }, 1 },
            { "earliest on a tie", { makeFrame (0, 1, 3), makeFrame (1, 2, 1), makeFrame (2, 3, 3) }, 0 },
            { "all dark", { makeFrame (0, 1, 0), makeFrame (1, 2, 0) }, 0 },
        };

        for (const auto& c : cases)
        {
            const auto thumb = chooseThumbnail (c.frames);
            const auto expected = makeLedFrameFromLayer (c.frames[(size_t) c.expectedFrame]);
            EXPECT_TRUE (thumb.valid) << c.name;
            EXPECT_EQ (thumb.colours, expected.colours) << c.name;
        }

        // An empty frame list gives no valid thumbnail.
        EXPECT_FALSE (chooseThumbnail ({}).valid);

        // Through a bake: the busiest picture of the effect.
        EffectBuilder b;
        b.place (b.addFrame ({ { 1, 1 } }), 0.0, 1.0);
        b.place (b.addFrame ({ { 1, 1 }, { 2, 2 }, { 3, 3 } }), 1.0, 1.0);
        const auto& bake = b.effect->getBaked();
        ASSERT_EQ (bake.frames.size(), 2u);
        // The second frame has three lit cells against the first frame's one, so it becomes the
        // thumbnail.
        EXPECT_EQ (bake.thumbnail.colours, makeLedFrameFromLayer (bake.frames[1]).colours);
    }

    TEST (LightBaking, WholeEffectBakeUsesTheGivenScope)
    {
        EffectBuilder b;
        b.place (b.addFrame ({ { 6, 6 } }), 0.0, 0.5);
        b.place (b.addFrame ({ { 6, 7 } }), 0.5, 0.5);

        LightParameters p;
        p.repeatTimes = 4; // ignored: the effect is baked once through
        LightBinding binding;
        binding.childSlot = b.slot;
        binding.bindingColour = ColourEffect (juce::Colour (green), false);
        p.setBinding (binding);

        // The scope carries only the parameters, whose binding turns the builder's red slot green.
        const LightBindingScope scope { nullptr, &p, nullptr };
        LightRenderContext context;
        context.scope = &scope;

        // The effect is baked once over its own 1 s duration, so the frames keep the clips' own
        // times.
        const auto bake = bakeLightEffectFrames (*b.effect, context);
        ASSERT_EQ (bake.frames.size(), 2u);
        EXPECT_DOUBLE_EQ (bake.length, 1.0);
        EXPECT_EQ (hex (cellAt (bake.frames[0], 6, 6).colour.getARGB()), hex (green));
        EXPECT_TRUE (cellAt (bake.frames[1], 6, 7).lit);
        EXPECT_TRUE (bake.thumbnail.valid);
    }
} // namespace
} // namespace corvane
