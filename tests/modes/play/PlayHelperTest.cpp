#include "engine/ClipTriggerRouter.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/play/PlayHelper.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane::test
{
namespace
{

/** Records what the router starts and what the helper cuts, with the helper's clock at each start. */
class RecordingOutput : public ClipOutput
{
public:
    struct Start
    {
        juce::int64 clipId;
        double offset;
        double clock;
    };

    std::uint64_t start (const PadPress& press) override
    {
        starts.push_back ({ press.clip->id, press.startOffset, clockOf ? clockOf() : 0.0 });
        startedClips[++lastHandle] = press.clip->id;
        return lastHandle;
    }
    void stop (std::uint64_t handle) override { released.push_back (handle); }
    void release (std::uint64_t handle, double) override { released.push_back (handle); }
    bool canStart() override { return true; }
    bool isWhileHeld (const Clip& clip) override { return clip.trigger.soundOnlyWhileHeld; }
    bool stopsOthers (const Clip&) override { return false; }
    void stopAll() override {}
    void releaseAll (double) override {}

    std::vector<juce::int64> releasedClips() const
    {
        std::vector<juce::int64> ids;
        for (auto h : released)
            ids.push_back (startedClips.at (h));
        return ids;
    }

    std::function<double()> clockOf;
    std::vector<Start> starts;
    std::vector<std::uint64_t> released;
    std::map<std::uint64_t, juce::int64> startedClips;
    std::uint64_t lastHandle = 0;
};

/** A cover of four beats: a at 1 s on (1, 1), b at 2 s on (2, 1), a chord c1 + c2 at 3 s on
    (3, 1) and (4, 1), d at 4 s on (5, 1). The test plays the Play page's part: a press the helper
    does not take is triggered directly and followed. */
class PlayHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setClockOverride ([this] { return nowMs; });
        project.playHelperCorrectionMs = 50.0;
        sound.end = 0.5;
        track = project.tracks.addTrack();
        a = bind (1.0, 1);
        b = bind (2.0, 2);
        c1 = bind (3.0, 3);
        c2 = bind (3.0, 4);
        d = bind (4.0, 5);
        router.outputs.push_back (&output);
        output.clockOf = [this] { return helper.getClock(); };
    }

    void TearDown() override { platform::setClockOverride ({}); }

    Clip* bind (double start, int x)
    {
        auto* clip = track->addClip (&sound, start);
        project.launchpad.getCell ({ 0, x, 1 })->addClip (clip);
        return clip;
    }

    PadPress pressAt (int x, Clip* clip)
    {
        PadPress p;
        p.button = LaunchpadButtonCode (x, 1);
        p.cell = PageButton (0, x, 1);
        p.clip = clip;
        return p;
    }

    /** The Play page's press path. Returns whether the helper took the press. */
    bool press (int x, Clip* clip)
    {
        const auto p = pressAt (x, clip);
        if (helper.handlePress (p))
            return true;
        if (router.clipPressed (p))
            helper.followPress (*clip);
        return false;
    }

    /** Real time passes in 1 ms ticks, as the helper's timer would see it. */
    void advanceMs (int ms)
    {
        for (int i = 0; i < ms; ++i)
        {
            nowMs += 1.0;
            if (helper.isTicking())
                helper.timerCallback();
        }
    }

    /** Ticks until something starts; returns the milliseconds that took (-1: nothing within the limit). */
    int advanceUntilStart (int limitMs)
    {
        const auto before = output.starts.size();
        for (int ms = 1; ms <= limitMs; ++ms)
        {
            advanceMs (1);
            if (output.starts.size() != before)
                return ms;
        }
        return -1;
    }

    /** Plays a on its beat, so the clock runs at 1 s with b expected next. */
    void startAtA()
    {
        press (1, a);
        ASSERT_TRUE (helper.isRunning());
        ASSERT_DOUBLE_EQ (helper.getClock(), 1.0);
        ASSERT_DOUBLE_EQ (helper.getNextTime(), 2.0);
        output.starts.clear();
    }

    double nowMs = 5000.0;
    ProjectContext project;
    SoundClip sound;
    Track* track = nullptr;
    Clip *a = nullptr, *b = nullptr, *c1 = nullptr, *c2 = nullptr, *d = nullptr;
    RecordingOutput output;
    ClipTriggerRouter router { project.launchpad };
    PlayHelper helper { project, project.launchpad, router };
};

TEST_F (PlayHelperTest, AnEarlyPressWaitsForItsBeatAtMostTheWindow)
{
    struct Case { const char* name; int earlyMs; double startClock; };
    const Case cases[] = {
        { "30 ms early, inside the window: on the beat", 30, 2.0 },
        { "exactly the window early: on the beat", 50, 2.0 },
        { "200 ms early: held the window, sounds 150 ms early", 200, 1.85 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        helper.reset();
        startAtA();

        advanceMs (1000 - c.earlyMs);
        EXPECT_TRUE (press (2, b));
        EXPECT_TRUE (helper.isHoldingPress());
        EXPECT_TRUE (output.starts.empty());

        // Ticks of 1 ms: the beat is reached at the first tick at or after it.
        const auto waited = advanceUntilStart (500);
        EXPECT_NEAR (waited, std::min (c.earlyMs, 50), 1);
        ASSERT_EQ (output.starts.size(), 1u);
        EXPECT_EQ (output.starts[0].clipId, b->id);
        EXPECT_EQ (output.starts[0].offset, 0.0);
        EXPECT_NEAR (output.starts[0].clock, c.startClock, 0.0015);

        // The clock goes on from the beat, with the chord next.
        EXPECT_FALSE (helper.isHoldingPress());
        EXPECT_DOUBLE_EQ (helper.getClock(), 2.0);
        EXPECT_DOUBLE_EQ (helper.getNextTime(), 3.0);
        EXPECT_EQ (helper.getState(), PlayHelper::waitingForBeat);
    }
}

TEST_F (PlayHelperTest, AMissedBeatStartsByItselfIsCutAtTheWindowAndResumesWhereItWasCut)
{
    startAtA();

    EXPECT_NEAR (advanceUntilStart (2000), 1000, 1) << "the beat starts without the player";
    EXPECT_EQ (output.starts[0].clipId, b->id);
    EXPECT_EQ (output.starts[0].offset, 0.0);
    EXPECT_NEAR (output.starts[0].clock, 2.0, 0.0015);
    EXPECT_EQ (helper.getState(), PlayHelper::beatStartedByHelper);

    advanceMs (47);
    EXPECT_TRUE (output.released.empty());
    advanceMs (3);
    EXPECT_EQ (output.releasedClips(), std::vector<juce::int64> { b->id }) << "cut at the end of the window";
    EXPECT_EQ (helper.getState(), PlayHelper::windowMissed);
    EXPECT_FALSE (helper.isRunning());
    EXPECT_FALSE (helper.isTicking());
    EXPECT_NEAR (helper.getClock(), 2.05, 1e-12);

    advanceMs (2000);
    EXPECT_NEAR (helper.getClock(), 2.05, 1e-12) << "the clock waits for the player";

    EXPECT_TRUE (press (2, b));
    ASSERT_EQ (output.starts.size(), 2u);
    EXPECT_EQ (output.starts[1].clipId, b->id);
    EXPECT_NEAR (output.starts[1].offset, 0.05, 1e-12) << "resumed where it was cut";
    EXPECT_TRUE (helper.isRunning());
    EXPECT_NEAR (helper.getClock(), 2.05, 1e-12);
    EXPECT_DOUBLE_EQ (helper.getNextTime(), 3.0);

    advanceMs (101); // the first tick of a started clock only takes the time
    EXPECT_NEAR (helper.getClock(), 2.15, 1e-9);
}

TEST_F (PlayHelperTest, ALatePressInsideTheWindowJoinsTheBeatTheHelperStarted)
{
    startAtA();
    advanceMs (1040);
    ASSERT_EQ (output.starts.size(), 1u);
    ASSERT_EQ (helper.getState(), PlayHelper::beatStartedByHelper);

    EXPECT_TRUE (press (2, b));
    EXPECT_EQ (output.starts.size(), 1u) << "nothing restarts";
    EXPECT_TRUE (output.released.empty()) << "the note sounding stays";
    EXPECT_NEAR (helper.getClock(), 2.0, 1e-12) << "back to the beat at the press";
    EXPECT_DOUBLE_EQ (helper.getNextTime(), 3.0);

    advanceMs (100);
    EXPECT_TRUE (output.released.empty()) << "a completed beat is never cut";
}

TEST_F (PlayHelperTest, AChordStartsEveryClipOnceOnTheBeat)
{
    struct Case { const char* name; std::vector<int> pads; };
    const Case cases[] = {
        { "both pads pressed early", { 3, 4 } },
        { "only one pad pressed early", { 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        helper.reset();
        press (2, b); // direct: the clock at 2 s, the chord next
        output.starts.clear();

        advanceMs (980);
        for (auto x : c.pads)
            EXPECT_TRUE (press (x, x == 3 ? c1 : c2));
        EXPECT_TRUE (output.starts.empty());

        advanceMs (22);
        ASSERT_EQ (output.starts.size(), 2u);
        EXPECT_EQ (output.starts[0].clipId, c1->id);
        EXPECT_EQ (output.starts[1].clipId, c2->id);
        for (const auto& s : output.starts)
            EXPECT_NEAR (s.clock, 3.0, 0.0015);
        EXPECT_DOUBLE_EQ (helper.getNextTime(), 4.0);
    }
}

TEST_F (PlayHelperTest, AChordOfAllPadsClipsStartsWithoutTheirPadsHeld)
{
    c1->trigger.multiButtonMode = ClipTriggerSettings::all;
    c2->trigger.multiButtonMode = ClipTriggerSettings::all;
    press (2, b);
    output.starts.clear();

    advanceMs (1002);
    ASSERT_EQ (output.starts.size(), 2u) << "the helper's own start skips the all-pads check";

    // An all-pads clip whose pads are not all held is refused, and the caller's router refuses too.
    EXPECT_FALSE (helper.handlePress (pressAt (3, c1)));
}

TEST_F (PlayHelperTest, AnotherPressReanchorsTheClockAndCutsWhatTheHelperStarted)
{
    startAtA();
    advanceMs (1010); // b started by the helper
    ASSERT_EQ (output.starts.size(), 1u);

    EXPECT_FALSE (press (5, d)) << "not expected: the caller plays it";
    EXPECT_EQ (output.releasedClips(), std::vector<juce::int64> { b->id });
    EXPECT_EQ (output.starts.back().clipId, d->id);
    EXPECT_DOUBLE_EQ (helper.getClock(), 4.0);
    EXPECT_FALSE (helper.hasNextBeat());

    advanceMs (1);
    EXPECT_FALSE (helper.isRunning()) << "no beat ahead: the clock stops at the first tick";
    EXPECT_FALSE (helper.isTicking());
}

TEST_F (PlayHelperTest, AnUnexpectedPressPlaysAHeldBackPressAtOnce)
{
    startAtA();
    advanceMs (900);
    EXPECT_TRUE (press (2, b));

    EXPECT_FALSE (press (5, d));
    ASSERT_EQ (output.starts.size(), 2u);
    EXPECT_EQ (output.starts[0].clipId, b->id);
    EXPECT_EQ (output.starts[1].clipId, d->id);
    EXPECT_FALSE (helper.isHoldingPress());
    EXPECT_DOUBLE_EQ (helper.getClock(), 4.0);
}

TEST_F (PlayHelperTest, AReleasedWhileHeldPressNeverPlays)
{
    b->trigger.soundOnlyWhileHeld = true;
    startAtA();
    advanceMs (960);
    EXPECT_TRUE (press (2, b));

    EXPECT_TRUE (helper.handleRelease (pressAt (2, b)));
    EXPECT_FALSE (helper.isHoldingPress());
    advanceMs (39);
    EXPECT_TRUE (output.starts.empty()) << "the dropped press does not fire";

    // The beat itself is then missed like any other: started by the helper, cut at the window.
    advanceMs (2);
    ASSERT_EQ (output.starts.size(), 1u);
    advanceMs (50);
    EXPECT_EQ (helper.getState(), PlayHelper::windowMissed);

    // A release of a clip that plays on, or with nothing held back, is not the helper's.
    EXPECT_FALSE (helper.handleRelease (pressAt (2, b)));
}

TEST_F (PlayHelperTest, TheClockRunsAtThePlayingSpeedAndNeverStalls)
{
    struct Case { const char* name; double speed; double songSecondsPer100Ms; };
    const Case cases[] = {
        { "normal", 1.0, 0.1 },
        { "double", 2.0, 0.2 },
        { "beyond the sound's range runs as stored", 8.0, 0.8 },
        { "zero: the slowest allowed speed", 0.0, 0.025 },
        { "negative: the slowest allowed speed", -1.0, 0.025 },
        { "not a number: the slowest allowed speed", std::nan (""), 0.025 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        project.playingSongSpeed = c.speed;
        helper.reset();
        press (1, a);
        advanceMs (101); // the first tick of a started clock only takes the time
        EXPECT_NEAR (helper.getClock(), 1.0 + c.songSecondsPer100Ms, 1e-9);
    }

    // At speed 2 the window is still 50 ms of song time: 25 ms of real time.
    project.playingSongSpeed = 2.0;
    helper.reset();
    press (1, a);
    output.starts.clear();
    advanceMs (501);
    ASSERT_EQ (output.starts.size(), 1u);
    advanceMs (23);
    EXPECT_EQ (helper.getState(), PlayHelper::beatStartedByHelper);
    advanceMs (3);
    EXPECT_EQ (helper.getState(), PlayHelper::windowMissed);
}

TEST_F (PlayHelperTest, StopAndResetCutTheHelpersNotesAndHoldTheClock)
{
    startAtA();
    advanceMs (1011);
    ASSERT_EQ (output.starts.size(), 1u);

    helper.stop();
    EXPECT_EQ (output.releasedClips(), std::vector<juce::int64> { b->id });
    EXPECT_FALSE (helper.isRunning());
    EXPECT_FALSE (helper.isTicking());
    EXPECT_FALSE (helper.hasNextBeat());
    EXPECT_NEAR (helper.getClock(), 2.01, 1e-9) << "stop keeps the clock";

    helper.reset();
    EXPECT_EQ (helper.getClock(), 0.0);
    EXPECT_EQ (helper.getProgress().time, 0.0);
    EXPECT_TRUE (helper.getProgress().playedClipIds.empty());

    // After a reset the first press starts the clock at that clip.
    EXPECT_FALSE (press (2, b));
    EXPECT_DOUBLE_EQ (helper.getClock(), 2.0);
    EXPECT_EQ (helper.getExpectedClips(), (std::vector<Clip*> { c1, c2 }));
}

TEST_F (PlayHelperTest, AClipDeletedWhileItsBeatIsPendingIsLeftOut)
{
    startAtA();
    advanceMs (900);
    EXPECT_TRUE (press (2, b));

    track->removeClip (b).reset();
    b = nullptr;
    advanceMs (100);
    EXPECT_TRUE (output.starts.empty());
    EXPECT_FALSE (helper.isHoldingPress());
    EXPECT_DOUBLE_EQ (helper.getNextTime(), 3.0) << "the beat counts as played, the chord is next";
}

} // namespace
} // namespace corvane::test
