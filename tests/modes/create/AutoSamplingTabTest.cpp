/*
 * Drives AutoSamplingTab with a fake audio device and a fake clock to check its run states, where
 * cuts land, how existing cuts are removed, how the start point moves, and its layout. The fixture
 * pulls audio blocks from the tab's own playback by hand and advances the clock by each block's
 * duration, so timing-dependent values such as cut times come out exact. The tab sits on a
 * SoundEditFixture and is handed a separate page playback, samplePlayback. Timer ticks, button
 * clicks and mouse events are called directly, so no test waits on real time.
 */
#include "app/mainwindow/AutoSamplingOverlay.h"
#include "ClickNow.h"
#include "modes/create/AutoSamplingTab.h"
#include "timeline/TrackLaneDisplayBase.h"
#include "../../actions/SoundEditTestHelpers.h"
#include "../../engine/FakeAudioDevice.h"
#include "../../ui/UiTestHelpers.h"
#include "platform/Platform.h"
#include "ui/TextFit.h"

namespace corvane::test
{
class AutoSamplingTabTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false);   // only the test pulls blocks
        // Every time reading the tab makes goes through clockMs, which render advances, so elapsed
        // time is under the test's control.
        platform::setClockOverride ([this] { return clockMs; });

        // The page playback the tab is handed; starting a run must stop it.
        samplePlayback = std::make_unique<TrackPlayback> (f.project, &sampleRange);
        tab = std::make_unique<AutoSamplingTab> (f.project, f.payload, f.editor, *samplePlayback);
        tab->onRunStateChanged = [this] (AutoSamplingTab::RunState s) { states.push_back ((int) s); };
        tab->setSize (1000, 420);
        // Prepared at 48 kHz with 256-sample blocks, matching what render pulls.
        tab->getPlayback().prepareToPlay (blockSize, rate);
        tab->getPlayback().handleUpdateNowIfNeeded();
    }

    void TearDown() override
    {
        // The tab is destroyed first, as it holds a reference to samplePlayback; the override is
        // cleared so later tests see the real clock.
        tab.reset();
        samplePlayback.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    Track& track (int i) { return *f.project.tracks.getTrack (i); }

    void pick (int trackIndex, double time) { f.editor.setCursor (track (trackIndex), time); }

    /** Pulls blocks of the solo playback for the given seconds; the clock follows the audio. */
    void render (double seconds)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        // Rounds up to whole blocks, minus a small epsilon: 1.0 s is 187.5 blocks and gives 188,
        // while going from 188 blocks to 2.0 s is exactly 187 blocks, where a floating excess
        // would otherwise give 188. Zero or negative spans render nothing.
        for (int n = (int) std::ceil (seconds * rate / blockSize - 1.0e-9); --n >= 0;)
        {
            tab->getPlayback().getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            // Each 256-sample block advances the clock by 5.333 ms.
            clockMs += 1000.0 * blockSize / rate;
        }
    }

    std::vector<double> cutTimes (int trackIndex)
    {
        std::vector<double> times;
        for (const auto& cut : tab->getEditor().getCutIndex().getCuts (track (trackIndex)))
            times.push_back (cut.time);
        return times;
    }

    // Turns the countdown switch off if it is on, so Start goes straight to running.
    void startWithoutCountdown()
    {
        if (tab->getCountdownSwitch().getToggleState())
            clickNow (tab->getCountdownSwitch());
        clickNow (tab->getStartButton());
    }

    static constexpr int blockSize = 256;
    static constexpr double rate = 48000.0;
    static constexpr double latency = blockSize / rate;   // the fake device adds none
    double clockMs = 10000.0;
    // Declared before sampleRange, which is built from f.editor, because members are initialised
    // in declaration order; its tracks have indexes 0 and 1.
    SoundEditFixture f { 2 };
    EditorPlaybackRange sampleRange { f.editor };
    std::unique_ptr<TrackPlayback> samplePlayback;
    std::unique_ptr<AutoSamplingTab> tab;
    // Run states as reported through onRunStateChanged; in these tests idle is 0, ready 1,
    // countdown 2 and running 3.
    std::vector<int> states;
};

TEST_F (AutoSamplingTabTest, StartsIdleAndAPickMakesItReady)
{
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::idle);
    EXPECT_FALSE (tab->getStartButton().isEnabled());
    EXPECT_EQ (tab->getStartButton().getLabel(), "Start");
    EXPECT_EQ (tab->getStatusLabel().getText(), "");
    EXPECT_TRUE (tab->getHintLabel().isVisible());
    EXPECT_EQ (tab->getLaneDisplay(), nullptr);
    EXPECT_EQ (tab->getEditor().getTool(), TrackEditorBase::cutTool);
    EXPECT_DOUBLE_EQ (tab->getEditor().getView().getZoom(), 2.0);

    f.addClip (1, 0.0, 30.0);
    pick (1, 2.5);
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::ready);
    EXPECT_TRUE (tab->getStartButton().isEnabled());
    EXPECT_EQ (tab->getStatusLabel().getText(), "Begin auto sampling by clicking start");
    EXPECT_EQ (tab->getSelectedTrackLabel().getText(), "Selected: Track 2");
    EXPECT_NE (tab->getLaneDisplay(), nullptr);
    EXPECT_FALSE (tab->getHintLabel().isVisible());
    EXPECT_DOUBLE_EQ (tab->getCursorTime(), 2.5);
    EXPECT_EQ (tab->getEditor().getCursorTrack(), 1);
    // The tab's playback follows the picked track.
    EXPECT_EQ (tab->getPlayback().getTrack(), &track (1));

    // A new pick jumps the view: the cursor sits at a quarter of the lane.
    auto& view = tab->getEditor().getView();
    EXPECT_NEAR (view.getScrollX(), view.scrollXToPlace (2.5, 0.25), 1.0e-9);

    // A track that is not in the project: back to idle, hint shown.
    Track stray (7, &f.project.clipIds);
    f.editor.setCursor (stray, 1.0);
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::idle);
    EXPECT_EQ (tab->getSelectedTrackLabel().getText(), "");
    EXPECT_TRUE (tab->getHintLabel().isVisible());
    EXPECT_EQ (tab->getPlayback().getTrack(), nullptr);
    // Ready on the pick, then idle on the stray track.
    EXPECT_EQ (states, (std::vector<int> { 1, 0 }));
}

TEST_F (AutoSamplingTabTest, CountdownRunsThreeStepsThenPlaysAndStopReturnsToReady)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 0.0);
    // The page playback is playing when Start is clicked, to show the tab stops it.
    samplePlayback->play();
    states.clear();

    clickNow (tab->getStartButton());
    EXPECT_FALSE (samplePlayback->isPlaying());   // the page's playback makes way
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::countdown);
    EXPECT_EQ (tab->getStartButton().getLabel(), "Stop");
    EXPECT_EQ (tab->getStatusLabel().getText(), "Get ready...");
    EXPECT_EQ (tab->getCountdownValue(), 3);
    EXPECT_FALSE (tab->getPlayback().isPlaying());

    tab->cutAtPlayhead();   // clicks during the countdown cut nothing
    EXPECT_TRUE (cutTimes (0).empty());

    // The timer is ticked by hand: the ticks count 3, 2, 1, and the third one starts playback.
    tab->timerCallback();
    EXPECT_EQ (tab->getCountdownValue(), 2);
    tab->timerCallback();
    EXPECT_EQ (tab->getCountdownValue(), 1);
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::countdown);
    tab->timerCallback();
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::running);
    EXPECT_TRUE (tab->getPlayback().isPlaying());
    EXPECT_EQ (tab->getStatusLabel().getText(), "Click your mouse or launchpad to cut the song");

    // Playback reaching its end does not leave running.
    tab->getPlayback().stop();
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::running);
    EXPECT_EQ (tab->getStartButton().getLabel(), "Stop");

    // Stop goes back to ready, not idle, since the track is still picked.
    clickNow (tab->getStartButton());
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::ready);
    EXPECT_EQ (states, (std::vector<int> { 2, 3, 1 }));
}

TEST_F (AutoSamplingTabTest, WithoutCountdownStartPlaysAtOnceFromTheCursor)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 4.0);
    startWithoutCountdown();
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::running);
    ASSERT_TRUE (tab->getPlayback().isPlaying());
    EXPECT_NEAR (tab->getPlayback().getPositionSeconds(), 4.0, 1.0 / rate);
}

TEST_F (AutoSamplingTabTest, CutsLandAtTheAudiblePositionPlusTheOffset)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 0.0);

    // since: milliseconds from the last block's rendering to the press (a block lasts 5.33 ms).
    struct Case { double offsetMs; double renderTo; double sinceMs; };
    // Case 1 traced: rendering to 1.0 s pulls 188 blocks, so the position is 188 * 256 / 48000 =
    // 1.00267 s; since equals one block, which cancels the latency, so the cut lands at 1.00267 s.
    // The last case puts the cut 200 ms before the heard position.
    const Case cases[] = {
        { 0.0, 1.0, 1000.0 * blockSize / rate },
        { 0.0, 2.0, 3.0 },
        { 50.0, 3.0, 1.0 },
        { -200.0, 5.0, 0.0 },
    };

    startWithoutCountdown();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.renderTo);
        tab->getOffsetSlider().setValue (c.offsetMs, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (tab->getCutOffset(), c.offsetMs / 1000.0);

        // Renders from the current position up to about renderTo, in whole blocks.
        render (c.renderTo - tab->getPlayback().getPositionSeconds());
        const auto rendered = tab->getPlayback().getPositionSeconds();
        // lastBlockMs is when the final block began rendering; the press is then placed since
        // milliseconds after it.
        const auto lastBlockMs = clockMs - 1000.0 * blockSize / rate;
        clockMs = lastBlockMs + c.sinceMs;

        // What the listener hears: the start of the last block (the output latency back from its
        // end) and the time since it began to sound.
        const auto expected = rendered - latency + c.sinceMs / 1000.0 + c.offsetMs / 1000.0;
        EXPECT_NEAR (tab->getCutTime(), expected, 1.0e-9);
        tab->cutAtPlayhead();
        const auto cuts = cutTimes (0);
        EXPECT_TRUE (std::any_of (cuts.begin(), cuts.end(), [expected] (double t) { return std::abs (t - expected) < 1.0e-9; }));
        // Puts the clock back at the end of the last block so the next case continues from a
        // consistent time.
        clockMs = lastBlockMs + 1000.0 * blockSize / rate;
    }

    // Each cut is an unnamed undo step of its own.
    EXPECT_EQ (cutTimes (0).size(), 4u);
    // One undo takes back only the last cut.
    f.project.undoHistory.getUndoManager().undo();
    EXPECT_EQ (cutTimes (0).size(), 3u);
}

TEST_F (AutoSamplingTabTest, AnOffsetBelowZeroIsCutAtZeroAndNoTrackCutsNothing)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 0.0);
    startWithoutCountdown();
    tab->getOffsetSlider().setValue (-200.0, juce::sendNotificationSync);
    render (0.1);
    // render pulls 19 blocks (0.1013 s); the 0.006 s tolerance covers rounding up to whole blocks
    // and one block of latency.
    EXPECT_NEAR (tab->getPlayback().getAudiblePositionNow(), 0.1, 0.006);
    // About 0.1 - 0.2 s is below zero, so the cut time is clamped to 0.
    EXPECT_EQ (tab->getCutTime(), 0.0);

    // Not running: a press cuts nothing.
    tab->getOffsetSlider().setValue (0.0, juce::sendNotificationSync);
    // Start while running acts as Stop, so the press that follows cuts nothing.
    clickNow (tab->getStartButton());
    tab->cutAtPlayhead();
    EXPECT_TRUE (cutTimes (0).empty());
}

TEST_F (AutoSamplingTabTest, RemovesOnlyCutsThatExistedBeforeStartAsThePlayheadPasses)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 0.0);
    auto& index = tab->getEditor().getCutIndex();
    index.cutAt (track (0), 1.0);
    index.cutAt (track (0), 3.0);
    ASSERT_EQ (cutTimes (0), (std::vector<double> { 1.0, 3.0 }));

    // Turns on removal of existing cuts; the cuts present at Start are recorded then.
    clickNow (tab->getRemoveCutsSwitch());
    startWithoutCountdown();
    EXPECT_EQ (tab->getExistingCuts(), (std::vector<double> { 1.0, 3.0 }));
    // Matching uses a tolerance: 0.05 ms off still matches, 0.2 ms off does not.
    EXPECT_TRUE (tab->isExistingCut (3.00005));
    EXPECT_FALSE (tab->isExistingCut (3.0002));

    // Plays past 1.0 s but not 3.0 s; the tick removes only the recorded cut the playhead has
    // passed.
    render (1.5 + latency);
    tab->playbackTicked (true);
    EXPECT_EQ (cutTimes (0), (std::vector<double> { 3.0 }));

    // A cut made during the run is never removed by it.
    tab->cutAtPlayhead();
    const auto made = tab->getCutTime();
    // Two more seconds pass 3.0, removing it, while the cut made near 1.5 s stays.
    render (2.0);
    tab->playbackTicked (true);
    const auto cuts = cutTimes (0);
    ASSERT_EQ (cuts.size(), 1u);
    EXPECT_NEAR (cuts[0], made, 1.0e-6);
}

TEST_F (AutoSamplingTabTest, WheelMovesTheStartPointOnlyWhenReady)
{
    f.addClip (0, 0.0, 30.0);
    // Sends a wheel event at a point in the tab with the given deltas.
    const auto wheel = [this] (float dx, float dy)
    {
        juce::MouseWheelDetails d { dx, dy, false, false, false };
        tab->mouseWheelMove (mouseEventAt (*tab, { 10, 200 }), d);
    };

    wheel (0.0f, 1.0f);   // no track yet
    EXPECT_EQ (tab->getCursorTime(), 0.0);

    pick (0, 5.0);
    wheel (0.0f, 0.5f);
    // Half a wheel unit moved the start point 1.25 s, so one unit is 2.5 s here.
    EXPECT_DOUBLE_EQ (tab->getCursorTime(), 6.25);
    EXPECT_DOUBLE_EQ (f.editor.getCursorTime(), 5.0);   // only the tab's own editor follows
    EXPECT_DOUBLE_EQ (tab->getEditor().getCursorTime(), 6.25);
    wheel (0.8f, 0.1f);   // sideways: the horizontal delta, reversed
    // The larger horizontal delta was used, reversed: 6.25 - 0.8 * 2.5 = 4.25.
    EXPECT_NEAR (tab->getCursorTime(), 4.25, 1.0e-6);
    wheel (0.0f, -10.0f);
    // A large backward step stops at 0.
    EXPECT_DOUBLE_EQ (tab->getCursorTime(), 0.0);

    startWithoutCountdown();
    wheel (0.0f, 1.0f);
    // While running the wheel is ignored.
    EXPECT_DOUBLE_EQ (tab->getEditor().getCursorTime(), 0.0);
}

TEST_F (AutoSamplingTabTest, LanePressesMoveTheStartPointOnlyWhenReady)
{
    f.addClip (0, 0.0, 30.0);
    pick (0, 5.0);
    // The lane for the picked track; its timeAtX tells where a press lands.
    auto* lane = dynamic_cast<TrackLaneDisplayBase*> (tab->getLaneDisplay());
    ASSERT_NE (lane, nullptr);

    const auto pressAt = [&] (int x) { lane->mouseDown (mouseEventAt (*lane, { x, lane->getHeight() / 2 })); };

    // The ASSERT confirms the press lands after the current start point of 5.0.
    const int x = lane->getWidth() * 3 / 4;
    const auto expected = lane->timeAtX (x);
    ASSERT_GT (expected, 5.0);
    pressAt (x);
    EXPECT_NEAR (tab->getCursorTime(), expected, 1.0e-9);
    EXPECT_NEAR (tab->getEditor().getCursorTime(), expected, 1.0e-9);
    EXPECT_DOUBLE_EQ (f.editor.getCursorTime(), 5.0);   // the page's own cursor stays
    EXPECT_TRUE (cutTimes (0).empty());                 // a view-only lane: the press cut nothing

    startWithoutCountdown();
    const auto running = tab->getCursorTime();
    pressAt (lane->getWidth() / 8);
    // Once running, lane presses leave the start point alone.
    EXPECT_DOUBLE_EQ (tab->getCursorTime(), running);
}

TEST_F (AutoSamplingTabTest, ALaneNeverOutlivesItsTrack)
{
    f.addClip (1, 0.0, 10.0);
    pick (1, 1.0);
    ASSERT_NE (tab->getLaneDisplay(), nullptr);

    f.editor.removeTrack (track (1));
    // Removing the selected track drops the lane at once and returns to idle.
    EXPECT_EQ (tab->getLaneDisplay(), nullptr);
    EXPECT_EQ (tab->getRunState(), AutoSamplingTab::idle);
    EXPECT_TRUE (tab->getHintLabel().isVisible());
    (void) paintComponent (*tab);   // nothing left pointing at the removed track

    // Undo restores the track, and it is picked again.
    f.project.undoHistory.getUndoManager().undo();
    pick (1, 1.0);
    EXPECT_NE (tab->getLaneDisplay(), nullptr);

    // The track above it removed, the selected track stays selected under its new number: the
    // label names it, and the start point moves on it.
    auto* selected = &track (1);
    // Removing track 0 renumbers the selected track to index 0; the tab must keep pointing at the
    // same Track object.
    f.editor.removeTrack (track (0));
    ASSERT_EQ (f.project.tracks.tracks.size(), 1);
    EXPECT_EQ (tab->getPlayback().getTrack(), selected);
    EXPECT_EQ (tab->getSelectedTrackLabel().getText(), "Selected: " + selected->name);
    // 0.4 of a wheel unit from 1.0 s moves the start point 1.0 s, to 2.0 s.
    tab->mouseWheelMove (mouseEventAt (*tab, { 10, 10 }), juce::MouseWheelDetails { 0.0f, 0.4f, false, false, false });
    EXPECT_EQ (tab->getEditor().getCursorTrack(), selected->index);
    EXPECT_NEAR (tab->getCursorTime(), 2.0, 1.0e-6);
}

TEST_F (AutoSamplingTabTest, SpeedIsTheProjectsPlayingSpeed)
{
    // A project speed change reaches both the slider and the tab's playback.
    f.project.playingSongSpeed = 0.5;
    f.project.broadcastChange (ProjectChangeKind::speedChanged);
    EXPECT_DOUBLE_EQ (tab->getSpeedSlider().getValue(), 0.5);
    EXPECT_DOUBLE_EQ (tab->getPlayback().getSpeed(), 0.5);

    // Clears the recorded change kinds so only the slider's change is counted next.
    f.takeProjectKinds();
    tab->getSpeedSlider().setValue (1.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (f.project.playingSongSpeed, 1.5);
    // Exactly one project change is broadcast for the slider move.
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { 8 }));
    EXPECT_DOUBLE_EQ (tab->getPlayback().getSpeed(), 1.5);
}

TEST_F (AutoSamplingTabTest, LayoutHeightsAndNarrowWidths)
{
    // control is the expected control strip height and status the status label height at each
    // size.
    struct Case { int w, h, control, status; bool titleShown; };
    const Case cases[] = {
        { 1000, 420, 130, 38, true },
        { 1000, 600, 130, 38, true },
        { 1000, 284, 88, 26, true },
        { 1000, 300, 94, 26, true },    // s = 48: status 38 - 12, control 130 - 36
        { 942, 420, 130, 38, true },
        { 700, 420, 130, 38, true },
        { 600, 420, 130, 38, false },   // the title hides rather than be cut
        { 400, 420, 130, 38, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        tab->setSize (c.w, c.h);
        EXPECT_EQ (tab->getControlAreaHeight(), c.control);
        EXPECT_EQ (tab->getStatusLabel().getHeight(), c.status);
        // In every case the status label sits on the tab's bottom edge and the control area is the
        // full-width strip at the top.
        EXPECT_EQ (tab->getStatusLabel().getBottom(), c.h);
        EXPECT_EQ (tab->getTitleLabel().isVisible(), c.titleShown);
        EXPECT_EQ (tab->getControlArea(), juce::Rectangle<int> (0, 0, c.w, c.control));
        EXPECT_LE (tab->getOffsetSlider().getRight(), c.w);
        EXPECT_GE (tab->getStartButton().getX(), 0);
        if (c.titleShown)   // beyond that the strip simply has no room
        {
            EXPECT_TRUE (findCutTexts (tab->getTitleLabel()).isEmpty());
            EXPECT_LE (tab->getStartButton().getRight(), tab->getRemoveCutsSwitch().getX());
        }
    }

    // At full width the Start button sits in the middle of the tab.
    tab->setSize (1200, 420);
    // Centred: 1200 / 2 = 600.
    EXPECT_EQ (tab->getStartButton().getBounds().getCentreX(), 600);
    EXPECT_EQ (tab->getStartButton().getHeight(), 68);
}

TEST_F (AutoSamplingTabTest, OverlayLetsTheControlStripThroughAndCutsElsewhere)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();   // the overlay asks whether the tab is showing
    juce::Component window;
    window.setSize (1200, 900);
    window.setOpaque (true);
    // On the desktop and visible, so the tab counts as showing.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    window.addAndMakeVisible (*tab);
    tab->setBounds (200, 400, 1000, 420);
    AutoSamplingOverlay overlay;
    window.addAndMakeVisible (overlay);
    overlay.setBounds (window.getLocalBounds());

    EXPECT_TRUE (overlay.hitTest (300, 450));   // no tab: everything is the overlay's
    overlay.tab = tab.get();
    // The tab starts at y 400 with a 130-high strip, so (300, 450) falls in the strip and is let
    // through, while (300, 600) is in the lane below.
    EXPECT_FALSE (overlay.hitTest (300, 450));  // the strip
    EXPECT_TRUE (overlay.hitTest (300, 400 + 200));   // the lane
    EXPECT_TRUE (overlay.hitTest (10, 10));

    int cuts = 0;
    overlay.onMouseDown = [&cuts] (const juce::MouseEvent&) { ++cuts; };
    // A press on the overlay goes to onMouseDown.
    overlay.mouseDown (mouseEventAt (overlay, { 10, 10 }));
    EXPECT_EQ (cuts, 1);
    // The tab is detached from the local window before that window goes; the tab itself lives
    // until TearDown.
    window.removeChildComponent (tab.get());
    window.removeFromDesktop();
}
} // namespace corvane::test
