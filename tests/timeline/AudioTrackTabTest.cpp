/*
 * Drives an AudioTrackTab over a small song through a silent fake output whose audio blocks are
 * processed by hand on a clock the test advances. This makes playback position, view following,
 * speed and repaint areas deterministic. The fixture builds three tracks and twelve clips of
 * synthesized stereo tones. runFor moves the clock in 5 ms steps, processing the due blocks after
 * each step, and then delivers one position report. Teardown releases the tab before the project
 * it was built on, and clears the clock override before the base teardown runs.
 */
#include "engine/FakeAudioDevice.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "platform/Platform.h"
#include "timeline/AudioTrackDisplay.h"
#include "timeline/AudioTrackTab.h"
#include "timeline/TrackPlayhead.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{
// A song of three tracks and a dozen clips with real samples, in a Sample page tab, played
// through the silent output on a clock the test moves.
class AudioTrackTabTest : public test::AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        withSilentOutput = true;
        // Playback time is read from clockMs, which only runFor advances, so the position moves
        // only when a test asks it to.
        platform::setClockOverride ([this] { return clockMs; });
        useFakeDevices ("Fake", false);

        const char* names[] { "Drums", "Vocals", "Synth" };
        for (int t = 0; t < 3; ++t)
        {
            auto* track = project->tracks.addTrack();
            track->setName (names[t]);
        }

        // Clip i goes on track i % 3 and starts at 1.5 + 4.7 i seconds, plus 0.8 s per track
        // index. It lasts 2.0 s plus 0.9 s per step of i % 4 and carries a tone of 110 + 40 i Hz.
        // For example, clip 1 sits on track 1 at 7.0 s, lasts 2.9 s and plays 150 Hz.
        for (int i = 0; i < 12; ++i)
            addClip (i % 3, 1.5 + i * 4.7 + (i % 3) * 0.8, 2.0 + (i % 4) * 0.9, 110.0 + 40.0 * i);
    }

    void TearDown() override
    {
        // The tab was constructed on the project, so it is destroyed first.
        tab.reset();
        project.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    Clip* addClip (int trackIndex, double start, double seconds, double hz)
    {
        // A low sample rate keeps the synthetic buffers small: 2.9 s is 23200 samples per channel.
        constexpr double rate = 8000.0;
        auto audio = std::make_shared<AudioFileData>();
        const auto length = (int) (rate * seconds);
        audio->samples.setSize (2, length);
        for (int i = 0; i < length; ++i)
        {
            const auto t = i / rate;
            // An envelope that restarts every 0.5 s and decays as exp(-6 t) within each half
            // second gives a pulse. The slow sine below scales that pulse between 0.2 and 1.0.
            const auto beat = std::exp (-6.0 * std::fmod (t, 0.5));
            const auto value = (float) (0.8 * beat * std::sin (juce::MathConstants<double>::twoPi * hz * t)
                                        * (0.6 + 0.4 * std::sin (t * 1.7 + hz)));
            audio->samples.setSample (0, i, value);
            audio->samples.setSample (1, i, value);
        }
        audio->sampleRate = rate;
        audio->lengthInSamples = length;

        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = std::move (audio);
        // The end is the buffer's own duration in seconds.
        sound->end = seconds;
        return project->tracks.getTrack (trackIndex)->addClip (project->mediaCache.addToPool (std::move (sound)), start);
    }

    AudioTrackTab& makeTab (int width = 1920, int height = 1080)
    {
        tab = std::make_unique<AudioTrackTab> (payload, *project, saved, AppMode::sample, TrackTabOptions::forSamplePage());
        tab->setBounds (0, 0, width, height);
        return *tab;
    }

    SilentAudioDevice* silentDevice()
    {
        return dynamic_cast<SilentAudioDevice*> (services().getDeviceManager().getCurrentAudioDevice());
    }

    /** Lets the silent output run for a while, then delivers the playback's position report. */
    void runFor (double seconds)
    {
        // Each 5 ms clock step is followed by processing whatever blocks are then due. One second
        // is 200 steps, and runFor (0.008) takes two steps, or 10 ms.
        for (double ms = 0.0; ms < seconds * 1000.0; ms += 5.0)
        {
            clockMs += 5.0;
            silentDevice()->processDueBlocks();
        }
        // The position report is delivered once after all the steps, not once per step.
        tab->getTrackPlayback().timerCallback();
    }

    double clockMs = 1000.0;
    std::unique_ptr<ProjectContext> project = std::make_unique<ProjectContext>();
    SavedTrackEditorState saved;
    DragPayload payload;
    std::unique_ptr<AudioTrackTab> tab;
};

TEST_F (AudioTrackTabTest, PlayingThroughTheSilentOutputMovesThePlayheadAndTheViewFollows)
{
    ASSERT_NE (silentDevice(), nullptr);
    auto& t = makeTab();
    auto& playback = t.getTrackPlayback();
    auto& playhead = t.getAudioDisplay().getPlayhead();
    auto& view = t.getTrackEditor().getView();
    // The pending playback update is applied here rather than from the message loop, which this
    // test never runs.
    playback.handleUpdateNowIfNeeded();
    silentDevice()->processDueBlocks();

    EXPECT_FALSE (playhead.isShown());
    EXPECT_EQ (playhead.getPosition(), -1.0);
    // The lanes begin 180 px into the tab; the centring check below relies on the same offset.
    EXPECT_EQ (playhead.getX(), 180) << "the playhead starts at the lanes";

    // Play from the cursor at 20 s: the view glides to centre the playhead.
    t.getTrackEditor().setCursor (*project->tracks.getTrack (0), 20.0);
    playback.play();
    EXPECT_TRUE (playhead.isShown());
    EXPECT_NEAR (playhead.getPosition(), 20.0, 1e-6);

    runFor (1.0);
    EXPECT_GT (playhead.getPosition(), 20.9);
    EXPECT_LT (playhead.getPosition(), 21.1);
    // The playhead line and the position the playback reports agree within 50 ms.
    EXPECT_NEAR (playhead.getPosition(), playback.getPositionSeconds(), 0.05);
    // While following, the scroll glide aims to put the current playhead position at the centre of
    // the view.
    EXPECT_EQ (t.getScrollAnimator()->target, view.scrollXToCentre (playhead.getPosition()));

    // Gliding and playing on: the playhead ends up centred.
    for (int i = 0; i < 100; ++i)
    {
        // Each round moves the clock by 10 ms. If the glide is still running, it is advanced by
        // one tick by hand, since no message loop runs its timer.
        runFor (0.008);
        if (t.getScrollAnimator()->isTimerRunning())
            t.getScrollAnimator()->timerCallback();
    }
    // getLineX is measured from the lanes, so 180 is added before comparing with the tab's centre,
    // which is 960 px at a width of 1920.
    EXPECT_NEAR (180 + playhead.getLineX(), t.getWidth() / 2.0, 3.0) << "centred on the tab";

    // Pausing keeps the line; setting the cursor moves it; stopping hides it.
    playback.pause();
    EXPECT_TRUE (playhead.isShown());
    t.getTrackEditor().setCursor (*project->tracks.getTrack (1), 30.0);
    EXPECT_NEAR (playhead.getPosition(), 30.0, 1e-4);
    playback.stop();
    EXPECT_FALSE (playhead.isShown());
}

TEST_F (AudioTrackTabTest, TheSpeedFromTheTopBarReachesTheAudioThread)
{
    auto& t = makeTab();
    project->playingSongSpeed = 1.5;
    project->broadcastChange (ProjectChangeKind::speedChanged);
    // The speed set on the project reaches the playback through the project's change broadcast.
    EXPECT_EQ (t.getTrackPlayback().getSpeed(), 1.5);

    auto& playback = t.getTrackPlayback();
    playback.handleUpdateNowIfNeeded();
    silentDevice()->processDueBlocks();
    playback.play();
    const auto from = playback.getPositionSeconds();
    runFor (1.0);
    // At speed 1.5, one second of clock moves the position by about 1.5 s.
    EXPECT_NEAR (playback.getPositionSeconds() - from, 1.5, 0.05);
    playback.stop();
}

// Records what a component asks to repaint, in its own coordinates.
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // A full invalidation is recorded as a huge rectangle, so the width check in the test below
    // fails on it.
    bool invalidateAll() override { area = area.getUnion ({ 0, 0, 100000, 100000 }); return true; }
    bool invalidate (const juce::Rectangle<int>& r) override { area = area.getUnion (r); return true; }
    void releaseResources() override {}

    juce::Rectangle<int> area;
};

TEST_F (AudioTrackTabTest, ASteadyPositionReportRepaintsOnlyThePlayheadsStrip)
{
    saved.followPlayhead = false;   // the view stands still while the line moves
    auto& t = makeTab();
    juce::Component holder;
    auto& recorder = *new RepaintRecorder();
    holder.setCachedComponentImage (&recorder);   // owned by the holder
    holder.setBounds (t.getLocalBounds());
    holder.addAndMakeVisible (t);
    holder.setVisible (true);
    auto& playhead = t.getAudioDisplay().getPlayhead();
    // The playhead's top in the holder's coordinates, which are the coordinates the recorder
    // receives its areas in.
    const auto top = playhead.getScreenBounds().getY() - holder.getScreenBounds().getY();
    juce::Image image (juce::Image::ARGB, t.getWidth(), t.getHeight(), true);
    auto paint = [&] { juce::Graphics g (image); t.paintEntireComponent (g, false); };

    // Shows the playhead at 3 s and paints once, so each later repaint request follows a painted
    // state.
    t.onPlaybackState (true, 3.0);
    paint();

    // Steps of 1/60 s, as reports at 60 Hz would arrive, making about 30 reports.
    for (double position = 3.0; position < 3.5; position += 1.0 / 60.0)
    {
        recorder.area = {};
        t.onPlaybackState (true, position + 1.0 / 60.0);
        // Each steady report may repaint a strip at most 10 px wide, at the playhead's full
        // height, and starting no further left than 4 px before the lanes at 180.
        EXPECT_LE (recorder.area.getWidth(), 1 + 8 + 1) << position;
        EXPECT_EQ (recorder.area.getY(), top);
        EXPECT_EQ (recorder.area.getHeight(), playhead.getHeight());
        EXPECT_GE (recorder.area.getX(), 180 - 4);
        paint();
    }

    // Stopping hides the line: the whole playhead repaints.
    recorder.area = {};
    t.onPlaybackState (false, 3.5);
    EXPECT_GE (recorder.area.getWidth(), playhead.getWidth());
    // The tab belongs to the fixture, so it is taken out of the holder before the holder is
    // destroyed at the end of the test.
    holder.removeChildComponent (&t);
}

TEST_F (AudioTrackTabTest, ScreenshotsNormalZoomedTrimAndPlaying)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    auto& t = makeTab();
    t.addToDesktop (0);
    t.setVisible (true);

    // The PNGs are written to a fixed folder under the system temporary directory and left there
    // after the test.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    auto save = [&] (const char* name)
    {
        // Pumps messages so that pending repaints and async updates have landed before each
        // snapshot.
        test::pumpMessages (40);
        EXPECT_TRUE (test::saveImageAsPng (t.createComponentSnapshot (t.getLocalBounds()), folder.getChildFile (name)));
    };

    auto& editor = t.getSoundEditor();
    auto& view = editor.getView();
    view.zoomToFit();
    save ("tracktab-normal.png");

    view.setZoom (6.0);
    view.setScrollX (view.scrollXToCentre (12.0));
    save ("tracktab-zoomed.png");

    view.setZoom (1.5);
    view.setScrollX (0.0);
    editor.setTool (TrackEditorBase::trimTool);
    auto* track = project->tracks.getTrack (1);
    editor.getSelection().select (track->getClip (1), track, false);
    editor.broadcast (TrackChangeKind::selectionChanged);
    save ("tracktab-trim.png");

    editor.setTool (TrackEditorBase::selectTool);
    editor.setCursor (*track, 23.0);
    auto& playback = t.getTrackPlayback();
    playback.handleUpdateNowIfNeeded();
    silentDevice()->processDueBlocks();
    playback.play();
    runFor (1.2);
    // The glide is run to its end by hand. The following 10 ms step delivers a position report
    // after the final scroll.
    while (t.getScrollAnimator()->isTimerRunning())
        t.getScrollAnimator()->timerCallback();
    runFor (0.01);
    save ("tracktab-playing.png");
    playback.stop();
}
} // namespace
} // namespace corvane
