/*
 * Tests the whole Learn page: its fixed split between the Launchpad tab and the Learn track tab,
 * the layout of the track tab's header, showing and hiding, seeking from a lane press, and the
 * view following practice. The project has two tracks. Each clip gets its own generated sound in
 * the media pool and is bound to a pad on page 0. Time comes from the clock override, and presses
 * go through the page state's press resolver. A last test takes a screenshot of a practice in
 * progress.
 */
#include "engine/FakeAudioDevice.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "modes/learn/LearnTab.h"
#include "platform/Platform.h"
#include "timeline/AudioTrackDisplay.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane::test
{
namespace
{

/** The whole Learn page over a song of two tracks whose clips are bound to pads. */
class LearnTabTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        platform::setClockOverride ([this] { return nowMs; });
        // Track 0 is Drums and track 1 is Keys; addClip picks one by index.
        project->tracks.addTrack()->setName ("Drums");
        project->tracks.addTrack()->setName ("Keys");
    }

    void TearDown() override
    {
        page.reset();
        project.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    // A decaying sine at 8 kHz whose pitch depends on the pad column, 90 + 30x Hz (120 Hz for x =
    // 1), lasting the given seconds. The clip is placed on the track and bound to cell (x, y) of
    // page 0.
    Clip* addClip (int trackIndex, double start, double seconds, int x, int y)
    {
        constexpr double rate = 8000.0;
        auto audio = std::make_shared<AudioFileData>();
        const auto length = (int) (rate * seconds);
        audio->samples.setSize (2, length);
        for (int i = 0; i < length; ++i)
        {
            const auto t = i / rate;
            const auto v = (float) (0.7 * std::exp (-5.0 * t) * std::sin (juce::MathConstants<double>::twoPi * (90.0 + 30.0 * x) * t));
            audio->samples.setSample (0, i, v);
            audio->samples.setSample (1, i, v);
        }
        audio->sampleRate = rate;
        audio->lengthInSamples = length;

        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = std::move (audio);
        sound->end = seconds;
        auto* clip = project->tracks.getTrack (trackIndex)->addClip (project->mediaCache.addToPool (std::move (sound)), start);
        project->launchpad.getCell ({ 0, x, y })->addClip (clip);
        return clip;
    }

    LearnTab& build (int width = 1600, int height = 900)
    {
        page = std::make_unique<LearnTab> (*project);
        page->setBounds (0, 0, width, height);
        return *page;
    }

    void press (int x, int y)
    {
        // Goes through the page's own state, not through a Launchpad device.
        page->getState().getPressResolver().buttonPressed ({ x, y });
        page->getState().getPressResolver().buttonReleased ({ x, y });
    }

    double nowMs = 1000.0;
    std::unique_ptr<ProjectContext> project = std::make_unique<ProjectContext>();
    std::unique_ptr<LearnTab> page;
};

TEST_F (LearnTabTest, TheSplitIsFixedAndTheCheckpointLaneSitsBetweenTopBarAndRuler)
{
    auto& p = build (1600, 900);
    EXPECT_EQ (p.getNumBars(), 0) << "no resizer between the two parts";
    EXPECT_EQ (p.getPanel (0).component, &p.getLaunchpadTab());
    EXPECT_EQ (p.getPanel (1).component, &p.getLearnTrackTab());
    // 900 px split as 630 for the Launchpad tab and 270 for the track tab.
    EXPECT_EQ (p.getLaunchpadTab().getHeight(), 630);
    EXPECT_EQ (p.getLearnTrackTab().getBounds(), juce::Rectangle<int> (0, 630, 1600, 270));
    EXPECT_EQ (p.getTrackTab(), &p.getLearnTrackTab());

    auto& tab = p.getLearnTrackTab();
    tab.setSize (1600, 300);
    // After the 54 px top bar comes the 40 px checkpoint lane, then the ruler. The display starts
    // 62 px down, so the ruler is 22 px tall.
    const int bar = tab.getTopBar().getHeight();
    EXPECT_EQ (bar, 54);
    EXPECT_EQ (tab.getExtraHeaderHeight(), 40);
    EXPECT_EQ (tab.getCheckpointTrack().getBounds(), juce::Rectangle<int> (0, bar, 1600, 40));
    EXPECT_EQ (tab.getRuler().getY(), bar + 40);
    const auto display = tab.getAudioDisplay().getBounds();
    EXPECT_EQ (display.getY(), bar + 62);
    // The learning playhead covers the display between the 180 and 84 px insets.
    EXPECT_EQ (tab.getLearnPlayhead().getBounds(),
               juce::Rectangle<int> (180, display.getY(), 1600 - 180 - 84, display.getHeight()));
}

TEST_F (LearnTabTest, ShowingPractisesAndHidingDarkensAndALanePressSeeks)
{
    addClip (0, 1.0, 1.0, 1, 1);
    addClip (1, 3.0, 1.0, 2, 1);
    auto& p = build();
    // Lit before showing, to prove that showing clears it.
    project->launchpad.setButtonLight ({ 8, 8 }, true, juce::Colours::blue);

    p.modeShown();
    EXPECT_TRUE (p.getState().isActive());
    EXPECT_FALSE (project->launchpad.getState().getLed (8, 8).lit);
    EXPECT_TRUE (project->launchpad.getState().getLed (1, 1).lit);

    // A press on a lane places the cursor; practice moves there.
    auto& editor = p.getLearnTrackTab().getSoundEditor();
    // A cursor at 2.5 s on Keys leaves the clip at 3 s, on pad (2, 1), as the next one expected.
    editor.setCursor (*project->tracks.getTrack (1), 2.5);
    EXPECT_DOUBLE_EQ (p.getState().getPosition(), 2.5);
    EXPECT_EQ (p.getState().getExpectedButtons(), (std::vector<LaunchpadButtonCode> { { 2, 1 } }));

    p.modeHidden();
    EXPECT_FALSE (p.getState().isActive());
    EXPECT_FALSE (project->launchpad.getState().getLed (2, 1).lit);
}

TEST_F (LearnTabTest, TheViewFollowsPracticeAndRetryScrollsBackToTheStart)
{
    addClip (0, 0.0, 1.0, 1, 1);
    addClip (0, 40.0, 1.0, 2, 1);
    auto& p = build();
    p.modeShown();
    auto& tab = p.getLearnTrackTab();
    auto& view = tab.getSoundEditor().getView();
    // Zoomed so that 19 s of practice needs scrolling to stay centred.
    view.setZoom (2.0);

    press (1, 1);
    // Twenty ticks one second apart; the first adds no time, so 19 s pass.
    for (int i = 1; i <= 20; ++i)
    {
        nowMs += 1000.0;
        p.getState().timerCallback();
    }
    EXPECT_NEAR (tab.getLastFollowedTime(), 19.0, 1e-6) << "the view follows the shown position (the first tick adds no time)";
    // The scroll animator aims, within a pixel, at the scroll that centres the followed time.
    EXPECT_NEAR (tab.getScrollAnimator()->target, view.scrollXToCentre (tab.getLastFollowedTime()), 1.0);

    p.getLaunchpadTab().getLeftPanel().getRetryButton().triggerClick();
    // The click's effect is checked only after pumping messages.
    test::pumpMessages (10);
    EXPECT_DOUBLE_EQ (p.getState().getPosition(), 0.0);
    EXPECT_DOUBLE_EQ (tab.getScrollAnimator()->target, view.scrollXToCentre (0.0));
}

// A picture of the whole page for a look by eye: practice running towards a chord whose pads are
// lit orange, two checkpoints (one active), the learning playhead and a verdict.
TEST_F (LearnTabTest, ScreenshotOfThePageWhilePractising)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    addClip (0, 0.5, 1.2, 1, 1);
    for (int x = 3; x <= 6; ++x)
        addClip (x % 2, 3.0, 1.5, x, 5);
    addClip (0, 6.0, 2.0, 7, 2);
    addClip (1, 8.5, 1.8, 2, 7);
    project->learningCheckpoints = { 3.0, 6.0 };
    project->activeCheckpointIndex = 1;

    auto& p = build (1600, 900);
    p.addToDesktop (0);
    p.setVisible (true);
    p.modeShown();

    press (1, 1);
    nowMs += 1000.0;
    // The first tick adds no time; the next adds 1.7 s, from 0.5 to 2.2 s.
    p.getState().timerCallback();
    nowMs += 1700.0;
    p.getState().timerCallback();   // 0.8 s before the chord
    p.getLaunchpadTab().getRightPanel().getTimingDisplay().showVerdict (false, "Too late!");
    // Refreshes the on-screen mirror of the Launchpad from the current LED state before the
    // snapshot.
    p.getLaunchpadTab().getMirror().refreshFromState();
    test::pumpMessages (40);

    // The PNG is written under the system temp folder, in corvane-shots.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    EXPECT_TRUE (test::saveImageAsPng (p.createComponentSnapshot (p.getLocalBounds()), folder.getChildFile ("learn-page.png")));
}

} // namespace
} // namespace corvane::test
