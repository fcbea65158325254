/*
 * Checks the upper part of the Learn page: the left panel's layout math, where the pad mirror and
 * side panels go, pad clicks judged against bound clips, the verdict's hold and fade, speed kept
 * in step with the project, retry to a checkpoint and the page label. The fixture gives a
 * one-track project a silent 0.1 s sound and binds its clips to launchpad cells. build() then
 * creates the editor, state, checkpoint lane and tab in that order, each holding on to the ones
 * before it, and TearDown destroys them in reverse. A last test renders the page under a fixed
 * clock into a PNG.
 */
#include "actions/editor/TrackTabOptions.h"
#include "engine/FakeAudioDevice.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/learn/LearnLaunchpadTab.h"
#include "modes/learn/LearnTabCheckpointTrack.h"
#include "timeline/TrackEditor.h"
#include "platform/Platform.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

// At width 300, heights of 320 and above keep every gap full. At 300 the 20 missing pixels come
// from the gap below Retry (26 to 6). At 280 another 20 go: 4 from the gap below the title (18 to
// 14) and 16 from the gap below the speed control (22 to 6). At 200 every gap is at 6 and the
// buttons drop to 38 and 32.
TEST (LearnTabLeftPanelLayout, GapsShrinkInTheirOrderBelow320Pixels)
{
    struct Case { int height; int g1, g2, g3, g4, g5, retry, stop; };
    const Case cases[] = {
        { 360, 14, 18, 26, 10, 22, 54, 42 },
        { 320, 14, 18, 26, 10, 22, 54, 42 },
        { 300, 14, 18, 6, 10, 22, 54, 42 },    // the gap below Retry goes first
        { 280, 14, 14, 6, 10, 6, 54, 42 },
        { 200, 6, 6, 6, 6, 6, 38, 32 },        // every gap at its floor
        { 50, 6, 6, 6, 6, 6, 38, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto l = LearnTabLeftPanel::computeLayout (300, c.height);
        EXPECT_EQ (l.gapAboveTitle, c.g1);
        EXPECT_EQ (l.gapBelowTitle, c.g2);
        EXPECT_EQ (l.gapBelowRetry, c.g3);
        EXPECT_EQ (l.gapBelowSpeedLabel, c.g4);
        EXPECT_EQ (l.gapBelowSpeed, c.g5);
        EXPECT_EQ (l.retry.getHeight(), c.retry);
        EXPECT_EQ (l.stop.getHeight(), c.stop);

        // The title is always full width and 32 tall, starting below the first gap.
        EXPECT_EQ (l.title, juce::Rectangle<int> (0, c.g1, 300, 32));
        // Retry is inset 22 on each side: 300 - 44 = 256.
        EXPECT_EQ (l.retry.getX(), 22);
        EXPECT_EQ (l.retry.getWidth(), 256);
        EXPECT_EQ (l.speedLabel.getY(), l.retry.getBottom() + c.g3);
        EXPECT_EQ (l.speed.getY(), l.speedLabel.getBottom() + c.g4);
        EXPECT_EQ (l.stop.getY(), l.speed.getBottom() + c.g5);
    }

    // The block is centred in the room below the title, never above it.
    const auto tall = LearnTabLeftPanel::computeLayout (300, 600);
    const auto blockTop = 14 + 32 + 18;
    // Traced: blockTop is 64 and the block adds up, in order, retry, gap, label, gap, speed, gap
    // and stop to 242. Retry then lands at 64 + 536 / 2 - 121 = 211.
    EXPECT_EQ (tall.retry.getY(), blockTop + (600 - blockTop) / 2 - (54 + 26 + 20 + 10 + 68 + 22 + 42) / 2);
    EXPECT_EQ (tall.stop.getWidth(), 256);
    // At width 1000, 44 pixels of inset would leave 956, yet Retry is 400 wide.
    EXPECT_EQ (LearnTabLeftPanel::computeLayout (1000, 400).retry.getWidth(), 400);
}

/** The upper part of the Learn page over a project whose clips sit on the bottom row. */
class LearnLaunchpadTabTest : public AudioServicesTest
{
protected:
    // 4800 cleared samples at 48000 Hz make 0.1 s of silence, matching the sound's end of 0.1.
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        auto audio = std::make_shared<AudioFileData>();
        audio->samples.setSize (2, 4800);
        audio->samples.clear();
        audio->sampleRate = 48000.0;
        audio->lengthInSamples = 4800;
        sound.audio = audio;
        sound.end = 0.1;
        track = project.tracks.addTrack();
    }

    // Reverse of build()'s order, since each later object refers to the earlier ones.
    void TearDown() override
    {
        tab.reset();
        lane.reset();
        state.reset();
        editor.reset();
        AudioServicesTest::TearDown();
    }

    void build (int width = 1200, int height = 600)
    {
        editor = std::make_unique<TrackEditor> (project, project.learnEditorState, payload, (int) AppMode::learn, options);
        state = std::make_unique<LearnTabState> (project, project.launchpad);
        lane = std::make_unique<LearnTabCheckpointTrack> (project, *editor, *state);
        // Records each time the lane asks for a jump, so retry's jumps can be checked.
        lane->onJumpToTime = [this] (double t) { jumps.push_back (t); };
        tab = std::make_unique<LearnLaunchpadTab> (project, *state, *lane);
        tab->setSize (width, height);
        state->setActive (true);
    }

    // The clip starts at start on the only track and is bound to the cell on page, x and y.
    Clip* bind (double start, int page, int x, int y)
    {
        auto* clip = track->addClip (&sound, start);
        project.launchpad.getCell ({ page, x, y })->addClip (clip);
        return clip;
    }

    // Sends a press and release at (5, 5) inside the button, as a tap on the pad would.
    void clickPad (int x, int y)
    {
        auto* button = tab->getMirror().getButton (x, y);
        ASSERT_NE (button, nullptr);
        button->mouseDown (mouseEventAt (*button, { 5, 5 }));
        button->mouseUp (mouseEventAt (*button, { 5, 5 }));
    }

    ProjectContext project;
    DragPayload payload;
    TrackTabOptions options = TrackTabOptions::forLearnPage();
    SoundClip sound;
    Track* track = nullptr;
    std::unique_ptr<TrackEditor> editor;
    std::unique_ptr<LearnTabState> state;
    std::unique_ptr<LearnTabCheckpointTrack> lane;
    std::unique_ptr<LearnLaunchpadTab> tab;
    std::vector<double> jumps;
    // Read by the clock override in the screenshot test.
    double nowMs = 1000.0;
};

// At 1200 x 600 the 34-pixel label plus a 10-pixel gap puts the mirror at y 44. It is 556 square
// (600 - 44) and centred: (1200 - 556) / 2 = 322, so each side panel is 322 wide.
TEST_F (LearnLaunchpadTabTest, TheMirrorIsSquareInTheMiddleWithThePanelsBesideIt)
{
    build (1200, 600);
    EXPECT_EQ (tab->getMirror().getBounds(), juce::Rectangle<int> (322, 44, 556, 556));
    EXPECT_EQ (tab->getPageLabel().getBounds(), juce::Rectangle<int> (322, 0, 556, 34));
    EXPECT_EQ (tab->getLeftPanel().getBounds(), juce::Rectangle<int> (0, 44, 322, 556));
    EXPECT_EQ (tab->getRightPanel().getBounds(), juce::Rectangle<int> (878, 44, 322, 556));
    EXPECT_EQ (tab->getRightPanel().getTimingDisplay().getBounds(), juce::Rectangle<int> (22, 62, 278, 478));

    // A middle narrower than the height: the mirror is as wide as the page, the panels empty.
    tab->setSize (500, 800);
    // Traced: the mirror is 500 square and sits at y 44 + (756 - 500) / 2 = 172.
    EXPECT_EQ (tab->getMirror().getBounds(), juce::Rectangle<int> (0, 172, 500, 500));
    EXPECT_EQ (tab->getLeftPanel().getWidth(), 0);
    EXPECT_EQ (tab->getRightPanel().getWidth(), 0);
    EXPECT_EQ (tab->getLeftPanel().getHeight(), 500);

    // A low page: the panels keep 320 px where they can, inside the page.
    tab->setSize (1200, 300);
    // The mirror is 300 - 44 = 256 tall, leaving (1200 - 256) / 2 = 472 for each panel at full
    // page height.
    EXPECT_EQ (tab->getMirror().getHeight(), 256);
    EXPECT_EQ (tab->getLeftPanel().getBounds(), juce::Rectangle<int> (0, 0, 472, 300));
}

// Clips at 1.0 s on pad (1, 1) and 5.0 s on pad (2, 1). From position 0, (2, 1) is the wrong pad:
// its clip still plays, but play does not advance. (1, 1) is too early yet starts play advancing,
// and once the position is 1.0 the same pad is OK.
TEST_F (LearnLaunchpadTabTest, OnScreenPadsPlayLikeTheHardwareAndVerdictsShowOnTheRight)
{
    bind (1.0, 0, 1, 1);
    bind (5.0, 0, 2, 1);
    build();
    const auto& timing = tab->getRightPanel().getTimingDisplay();

    clickPad (2, 1);
    EXPECT_EQ (timing.getMessage(), "Wrong button!");
    EXPECT_FALSE (timing.isSuccess());
    EXPECT_GT (state->getSoundPlayer().getNumVoices(), 0) << "the pad's clip plays";
    EXPECT_FALSE (state->isAdvancing());

    clickPad (1, 1);
    EXPECT_EQ (timing.getMessage(), "Too early!");
    EXPECT_TRUE (state->isAdvancing());

    state->seekTo (1.0);
    clickPad (1, 1);
    EXPECT_EQ (timing.getMessage(), "OK");
    EXPECT_TRUE (timing.isSuccess());

    // "Stop all clips" fades every voice out within a few milliseconds.
    auto& player = state->getSoundPlayer();
    ASSERT_GT (player.getNumVoices(), 0);
    tab->getLeftPanel().getStopButton().triggerClick();
    test::pumpMessages (10);
    // Visits the voices under the player's voice lock.
    const juce::ScopedLock lock (player.getVoiceLock());
    // Each voice must have fewer than 960 samples left once the stop has been handled.
    player.forEachVoice ([] (SoundVoice& v) { EXPECT_LT ((double) v.endSample - v.position, 0.01 * 96000.0); });
}

// Traced: the verdict stays at full for 12 ticks, then fades over 36, so 18 ticks into the fade
// give 0.5. A new verdict resets to full, and after 48 ticks it reaches 0, clears its message and
// stops fading.
TEST_F (LearnLaunchpadTabTest, AVerdictHoldsTwelveTicksFadesOverThirtySixAndANewOneRestarts)
{
    build();
    auto& timing = tab->getRightPanel().getTimingDisplay();
    EXPECT_EQ (timing.getOpacity(), 0.0f);

    timing.showVerdict (true, "OK");
    for (int i = 0; i < 11; ++i)
        timing.timerCallback();
    EXPECT_EQ (timing.getOpacity(), 1.0f);
    timing.timerCallback();
    EXPECT_FLOAT_EQ (timing.getOpacity(), 1.0f) << "tick 12: the fade starts from full";
    for (int i = 0; i < 18; ++i)
        timing.timerCallback();
    EXPECT_NEAR (timing.getOpacity(), 0.5f, 1e-5f);

    timing.showVerdict (false, "Too late!");
    EXPECT_EQ (timing.getOpacity(), 1.0f);
    EXPECT_EQ (timing.getMessage(), "Too late!");
    for (int i = 0; i < 47; ++i)
        timing.timerCallback();
    EXPECT_GT (timing.getOpacity(), 0.0f);
    timing.timerCallback();
    EXPECT_EQ (timing.getOpacity(), 0.0f);
    EXPECT_TRUE (timing.getMessage().isEmpty());
    EXPECT_FALSE (timing.isFading());
}

TEST_F (LearnLaunchpadTabTest, TheSpeedControlAndTheProjectFollowEachOther)
{
    build();
    auto& speed = tab->getLeftPanel().getSpeedControl();
    int speedBroadcasts = 0;
    struct Counter : ProjectChangeListener
    {
        int& n;
        explicit Counter (int& c) : n (c) {}
        // Adds 1 only for speedChanged, so other project broadcasts leave the count alone.
        void projectChanged (int kind) override { n += kind == toInt (ProjectChangeKind::speedChanged); }
    } counter { speedBroadcasts };
    project.listeners.add (&counter);

    // A synchronous slider change writes the project's speed and the state's speed and sends
    // exactly one broadcast.
    speed.getSlider().setValue (0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (project.learningSongSpeed, 0.5);
    EXPECT_DOUBLE_EQ (state->getSpeed(), 0.5);
    EXPECT_EQ (speedBroadcasts, 1);

    project.learningSongSpeed = 1.5;
    project.broadcastChange (ProjectChangeKind::speedChanged);
    EXPECT_DOUBLE_EQ (speed.getSpeed(), 1.5);
    EXPECT_EQ (speedBroadcasts, 2) << "showing a speed sends nothing back";
    // Removed before the counter goes out of scope at the end of this test.
    project.listeners.remove (&counter);
}

// With no checkpoints, retry returns to 0 and asks the lane for one jump to 0. With index 1 it
// goes to 6.0 with play stopped; an index of 5 lies outside the two-item list and falls back to 0.
TEST_F (LearnLaunchpadTabTest, RetryGoesBackToTheActiveCheckpointOrTheStart)
{
    bind (1.0, 0, 1, 1);
    build();
    auto& retry = tab->getLeftPanel().getRetryButton();
    EXPECT_EQ (retry.getTooltip(), "Jump back to the active checkpoint");

    state->seekTo (7.0);
    retry.triggerClick();
    test::pumpMessages (10);
    EXPECT_DOUBLE_EQ (state->getPosition(), 0.0);
    EXPECT_EQ (jumps, std::vector<double> { 0.0 });

    project.learningCheckpoints = { 4.0, 6.0 };
    project.activeCheckpointIndex = 1;
    retry.triggerClick();
    test::pumpMessages (10);
    EXPECT_DOUBLE_EQ (state->getPosition(), 6.0);
    EXPECT_FALSE (state->isAdvancing());

    project.activeCheckpointIndex = 5;   // from a file: outside the list
    retry.triggerClick();
    test::pumpMessages (10);
    EXPECT_DOUBLE_EQ (state->getPosition(), 0.0);
}

TEST_F (LearnLaunchpadTabTest, ThePageLabelFollowsPageSwitches)
{
    bind (1.0, 2, 4, 4);
    build();
    // Pages are shown from 1, so page index 0 reads "Page: 1".
    EXPECT_EQ (tab->getPageLabel().getText(), "Page: 1");

    // The third page-select button; pressing it on the mirror switches to page index 2.
    const auto select = PadBindingPages::makePageButtonList()[2].button;
    clickPad (select.x, select.y);
    EXPECT_EQ (tab->getPageLabel().getText(), "Page: 3");
}

} // namespace
} // namespace corvane::test

namespace corvane::test
{
namespace
{

// A picture of the upper Learn page for a look by eye: four pads of a chord lit orange as their
// beat nears, a page-select button green, and a late verdict on the right.
TEST_F (LearnLaunchpadTabTest, ScreenshotWithLitPadsAndAVerdict)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    // Fixes the clock at nowMs, so the lit pads depend only on the values set below.
    platform::setClockOverride ([this] { return nowMs; });

    bind (0.0, 0, 1, 1);
    for (int x = 3; x <= 6; ++x)
        bind (2.0, 0, x, 4);
    bind (2.0, 1, 2, 2);   // the same beat on page 2 too
    build (1400, 640);

    // Starts play from the first pad before the two timer ticks move the clock on.
    clickPad (1, 1);
    nowMs = 1000.0;
    state->timerCallback();
    nowMs = 2200.0;
    state->timerCallback();   // 0.8 s ahead: orange
    tab->getRightPanel().getTimingDisplay().showVerdict (false, "Too late!");

    // A bare window on the desktop gives the tab a real peer to paint into for the snapshot.
    struct Window : juce::Component {} window;
    window.setSize (1400, 640);
    window.addAndMakeVisible (*tab);
    tab->setBounds (window.getLocalBounds());
    window.addToDesktop (0);
    window.setVisible (true);
    test::pumpMessages (40);

    // Saved under the temp folder, which is created first if needed.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    EXPECT_TRUE (test::saveImageAsPng (window.createComponentSnapshot (window.getLocalBounds()),
                                       folder.getChildFile ("learn-launchpad.png")));
    // Clears the override so later tests run on the real clock.
    platform::setClockOverride ({});
}

} // namespace
} // namespace corvane::test
