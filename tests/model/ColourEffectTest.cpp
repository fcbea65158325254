/*
 * Tests ColourEffect. normalise and normaliseWithFades repair loop counts, stop lists and fade
 * lengths into their ranges. getSourceColourAt samples a gradient in Oklab or turns a rainbow hue.
 * getShadedColourAt adds fade brightness on top, and ShadedColour::toColour applies that
 * brightness. The gradient helper builds a gradient on a red base so each case lists only its
 * stops.
 */
#include "model/ColourEffect.h"
#include "model/ColourMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane
{
namespace
{
    const juce::Colour red (0xffff0000u), blue (0xff0000ffu);

    // Builds a gradient effect on a red base colour with no other changes, so each case only lists
    // its stops.
    ColourEffect gradient (std::initializer_list<ColourStop> stops)
    {
        ColourEffect e (red, false);
        e.source = ColourEffect::gradient;
        for (auto& s : stops)
            e.stops.add (s);
        return e;
    }

    TEST (ColourEffect, NormaliseClampsSortsAndCompletesGradients)
    {
        // Positions -2 and 1.5 clamp to 0 and 1, and the stops sort by position, so red comes
        // first. A loop count of 0 and a fade length of 0 both rise to 0.01, and 100 loops fall to
        // 64.
        auto e = gradient ({ { 1.5, blue }, { 0.3, juce::Colours::green }, { -2.0, red } });
        e.loopTimes = 0.0;
        e.modifiers.add ({ ColourModifier::fadeIn, 0.0, ColourModifier::linear });
        e.normaliseWithFades();

        EXPECT_EQ (e.loopTimes, 0.01);
        ASSERT_EQ (e.stops.size(), 3);
        EXPECT_EQ (e.stops[0].position, 0.0);
        EXPECT_EQ (e.stops[0].stopColour, red);
        EXPECT_EQ (e.stops[1].position, 0.3);
        EXPECT_EQ (e.stops[2].position, 1.0);
        EXPECT_EQ (e.modifiers[0].length, 0.01);

        e.loopTimes = 100.0;
        e.normalise();
        EXPECT_EQ (e.loopTimes, 64.0);

        // One stop: replaced by that colour at 0 and the default end colour at 1.
        auto single = gradient ({ { 0.6, juce::Colours::green } });
        single.normalise();
        ASSERT_EQ (single.stops.size(), 2);
        EXPECT_EQ (single.stops[0].position, 0.0);
        EXPECT_EQ (single.stops[0].stopColour, juce::Colours::green);
        EXPECT_EQ (single.stops[1].position, 1.0);
        // The end colour is a fixed default, not derived from the given stop.
        EXPECT_EQ (single.stops[1].stopColour.getARGB(), 0xff2a6bffu);

        // No stops: the source colour starts it. Static effects keep their (empty) stops.
        auto none = gradient ({});
        // The base colour red fills in for the missing stops.
        none.normalise();
        EXPECT_EQ (none.stops[0].stopColour, red);
        ColourEffect plain (red);
        plain.normalise();
        EXPECT_TRUE (plain.stops.isEmpty());
    }

    TEST (ColourEffect, NormaliseTreatsNonFiniteValuesAsDefaults)
    {
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        // NaN and infinity take defaults: position 0, one loop, a fade of length 1; NaN placements
        // still shade the base colour.
        auto e = gradient ({ { nan, red }, { 1.0, blue } });
        e.loopTimes = nan;
        e.modifiers.add ({ ColourModifier::fadeOut, std::numeric_limits<double>::infinity(), ColourModifier::linear });
        e.normaliseWithFades();

        EXPECT_EQ (e.loopTimes, 1.0);
        EXPECT_EQ (e.stops[0].position, 0.0);
        EXPECT_EQ (e.modifiers[0].length, 1.0);
        EXPECT_EQ (e.getShadedColourAt (nan, nan).colour, red);
    }

    TEST (ColourEffect, GradientColourAtPositions)
    {
        const auto e = gradient ({ { 0.0, red }, { 1.0, blue } });

        struct Case { double p; juce::Colour expected; };
        // Positions beyond either end take that end's colour; between stops the Oklab mix uses the
        // fraction of the way across.
        const Case cases[] = {
            { -3.0, red }, { 0.0, red }, { 1.0, blue }, { 7.0, blue },
            { 0.5, mixColoursOklab (red, blue, 0.5f) },
            { 0.25, mixColoursOklab (red, blue, 0.25f) },
        };
        for (auto& c : cases)
            EXPECT_EQ (e.getSourceColourAt (c.p), c.expected) << "p = " << c.p;

        // The Oklab mid-point, not the channel average.
        EXPECT_NE (e.getSourceColourAt (0.5), juce::Colour (127, 0, 127));

        // Between the second and third stop the local fraction is used.
        const auto three = gradient ({ { 0.0, red }, { 0.5, red }, { 1.0, blue } });
        // 0.75 lies halfway from 0.5 to 1.0: (0.75 - 0.5) / 0.5 = 0.5.
        EXPECT_EQ (three.getSourceColourAt (0.75), mixColoursOklab (red, blue, 0.5f));

        // Two stops at one place: no division by zero, the colour of the earlier one.
        const auto step = gradient ({ { 0.0, red }, { 0.5, red }, { 0.5, blue }, { 1.0, blue } });
        EXPECT_EQ (step.getSourceColourAt (0.5), red);
    }

    TEST (ColourEffect, RainbowTurnsHuePastTheRun)
    {
        ColourEffect e (red, false);
        e.source = ColourEffect::rainbow;
        e.loopTimes = 2.0;

        // With two loops, 0.25 × 2 = 0.5 turns red's hue by half, and 0.75 × 2 = 1.5 lands on the
        // same hue.
        EXPECT_NEAR (e.getSourceColourAt (0.25).getHue(), 0.5f, 0.01f);
        EXPECT_EQ (e.getSourceColourAt (0.25), e.getSourceColourAt (0.75));
        EXPECT_NE (e.getSourceColourAt (1.2), e.getSourceColourAt (1.0)); // not clamped
    }

    TEST (ColourEffect, ShadedColourAppliesFadesInOrder)
    {
        struct Case
        {
            const char* name;
            std::vector<ColourModifier> modifiers;
            bool spans;
            double placement, effect;
            float brightness;
        };
        // A fade-out of length 0.5 at 0.75 is halfway through, and ease-out gives 1 - (1 - 0.5)² =
        // 0.75. Ease-in squares 0.5 to 0.25, and two linear fades at 0.5 multiply to 0.25. A
        // spanning fade follows effect position 0.2, not placement 0.9. Length 0 acts as 0.01, so
        // 0.005 gives 0.5.
        const Case cases[] = {
            { "fade-out ease-out at 0.75",   { { ColourModifier::fadeOut, 0.5, ColourModifier::easeOut } }, false, 0.75, 0.0, 0.75f },
            { "fade-in linear at 0.125",     { { ColourModifier::fadeIn, 0.25, ColourModifier::linear } }, false, 0.125, 0.0, 0.5f },
            { "fade-in full after length",   { { ColourModifier::fadeIn, 0.25, ColourModifier::linear } }, false, 0.5, 0.0, 1.0f },
            { "fade-in ease-in",             { { ColourModifier::fadeIn, 1.0, ColourModifier::easeIn } }, false, 0.5, 0.0, 0.25f },
            { "two fades multiply",          { { ColourModifier::fadeIn, 1.0, ColourModifier::linear },
                                               { ColourModifier::fadeOut, 1.0, ColourModifier::linear } }, false, 0.5, 0.0, 0.25f },
            { "spanning uses effect pos",    { { ColourModifier::fadeIn, 1.0, ColourModifier::linear } }, true, 0.9, 0.2, 0.2f },
            { "length 0 acts as 0.01",       { { ColourModifier::fadeIn, 0.0, ColourModifier::linear } }, false, 0.005, 0.0, 0.5f },
            { "position past end clamped",   { { ColourModifier::fadeOut, 0.5, ColourModifier::linear } }, false, 3.0, 0.0, 0.0f },
        };

        for (auto& c : cases)
        {
            ColourEffect e (red, c.spans);
            for (auto& m : c.modifiers)
                e.modifiers.add (m);

            const auto shaded = e.getShadedColourAt (c.placement, c.effect);
            EXPECT_NEAR (shaded.brightness, c.brightness, 1e-6f) << c.name;
            // Fades change only brightness, never the colour.
            EXPECT_EQ (shaded.colour, red) << c.name;
        }
    }

    TEST (ColourEffect, ToColourClampsBrightness)
    {
        const juce::Colour c (0x80ff8040u);
        // Brightness is clamped to 0..1 and only red, green and blue scale; alpha stays 0x80 in
        // all three.
        EXPECT_EQ ((ShadedColour { c, 1.7f }).toColour(), c);
        EXPECT_EQ ((ShadedColour { c, -1.0f }).toColour(), juce::Colour (0x80000000u));
        EXPECT_EQ ((ShadedColour { c, 0.5f }).toColour(), juce::Colour (0x80804020u)); // 127.5 -> 128 (halves to even)
    }

    TEST (ColourEffect, EqualityComparesEveryField)
    {
        ColourEffect a (red), b (red);
        EXPECT_EQ (a, b);
        b.spansEffect = false;
        EXPECT_NE (a, b);
        b = a;
        b.modifiers.add ({});
        EXPECT_NE (a, b);
        b = a;
        b.stops.add ({ 0.5, red });
        EXPECT_NE (a, b);
    }
} // namespace
} // namespace corvane
