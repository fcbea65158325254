#include "engine/FakeAudioDevice.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "platform/Platform.h"
#include "timeline/TrackTabBase.h"
#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// A Sample page tab 1264 px wide: 1000 px of lanes between 180 px of headers and 84 px of faders.
class TrackTabTest : public test::AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false);   // no output: nothing pulls blocks behind the test's back
    }

    void TearDown() override
    {
        tab.reset();
        project.reset();
        AudioServicesTest::TearDown();
    }

    TrackTabBase& makeTab (TrackTabOptions options = TrackTabOptions::forSamplePage(), int numTracks = 3)
    {
        for (int t = 0; t < numTracks; ++t)
            project->tracks.addTrack();

        tab = std::make_unique<TrackTabBase> (payload, *project, saved, AppMode::sample, options);
        tab->setBounds (0, 0, 1264, 700);
        tab->getTrackEditor().addListener (&recorder);
        return *tab;
    }

    Clip* addClip (int track, double start, double length)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->end = length;
        return project->tracks.getTrack (track)->addClip (project->mediaCache.addToPool (std::move (sound)), start);
    }

    TrackViewState& view() { return tab->getTrackEditor().getView(); }
    TrackScrollAnimator& animator() { return *tab->getScrollAnimator(); }

    /** Runs the glide by hand until it stops; returns the number of ticks. */
    int runGlide()
    {
        int ticks = 0;
        while (animator().isTimerRunning() && ticks < 1000)
        {
            animator().timerCallback();
            ++ticks;
        }
        return ticks;
    }

    void wheel (float dx, float dy, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails details { dx, dy, false, false, false };
        tab->mouseWheelMove (test::mouseEventAt (*tab, { 600, 300 }, mods), details);
    }

    struct Recorder : TrackChangeListener
    {
        void trackEditorChanged (int kind) override { kinds.push_back (kind); }
        std::vector<int> kinds;
    };

    std::unique_ptr<ProjectContext> project = std::make_unique<ProjectContext>();
    SavedTrackEditorState saved;
    DragPayload payload;
    Recorder recorder;
    std::unique_ptr<TrackTabBase> tab;
};

struct TallHeaderTab : TrackTabBase
{
    using TrackTabBase::TrackTabBase;
    int getExtraHeaderHeight() const override { return 40; }
};

TEST_F (TrackTabTest, TopBarRulerAndViewportFollowTheTabsSize)
{
    auto& t = makeTab();
    EXPECT_EQ (t.getTopBar().getBounds(), juce::Rectangle<int> (0, 0, 1264, 68));
    EXPECT_EQ (t.getRuler().getBounds(), juce::Rectangle<int> (0, 68, 1264, 22));
    EXPECT_EQ (view().getViewport(), juce::Rectangle<int> (0, 0, 1264, 700));
    EXPECT_EQ (view().getTopOffset(), 68);
    EXPECT_EQ (view().getUsableWidth(), 1000);
    EXPECT_TRUE (t.getWantsKeyboardFocus());

    // One row of switches: a 54 px bar; a derived tab's header sits between bar and ruler.
    TallHeaderTab learn (payload, *project, saved, AppMode::learn, TrackTabOptions::forLearnPage());
    learn.setBounds (0, 0, 800, 500);
    EXPECT_EQ (learn.getTopBar().getHeight(), 54);
    EXPECT_EQ (learn.getRuler().getY(), 94);
    EXPECT_EQ (learn.getTrackEditor().getView().getTopOffset(), 54);
}

TEST_F (TrackTabTest, FollowingTracksNearbyTimesExactlyAndGlidesToFarOnes)
{
    auto& t = makeTab();
    ASSERT_EQ (view().getZoom(), 1.0);   // 60 px a second

    // 10 s centred: 600 - 500 + (180 - 84) / 2 = 148 px, far more than a quarter second away.
    t.followPlayhead (true, 10.0);
    EXPECT_EQ (view().getScrollX(), 0.0);
    EXPECT_TRUE (animator().isTimerRunning());
    EXPECT_EQ (animator().target, 148.0);

    animator().timerCallback();
    EXPECT_NEAR (view().getScrollX(), 0.16 * 148.0, 1e-9);
    const int ticks = runGlide();
    EXPECT_EQ (view().getScrollX(), 148.0) << "lands exactly";
    EXPECT_GT (ticks, 25);
    EXPECT_LT (ticks, 40);

    // A tenth of a second later: 6 px, within a quarter second, so set at once.
    t.followPlayhead (true, 10.1);
    EXPECT_NEAR (view().getScrollX(), 154.0, 1e-9);
    EXPECT_FALSE (animator().isTimerRunning());

    // The same time again does nothing, even after the view moved.
    view().setScrollX (0.0);
    t.followPlayhead (true, 10.1);
    EXPECT_EQ (view().getScrollX(), 0.0);

    // Not playing ends following; the next report while playing follows again.
    t.followPlayhead (false, 10.1);
    EXPECT_EQ (t.getLastFollowedTime(), TrackTabBase::notFollowing);
    t.followPlayhead (true, 10.1);
    EXPECT_TRUE (animator().isTimerRunning());

    // With the Sample page's switch off nothing follows.
    animator().stopTimer();
    saved.followPlayhead = false;
    t.followPlayhead (true, 30.0);
    EXPECT_FALSE (animator().isTimerRunning());
    EXPECT_EQ (t.getLastFollowedTime(), TrackTabBase::notFollowing);
}

TEST_F (TrackTabTest, AUserScrollTurnsTheFollowSwitchOffOnTheSamplePage)
{
    auto& t = makeTab();
    view().setScrollX (-1000.0);   // clamped at the left limit, 300 px before the start
    ASSERT_EQ (view().getScrollX(), -300.0);
    t.followPlayhead (true, 0.0);  // the centred start is past the limit: the view stays
    ASSERT_EQ (t.getLastFollowedTime(), 0.0);

    // Already at the limit: the wheel moves nothing and following goes on.
    recorder.kinds.clear();
    wheel (0.0f, 0.5f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (saved.followPlayhead);
    EXPECT_EQ (t.getLastFollowedTime(), 0.0);

    // A wheel step that pans the view switches following off, and the switch shows it.
    t.followPlayhead (true, 20.0);
    ASSERT_TRUE (animator().isTimerRunning());
    wheel (0.0f, -50.0f / 256.0f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));   // one X11 notch
    EXPECT_NEAR (view().getScrollX(), -300.0 + 60.0 * 50.0 / 256.0, 1e-4);
    EXPECT_FALSE (animator().isTimerRunning());
    EXPECT_FALSE (saved.followPlayhead);
    EXPECT_NE (std::find (recorder.kinds.begin(), recorder.kinds.end(), 12), recorder.kinds.end());
    EXPECT_EQ (t.getLastFollowedTime(), TrackTabBase::notFollowing);

    t.followPlayhead (true, 40.0);
    EXPECT_FALSE (animator().isTimerRunning());
}

TEST_F (TrackTabTest, WithoutAFollowSwitchAUserScrollSuspendsFollowingUntilPlaybackStops)
{
    auto& t = makeTab (TrackTabOptions::forLearnPage());
    t.followPlayhead (true, 0.0);

    // A pinch zoom while following.
    const auto zoom = view().getZoom();
    t.mouseMagnify (test::mouseEventAt (t, { 600, 300 }), 1.5f);
    EXPECT_DOUBLE_EQ (view().getZoom(), zoom * 1.5);
    EXPECT_TRUE (t.isUserScrollOverriding());
    EXPECT_TRUE (saved.followPlayhead) << "no switch to turn off here";

    const auto scroll = view().getScrollX();
    t.followPlayhead (true, 30.0);
    EXPECT_EQ (view().getScrollX(), scroll);
    EXPECT_FALSE (animator().isTimerRunning());

    t.followPlayhead (false, 30.0);   // paused or stopped
    EXPECT_FALSE (t.isUserScrollOverriding());
    t.followPlayhead (true, 30.0);
    EXPECT_TRUE (animator().isTimerRunning());

    // Plain wheel: a vertical scroll of the rows (nothing to scroll with three tracks) changes
    // neither scroll nor zoom, so following goes on.
    animator().stopTimer();
    wheel (0.0f, -0.5f);
    EXPECT_FALSE (t.isUserScrollOverriding());
}

TEST_F (TrackTabTest, SpeedAndClickReachThePlaybackAndAPausedPlaybackMovesToTheCursor)
{
    saved.clickOnClipStart = true;
    auto& t = makeTab();
    auto& playback = t.getTrackPlayback();
    EXPECT_TRUE (playback.getClickOnClipStart());

    saved.clickOnClipStart = false;
    t.getTrackEditor().broadcast (TrackChangeKind::clickOnClipStartChanged);
    EXPECT_FALSE (playback.getClickOnClipStart());

    for (auto [stored, expected] : std::initializer_list<std::pair<double, double>> { { 9.0, 4.0 }, { 0.1, 0.25 }, { 1.5, 1.5 } })
    {
        project->playingSongSpeed = stored;
        project->broadcastChange (ProjectChangeKind::speedChanged);
        EXPECT_EQ (playback.getSpeed(), expected);
    }

    auto& editor = t.getTrackEditor();
    auto& track = *project->tracks.getTrack (1);
    const auto rate = playback.getSampleRate();

    // Stopped or playing: the cursor leaves the playback alone.
    editor.setCursor (track, 3.0);
    EXPECT_EQ (playback.getPositionSeconds(), 0.0);
    playback.play();
    editor.setCursor (track, 5.0);
    EXPECT_EQ (playback.getPositionSeconds(), 3.0) << "started from the cursor";

    // Paused: it jumps to the cursor, in whole samples.
    playback.pause();
    editor.setCursor (track, 7.123456789);
    EXPECT_EQ (playback.getPositionSeconds(), (double) (juce::int64) (7.123456789 * rate) / rate);
    editor.clearCursor();
    EXPECT_NE (playback.getPositionSeconds(), 0.0);
    playback.stop();
}

TEST_F (TrackTabTest, UndoFocusScrollsToTheTrackAndRangeAndSelectsTheClips)
{
    auto& t = makeTab (TrackTabOptions::forSamplePage(), 8);
    auto* farClip = addClip (7, 200.0, 2.0);
    auto* other = addClip (0, 1.0, 1.0);
    auto& editor = t.getTrackEditor();
    view().updateContentLength();
    editor.getSelection().select (other, project->tracks.getTrack (0), false);

    UndoFocusRequest request;
    request.trackIndex = 7;
    request.timeRange = std::pair { 200.0, 202.0 };
    request.clipIds = { 999999, farClip->id };
    recorder.kinds.clear();
    applyUndoFocus (t, request);

    EXPECT_EQ (view().getScrollY(), 7 * 113 + 110 - (700 - 68 - 22));   // the row's bottom at the view's bottom
    EXPECT_TRUE (animator().isTimerRunning());
    EXPECT_EQ (animator().target, *view().ensureRangeVisible (200.0, 202.0, false));
    runGlide();
    EXPECT_FALSE (view().ensureRangeVisible (200.0, 202.0, false).has_value()) << "the range is in view";
    ASSERT_EQ (editor.getSelection().size(), 1u);
    EXPECT_EQ (editor.getSelection().getPairs()[0].first, farClip);
    EXPECT_EQ (editor.getSelection().getPairs()[0].second, project->tracks.getTrack (7));
    EXPECT_NE (std::find (recorder.kinds.begin(), recorder.kinds.end(), 3), recorder.kinds.end());

    // Clips that are on no track leave the selection as it was.
    recorder.kinds.clear();
    UndoFocusRequest gone;
    gone.clipIds = { 999999 };
    applyUndoFocus (t, gone);
    EXPECT_EQ (editor.getSelection().getPairs()[0].first, farClip);
    EXPECT_TRUE (recorder.kinds.empty());

    // A surface without an animator scrolls at once.
    struct Bare : TrackEditingSurface
    {
        explicit Bare (TrackEditorBase& e) : editor (e) {}
        TrackEditorBase& getTrackEditor() override { return editor; }
        TrackEditorBase& editor;
    } bare (editor);
    view().setScrollX (0.0);
    UndoFocusRequest range;
    range.timeRange = std::pair { 100.0, 101.0 };
    applyUndoFocus (bare, range);
    EXPECT_FALSE (view().ensureRangeVisible (100.0, 101.0, false).has_value());
}

TEST_F (TrackTabTest, UndoAndRedoOfADeleteShowAndSelectTheClip)
{
    auto& t = makeTab (TrackTabOptions::forSamplePage(), 8);
    auto* clip = addClip (6, 150.0, 2.0);
    const auto id = clip->id;
    auto& editor = t.getSoundEditor();
    view().updateContentLength();
    project->undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { applyUndoFocus (*tab, r); });

    editor.getSelection().select (clip, project->tracks.getTrack (6), false);
    editor.deleteSelection();
    ASSERT_TRUE (project->tracks.getTrack (6)->clips.isEmpty());
    ASSERT_TRUE (editor.getSelection().isEmpty());
    view().setScrollX (0.0);

    ASSERT_TRUE (project->undoHistory.undo());
    runGlide();
    ASSERT_EQ (editor.getSelection().size(), 1u);
    EXPECT_EQ (dynamic_cast<Clip*> (editor.getSelection().getPairs()[0].first)->id, id);
    EXPECT_FALSE (view().ensureRangeVisible (150.0, 152.0, false).has_value());
    EXPECT_GT (view().getScrollY(), 0.0);
}
} // namespace
} // namespace corvane
