#include "engine/LightEffectPlayer.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/LightTrack.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "support/ThreadWakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane
{
namespace
{

const juce::Colour black (0xff000000);
const juce::Colour red (0xffff0000);
const juce::Colour blue (0xff0000ff);
const juce::Colour green (0xff00ff00);
const juce::Colour sentinel (0xff123456);

struct Lit
{
    int x, y;
    juce::Colour colour;
};

struct Frame
{
    Frame (double s, double e, std::vector<Lit> grid, std::vector<Lit> relative = {})
        : start (s), end (e), cells (std::move (grid)), outside (std::move (relative)) {}

    double start, end;
    std::vector<Lit> cells;
    std::vector<Lit> outside; // effect coordinates -7..16; non-empty makes the frame relative
};

BakedLightEffectPtr makeBaked (const std::vector<Frame>& frames, double length)
{
    auto baked = std::make_shared<BakedLightEffect>();
    baked->length = length;

    for (const auto& f : frames)
    {
        FrameLayer layer;
        layer.start = f.start;
        layer.end = f.end;

        for (const auto& c : f.cells)
            layer.cells[(size_t) (10 * c.y + c.x)] = { true, c.colour, false };

        if (! f.outside.empty())
        {
            layer.outside.resize ((size_t) FrameLayer::numOutsideCells);
            for (const auto& c : f.outside)
                layer.outside[(size_t) ((c.y + 7) * 24 + c.x + 7)] = { true, c.colour, false };
        }

        baked->frames.push_back (std::move (layer));
    }

    return baked;
}

/** A player on a controller without a device, a stepped clock and counters of its callbacks. */
class LightEffectPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setClockOverride ([this] { return clockMs; });
        player.onLightsSent = [this] { ++lightsSent; };
        player.onRestarted = [this] { ++restarts; };
    }

    void TearDown() override { platform::setClockOverride ({}); }

    /** Moves the clock in 2 ms steps, ticking the player as its timer would. */
    void advance (double ms)
    {
        const double end = clockMs + ms;
        while (clockMs < end)
        {
            clockMs = std::min (end, clockMs + 2.0);
            if (player.isTimerRunning())
                player.timerCallback();
        }
    }

    juce::Colour led (int x, int y) const
    {
        const auto cell = controller.getState().getLed (x, y);
        return cell.lit ? cell.colour : black;
    }

    /** Marks every LED of the controller, so cells the player hands over afterwards show. */
    void fillControllerWithSentinel()
    {
        for (auto& cell : controller.getState().cells)
            cell = { true, sentinel };
    }

    int countSentinelCells() const
    {
        int n = 0;
        for (const auto& cell : controller.getState().cells)
            n += cell.colour == sentinel ? 1 : 0;
        return n;
    }

    double clockMs = 1000.0;
    ClipIdRegistry registry;
    LaunchpadController controller { registry };
    LightEffectPlayer player { controller };
    int lightsSent = 0;
    int restarts = 0;
};

TEST_F (LightEffectPlayerTest, TwoEffectsInDifferentBlendModesComposeAndEnd)
{
    const auto a = makeBaked ({ { 0.0, 0.1, { { 1, 1, red }, { 2, 2, red } } },
                                { 0.1, 0.2, { { 3, 3, red } } } },
                              0.2);
    const auto b = makeBaked ({ { 0.0, 0.3, { { 2, 2, blue }, { 3, 3, blue } } } }, 0.3);

    const auto idA = player.play (a, LightTrack::overlay, 0.0);
    advance (10.0);
    const auto idB = player.play (b, LightTrack::colorAdd, 0.0);
    EXPECT_EQ (idA, 1u);
    EXPECT_EQ (idB, 2u);
    EXPECT_TRUE (player.isTimerRunning());

    EXPECT_EQ (led (1, 1), red);
    EXPECT_EQ (led (2, 2), juce::Colour (0xffff00ff)); // blue added onto red
    EXPECT_EQ (led (3, 3), blue);

    advance (100.0); // a shows its second frame
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), blue);
    EXPECT_EQ (led (3, 3), juce::Colour (0xffff00ff));

    advance (100.0); // a has ended, b still runs
    ASSERT_EQ (player.instances.size(), 1u);
    EXPECT_EQ (player.instances[0].id, idB);
    EXPECT_EQ (led (3, 3), blue);

    const int sentBefore = lightsSent;
    advance (100.0);
    EXPECT_TRUE (player.instances.empty());
    EXPECT_FALSE (player.isTimerRunning());
    EXPECT_GT (lightsSent, sentBefore);
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            EXPECT_EQ (led (x, y), black) << x << "," << y;
}

TEST_F (LightEffectPlayerTest, PlayHandlesEmptyEffectsAndOffsets)
{
    // Nothing to show: id 0, but an empty player still sends every pad.
    for (const auto& empty : { BakedLightEffectPtr(), makeBaked ({}, 1.0),
                               makeBaked ({ { 0.0, 1.0, { { 1, 1, red } } } }, 0.0) })
    {
        fillControllerWithSentinel();
        const int sentBefore = lightsSent;
        EXPECT_EQ (player.play (empty, LightTrack::overlay, 0.0), 0u);
        EXPECT_EQ (countSentinelCells(), 4); // only the corners were not sent
        EXPECT_EQ (lightsSent, sentBefore + 1);
        EXPECT_FALSE (player.isTimerRunning());
    }

    const auto effect = makeBaked ({ { 0.0, 0.5, { { 1, 1, red } } }, { 0.5, 1.0, { { 2, 2, green } } } }, 1.0);

    struct Case { double offset; double expectedOffset; std::uint64_t expectedFrame; };
    const Case cases[] = {
        { -3.0, 0.0, 0 },
        { 0.5, 0.5, 1 },   // a frame ending at the offset is already over
        { 7.0, 1.0, 2 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0, 0 },
    };

    for (const auto& c : cases)
    {
        player.stopAll();
        ASSERT_NE (player.play (effect, LightTrack::overlay, c.offset), 0u);
        EXPECT_DOUBLE_EQ (player.instances[0].startOffset, c.expectedOffset) << c.offset;
        EXPECT_EQ (player.instances[0].frameIndex, c.expectedFrame) << c.offset;
    }

    // The clamped instance shows nothing and ends at the first tick.
    EXPECT_EQ (player.instances.size(), 1u);
    player.stopAll();
    player.play (effect, LightTrack::overlay, 7.0);
    player.timerCallback();
    EXPECT_TRUE (player.instances.empty());
    EXPECT_FALSE (player.isTimerRunning());
}

TEST_F (LightEffectPlayerTest, ClearModeReplacesEverythingAndSendsEveryPad)
{
    const auto a = makeBaked ({ { 0.0, 1.0, { { 1, 1, red } } } }, 1.0);
    const auto b = makeBaked ({ { 0.0, 1.0, { { 2, 2, blue } } } }, 1.0);

    player.play (a, LightTrack::overlay, 0.0);
    player.play (a, LightTrack::overlay, 0.0);
    fillControllerWithSentinel();

    const auto id = player.play (b, 0.0); // mode 0
    ASSERT_EQ (player.instances.size(), 1u);
    EXPECT_EQ (player.instances[0].id, id);
    EXPECT_EQ (id, 3u);
    EXPECT_EQ (countSentinelCells(), 4);
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), blue);
}

TEST_F (LightEffectPlayerTest, SteadyPictureSendsNothingButStillReportsEvery16Ms)
{
    player.play (makeBaked ({ { 0.0, 10.0, { { 4, 4, green } } } }, 10.0), LightTrack::overlay, 0.0);
    fillControllerWithSentinel();
    lightsSent = 0;

    advance (100.0);
    EXPECT_EQ (countSentinelCells(), 100);
    EXPECT_EQ (lightsSent, 6); // at 16, 32, 48, 64, 80 and 96 ms
}

TEST_F (LightEffectPlayerTest, LoopingRestartsAndReportsOncePerTick)
{
    const auto effect = makeBaked ({ { 0.0, 0.05, { { 1, 1, red } } }, { 0.05, 0.1, { { 2, 2, red } } } }, 0.1);
    player.looping = true;
    player.play (effect, LightTrack::overlay, 0.0);
    player.play (effect, LightTrack::overlay, 0.0);

    advance (98.0);
    EXPECT_EQ (led (2, 2), red);
    EXPECT_EQ (restarts, 0);

    advance (2.0); // both reach their end in the same tick
    EXPECT_EQ (restarts, 1);
    ASSERT_EQ (player.instances.size(), 2u);
    EXPECT_EQ (player.instances[0].frameIndex, 0u);
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.0, 1e-9);
    EXPECT_EQ (led (1, 1), red);
    EXPECT_EQ (led (2, 2), black);

    player.looping = false;
    advance (100.0);
    EXPECT_TRUE (player.instances.empty());
    EXPECT_EQ (restarts, 1);
}

TEST_F (LightEffectPlayerTest, OverlayClearDarkensEarlierEffectsForTheRestOfTheirRun)
{
    const auto base = makeBaked ({ { 0.0, 0.1, { { 1, 1, red }, { 2, 2, red } } },
                                   { 0.1, 1.0, { { 1, 1, green }, { 2, 2, green } } } },
                                 1.0);
    const auto clearing = makeBaked ({ { 0.0, 0.05, { { 1, 1, blue } } } }, 0.05);

    player.play (base, LightTrack::overlay, 0.0);
    player.play (clearing, LightTrack::overlayClear, 0.0);
    EXPECT_EQ (led (1, 1), blue);
    EXPECT_EQ (led (2, 2), red);

    advance (60.0); // the clearing effect has ended; its pad stays dark in the base effect
    ASSERT_EQ (player.instances.size(), 1u);
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), red);

    advance (60.0); // also in the base effect's later frames
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), green);
}

TEST_F (LightEffectPlayerTest, RelativeEffectsAreShiftedAndClippedToTheirArea)
{
    const auto relative = makeBaked ({ { 0.0, 1.0, {}, { { 1, 1, red }, { 0, 1, green }, { 2, 1, blue }, { 0, 0, blue } } } }, 1.0);
    const auto isCorner = [] (int x, int y) { return (x == 0 || x == 9) && (y == 0 || y == 9); };

    struct Case { int ox, oy; bool linked; std::vector<std::pair<int, int>> lit; };
    const Case cases[] = {
        { 3, 4, false, { { 4, 5 }, { 3, 5 }, { 5, 5 }, { 3, 4 } } },
        { 0, 0, false, {} },                         // no offset: the frame's own cells, none here
        { -1, 0, false, { { 1, 1 } } },              // the rest leaves the grid
        { -1, 0, true, { { 1, 1 }, { 0, 1 } } },     // side buttons linked: column 0 is shown
        { 8, 8, true, { { 8, 9 }, { 8, 8 } } },      // (9, 9) is a corner and never sent
    };

    for (const auto& c : cases)
    {
        player.stopAll();
        fillControllerWithSentinel();
        player.play (relative, LightTrack::overlay, 0.0, { c.ox, c.oy, c.linked });

        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 9; ++x)
                if (! isCorner (x, y) && controller.getState().getLed (x, y).lit)
                    lit.push_back ({ x, y });

        auto expected = c.lit;
        std::sort (expected.begin(), expected.end(), [] (auto a, auto b) { return std::pair (a.second, a.first) < std::pair (b.second, b.first); });
        EXPECT_EQ (lit, expected) << c.ox << "," << c.oy << " linked " << c.linked;
        EXPECT_EQ (countSentinelCells(), 4); // corners are never sent
    }
}

TEST_F (LightEffectPlayerTest, StopAndStopAll)
{
    const auto a = makeBaked ({ { 0.0, 1.0, { { 1, 1, red } } } }, 1.0);
    const auto b = makeBaked ({ { 0.0, 1.0, { { 2, 2, blue } } } }, 1.0);
    const auto idA = player.play (a, LightTrack::overlay, 0.0);
    player.play (b, LightTrack::overlay, 0.0);

    const int sentBefore = lightsSent;
    player.stop (0);
    player.stop (99);
    EXPECT_EQ (lightsSent, sentBefore);
    EXPECT_EQ (player.instances.size(), 2u);

    player.stop (idA);
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), blue);
    EXPECT_EQ (lightsSent, sentBefore + 1);
    EXPECT_TRUE (player.isTimerRunning());

    fillControllerWithSentinel();
    player.stopAll();
    EXPECT_EQ (countSentinelCells(), 4);
    EXPECT_EQ (led (2, 2), black);
    EXPECT_FALSE (player.isTimerRunning());
    EXPECT_EQ (lightsSent, sentBefore + 2);

    // Nothing ran: nothing is sent and nobody is told.
    fillControllerWithSentinel();
    player.stopAll();
    EXPECT_EQ (countSentinelCells(), 100);
    EXPECT_EQ (lightsSent, sentBefore + 2);
}

TEST_F (LightEffectPlayerTest, SpeedPauseAndStillKeepPositionsContinuous)
{
    const auto effect = makeBaked ({ { 0.0, 0.4, { { 1, 1, red } } }, { 0.4, 2.0, { { 2, 2, red } } } }, 2.0);
    const auto id = player.play (effect, LightTrack::overlay, 0.0);
    ASSERT_NE (id, 0u);

    advance (200.0);
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.2, 1e-9);

    for (double ignored : { 0.0, -1.0, 1.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity() })
        player.setSpeed (ignored);
    EXPECT_EQ (player.speed, 1.0);

    player.setSpeed (2.0);
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.2, 1e-9);
    advance (100.0); // 0.2 s of effect time at double speed
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.4, 1e-9);
    EXPECT_EQ (led (2, 2), red);

    player.pause();
    EXPECT_TRUE (player.paused);
    EXPECT_FALSE (player.isTimerRunning());
    clockMs += 5000.0;
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.4, 1e-9);

    player.resume();
    EXPECT_TRUE (player.isTimerRunning());
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.4, 1e-9);

    // Playing during a pause carries on from where the pause held the effect.
    player.pause();
    clockMs += 5000.0;
    player.play (effect, LightTrack::overlay, 0.0);
    EXPECT_FALSE (player.paused);
    EXPECT_NEAR (player.getInstancePosition (player.instances[0]), 0.4, 1e-9);
    EXPECT_NEAR (player.getInstancePosition (player.instances[1]), 0.0, 1e-9);

    // A still: one frame, no timer, no movement, and pause does nothing.
    player.showStill (effect, 0.5);
    ASSERT_EQ (player.instances.size(), 1u);
    EXPECT_TRUE (player.frozen);
    EXPECT_FALSE (player.isTimerRunning());
    clockMs += 3000.0;
    player.pause();
    EXPECT_FALSE (player.paused);
    EXPECT_NEAR (player.getFirstInstancePosition(), 0.5, 1e-9);
    EXPECT_EQ (led (1, 1), black);
    EXPECT_EQ (led (2, 2), red);

    player.stopAll();
    EXPECT_FALSE (player.frozen);
    EXPECT_EQ (player.getFirstInstancePosition(), 0.0);
}

/** Runs the player as its timer would (a tick whenever the time it was set for comes) beside a
    reference player ticked every 0.25 ms, on a clock in 0.25 ms steps. */
class LightEffectPlayerTimingTest : public LightEffectPlayerTest
{
protected:
    /** Returns how many ticks the player had. */
    int run (double ms)
    {
        int ticks = 0;
        const double end = clockMs + ms;

        while (clockMs < end)
        {
            clockMs += 0.25;

            if (reference.isTimerRunning())
                reference.timerCallback();

            if (player.isTimerRunning() && clockMs >= player.nextTickTime)
            {
                player.timerCallback();
                ++ticks;
            }

            if (showSameLights())
                behindSince = -1.0;
            else if (behindSince < 0.0)
                behindSince = clockMs;

            if (behindSince >= 0.0)
                longestBehindMs = std::max (longestBehindMs, clockMs - behindSince + 0.25);
        }

        return ticks;
    }

    bool showSameLights() const
    {
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 9; ++x)
            {
                const auto a = controller.getState().getLed (x, y);
                const auto b = referenceController.getState().getLed (x, y);
                if (a.lit != b.lit || (a.lit && a.colour != b.colour))
                    return false;
            }

        return true;
    }

    template <typename Step>
    void onBoth (Step step)
    {
        step (player);
        step (reference);
    }

    LaunchpadController referenceController { registry };
    LightEffectPlayer reference { referenceController };
    double behindSince = -1.0;
    double longestBehindMs = 0.0;
};

TEST_F (LightEffectPlayerTimingTest, TicksComeOnlyWhenAFrameEndsOrAReportIsWanted)
{
    // Frames end at 0.1, 0.35 and 0.5 s; the instance at 0.6 s: four moments in 600 ms.
    const auto effect = makeBaked ({ { 0.0, 0.1, { { 1, 1, red } } },
                                     { 0.1, 0.35, { { 2, 2, red } } },
                                     { 0.35, 0.5, { { 3, 3, red } } } },
                                   0.6);

    struct Case { const char* what; bool listening; bool wanted; int minTicks, maxTicks; };
    const Case cases[] = {
        { "nobody listens", false, false, 4, 4 },
        { "the listener wants no progress", true, false, 4, 4 },
        { "the listener wants progress", true, true, 37, 42 }, // every 16 ms, besides the frames
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        player.onLightsSent = c.listening ? std::function<void()> ([this] { ++lightsSent; }) : nullptr;
        player.wantsProgressReports = [wanted = c.wanted] { return wanted; };
        lightsSent = 0;

        onBoth ([&] (LightEffectPlayer& p) { p.play (effect, LightTrack::overlay, 0.0); });

        if (! c.wanted)
        {
            EXPECT_EQ (player.getTimerInterval(), 100); // straight to the end of the first frame
        }

        const int ticks = run (700.0);
        EXPECT_GE (ticks, c.minTicks);
        EXPECT_LE (ticks, c.maxTicks);
        EXPECT_FALSE (player.isTimerRunning());
        EXPECT_TRUE (player.instances.empty());
        EXPECT_LE (longestBehindMs, 1.0);

        if (c.listening)
        {
            EXPECT_EQ (lightsSent, c.wanted ? 39 : 2); // a report at the start and at the end
        }
    }
}

TEST_F (LightEffectPlayerTimingTest, ShowsWhatATickEveryQuarterMsShowsWithinAMs)
{
    const auto a = makeBaked ({ { 0.0, 0.013, { { 1, 1, red } } },
                                { 0.013, 0.0131, { { 1, 2, red } } }, // shorter than a tick
                                { 0.0131, 0.2, { { 1, 3, red } } },
                                { 0.2, 0.21, { { 1, 4, blue } } } },
                              0.3);
    const auto b = makeBaked ({ { 0.0, 0.05, { { 2, 2, blue } } },
                                { 0.05, 0.12, { { 3, 3, blue } } } },
                              0.12);
    const auto relative = makeBaked ({ { 0.0, 0.07, {}, { { 0, 0, green } } },
                                       { 0.07, 0.15, {}, { { 1, 0, green } } } },
                                     0.15);

    onBoth ([&] (LightEffectPlayer& p) { p.play (a, LightTrack::overlay, 0.0); });
    run (7.3);
    onBoth ([&] (LightEffectPlayer& p) { p.play (b, LightTrack::colorAdd, 0.01); });
    onBoth ([&] (LightEffectPlayer& p) { p.play (relative, LightTrack::overlay, 0.0, { 4, 4, false }); });
    run (40.0);
    onBoth ([] (LightEffectPlayer& p) { p.setSpeed (1.7); });   // frames now end sooner
    run (30.25);
    onBoth ([] (LightEffectPlayer& p) { p.pause(); });
    EXPECT_FALSE (player.isTimerRunning());
    run (500.0);
    onBoth ([] (LightEffectPlayer& p) { p.resume(); });
    run (60.0);
    EXPECT_EQ (player.instances.size(), 1u);
    onBoth ([] (LightEffectPlayer& p) { p.setSpeed (0.6); });
    const int ticks = run (400.0);
    EXPECT_LT (ticks, 60); // a tick every 2 ms would be 200
    EXPECT_TRUE (player.instances.empty());
    EXPECT_FALSE (player.isTimerRunning());
    EXPECT_LE (longestBehindMs, 1.0);

    // A restart comes at a tick, so the next round may start up to a tick late, as before.
    onBoth ([&] (LightEffectPlayer& p)
    {
        p.looping = true;
        p.play (a, LightTrack::overlay, 0.0);
    });
    run (700.0);
    EXPECT_EQ (restarts, 1);
    EXPECT_LE (longestBehindMs, 2.0);
    onBoth ([] (LightEffectPlayer& p) { p.stopAll(); });
    EXPECT_TRUE (showSameLights());
}

// On the real clock and timer: a picture that stays for seconds leaves the message loop asleep
// until the next frame, and that frame still comes when it is due.
TEST (LightEffectPlayerWakes, ASteadyPictureLeavesTheMessageLoopAsleep)
{
    ClipIdRegistry registry;
    LaunchpadController controller { registry };
    LightEffectPlayer player { controller };
    const auto effect = makeBaked ({ { 0.0, 0.3, { { 1, 1, red } } }, { 0.3, 5.0, { { 2, 2, blue } } } }, 5.0);

    player.play (effect, LightTrack::overlay, 0.0);
    test::pumpMessages (50);
    // Asleep until the frame change at 0.3 s, not woken for a tick every 2 ms.
    EXPECT_LE (test::messageLoopWakes (150), 3);

    test::pumpMessages (500);
    // Past it, the picture stays: the loop sleeps towards the next frame or the longest wait.
    EXPECT_LE (test::messageLoopWakes (300), 4);
    EXPECT_TRUE (player.isTimerRunning());
    EXPECT_FALSE (controller.getState().getLed (1, 1).lit);
    EXPECT_EQ (controller.getState().getLed (2, 2).colour, blue);
    player.stopAll();
}

} // namespace
} // namespace corvane
