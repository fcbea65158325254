/*
 * Writes generated WAV phrases and a text file into a temporary folder, opens the main window on
 * the Sample page pointed at that folder, and saves PNG pictures of four states: one song
 * previewed, several files selected, a song cut into three clips with its right-click popup, and
 * the auto-sampling countdown. The test skips unless CORVANE_SHOT_DIR names where the pictures go.
 * Before each picture it pumps the message loop so that loading and layout are finished when
 * painted.
 */
#include "app/mainwindow/MainComponent.h"
#include "ClickNow.h"
#include "modes/create/SampleTab.h"
#include "ui/FloatingPanel.h"
#include "../../engine/FakeAudioDevice.h"
#include "../../ui/UiTestHelpers.h"
#include "timeline/AudioRowDisplay.h"
#include "timeline/AudioTrackDisplay.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

#include <cstdlib>

namespace corvane::test
{
namespace
{
    // A short phrase with an envelope per beat, so the waveform looks like music.
    juce::File writePhrase (const juce::File& file, double seconds, double rate = 44100.0)
    {
        // Sample count per channel; 40 s at 44100 Hz gives 1,764,000 frames.
        const auto n = (int) (seconds * rate);
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            const auto t = i / rate;
            // Time since the last half-second, so the exp(-6 * beat) decay restarts twice a
            // second; at beat 0.25 it has fallen to about 0.22.
            const auto beat = std::fmod (t, 0.5);
            const auto env = std::exp (-6.0 * beat) * (0.4 + 0.5 * std::abs (std::sin (t * 0.7)));
            // floor(fmod(t, 4)) steps 0..3 once a second, so the pitch walks 110, 165, 220, 275 Hz
            // and then repeats every four seconds.
            const auto v = (float) (env * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * std::floor (std::fmod (t, 4.0))) * t));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v * 0.9f);
        }
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
        if (writer != nullptr)
        {
            // Once the writer exists it owns the stream, so the unique_ptr lets go; if creation
            // failed, the unique_ptr still deletes the stream.
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, n);
        }
        // The file is returned even when no writer could be made.
        return file;
    }
}

// Pictures of the Sample page for a person to look at; written only when CORVANE_SHOT_DIR is set.
class SamplePageScreenshotTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false);
    }
};

TEST_F (SamplePageScreenshotTest, WritesPicturesOfThePage)
{
    const auto* dir = std::getenv ("CORVANE_SHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "set CORVANE_SHOT_DIR to write the pictures";

    const juce::File out (dir);
    out.createDirectory();

    auto folder = tempFolder.getChildFile ("Cover - Midnight City");
    folder.getChildFile ("Stems").createDirectory();
    folder.getChildFile ("Old takes").createDirectory();
    const auto song = writePhrase (folder.getChildFile ("Midnight City (full song).wav"), 40.0);
    writePhrase (folder.getChildFile ("Chorus take 2.wav"), 12.0);
    writePhrase (folder.getChildFile ("Intro riff.wav"), 6.5);
    folder.getChildFile ("lyrics.txt").replaceWithText ("not listed");

    ProjectContext project;
    project.sampleTabDirectory = folder.getFullPathName();
    auto main = std::make_unique<MainComponent> (project);
    main->setSize (1920, 1000);
    auto* page = dynamic_cast<SampleTab*> (main->getPage (0));
    ASSERT_NE (page, nullptr);

    // The page with the folder and a preview of the song.
    auto& list = page->getBrowser().getListBox();
    // Folders sort first and lyrics.txt is not listed, so rows 2 to 4 are the three WAVs and row 4
    // is the full song.
    list.selectRow (4);
    // Waits up to 5000 ms for the preview decode, then runs more messages so the waveform is
    // drawn.
    ASSERT_TRUE (pumpUntil ([page] { return ! page->getPreview().isLoading(); }, 5000));
    pumpMessages (50);
    EXPECT_TRUE (saveImageAsPng (paintComponent (*main), out.getChildFile ("sample-page-preview.png")));

    // Several files: the summary.
    list.selectRangeOfRows (2, 4);
    ASSERT_TRUE (pumpUntil ([page] { return ! page->getPreview().isLoading(); }, 5000));
    EXPECT_TRUE (saveImageAsPng (paintComponent (*page), out.getChildFile ("sample-page-several.png")));

    // The song on a track, cut in three, and the popup for two of its clips.
    auto& editor = page->getTrackEditor();
    page->getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ song.getFullPathName() }));
    editor.dropAsNewTrack();
    page->getDragPayload().clear();
    auto& track = *project.tracks.getTrack (0);
    auto* sampler = page->getAutoSamplingTab();
    // Cuts at 8 s and 16 s split the 40 s clip into 0–8, 8–16 and 16–40.
    sampler->getEditor().getCutIndex().cutAt (track, 8.0);
    sampler->getEditor().getCutIndex().cutAt (track, 16.0);
    ASSERT_EQ (track.clips.size(), 3);
    track.clips[0]->trigger.soundFadeInMs = 20.0;
    track.clips[1]->trigger.soundFadeInMs = 80.0;
    track.clips[0]->trigger.stopOtherSounds = true;
    editor.getSelection().select (track.clips[0], &track, false);
    // The true flag on this second call keeps the first clip selected, so the popup covers both
    // clips.
    editor.getSelection().select (track.clips[1], &track, true);
    editor.setCursor (track, 2.0);
    pumpMessages (30);

    // Right-click the second clip in the lane: both selected clips get the popup.
    auto& lane = page->getAudioTrackTab().getAudioDisplay().getAudioRow (0)->getAudioLane();
    int x = 0;
    // Scans to the first pixel at or after 10 s, which lies inside the second clip (8–16 s).
    while (x < lane.getWidth() && lane.timeAtX (x) < 10.0)
        ++x;
    lane.mouseDown (mouseEventAt (lane, { x, lane.getHeight() / 2 }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_NE (FloatingPanel::getOpenPanelHolder(), nullptr);
    pumpMessages (30);
    EXPECT_TRUE (saveImageAsPng (paintComponent (*main), out.getChildFile ("sample-page-popup.png")));
    // Closes the popup so it does not cover the countdown picture.
    FloatingPanel::getOpenPanelHolder().reset();

    // Auto sampling counting down.
    clickNow (sampler->getStartButton());
    ASSERT_EQ (sampler->getRunState(), AutoSamplingTab::countdown);
    // Runs one timer tick by hand so that the countdown overlay is shown without waiting on a real
    // timer.
    sampler->timerCallback();
    EXPECT_TRUE (main->getAutoSamplingOverlay().isVisible());
    EXPECT_TRUE (saveImageAsPng (paintComponent (*main), out.getChildFile ("sample-page-countdown.png")));

    // A second press stops the run before the window is destroyed.
    clickNow (sampler->getStartButton());
    main.reset();
}
} // namespace corvane::test
