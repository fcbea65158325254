#include "engine/FakeAudioDevice.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/play/PlayTab.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

/** The Play page over a small cover: pad (1, 1) holds a at 1 s and a2 at 3 s, pad (2, 1) holds b
    at 2 s. Presses go through the resolver as the Launchpad's would; sounds are counted as the
    sound player's voices (no device pulls them). */
class PlayLaunchpadTabTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        platform::setClockOverride ([this] { return nowMs; });

        sound.audio = std::make_shared<AudioFileData>();
        sound.audio->samples.setSize (2, 4800);
        sound.audio->samples.clear();
        sound.audio->sampleRate = 48000.0;
        sound.audio->lengthInSamples = 4800;
        sound.end = 0.1;

        track = project.tracks.addTrack();
        track->colour = juce::Colour (0xff11aa22);
        a = bind (1.0, 1);
        b = bind (2.0, 2);
        a2 = bind (3.0, 1);

        page = std::make_unique<PlayTab> (project);
        tab().isShowingOverride = [] { return true; };
        page->setSize (1500, 800);
    }

    void TearDown() override
    {
        page.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    Clip* bind (double start, int x)
    {
        auto* clip = track->addClip (&sound, start);
        project.launchpad.getCell ({ 0, x, 1 })->addClip (clip->id);
        return clip;
    }

    PlayLaunchpadTab& tab() { return page->getLaunchpadTab(); }

    void press (int x, int y = 1) { tab().getResolver().buttonPressed (LaunchpadButtonCode (x, y)); }
    void release (int x, int y = 1) { tab().getResolver().buttonReleased (LaunchpadButtonCode (x, y)); }
    void tap (int x, int y = 1) { press (x, y); release (x, y); }

    Clip* activeClipOf (int x)
    {
        return tab().getResolver().resolveClip ({ 0, x, 1 });
    }

    int sounds() { return tab().getSoundPlayer().getNumVoices(); }

    void setting (std::function<void()> change)
    {
        change();
        project.broadcastChange (11);
    }

    ProjectContext project;
    SoundClip sound;
    Track* track = nullptr;
    Clip* a = nullptr;
    Clip* b = nullptr;
    Clip* a2 = nullptr;
    std::unique_ptr<PlayTab> page;
    double nowMs = 1000.0;
};

} // namespace

TEST_F (PlayLaunchpadTabTest, PressesPlayTheActiveClipAndMoveThePadOn)
{
    EXPECT_EQ (activeClipOf (1), a);
    tap (1);
    EXPECT_EQ (sounds(), 1);
    EXPECT_EQ (activeClipOf (1), a2);
    tap (1);
    EXPECT_EQ (sounds(), 2);
    EXPECT_EQ (activeClipOf (1), a); // cyclic

    // An empty pad plays nothing and moves nothing.
    tap (7, 7);
    EXPECT_EQ (sounds(), 2);
}

TEST_F (PlayLaunchpadTabTest, DontAdvanceOnMistakeKeepsThePlaceOnWrongPressesAndRewindsAtTheEnd)
{
    setting ([&] { project.dontAdvanceOnMistake = true; });

    // The first press after a rewind counts wherever it is; every pad jumps to that time.
    tap (2);
    EXPECT_TRUE (tab().isProgressValid());
    EXPECT_DOUBLE_EQ (tab().getProgress().time, 2.0);
    EXPECT_EQ (activeClipOf (1), a2);

    // b again is a mistake: it sounds, but nothing moves.
    tap (2);
    EXPECT_EQ (sounds(), 2);
    EXPECT_DOUBLE_EQ (tab().getProgress().time, 2.0);
    EXPECT_EQ (activeClipOf (1), a2);

    // The expected pad counts; it was the last beat, so every pad goes back to the start.
    tap (1);
    EXPECT_EQ (sounds(), 3);
    EXPECT_FALSE (tab().isProgressValid());
    EXPECT_EQ (activeClipOf (1), a);
}

TEST_F (PlayLaunchpadTabTest, SettingsThatChangeTheRulesRewindAndOthersDoNot)
{
    struct Case
    {
        const char* name;
        std::function<void()> before, change;
        bool rewinds;
    };

    const Case cases[] = {
        { "don't advance on", [&] { project.dontAdvanceOnMistake = false; }, [&] { project.dontAdvanceOnMistake = true; }, true },
        { "don't advance off", [&] { project.dontAdvanceOnMistake = true; }, [&] { project.dontAdvanceOnMistake = false; }, false },
        { "helper 0 to 50", [&] { project.playHelperCorrectionMs = 0.0; }, [&] { project.playHelperCorrectionMs = 50.0; }, true },
        { "helper 50 to 100", [&] { project.playHelperCorrectionMs = 50.0; }, [&] { project.playHelperCorrectionMs = 100.0; }, false },
        { "helper 100 to 0", [&] { project.playHelperCorrectionMs = 100.0; }, [&] { project.playHelperCorrectionMs = 0.0; }, true },
        { "light pressed", [] {}, [&] { project.lightPressedButtons = true; }, false },
    };

    // A rewind puts pad (1, 1) back on a; a press moves it on to a2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.before();
        project.broadcastChange (11);
        tab().rewind();
        tap (1);
        ASSERT_EQ (activeClipOf (1), a2);

        c.change();
        project.broadcastChange (11);
        EXPECT_EQ (activeClipOf (1) == a, c.rewinds);
    }

    // Retry rewinds.
    project.dontAdvanceOnMistake = true;
    project.broadcastChange (11);
    tap (2);
    ASSERT_TRUE (tab().isProgressValid());
    tab().getLeftPanel().retryButton.triggerClick();
    pumpMessages (5);
    EXPECT_FALSE (tab().isProgressValid());
    EXPECT_EQ (activeClipOf (1), a);
}

TEST_F (PlayLaunchpadTabTest, SpeedsAreClampedForSoundButNotForLight)
{
    struct Case { double stored, sound, light; };
    const Case cases[] = { { 8.0, 4.0, 8.0 }, { 0.1, 0.25, 0.1 }, { 1.5, 1.5, 1.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        project.playingSongSpeed = c.stored;
        project.broadcastChange (8);
        EXPECT_DOUBLE_EQ (tab().getSoundPlayer().getSpeed(), c.sound);
        EXPECT_DOUBLE_EQ (tab().getLightPlayer().speed, c.light);
    }

    // A speed of 0 leaves the light at its last speed.
    project.playingSongSpeed = 0.0;
    project.broadcastChange (8);
    EXPECT_DOUBLE_EQ (tab().getLightPlayer().speed, 1.5);
    EXPECT_DOUBLE_EQ (tab().getSoundPlayer().getSpeed(), 0.25);
}

TEST_F (PlayLaunchpadTabTest, PressedButtonsLightInTheirColourAndReleasesRestoreThem)
{
    auto& state = project.launchpad.getState();
    project.launchpad.setButtonLight (LaunchpadButtonCode (7, 7), true, juce::Colour (0xff0000ff));

    // Custom: even an empty pad lights; pressing twice (pad and mirror) saves the first light only.
    setting ([&] { project.lightPressedButtons = true; project.pressedButtonColourSource = 1;
                   project.pressedButtonColour = juce::Colour (0xffffa500); });
    press (7, 7);
    EXPECT_EQ (state.getLed (7, 7).colour, juce::Colour (0xffffa500));
    press (7, 7);
    release (7, 7);
    EXPECT_EQ (state.getLed (7, 7), (LedCell { true, juce::Colour (0xff0000ff) }));

    // Track colour: the clip's track; an empty pad stays as it was.
    setting ([&] { project.pressedButtonColourSource = 0; });
    press (1);
    EXPECT_EQ (state.getLed (1, 1), (LedCell { true, juce::Colour (0xff11aa22) }));
    press (7, 7);
    EXPECT_EQ (state.getLed (7, 7).colour, juce::Colour (0xff0000ff));

    // A damaged source number is Track colour too.
    release (1);
    setting ([&] { project.pressedButtonColourSource = 5; });
    press (2);
    EXPECT_EQ (state.getLed (2, 1).colour, juce::Colour (0xff11aa22));

    // Stop all clips restores every held pad.
    tab().getLeftPanel().stopAllButton.triggerClick();
    pumpMessages (5);
    EXPECT_FALSE (tab().isHoldingPressedLight (21));
    EXPECT_FALSE (state.getLed (2, 1).lit);
}

TEST_F (PlayLaunchpadTabTest, ReleasesOfDeletedClipsAndRemovedPagesChangeNothingButTheLight)
{
    setting ([&] { project.lightPressedButtons = true; project.pressedButtonColourSource = 1; });
    b->trigger.soundOnlyWhileHeld = true;

    press (2);
    EXPECT_EQ (sounds(), 1);
    auto removed = track->removeClip (b); // deleted while it plays
    removed.reset();
    release (2);
    EXPECT_FALSE (project.launchpad.getState().getLed (2, 1).lit);

    // A press on page 2, whose page goes before the release.
    ASSERT_GE (project.launchpad.getNumPages(), 2);
    project.launchpad.getCell ({ 1, 3, 3 })->addClip (a2->id);
    project.launchpad.setCurrentPage (1);
    press (3, 3);
    project.launchpad.removePage (1);
    release (3, 3);
    EXPECT_FALSE (tab().isHoldingPressedLight (33));
}

TEST_F (PlayLaunchpadTabTest, LeavingThePageStopsTheHelperAndLightsButNotTheSound)
{
    setting ([&] { project.playHelperCorrectionMs = 50.0; });
    page->modeShown();
    tap (1);
    EXPECT_TRUE (tab().getHelper().isRunning());
    EXPECT_EQ (sounds(), 1);

    page->modeHidden();
    EXPECT_FALSE (tab().getHelper().isRunning());
    EXPECT_FALSE (tab().getHelper().isTicking());
    EXPECT_EQ (sounds(), 1);

    // Coming back rewinds.
    EXPECT_EQ (activeClipOf (1), a2);
    page->modeShown();
    EXPECT_EQ (activeClipOf (1), a);
}

TEST_F (PlayLaunchpadTabTest, WithTheHelperAnEarlyPressWaitsForItsBeat)
{
    setting ([&] { project.playHelperCorrectionMs = 50.0; });
    tap (1); // direct: the clock starts at a's start, 1 s
    EXPECT_EQ (sounds(), 1);

    auto& helper = tab().getHelper();
    auto advance = [&] (int ms) { for (int i = 0; i < ms; ++i) { nowMs += 1.0; if (helper.isTicking()) helper.timerCallback(); } };
    helper.timerCallback(); // first tick notes the time

    advance (970); // 30 ms before b
    tap (2);
    EXPECT_EQ (sounds(), 1); // held back
    advance (28);
    EXPECT_EQ (sounds(), 1);

    int waited = 28;
    while (sounds() == 1 && waited < 100)
    {
        advance (1);
        ++waited;
    }

    EXPECT_EQ (sounds(), 2);
    EXPECT_NEAR (waited, 30, 1); // on the beat, to the tick
    EXPECT_NEAR (helper.getClock(), 2.0, 0.0015);
}

TEST_F (PlayLaunchpadTabTest, LayoutCentresTheMirrorAndTheSidePanelsOnIt)
{
    page->setSize (1500, 800);
    auto& t = tab();
    const int W = t.getWidth(), H = t.getHeight();
    ASSERT_GT (H, 500);
    const int side = H - 44;
    const int x0 = (W - side) / 2;
    EXPECT_EQ (t.getPageLabel().getBounds(), juce::Rectangle<int> (x0, 0, side, 34));
    EXPECT_EQ (t.getMirror().getBounds(), juce::Rectangle<int> (x0, 44, side, side));
    EXPECT_EQ (t.getLeftPanel().getBounds(), juce::Rectangle<int> (0, 44 + side / 2 - side / 2, x0, side));
    EXPECT_EQ (t.getRightPanel().getX(), x0 + side);
    EXPECT_EQ (t.getPageLabel().getText(), "Page: 1");

    // 400 high with Cheats open: the side panels fill the height.
    page->setSize (1500, 400);
    ASSERT_EQ (t.getHeight(), 400);
    t.getLeftPanel().cheatsButton.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (t.getLeftPanel().getY(), 0);
    EXPECT_EQ (t.getLeftPanel().getHeight(), 400);
    EXPECT_EQ (t.getRightPanel().getHeight(), 400);

    // A page-select press switches the page and its label.
    const auto selectPage2 = project.launchpad.getBindingPages().getPageSelectButtons()[1].button;
    t.getResolver().buttonPressed (selectPage2);
    EXPECT_EQ (t.getPageLabel().getText(), "Page: 2");
}

} // namespace corvane::test
