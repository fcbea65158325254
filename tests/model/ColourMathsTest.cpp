/*
 * Tests the colour arithmetic under layer mixing. It covers per-channel blends on 8-bit values and
 * whole-colour blends built from them. It also covers the mapping from a blend-mode number to a
 * function and a cell region, and compositeLayer, which merges a source layer into a target in
 * place. The rest checks the 10 × 10 layout helpers, float-to-channel conversion, brightness
 * scaling, Oklab conversion and mixing, and rainbow hue turning. Colours are compared as hex
 * strings so a failure prints readable ARGB digits.
 */
#include "model/ColourMaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{
    std::string hex (juce::Colour c) { return juce::String::toHexString ((int) c.getARGB()).toStdString(); }

    //==============================================================================
    TEST (ColourMaths, ChannelBlendsGiveExactValues)
    {
        // Each row names a blend, its target byte t, its source byte s and the exact expected
        // byte.
        struct Case { const char* name; ChannelBlendFunction fn; int t, s, expected; };
        // Add caps at 255. Multiply is t × s / 255 truncated: 100 × 100 / 255 = 39.2, so 39.
        // Average truncates: 127.5 gives 127. Burn values fit 255 - (255 - t) × 255 / s, with the
        // quotient truncated, clamped at 0, and 0 when s is 0. For t 100 and s 200: 39525 / 200 =
        // 197, so 58. For s 150 the quotient is 263, giving -8, clamped to 0.
        const Case cases[] = {
            { "add saturates",        addChannel,      200, 100, 255 },
            { "add below limit",      addChannel,      100, 154, 254 },
            { "add exactly 255",      addChannel,      100, 155, 255 },
            { "multiply by full",     multiplyChannel, 255, 128, 128 },
            { "multiply rounds down", multiplyChannel, 100, 100,  39 },
            { "burn source zero",     burnChannel,     200,   0,   0 },
            { "burn source zero 2",   burnChannel,     255,   0,   0 },
            { "burn truncates",       burnChannel,     100, 200,  58 },
            { "burn full target",     burnChannel,     255,  17, 255 },
            { "burn zero target",     burnChannel,       0, 100,   0 },
            { "burn clamps below 0",  burnChannel,     100, 150,   0 },
            { "burn full source",     burnChannel,     123, 255, 123 },
            { "average rounds down",  averageChannel,  255,   0, 127 },
            { "average even",         averageChannel,  100, 200, 150 },
        };

        for (const auto& c : cases)
            EXPECT_EQ ((int) c.fn ((std::uint8_t) c.t, (std::uint8_t) c.s), c.expected) << c.name;
    }

    TEST (ColourMaths, ColourBlendsWorkPerChannelAndSetOpaqueAlpha)
    {
        const juce::Colour t (0x80646432u); // alpha 0x80, (100, 100, 50)
        const juce::Colour s (0x40C89600u); // alpha 0x40, (200, 150, 0)

        struct Case { const char* name; ColourBlendFunction fn; std::uint32_t expected; };
        // Every blend but replace returns alpha 0xFF; replace returns the source unchanged, alpha
        // 0x40 included. Per channel, average gives (150, 125, 25), add (255, 250, 50), multiply
        // (78, 58, 0) and burn (58, 0, 0): green burns to -8 and blue has a zero source.
        const Case cases[] = {
            { "replace keeps source alpha", blendReplace,  0x40C89600u },
            { "average",                    blendAverage,  0xFF967D19u },
            { "add",                        blendAdd,      0xFFFFFA32u },
            { "multiply",                   blendMultiply, 0xFF4E3A00u },
            { "burn",                       blendBurn,     0xFF3A0000u },
        };

        for (const auto& c : cases)
            EXPECT_EQ (hex (c.fn (t, s)), hex (juce::Colour (c.expected))) << c.name;

        // Channels must not be swapped: only blue is lit in the source.
        EXPECT_EQ (hex (blendAdd (juce::Colour (0xFFFF0000u), juce::Colour (0xFF0000FFu))), hex (juce::Colour (0xFFFF00FFu)));
    }

    TEST (ColourMaths, BlendFunctionAndRegionPerMode)
    {
        // Modes 1 to 3 have no colour function and 5 to 8 map to average, add, multiply and burn.
        // Modes 0, 4, 9 and any other number fall back to replace.
        EXPECT_EQ (blendFunctionFor (1), nullptr);
        EXPECT_EQ (blendFunctionFor (2), nullptr);
        EXPECT_EQ (blendFunctionFor (3), nullptr);
        EXPECT_EQ (blendFunctionFor (0), &blendReplace);
        EXPECT_EQ (blendFunctionFor (4), &blendReplace);
        EXPECT_EQ (blendFunctionFor (5), &blendAverage);
        EXPECT_EQ (blendFunctionFor (6), &blendAdd);
        EXPECT_EQ (blendFunctionFor (7), &blendMultiply);
        EXPECT_EQ (blendFunctionFor (8), &blendBurn);
        EXPECT_EQ (blendFunctionFor (9), &blendReplace);
        EXPECT_EQ (blendFunctionFor (42), &blendReplace);
        EXPECT_EQ (blendFunctionFor (-3), &blendReplace);

        int gridCount = 0, borderCount = 0, overlayCount = 0;

        // Over the 100 cells, mode 2 is the inner 8 × 8 grid and mode 3 the 36 border cells. The
        // two never overlap, and mode 4 covers all.
        for (int i = 0; i < 100; ++i)
        {
            gridCount += isInBlendRegion (2, i) ? 1 : 0;
            borderCount += isInBlendRegion (3, i) ? 1 : 0;
            overlayCount += isInBlendRegion (4, i) ? 1 : 0;
            EXPECT_NE (isInBlendRegion (2, i), isInBlendRegion (3, i)) << i;
        }

        EXPECT_EQ (gridCount, 64);
        EXPECT_EQ (borderCount, 36);
        EXPECT_EQ (overlayCount, 100);
        // 11 and 88 lie inside the grid; 19 ends a row at column 9 and 90 starts the last row, so
        // both are border.
        EXPECT_TRUE (isInBlendRegion (2, 11));
        EXPECT_TRUE (isInBlendRegion (2, 88));
        EXPECT_FALSE (isInBlendRegion (2, 19));
        EXPECT_FALSE (isInBlendRegion (2, 90));
    }

    //==============================================================================
    // Target and source layers chosen so that each kind of cell pair shows up once.
    struct CompositeFixture
    {
        static constexpr int borderBoth = 0;    // both lit; target drawn by a border pixel
        static constexpr int gridBoth = 11;     // both lit
        static constexpr int gridSourceOnly = 22;
        static constexpr int gridTargetOnly = 33;
        static constexpr int borderTargetOnly = 9;

        // Apart from the five named cells, both layers keep their default cells.
        FrameLayer target, source;

        CompositeFixture()
        {
            target.cells[borderBoth] = { true, juce::Colour (0xFFFF0000u), true };
            source.cells[borderBoth] = { true, juce::Colour (0xFF0000FFu), false };
            target.cells[gridBoth] = { true, juce::Colour (0xFF646464u), false };
            source.cells[gridBoth] = { true, juce::Colour (0xFFC89600u), false };
            source.cells[gridSourceOnly] = { true, juce::Colour (0xFF00FF00u), false };
            target.cells[gridTargetOnly] = { true, juce::Colour (0xFFFFFF00u), false };
            target.cells[borderTargetOnly] = { true, juce::Colour (0xFFFFFF00u), true };
        }
    };

    struct ExpectedCell { bool lit; std::uint32_t colour; bool fromBorder; };

    // Checks the lit flag, colour and border flag separately, each failure labelled with what.
    void expectCell (const LayerCell& actual, ExpectedCell e, const std::string& what)
    {
        EXPECT_EQ (actual.lit, e.lit) << what;
        EXPECT_EQ (hex (actual.colour), hex (juce::Colour (e.colour))) << what;
        EXPECT_EQ (actual.fromBorder, e.fromBorder) << what;
    }

    TEST (ColourMaths, CompositeLayerInEveryBlendMode)
    {
        constexpr ExpectedCell unlit { false, 0xFF000000u, false };
        constexpr ExpectedCell redBorder { true, 0xFFFF0000u, true };
        constexpr ExpectedCell blue { true, 0xFF0000FFu, false };
        constexpr ExpectedCell orange { true, 0xFFC89600u, false };
        constexpr ExpectedCell grey { true, 0xFF646464u, false };
        constexpr ExpectedCell green { true, 0xFF00FF00u, false };
        constexpr ExpectedCell yellow { true, 0xFFFFFF00u, false };
        constexpr ExpectedCell yellowBorder { true, 0xFFFFFF00u, true };

        struct Case { int mode; ExpectedCell borderBoth, gridBoth, gridSourceOnly, gridTargetOnly, borderTargetOnly; };
        // Modes 1 to 3 copy the source cell whole inside their region (all cells, grid, border)
        // and keep the target elsewhere, lit or not. The other modes blend only where both are
        // lit, keeping the target's border flag, and otherwise keep whichever side is lit. Worked:
        // red and blue average to (127, 0, 127), and grey 100 with (200, 150, 0) to (150, 125,
        // 50). Adding those gives (255, 250, 100), and burning red with blue gives 0 in every
        // channel.
        const Case cases[] = {
            { 0, { true, 0xFF0000FFu, true }, orange, green, yellow, yellowBorder },
            { 1, blue, orange, green, unlit, unlit },
            { 2, redBorder, orange, green, unlit, yellowBorder },
            { 3, blue, grey, unlit, yellow, unlit },
            { 4, { true, 0xFF0000FFu, true }, orange, green, yellow, yellowBorder },
            { 5, { true, 0xFF7F007Fu, true }, { true, 0xFF967D32u, false }, green, yellow, yellowBorder },
            { 6, { true, 0xFFFF00FFu, true }, { true, 0xFFFFFA64u, false }, green, yellow, yellowBorder },
            { 7, { true, 0xFF000000u, true }, { true, 0xFF4E3A00u, false }, green, yellow, yellowBorder },
            { 8, { true, 0xFF000000u, true }, { true, 0xFF3A0000u, false }, green, yellow, yellowBorder },
            { 9, { true, 0xFF0000FFu, true }, orange, green, yellow, yellowBorder },
        };

        for (const auto& c : cases)
        {
            // A fresh fixture per mode, since compositeLayer writes into the target.
            CompositeFixture f;
            compositeLayer (f.target, f.source, c.mode);
            const auto what = "mode " + std::to_string (c.mode);

            expectCell (f.target.cells[CompositeFixture::borderBoth], c.borderBoth, what + " border both lit");
            expectCell (f.target.cells[CompositeFixture::gridBoth], c.gridBoth, what + " grid both lit");
            expectCell (f.target.cells[CompositeFixture::gridSourceOnly], c.gridSourceOnly, what + " grid source lit");
            expectCell (f.target.cells[CompositeFixture::gridTargetOnly], c.gridTargetOnly, what + " grid target lit");
            expectCell (f.target.cells[CompositeFixture::borderTargetOnly], c.borderTargetOnly, what + " border target lit");
        }
    }

    TEST (ColourMaths, UnlitSourceClearsOnlyWithOvertake)
    {
        FrameLayer lit;
        for (auto& cell : lit.cells)
            cell = { true, juce::Colour (0xFF123456u), false };

        const FrameLayer empty;

        // An all-unlit source clears all 100 cells under mode 1, none under mode 4, and only the
        // 64 grid cells under mode 2, leaving 36 border cells lit.
        auto overtaken = lit;
        compositeLayer (overtaken, empty, 1);
        for (const auto& cell : overtaken.cells)
            EXPECT_FALSE (cell.lit);

        auto overlaid = lit;
        compositeLayer (overlaid, empty, 4);
        for (const auto& cell : overlaid.cells)
            EXPECT_TRUE (cell.lit);

        auto gridOnly = lit;
        compositeLayer (gridOnly, empty, 2);
        int stillLit = 0;
        for (const auto& cell : gridOnly.cells)
            stillLit += cell.lit ? 1 : 0;
        EXPECT_EQ (stillLit, 36);
    }

    TEST (ColourMaths, OutsideCanvasFollowsModeWithoutRegion)
    {
        // Builds a layer with or without an outside canvas of numOutsideCells cells, all lit blue
        // if asked.
        const auto makeLayer = [] (bool withCanvas, bool litCanvas)
        {
            FrameLayer layer;
            if (withCanvas)
                layer.outside.assign (FrameLayer::numOutsideCells, LayerCell {});
            if (litCanvas)
                for (auto& cell : layer.outside)
                    cell = { true, juce::Colour (0xFF0000FFu), false };
            return layer;
        };

        const auto source = makeLayer (true, true);

        // The outside canvas has no grid or border region. Mode 2 takes it whole from the source,
        // mode 3 leaves it, and blend modes mix it cell by cell.
        auto grid = makeLayer (true, false);
        compositeLayer (grid, source, 2);
        EXPECT_TRUE (grid.outside.front().lit && grid.outside.back().lit) << "overtakeGrid copies the whole canvas";

        auto border = makeLayer (true, false);
        compositeLayer (border, source, 3);
        EXPECT_FALSE (border.outside.front().lit) << "overtakeBorder leaves the canvas";

        auto added = makeLayer (true, false);
        added.outside[100] = { true, juce::Colour (0xFFFF0000u), true };
        // Red plus blue adds to (255, 0, 255), and the target's border flag stays.
        compositeLayer (added, source, 6);
        expectCell (added.outside[100], { true, 0xFFFF00FFu, true }, "colorAdd on canvas");

        auto noCanvas = makeLayer (false, false);
        // A target without a canvas gets none from the source.
        compositeLayer (noCanvas, source, 4);
        EXPECT_TRUE (noCanvas.outside.empty());

        // A short canvas from a damaged caller is combined only as far as it goes.
        auto shortCanvas = makeLayer (false, false);
        shortCanvas.outside.resize (10);
        compositeLayer (shortCanvas, source, 1);
        EXPECT_EQ (shortCanvas.outside.size(), 10u);
        // Mode 1 copied the source into the ten cells that exist, without growing the vector.
        EXPECT_TRUE (shortCanvas.outside[9].lit);
    }

    //==============================================================================
    TEST (ColourMaths, LayoutGeometry)
    {
        // Indices count ten per row, row × 10 + column. A cell is border when either is 0 or 9, so
        // 40, 49 and 95 are border and 11 and 88 are not.
        EXPECT_TRUE (isBorderIndex (0));
        EXPECT_TRUE (isBorderIndex (9));
        EXPECT_TRUE (isBorderIndex (40));
        EXPECT_TRUE (isBorderIndex (49));
        EXPECT_TRUE (isBorderIndex (95));
        EXPECT_FALSE (isBorderIndex (11));
        EXPECT_FALSE (isBorderIndex (88));

        EXPECT_TRUE (isBorderCell (0, 4));
        EXPECT_TRUE (isBorderCell (4, 9));
        EXPECT_FALSE (isBorderCell (1, 8));

        // Rows or columns outside 0..9 give no index.
        EXPECT_EQ (cellIndexFor (3, 7), std::optional<int> (73));
        EXPECT_EQ (cellIndexFor (9, 9), std::optional<int> (99));
        EXPECT_FALSE (cellIndexFor (10, 0).has_value());
        EXPECT_FALSE (cellIndexFor (0, -1).has_value());

        // A cell shows only when lit, with nonzero alpha, and not exactly opaque black.
        EXPECT_TRUE (isVisibleCell ({ true, juce::Colour (0xFF010000u), false }));
        EXPECT_FALSE (isVisibleCell ({ false, juce::Colour (0xFFFF0000u), false }));
        EXPECT_FALSE (isVisibleCell ({ true, juce::Colour (0xFF000000u), false }));
        EXPECT_FALSE (isVisibleCell ({ true, juce::Colour (0x00FF0000u), false }));
        EXPECT_TRUE (isVisibleCell ({ true, juce::Colour (0x80000000u), false })) << "translucent black is not the unlit colour";
    }

    TEST (ColourMaths, FloatToChannelAndScaling)
    {
        // Input is clamped to 0..1, NaN reads as 0, and the product with 255 rounds halves to
        // even. 0.25 gives 63.75, so 64, and 1/255 gives 1.
        EXPECT_EQ (floatToChannel (-0.2f), 0);
        EXPECT_EQ (floatToChannel (0.0f), 0);
        EXPECT_EQ (floatToChannel (1.0f), 255);
        EXPECT_EQ (floatToChannel (3.0f), 255);
        EXPECT_EQ (floatToChannel (std::nanf ("")), 0);
        EXPECT_EQ (floatToChannel (0.5f), 128) << "127.5 rounds to the even 128";
        EXPECT_EQ (floatToChannel (0.25f), 64);
        EXPECT_EQ (floatToChannel (1.0f / 255.0f), 1);

        const juce::Colour c (0x80FF6400u);
        // The factor is clamped to 0..1 and alpha never scales; at 0.5, 0xFF becomes 0x80 and 0x64
        // becomes 0x32.
        EXPECT_EQ (scaleColour (c, 1.0f), c);
        EXPECT_EQ (scaleColour (c, 1.7f), c);
        EXPECT_EQ (hex (scaleColour (c, 0.5f)), hex (juce::Colour (0x80803200u)));
        EXPECT_EQ (hex (scaleColour (c, 0.0f)), hex (juce::Colour (0x80000000u)));
        EXPECT_EQ (hex (scaleColour (c, -1.0f)), hex (juce::Colour (0x80000000u)));
    }

    //==============================================================================
    TEST (ColourMaths, OklabMatchesPublishedValues)
    {
        // Reference Oklab values for pure red, white and blue, to within 0.001.
        const auto red = srgbToOklab (juce::Colour (0xFFFF0000u));
        EXPECT_NEAR (red.L, 0.62796f, 1e-3f);
        EXPECT_NEAR (red.a, 0.22486f, 1e-3f);
        EXPECT_NEAR (red.b, 0.12585f, 1e-3f);

        const auto white = srgbToOklab (juce::Colour (0xFFFFFFFFu));
        EXPECT_NEAR (white.L, 1.0f, 1e-3f);
        EXPECT_NEAR (white.a, 0.0f, 1e-3f);
        EXPECT_NEAR (white.b, 0.0f, 1e-3f);

        const auto blue = srgbToOklab (juce::Colour (0xFF0000FFu));
        EXPECT_NEAR (blue.L, 0.45201f, 1e-3f);
        EXPECT_NEAR (blue.a, -0.03246f, 1e-3f);
        EXPECT_NEAR (blue.b, -0.31153f, 1e-3f);

        // Round trips land on the same 8-bit colour.
        for (auto argb : { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF2A6BFFu, 0xFF010203u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u })
        {
            const juce::Colour c (argb);
            EXPECT_EQ (hex (oklabToColour (srgbToOklab (c), 1.0f)), hex (c));
        }

        // Out-of-gamut values are clamped, not wrapped.
        EXPECT_EQ (hex (oklabToColour ({ 2.0f, 0.0f, 0.0f }, 7.0f)), hex (juce::Colour (0xFFFFFFFFu)));
        EXPECT_EQ (hex (oklabToColour ({ -1.0f, 0.0f, 0.0f }, -1.0f)), hex (juce::Colour (0x00000000u)));
    }

    TEST (ColourMaths, OklabMixIsNotTheChannelAverage)
    {
        const juce::Colour red (0xFFFF0000u), blue (0xFF0000FFu);

        // The ends of the mix return the input colours exactly.
        EXPECT_EQ (mixColoursOklab (red, blue, 0.0f), red);
        EXPECT_EQ (mixColoursOklab (red, blue, 1.0f), blue);

        const auto mid = mixColoursOklab (red, blue, 0.5f);
        EXPECT_NE (hex (mid), hex (juce::Colour (0xFF7F007Fu)));
        EXPECT_EQ (mid.getAlpha(), 255);
        // The perceptual mid-point keeps a brighter purple than (127, 0, 127).
        EXPECT_NEAR (mid.getRed(), 140, 1);
        EXPECT_NEAR (mid.getGreen(), 83, 1);
        EXPECT_NEAR (mid.getBlue(), 162, 1);

        // Alpha is mixed linearly and rounded halves to even.
        EXPECT_EQ (mixColoursOklab (juce::Colour (0x00FF0000u), juce::Colour (0xFFFF0000u), 0.5f).getAlpha(), 128);
    }

    TEST (ColourMaths, RainbowTurnsHueKeepingSaturationBrightnessAlpha)
    {
        const juce::Colour red (0xFFFF0000u);

        // The hue turns by position × loops whole turns: 0.25 × 2 = 0.5 is half a turn from red to
        // cyan, and 0.75 × 2 = 1.5 lands there too.
        EXPECT_EQ (hex (turnRainbowHue (red, 0.25, 2.0)), hex (juce::Colour (0xFF00FFFFu)));
        EXPECT_EQ (turnRainbowHue (red, 0.25, 2.0), turnRainbowHue (red, 0.75, 2.0));
        EXPECT_EQ (hex (turnRainbowHue (red, 1.0, 1.0)), hex (red)) << "a whole turn comes back";
        EXPECT_EQ (hex (turnRainbowHue (red, 3.5, 1.0)), hex (juce::Colour (0xFF00FFFFu))) << "positions past the run keep turning";
        EXPECT_NEAR (turnRainbowHue (red, -0.25, 1.0).getHue(), 0.75f, 0.01f) << "negative turns wrap";

        // A third of a turn takes dark red to dark green, keeping saturation, brightness and alpha
        // 0x40.
        const auto dim = turnRainbowHue (juce::Colour (0x40800000u), 1.0 / 3.0, 1.0);
        EXPECT_EQ (dim.getAlpha(), 0x40);
        EXPECT_EQ (dim.getRed(), 0);
        EXPECT_EQ (dim.getGreen(), 0x80);
        EXPECT_EQ (dim.getBlue(), 0);

        EXPECT_EQ (hex (turnRainbowHue (juce::Colour (0xFF777777u), 0.3, 5.0)), hex (juce::Colour (0xFF777777u))) << "grey has no hue";
        // A NaN position still yields an opaque colour.
        EXPECT_EQ (turnRainbowHue (red, std::nan (""), 1.0).getAlpha(), 255);
    }
} // namespace
} // namespace corvane
