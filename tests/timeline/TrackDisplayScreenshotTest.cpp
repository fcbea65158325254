/*
 * Builds a three-track song on the desktop and saves PNG snapshots of the track display in several
 * states: a selected clip with a cursor, zoomed in, hovering with the trim tool, hovering with the
 * cut tool, and playing with the first track collapsed. SetUp creates the Song fixture and then
 * the display over its editor, project and options. Each save pumps messages before taking the
 * snapshot, so pending layout and repaints are drawn. The test skips itself where there is no
 * display.
 */
#include "TrackViewTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// Pictures of the sound track display for a look by eye, saved under the temp folder in
// "corvane-shots": three tracks and a dozen clips cut from one song.
class TrackDisplayScreenshotTest : public ::testing::Test
{
protected:
    static constexpr int width = 1920;
    static constexpr int height = 520;

    struct Song : test::TimelineFixture
    {
        Song() : test::TimelineFixture (3, width)
        {
            view().setViewportBounds ({ 0, 0, width, 1080 });
            const char* names[] { "Drums", "Bass", "Vocals" };
            const juce::uint32 colours[] { 0xffe5676b, 0xff6a9cf2, 0xff5fcf7f };
            for (int i = 0; i < 3; ++i)
            {
                track (i).setName (names[i]);
                track (i).colour = juce::Colour (colours[i]);
            }

            // Drums: one stretch of the song cut in three, so two cut handles.
            addSongClip (0, 0.0, 0.0, 4.0);
            addSongClip (0, 4.0, 4.0, 8.0);
            addSongClip (0, 8.0, 8.0, 11.0);
            // The other tracks take separate stretches of the source with gaps between clips. For
            // example, the first bass clip plays 20 to 23 s from 2.0, so it ends at 5.0, and the
            // next one starts at 6.5.
            addSongClip (1, 2.0, 20.0, 23.0);
            addSongClip (1, 6.5, 24.0, 27.0);
            addSongClip (1, 10.5, 30.0, 34.0);
            addSongClip (1, 15.0, 35.0, 36.0);
            addSongClip (2, 1.0, 40.0, 42.5);
            addSongClip (2, 4.5, 43.0, 46.0);
            addSongClip (2, 9.0, 47.0, 51.0);
            addSongClip (2, 14.0, 52.0, 54.0);
            addSongClip (2, 17.2, 55.0, 56.0);
            track (1).volume = 0.25;
            // Runs after every clip is added, so the view's extent reaches the last clip's end at
            // 17.2 + 1.0 = 18.2 s.
            view().updateContentLength();
        }

        Clip* addSongClip (int trackIndex, double start, double from, double to)
        {
            auto sound = std::make_unique<SoundClip>();
            sound->media.id = media;
            sound->audio = audio;
            sound->start = from;
            sound->end = to;
            return track (trackIndex).addClip (project.mediaCache.addToPool (std::move (sound)), start);
        }

        // Every clip shares this media id and the one 60-second tone, so each source range, up to
        // 56 s, falls inside the audio.
        juce::Uuid media;
        std::shared_ptr<AudioFileData> audio = test::makeToneAudio (60.0);
    };

    void SetUp() override
    {
        song = std::make_unique<Song>();
        display = std::make_unique<AudioTrackDisplay> (song->editor, song->project, song->options);
        display->setBounds (0, 0, width, height);
        display->addToDesktop (0);
        display->setVisible (true);
        // Lets the display lay out and paint once before any test changes state.
        test::pumpMessages (50);
    }

    void TearDown() override
    {
        // The display is reset first because it was built over the song's editor and project.
        display.reset();
        song.reset();
    }

    void save (const char* name)
    {
        test::pumpMessages (30);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        const auto image = display->createComponentSnapshot (display->getLocalBounds());
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    AudioLaneDisplay& lane (int index) { return display->getAudioRow (index)->getAudioLane(); }

    void hover (int trackIndex, float x)
    {
        // Enter and then move at the same point, so the lane takes up the hover for the current
        // tool before the snapshot.
        test::MouseDriver mouse (lane (trackIndex));
        lane (trackIndex).mouseEnter (mouse.event ({ x, 40.0f }, 0, false));
        lane (trackIndex).mouseMove (mouse.event ({ x, 40.0f }, 0, false));
    }

    std::unique_ptr<Song> song;
    std::unique_ptr<AudioTrackDisplay> display;
};

TEST_F (TrackDisplayScreenshotTest, NormalZoomedTrimCutAndPlaying)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    auto& editor = song->editor;
    editor.getSelection().select (song->track (1).getClip (1), &song->track (1), false);
    editor.setCursor (song->track (2), 8.0);
    save ("track-display-normal.png");

    editor.getView().zoomAround (180 + 400, 12.0f);   // four times closer around 6.7 s
    save ("track-display-zoomed.png");
    // Restores zoom 1 and scroll 0 so the hover positions below map time to x at 60 pixels per
    // second from zero.
    editor.getView().setZoom (1.0);
    editor.getView().setScrollX (0.0);

    editor.setTool (TrackEditorBase::trimTool);
    // 4.5 s times 60 gives 270 px, so 274 falls just inside the clip's start.
    hover (2, 4.5f * 60.0f + 4.0f);   // over the start handle of the second vocal clip
    save ("track-display-trim.png");

    editor.setTool (TrackEditorBase::cutTool);
    hover (0, 4.0f * 60.0f + 3.0f);   // near the first cut
    save ("track-display-cut.png");

    editor.setTool (TrackEditorBase::noTool);
    song->track (0).collapsed = true;
    // Collapsed is set on the model directly, so this broadcast is what makes the display lay its
    // rows out again.
    song->project.broadcastChange (ProjectChangeKind::trackLayoutChanged);
    display->getPlayhead().setShown (true);
    display->getPlayhead().setPosition (7.3);
    save ("track-display-playing.png");
}
} // namespace
} // namespace corvane
