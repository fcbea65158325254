/*
 * Checks how LightParameters.normalise brings trims, rotation, repeat count, brightness and
 * bindings into range. It also checks how mapProgress maps overall progress into the trimmed,
 * repeated and possibly reversed window. The last test covers how a LightClip applies its
 * parameters when turning a time into a content position and when it stales its bake.
 */
#include "model/LightParameters.h"
#include "model/LightTrack.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane
{
namespace
{
    // Non-finite values check that normalise and mapProgress still give usable numbers.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    // Trims end up inside 0..1 with the end at least 0.001 after the start: 0.9995..0.9998 moves
    // the start back to 0.9998 - 0.001 = 0.9988. A NaN or infinite side falls back to 0 for the
    // start or 1 for the end.
    TEST (LightParameters, NormaliseTrims)
    {
        struct Case { double start, end, expectedStart, expectedEnd; };
        const Case cases[] = {
            { 0.9995, 0.9998, 0.9988, 0.9998 },
            { 0.0, 0.0, 0.0, 0.001 },
            { 1.3, -2.0, 0.0, 0.001 },
            { 1.0, 1.0, 0.999, 1.0 },
            { 0.2, 0.8, 0.2, 0.8 },
            { nan, nan, 0.0, 1.0 },
            { -inf, inf, 0.0, 1.0 },
            { 0.5, nan, 0.5, 1.0 },
        };

        for (auto& c : cases)
        {
            LightParameters p;
            p.trimStart = c.start;
            p.trimEnd = c.end;
            p.normalise();
            EXPECT_NEAR (p.trimStart, c.expectedStart, 1e-12) << c.start << " .. " << c.end;
            EXPECT_NEAR (p.trimEnd, c.expectedEnd, 1e-12) << c.start << " .. " << c.end;
        }
    }

    // Rotation wraps into 0..3, so -1 gives 3 and the largest int, one less than a multiple of 4,
    // gives 3. Repeats are clamped to 1..64, and brightness to 0..1, with NaN giving 1 and minus
    // infinity 0.
    TEST (LightParameters, NormaliseCountsAndBrightness)
    {
        struct Case { int rotation, expectedRotation, repeat, expectedRepeat; float brightness, expectedBrightness; };
        const Case cases[] = {
            { -1, 3, 0, 1, -0.5f, 0.0f },
            { 5, 1, 100, 64, 1.5f, 1.0f },
            { 4, 0, 64, 64, 0.25f, 0.25f },
            { std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 64,
              std::numeric_limits<float>::quiet_NaN(), 1.0f },
            { std::numeric_limits<int>::max(), 3, std::numeric_limits<int>::min(), 1,
              -std::numeric_limits<float>::infinity(), 0.0f },
        };

        for (auto& c : cases)
        {
            LightParameters p;
            p.rotationQuarters = c.rotation;
            p.repeatTimes = c.repeat;
            p.brightness = c.brightness;
            p.normalise();
            EXPECT_EQ (p.rotationQuarters, c.expectedRotation) << c.rotation;
            EXPECT_EQ (p.repeatTimes, c.expectedRepeat) << c.repeat;
            EXPECT_EQ (p.brightness, c.expectedBrightness) << c.brightness;
        }
    }

    TEST (LightParameters, BindingsAreReplacedBySlotAndEmptyOnesDropped)
    {
        const juce::Uuid slotA, slotB, parent;
        LightParameters p;

        LightBinding first;
        first.childSlot = slotA;
        first.parentSlot = parent;
        // setBinding replaces any binding with the same child slot outright, so the parent slot
        // set here is gone after the second call.
        p.setBinding (first);

        LightBinding second;
        second.childSlot = slotA;
        second.bindingColour = ColourEffect (juce::Colours::green);
        p.setBinding (second);

        LightBinding empty;
        // A default-built binding inserted directly is dropped by normalise, leaving two bindings.
        p.bindings.insert (0, empty);
        LightBinding other;
        other.childSlot = slotB;
        p.setBinding (other);

        p.normalise();
        ASSERT_EQ (p.bindings.size(), 2);
        EXPECT_EQ (p.bindings[0], second);
        EXPECT_TRUE (p.bindings[0].parentSlot.isNull());
        EXPECT_EQ (p.bindings[1].childSlot, slotB);

        LightParameters q = p;
        EXPECT_EQ (p, q);
        // Equality looks at bindings, and setting a song colour makes the binding use it unless a
        // parent slot is also set.
        q.bindings.getReference (1).songColour = juce::Uuid();
        EXPECT_NE (p, q);
        EXPECT_TRUE (q.bindings[1].usesSongColour());
        q.bindings.getReference (1).parentSlot = parent;
        EXPECT_FALSE (q.bindings[1].usesSongColour());
    }

    // With trim 0.2..0.8 each repeat run covers the 0.6-wide window. With 3 repeats, p = 0.5 is
    // halfway through the second run, so the result is 0.2 + 0.5 * 0.6 = 0.5. Just under 1/3 ends
    // the first run at 0.8, reverse mirrors the results, and out-of-range or NaN progress is
    // clamped.
    TEST (LightParameters, MapProgress)
    {
        struct Case { int repeat; bool reverse; double p, expected; };
        const Case cases[] = {
            { 3, false, 0.5, 0.5 },   // middle of the second run
            { 3, false, 1.0, 0.8 },
            { 3, false, 0.0, 0.2 },
            { 3, false, 1.0 / 3.0 - 1e-9, 0.8 },
            { 3, true, 1.0, 0.2 },
            { 3, true, 0.0, 0.8 },
            { 1, false, -1.0, 0.2 },
            { 1, false, 2.0, 0.8 },
            { 1, false, nan, 0.2 },
        };

        for (auto& c : cases)
        {
            LightParameters params;
            params.trimStart = 0.2;
            params.trimEnd = 0.8;
            params.repeatTimes = c.repeat;
            params.reverse = c.reverse;
            EXPECT_NEAR (params.mapProgress (c.p), c.expected, 1e-6) << c.repeat << " " << c.reverse << " " << c.p;
        }
    }

    TEST (LightParameters, ClipContentPositionAndParameterChanges)
    {
        LightTrack track;
        // A new clip has no current bake (-1). Over 2.0 to 6.0, time 3.0 gives (3 - 2) / 4 = 0.25,
        // and times before or after the clip clamp to 0 and 1.
        auto* clip = track.createClip (nullptr, 2.0, 4.0);
        EXPECT_EQ (clip->placement.bakedVersion, -1);
        EXPECT_DOUBLE_EQ (clip->contentPositionAt (3.0), 0.25);
        EXPECT_DOUBLE_EQ (clip->contentPositionAt (0.0), 0.0);
        EXPECT_DOUBLE_EQ (clip->contentPositionAt (10.0), 1.0);

        clip->placement.bakedVersion = 7;
        LightParameters p;
        p.repeatTimes = 0;
        p.reverse = true;
        // setParameters normalises the copy it stores and stales the bake; with reverse on, the
        // clip's start maps to position 1.0.
        clip->setParameters (p);
        EXPECT_EQ (clip->placement.parameters.repeatTimes, 1); // normalised on the way in
        EXPECT_EQ (clip->placement.bakedVersion, -1);
        EXPECT_DOUBLE_EQ (clip->contentPositionAt (2.0), 1.0);

        // With zero length the progress is taken as 0, which reverse turns into 1.0.
        clip->placement.length = 0.0;
        EXPECT_DOUBLE_EQ (clip->contentPositionAt (5.0), 1.0); // progress 0, reversed
    }
} // namespace
} // namespace corvane
