/*
 * Tests LearnTabState, the logic behind practice: judging press timing, working out which pads are
 * expected next, colouring and lighting them, advancing the song position on timer ticks, and
 * reacting to seeks, speed changes and hiding. The fixture binds clips of one half-second silent
 * sound to pads and drives time through the platform clock override, which returns nowMs. Presses
 * go through the state's press resolver rather than MIDI. Verdicts come back through onFeedback,
 * and the LED state is read from the project's Launchpad model.
 */
#include "engine/FakeAudioDevice.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/learn/LearnTabState.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane::test
{
namespace
{

// Opaque colours, compared exactly with the colours written to the LEDs.
const juce::Colour red (0xffff0000), yellow (0xffffff00), green (0xff00ff00), black (0xff000000);

/** A practice over a project whose clips are bound to pads of the bottom row; the clock is the
    platform clock override, the sound plays on a fake device nobody pumps. */
class LearnTabStateTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        // Every clock read returns nowMs, so tickAt fully controls the time that passes between
        // ticks.
        platform::setClockOverride ([this] { return nowMs; });

        auto audio = std::make_shared<AudioFileData>();
        // One second of silent stereo at 48 kHz, played only up to 0.5 s; a clip at 1.0 s
        // therefore ends at 1.5 s.
        audio->samples.setSize (2, 48000);
        audio->samples.clear();
        audio->sampleRate = 48000.0;
        audio->lengthInSamples = 48000;
        sound.audio = audio;
        sound.end = 0.5;
        track = project.tracks.addTrack();
    }

    void TearDown() override
    {
        state.reset();
        // The clock override is cleared only once the state that reads it is gone.
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    // One clip is added to the track and the same clip is bound to every pad given, so pads bound
    // in one call share a clip.
    Clip* bind (double start, std::vector<PageButton> pads)
    {
        auto* clip = track->addClip (&sound, start);
        for (const auto& pad : pads)
            project.launchpad.getCell (pad)->addClip (clip);
        return clip;
    }

    /** Builds the state once the clips are bound, shown, at the song's start. */
    void begin()
    {
        state = std::make_unique<LearnTabState> (project, project.launchpad);
        state->onFeedback = [this] (bool ok, const juce::String& text) { verdicts.push_back ({ ok, text }); };
        state->setActive (true);
    }

    void press (int x, int y)
    {
        // Pressed and released at once, so a clip that needs several pads held together can never
        // fire.
        state->getPressResolver().buttonPressed (LaunchpadButtonCode (x, y));
        state->getPressResolver().buttonReleased (LaunchpadButtonCode (x, y));
    }

    /** A timer tick at that clock time. */
    void tickAt (double ms)
    {
        nowMs = ms;
        state->timerCallback();
    }

    // Reads the project's Launchpad LED state, which the state writes when it lights expected
    // pads.
    LedCell led (int x, int y) const { return project.launchpad.getState().getLed (x, y); }

    struct Verdict
    {
        bool ok;
        juce::String text;
        // Compares both fields, so whole vectors of verdicts can be checked at once.
        bool operator== (const Verdict& o) const { return ok == o.ok && text == o.text; }
    };

    double nowMs = 1000.0;
    ProjectContext project;
    SoundClip sound;
    Track* track = nullptr;
    std::unique_ptr<LearnTabState> state;
    std::vector<Verdict> verdicts;
};

// The window spans from 0.12 s early (negative diff) to 0.10 s late, with both edges counting as
// on time.
TEST (LearnVerdictTest, TheEdgesOfTheWindowAreOnTime)
{
    struct Case { double diff; bool ok; const char* text; };
    const Case cases[] = {
        { 0.0, true, "" },
        { -0.12, true, "" },
        { 0.10, true, "" },
        { std::nextafter (-0.12, -1.0), false, "Too early!" },
        { -0.1201, false, "Too early!" },
        { std::nextafter (0.10, 1.0), false, "Too late!" },
        { 3.0, false, "Too late!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.diff);
        const auto v = LearnVerdict::forTiming (c.diff);
        EXPECT_EQ (v.success, c.ok);
        EXPECT_EQ (v.message, juce::String (c.text));
    }
}

TEST_F (LearnTabStateTest, PressesAtTheEdgesOfTheWindowAreJudgedThroughTheState)
{
    // The position waits at 0 after the seek: a clip at 0.12 is exactly the earliest on-time press.
    struct Case { double start; Verdict verdict; };
    // Position 0 minus a start of 0.12 gives -0.12, exactly the early edge; 0.1201 is just
    // outside. Either way the position snaps to the clip and advances.
    for (const auto& c : { Case { 0.12, { true, "" } }, Case { 0.1201, { false, "Too early!" } } })
    {
        SCOPED_TRACE (c.start);
        auto* clip = bind (c.start, { { 0, 1, 1 } });
        begin();
        press (1, 1);
        EXPECT_EQ (verdicts, std::vector<Verdict> { c.verdict });
        EXPECT_EQ (state->getPosition(), c.start) << "snapped to the clip";
        EXPECT_TRUE (state->isAdvancing());
        state.reset();
        verdicts.clear();
        // Unbinds the pad so the next case starts with only its own clip expected.
        project.launchpad.getCell ({ 0, 1, 1 })->removeClip (clip->id);
    }

    // Late: a chord at 0; the second pad 0.1 s of song time after the first is on time, later is late.
    for (const auto& c : { Case { 200.0, { true, "" } }, Case { 200.5, { false, "Too late!" } } })
    {
        SCOPED_TRACE (c.start);
        state.reset();
        verdicts.clear();
        for (auto x : { 1, 2 })
            project.launchpad.getCell ({ 0, x, 1 })->clear();
        bind (0.0, { { 0, 1, 1 } });
        bind (0.0, { { 0, 2, 1 } });
        begin();
        press (1, 1);
        // The first tick after the press adds no time; the second adds c.start - 100 ms, which is
        // 0.1 s (on time) or 0.1005 s (late).
        tickAt (100.0);
        tickAt (c.start);
        press (2, 1);
        ASSERT_EQ (verdicts.size(), 2u);
        EXPECT_EQ (verdicts[1], c.verdict);
        EXPECT_EQ (state->getPosition(), 0.0) << "a late press moves the position back";
    }
}

TEST_F (LearnTabStateTest, AWrongButtonSoundsButLeavesPositionAndProgress)
{
    bind (1.0, { { 0, 1, 1 } });
    bind (3.0, { { 0, 2, 1 } });
    begin();

    // Snapshots what was expected and the progress time, to show that the wrong press leaves them
    // alone.
    const auto expected = state->getExpectedButtons();
    const auto progressTime = state->getProgress().time;
    press (2, 1);

    EXPECT_EQ (verdicts, (std::vector<Verdict> { { false, "Wrong button!" } }));
    // The pressed pad's own clip, the one at 3 s, is still played.
    EXPECT_GT (state->getSoundPlayer().getNumVoices(), 0) << "the wrong pad's clip still plays";
    EXPECT_EQ (state->getPosition(), 0.0);
    EXPECT_FALSE (state->isAdvancing());
    EXPECT_EQ (state->getProgress().time, progressTime);
    EXPECT_TRUE (state->getProgress().playedClipIds.empty());
    EXPECT_EQ (state->getExpectedButtons(), expected);

    // A pad without a clip: the verdict, and nothing else.
    press (5, 5);
    // Only one more verdict is added.
    EXPECT_EQ (verdicts.size(), 2u);
    EXPECT_EQ (state->getExpectedButtons(), expected);
}

TEST_F (LearnTabStateTest, ARefusedPressOfAnExpectedPadChangesNothing)
{
    auto* clip = bind (1.0, { { 0, 1, 1 }, { 0, 2, 1 } });
    // In all mode the clip needs every one of its pads held, which a press that is released at
    // once never achieves.
    clip->trigger.multiButtonMode = ClipTriggerSettings::all;
    begin();

    press (1, 1); // released at once: never both held
    EXPECT_TRUE (verdicts.empty());
    EXPECT_FALSE (state->isAdvancing());
    EXPECT_EQ (state->getPosition(), 0.0);
    EXPECT_EQ (state->getSoundPlayer().getNumVoices(), 0);
}

TEST_F (LearnTabStateTest, ChordsAndSharedClipsLeaveOnlyWhatIsStillToPress)
{
    bind (1.0, { { 0, 1, 1 } });
    bind (1.0, { { 0, 2, 1 } });
    bind (2.0, { { 0, 3, 1 }, { 0, 4, 1 } });
    begin();

    using Buttons = std::vector<LaunchpadButtonCode>;
    // Both clips at 1 s are expected together as a chord.
    EXPECT_EQ (state->getExpectedButtons(), (Buttons { { 1, 1 }, { 2, 1 } }));
    press (1, 1);
    EXPECT_EQ (state->getExpectedButtons(), (Buttons { { 2, 1 } }));
    EXPECT_FALSE (led (1, 1).lit);
    press (2, 1);
    EXPECT_EQ (state->getExpectedButtons(), (Buttons { { 3, 1 }, { 4, 1 } }));
    // The clip at 2 s is bound to pads 3 and 4, so pressing pad 4 plays it and pad 3 is no longer
    // expected either.
    press (4, 1);
    EXPECT_TRUE (state->getExpectedButtons().empty()) << "one clip on two pads: either plays it";
    EXPECT_FALSE (led (3, 1).lit);
}

TEST_F (LearnTabStateTest, APadOfSeveralClipsIsExpectedAgainForItsNextClip)
{
    bind (1.0, { { 0, 1, 1 } });
    auto* second = bind (2.0, { { 0, 1, 1 } });
    begin();

    press (1, 1);
    // The pad is expected again, now for its clip at 2 s.
    EXPECT_EQ (state->getExpectedButtons(), (std::vector<LaunchpadButtonCode> { { 1, 1 } }));
    EXPECT_DOUBLE_EQ (state->getNextTime(), 2.0);
    EXPECT_EQ (state->getPressResolver().resolveClip ({ 0, 1, 1 }), second) << "the pad moved on to its next clip";
}

TEST_F (LearnTabStateTest, ExpectedPadsChangeColourAsTheirBeatNears)
{
    struct Case { double ahead; juce::Colour colour; };
    // Seconds until the beat: 2 or more is red, 1 is yellow, 0 or less is green.
    const Case cases[] = {
        { 5.0, red }, { 2.0, red }, { 1.0, yellow }, { 0.0, green }, { -1.0, green },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ahead);
        EXPECT_EQ (LearnTabState::expectedPadColour (c.ahead), c.colour);
    }
    // 1.5 s is halfway between red and yellow, so the hue is near 1/12, between red at 0 and
    // yellow at 1/6.
    EXPECT_NEAR (LearnTabState::expectedPadColour (1.5).getHue(), 0.25f / 3.0f, 0.01f);

    // Through the state: a first press at 0, the next beat 2 s later, the position running on.
    bind (0.0, { { 0, 1, 1 } });
    bind (2.0, { { 0, 2, 1 } });
    begin();
    // At position 0 the clip at 0 is 0 s ahead, so it shows green.
    EXPECT_EQ (led (1, 1).colour, green) << "waiting at its start";
    press (1, 1);
    EXPECT_EQ (led (1, 1), (LedCell { false, black })) << "pressed: unlit";
    // The next beat is 2 s ahead, so it shows red.
    EXPECT_EQ (led (2, 1), (LedCell { true, red }));
    tickAt (1000.0);
    // The tick at 1000 adds no time; the tick at 2000 brings the position to 1 s, leaving 1 s to
    // go (yellow). At 3000 nothing is left to go (green).
    tickAt (2000.0);
    EXPECT_EQ (led (2, 1), (LedCell { true, yellow }));
    tickAt (3000.0);
    EXPECT_EQ (led (2, 1), (LedCell { true, green }));
    EXPECT_DOUBLE_EQ (state->getShownPosition(), 2.0) << "the playhead waits at the next start";
    // 5 s of clock time from the start, which is 3 s past the beat at 2 s.
    tickAt (6000.0);
    EXPECT_DOUBLE_EQ (state->getPosition(), 5.0) << "the position itself runs on";

    // Three seconds late: judged late, back to the clip's start, and on from there.
    press (2, 1);
    // A diff of 3 s is far past the 0.10 s late edge.
    EXPECT_EQ (verdicts.back(), (Verdict { false, "Too late!" }));
    EXPECT_DOUBLE_EQ (state->getPosition(), 2.0);
    EXPECT_TRUE (state->isAdvancing());
}

TEST_F (LearnTabStateTest, ABeatOnAnotherPageLightsItsSelectButtonGreen)
{
    bind (1.0, { { 3, 4, 4 } });
    begin();

    // The page-select button of page 3, the page where the beat's pad is bound.
    const auto select = PadBindingPages::makePageButtonList()[3].button;
    EXPECT_EQ (led (select.x, select.y), (LedCell { true, juce::Colours::green }));
    // Page 0 is showing, so the pad on page 3 stays dark.
    EXPECT_FALSE (led (4, 4).lit);

    press (select.x, select.y);
    EXPECT_EQ (project.launchpad.getCurrentPage(), 3);
    EXPECT_FALSE (led (select.x, select.y).lit);
    // At position 0 the beat at 1 s is 1 s ahead, so the pad gets the colour for 1 s.
    EXPECT_EQ (led (4, 4), (LedCell { true, LearnTabState::expectedPadColour (1.0) }));
    EXPECT_TRUE (verdicts.empty()) << "a page switch is no press of a clip";
}

TEST_F (LearnTabStateTest, AfterTheLastClipThePositionStopsAtItsEnd)
{
    bind (1.0, { { 0, 1, 1 } });
    begin();
    state->seekTo (0.5);
    EXPECT_FALSE (state->isTicking()) << "waiting for a press, nothing moves";
    press (1, 1);
    EXPECT_TRUE (state->isTicking());
    EXPECT_TRUE (state->getExpectedButtons().empty());
    // Clip start 1.0 plus the sound's end 0.5.
    EXPECT_DOUBLE_EQ (state->getTargetEnd(), 1.5);

    tickAt (1100.0);
    // The first tick adds nothing and the second adds 0.2 s, to 1.2 s. With nothing left to wait
    // at, the shown position equals the real one.
    tickAt (1300.0);
    EXPECT_TRUE (state->isAdvancing());
    EXPECT_DOUBLE_EQ (state->getShownPosition(), state->getPosition());
    // Another 0.7 s would pass 1.5; the position stops at the end instead.
    tickAt (2000.0);
    EXPECT_FALSE (state->isAdvancing());
    EXPECT_FALSE (state->isTicking()) << "the clock rests at the end";
    EXPECT_DOUBLE_EQ (state->getPosition(), 1.5);
    tickAt (5000.0);
    EXPECT_DOUBLE_EQ (state->getPosition(), 1.5);
}

TEST_F (LearnTabStateTest, SeekingRestartsPracticeAndHidingDarkensThePads)
{
    bind (1.0, { { 0, 1, 1 } });
    bind (2.0, { { 0, 2, 1 } });
    begin();
    press (1, 1);
    press (2, 1);

    EXPECT_TRUE (state->isTicking());
    // 1.5 s lies between the two clips, so the clip at 2 s is expected again although it was
    // already pressed.
    state->seekTo (1.5);
    EXPECT_FALSE (state->isAdvancing());
    EXPECT_FALSE (state->isTicking());
    EXPECT_EQ (state->getPosition(), 1.5);
    EXPECT_EQ (state->getExpectedButtons(), (std::vector<LaunchpadButtonCode> { { 2, 1 } })) << "expected again after a seek";
    EXPECT_TRUE (led (2, 1).lit);

    press (2, 1);
    EXPECT_TRUE (state->isTicking());
    state->setActive (false);
    EXPECT_FALSE (state->isTicking()) << "a hidden page's clock does not tick";
    EXPECT_FALSE (led (2, 1).lit);
    press (2, 1);
    // The presses of pads 1 and 2, then the press after the seek.
    EXPECT_TRUE (verdicts.size() == 3u) << "presses are ignored while hidden";
    // While hidden, ticks leave the position at 2.0, where the last press snapped it.
    tickAt (9000.0);
    EXPECT_EQ (state->getPosition(), 2.0);

    // A stray light set while hidden must be cleared when the page is shown.
    project.launchpad.setButtonLight ({ 7, 7 }, true, red);
    state->setActive (true);
    EXPECT_FALSE (led (7, 7).lit) << "showing clears every button first";
    EXPECT_TRUE (led (2, 1).lit);
}

TEST_F (LearnTabStateTest, TheLearnSpeedMovesThePositionAndTheSoundPlaysClamped)
{
    struct Case { double stored; double songSecondsPerSecond; double soundSpeed; };
    // The position follows the stored speed and the sound is clamped to 0.25..4. A speed of 0 or
    // below falls back to 0.25 for both.
    const Case cases[] = {
        { 1.0, 1.0, 1.0 }, { 0.5, 0.5, 0.5 }, { 8.0, 8.0, 4.0 }, { 0.1, 0.1, 0.25 },
        { 0.0, 0.25, 0.25 }, { -2.0, 0.25, 0.25 },
    };

    bind (0.0, { { 0, 1, 1 } });
    bind (100.0, { { 0, 2, 1 } });
    begin();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        project.learningSongSpeed = c.stored;
        // Broadcasting makes the state read the new speed; the sound player speed is checked
        // straight after.
        project.broadcastChange (ProjectChangeKind::speedChanged);
        EXPECT_DOUBLE_EQ (state->getSoundPlayer().getSpeed(), c.soundSpeed);

        // Each case restarts from 0. The first tick after the press adds no time, so the second
        // adds one clock second times the speed.
        state->seekTo (0.0);
        press (1, 1);
        tickAt (1000.0);
        tickAt (2000.0);
        EXPECT_NEAR (state->getPosition(), c.songSecondsPerSecond, 1e-9);
    }
}

} // namespace
} // namespace corvane::test
