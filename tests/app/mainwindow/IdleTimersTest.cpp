#include "app/mainwindow/MainComponent.h"
#include "engine/FakeAudioDevice.h"
#include "engine/LightEffectPlayer.h"
#include "engine/SongLightFollower.h"
#include "files/LightTestEffects.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "modes/create/CreateLaunchpadTab.h"
#include "modes/create/CreateTab.h"
#include "modes/create/LaunchpadBindingTab.h"
#include "modes/learn/LearnTab.h"
#include "modes/learn/LearnTabSidePanels.h"
#include "modes/lights/LightsTab.h"
#include "modes/play/PlayTab.h"
#include "platform/Platform.h"
#include "support/ThreadWakeups.h"
#include "timeline/TrackEditingSurface.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
enum Page { sample = 0, lights = 1, create = 2, learn = 3, play = 4 };
const char* const pageNames[] = { "Sample", "Lights", "Create", "Learn", "Play" };

/** Every timer of the main window that may move something, and how to ask whether it runs. */
struct TimerProbe
{
    juce::String name;
    std::function<bool (MainComponent&)> isRunning;
};

template <typename Tab>
Tab& page (MainComponent& m, Page p)
{
    return *dynamic_cast<Tab*> (m.getPage (p));
}

std::vector<TimerProbe> allProbes()
{
    std::vector<TimerProbe> probes {
        { "Learn practice clock",     [] (MainComponent& m) { return page<LearnTab> (m, learn).getState().isTicking(); } },
        { "Learn verdict fade",       [] (MainComponent& m) { return page<LearnTab> (m, learn).getLaunchpadTab().getRightPanel().getTimingDisplay().isFading(); } },
        { "Lights song follower",     [] (MainComponent& m) { return page<LightsTab> (m, lights).getSongFollower().isTimerRunning(); } },
        { "Lights light player",      [] (MainComponent& m) { return page<LightsTab> (m, lights).getLightPlayer().isTimerRunning(); } },
        { "Create clip preview",      [] (MainComponent& m) { return page<CreateTab> (m, create).getBindingTab().getPreview().isPolling(); } },
        { "Create pad glow",          [] (MainComponent& m) { return page<CreateTab> (m, create).getBindingEditor().getGlow().isGlowing(); } },
        { "Create page-flip poll",    [] (MainComponent& m) { return page<CreateTab> (m, create).getLaunchpadTab().isPollingPageFlip(); } },
        { "Play helper",              [] (MainComponent& m) { return page<PlayTab> (m, play).getLaunchpadTab().getHelper().isTicking(); } },
        { "Play light player",        [] (MainComponent& m) { return page<PlayTab> (m, play).getLaunchpadTab().getLightPlayer().isTimerRunning(); } },
        { "Tooltip window",           [] (MainComponent& m) { return m.getTooltips().isWatching(); } },
    };

    for (int p = sample; p <= play; ++p)
    {
        probes.push_back ({ juce::String (pageNames[p]) + " track playback", [p] (MainComponent& m)
        {
            auto* tab = dynamic_cast<ModeTab*> (m.getPage (p))->getTrackTab();
            return tab != nullptr && tab->getTrackPlayback().isTimerRunning();
        } });
        probes.push_back ({ juce::String (pageNames[p]) + " scroll glide", [p] (MainComponent& m)
        {
            auto* tab = dynamic_cast<ModeTab*> (m.getPage (p))->getTrackTab();
            return tab != nullptr && tab->getScrollAnimator()->isTimerRunning();
        } });
    }

    return probes;
}

juce::StringArray runningTimers (MainComponent& m)
{
    juce::StringArray names;
    for (const auto& probe : allProbes())
        if (probe.isRunning (m))
            names.add (probe.name);
    return names;
}
} // namespace

/** The main window over a song whose clips carry lights and are bound to pads: which of its timers
    run on each page, with nothing to move and once something moves. */
class IdleTimersTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        platform::setClockOverride ([this] { return nowMs; });
        project = std::make_unique<ProjectContext>();
        project->tracks.addTrack();

        auto effect = test::makeSimpleEffect ("Flash");
        light = effect.get();
        project->lightEffects.insertEffect (std::move (effect), 0);

        for (int i = 0; i < 4; ++i)
            addClip (2.0 * i, 1.0, 1 + i, 1);

        main = std::make_unique<MainComponent> (*project);
        main->setSize (1920, 1000);
    }

    void TearDown() override
    {
        main.reset();
        project.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    void addClip (double start, double seconds, int x, int y)
    {
        constexpr double rate = 8000.0;
        auto audio = std::make_shared<AudioFileData>();
        const auto length = (int) (rate * seconds);
        audio->samples.setSize (2, length);
        audio->samples.clear();
        audio->sampleRate = rate;
        audio->lengthInSamples = length;

        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = std::move (audio);
        sound->end = seconds;
        auto* clip = project->tracks.getTrack (0)->addClip (project->mediaCache.addToPool (std::move (sound)), start);
        clip->setLightContent (light);
        project->launchpad.getCell ({ 0, x, y })->addClip (clip);
    }

    void show (Page p)
    {
        main->switchMode (p);
        ASSERT_EQ (main->getCurrentMode(), (int) p);
    }

public:
    // Read by the table's steps, which take the fixture as an argument.
    double nowMs = 1000.0;
    LightEffect* light = nullptr;
    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainComponent> main;
};

TEST_F (IdleTimersTest, NothingTicksOnAnyPageWhileNothingMoves)
{
    // Every page in turn, and the first one again after the others were shown and hidden.
    for (auto p : { sample, lights, create, learn, play, sample })
    {
        show (p);
        EXPECT_EQ (runningTimers (*main), juce::StringArray()) << "on the " << pageNames[p] << " page";
    }
}

TEST_F (IdleTimersTest, ATimerRunsWhileItsPageShowsSomethingMovingAndStopsWithIt)
{
    struct Case
    {
        const char* what;
        Page page;
        std::function<void (IdleTimersTest&)> startMoving;
        juce::StringArray running;                       // what runs once it moves
        std::function<void (IdleTimersTest&)> stopMoving; // empty: hiding the page must stop it
    };

    auto playSong = [] (Page p)
    {
        return [p] (IdleTimersTest& t)
        {
            dynamic_cast<ModeTab*> (t.main->getPage (p))->getTrackTab()->getPlayback().play();
        };
    };

    const Case cases[] = {
        { "a practised press on the Learn page", learn,
          [] (IdleTimersTest& t) { page<LearnTab> (*t.main, learn).getState().getPressResolver().buttonPressed ({ 1, 1 }); },
          { "Learn practice clock", "Learn verdict fade" }, {} },
        { "the song playing on the Lights page", lights, playSong (lights),
          { "Lights song follower", "Lights track playback" }, {} },
        { "a composer preview on the Lights page", lights,
          [] (IdleTimersTest& t)
          {
              auto& tab = page<LightsTab> (*t.main, lights);
              tab.getController().openEffect (t.light);
              tab.getController().playPreview();
          },
          { "Lights light player" }, {} },
        { "the song playing on the Sample page", sample, playSong (sample), { "Sample track playback" }, {} },
        { "the song playing on the Create page", create, playSong (create), { "Create track playback" }, {} },
        { "the song stopped on the Lights page", lights, playSong (lights),
          { "Lights song follower", "Lights track playback" },
          [] (IdleTimersTest& t)
          {
              auto& tab = page<LightsTab> (*t.main, lights);
              tab.getSongFollower().timerCallback();
              ASSERT_TRUE (tab.getSongFollower().isFollowing());
              tab.getClipLightTab().getPlayback().stop();
              tab.getSongFollower().timerCallback();   // the tick that sees the stop ends the following
              EXPECT_FALSE (tab.getSongFollower().isFollowing());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        show (c.page);
        ASSERT_EQ (runningTimers (*main), juce::StringArray());

        c.startMoving (*this);
        // A following view may glide as well, depending on where it stood: that ends on its own.
        auto moving = runningTimers (*main);
        for (int i = moving.size(); --i >= 0;)
            if (moving[i].endsWith (" scroll glide"))
                moving.remove (i);
        EXPECT_EQ (moving, c.running) << moving.joinIntoString (", ");

        if (c.stopMoving)
            c.stopMoving (*this);
        else
            show (c.page == sample ? play : sample);

        // A verdict's fade runs out on its own within a second, shown or not.
        auto& verdict = page<LearnTab> (*main, learn).getLaunchpadTab().getRightPanel().getTimingDisplay();
        for (int tick = 0; verdict.isFading() && tick < 100; ++tick)
            verdict.timerCallback();

        // So does a view's glide to where practice went.
        for (auto p : { sample, lights, create, learn, play })
            if (auto* tab = dynamic_cast<ModeTab*> (main->getPage (p))->getTrackTab())
                for (int tick = 0; tab->getScrollAnimator()->isTimerRunning() && tick < 1000; ++tick)
                    tab->getScrollAnimator()->timerCallback();

        EXPECT_EQ (runningTimers (*main), juce::StringArray()) << runningTimers (*main).joinIntoString (", ");
    }
}

TEST_F (IdleTimersTest, TheLightsFollowerWakesOnlyForTheShownPagesPlayback)
{
    auto& tab = page<LightsTab> (*main, lights);
    auto& follower = tab.getSongFollower();

    // Playing while the page is hidden wakes nothing on it.
    show (sample);
    tab.getClipLightTab().getPlayback().play();
    EXPECT_FALSE (follower.isTimerRunning());
    tab.getClipLightTab().getPlayback().stop();

    // Shown while the song already plays: it follows from the first tick.
    show (lights);
    EXPECT_FALSE (follower.isTimerRunning());
    tab.getClipLightTab().getPlayback().play();
    EXPECT_TRUE (follower.isTimerRunning());
    follower.timerCallback();
    EXPECT_TRUE (follower.isFollowing());

    // A pause ends the following at the next tick, and then the timer rests.
    tab.getClipLightTab().getPlayback().pause();
    EXPECT_TRUE (follower.isTimerRunning());
    follower.timerCallback();
    EXPECT_FALSE (follower.isFollowing());
    EXPECT_FALSE (follower.isTimerRunning());
}
TEST_F (IdleTimersTest, TheTooltipWindowComesWithTheMouseAndGoesWhenItRests)
{
    auto& tooltips = main->getTooltips();
    ASSERT_EQ (tooltips.getWindow(), nullptr);

    // The mouse moving over the window brings the tooltip window, which polls it.
    tooltips.mouseActivity();
    ASSERT_NE (tooltips.getWindow(), nullptr);
    EXPECT_TRUE (tooltips.isWatching());

    // While a tip shows it stays, however long the mouse rests.
    tooltips.getWindow()->setVisible (true);
    tooltips.timerCallback();
    tooltips.timerCallback();
    ASSERT_NE (tooltips.getWindow(), nullptr);

    // Once nothing shows and the mouse rests, it goes and nothing polls any more.
    tooltips.getWindow()->setVisible (false);
    tooltips.timerCallback();
    EXPECT_EQ (tooltips.getWindow(), nullptr);
    EXPECT_FALSE (tooltips.isWatching());
    EXPECT_EQ (runningTimers (*main), juce::StringArray());
}

TEST_F (IdleTimersTest, AShownTipOfTheWindowLetsTheTooltipPollSleepUntilTheMouseActs)
{
    auto& tooltips = main->getTooltips();
    juce::Component* under = main->getPage (lights);
    tooltips.componentUnderMouse = [&under] { return under; };

    tooltips.mouseActivity();
    tooltips.getWindow()->setVisible (true);

    // The first check sees the tip come; at the next, with nothing changed, the poll sleeps.
    tooltips.timerCallback();
    EXPECT_FALSE (tooltips.isTipPollResting());
    tooltips.timerCallback();
    EXPECT_TRUE (tooltips.isTipPollResting());
    EXPECT_TRUE (tooltips.isWatching()) << "the slower check stands in";

    // Any mouse event over the window wakes it: a click must still dismiss the tip.
    tooltips.mouseActivity();
    EXPECT_FALSE (tooltips.isTipPollResting());

    // Another component under the resting mouse (a page changed by a key) wakes it at the next check.
    tooltips.timerCallback();
    EXPECT_TRUE (tooltips.isTipPollResting());
    under = main->getPage (create);
    tooltips.timerCallback();
    EXPECT_FALSE (tooltips.isTipPollResting());

    // A tip of another window (a dialog's) keeps the framework's poll: clicks there never reach us.
    juce::Component dialog;
    under = &dialog;
    for (int i = 0; i < 3; ++i)
        tooltips.timerCallback();
    EXPECT_FALSE (tooltips.isTipPollResting());

    // Once the tip goes and the mouse rests, the tooltip window goes as before.
    tooltips.getWindow()->setVisible (false);
    tooltips.timerCallback();
    EXPECT_EQ (tooltips.getWindow(), nullptr);
    EXPECT_FALSE (tooltips.isWatching());
}
//==============================================================================
/** A real window on the X server: once painted and left alone, the framework's timers sleep
    (the window's frame timer, the desktop's mouse poll that a text editor brings) and wake again
    for a repaint or a frame listener. */
TEST (IdleWindowTimers, AnIdleWindowSleepsAndWakesForARepaintOrAFrameListener)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    struct Counting : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); ++paints; }
        int paints = 0;
    };

    Counting window;
    juce::TextEditor editor;   // its global mouse listener starts the desktop's mouse poll
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 100, 24);
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; }, 3000));

    // The last paint's buffer is let go after three seconds; from then on nothing should tick:
    // the message loop's timer is not set for the next frame.
    pumpMessages (3600);
    EXPECT_LE (messageLoopWakes (500), 3);

    // A frame listener attached to the sleeping window gets frames (its attachment wakes the
    // timer through the same path as a repaint), and repaints reach the screen.
    int frames = 0;
    {
        juce::VBlankAttachment attachment (&window, [&] { ++frames; });
        EXPECT_TRUE (pumpUntil ([&] { return frames >= 3; }, 1000));
    }
    const auto paintsBefore = window.paints;
    window.repaint();
    EXPECT_TRUE (pumpUntil ([&] { return window.paints > paintsBefore; }, 1000));
    window.removeFromDesktop();
}

/** A screen that gives no refresh rate (a virtual one) gets 60 frames a second, not the 100 the
    framework guesses: a frame more than the screen shows is painted for nothing. A loaded
    machine can only give fewer frames, so only the ceiling is checked. */
TEST (IdleWindowTimers, AScreenWithoutARateGetsSixtyFramesASecond)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr || display->verticalFrequencyHz.value_or (0.0) > 0.0)
        GTEST_SKIP() << "the screen gives its own rate";

    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);

    int frames = 0;
    juce::VBlankAttachment attachment (&window, [&] { ++frames; });
    ASSERT_TRUE (pumpUntil ([&] { return frames > 0; }, 3000));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto first = frames;
    pumpMessages (1000);
    const auto perSecond = (frames - first) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);

    EXPECT_GT (perSecond, 0.0);
    EXPECT_LE (perSecond, 66.0);
    window.removeFromDesktop();
}
} // namespace corvane::test
