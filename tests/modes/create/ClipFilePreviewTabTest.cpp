/*
 * Tests for ClipFilePreviewTab, which previews audio files picked in a file list. It has modes for
 * no, one and several files, loads in the background, and plays through its own player. It
 * explains unreadable or too-long files instead of showing a waveform, and lays itself out by
 * size. Tests write small mono WAV files into the temp folder and pump messages until loads
 * finish. The platform clock is replaced by clockMs, so timerCallback works out play positions
 * from time the test advances.
 */
#include "modes/create/ClipFilePreviewTab.h"
#include "ClickNow.h"
#include "../../model/media/MediaTestSupport.h"
#include "../../ui/UiTestHelpers.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test
{
class ClipFilePreviewTabTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The override is set before the tab is made and cleared only after it is destroyed, so
        // the tab reads only clockMs.
        platform::setClockOverride ([this] { return clockMs; });
        preview = std::make_unique<ClipFilePreviewTab>();
        preview->setSize (300, 200);
    }

    void TearDown() override
    {
        preview.reset();
        platform::setClockOverride ({});
        TempFolderTest::TearDown();
    }

    juce::File wav (const juce::String& name, double seconds, double rate = 8000.0)
    {
        // The sample count is seconds times rate, rounded; 31 s at 8000 Hz writes 248000 samples
        // on one channel.
        return writeTestWav (tempFolder.getChildFile (name), (int) std::lround (seconds * rate), 1, rate);
    }

    /** One audio block through the preview's player, as the device would pull it. */
    void renderBlock()
    {
        juce::AudioBuffer<float> block (2, 512);
        preview->getPlayer().getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    }

    /** Pixels of text (or a waveform) painted in the box of the waveform. */
    int brightPixelsInTheWaveBox()
    {
        const auto image = paintComponent (*preview);
        const auto box = preview->getWaveArea();
        int bright = 0;
        // Counts pixels brighter than 0.5 inside the wave area. Painted text or a waveform lifts
        // this above the threshold of 20 the tests check.
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                bright += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return bright;
    }

    // Waits up to 5000 ms, pumping messages, until the tab reports no load in progress.
    void waitForLoads() { ASSERT_TRUE (pumpUntil ([this] { return ! preview->isLoading(); }, 5000)); }

    // Starts at 1000 ms; tests add to it to stand for elapsed playback time.
    double clockMs = 1000.0;
    std::unique_ptr<ClipFilePreviewTab> preview;
};

TEST_F (ClipFilePreviewTabTest, ShortTimeFormat)
{
    // Rounds to the nearest whole second: 0.49 gives 0:00, 0.5 gives 0:01 and 59.5 carries to
    // 1:00. Minutes do not roll into hours (3725 s is 62:05), and negative or NaN input gives
    // 0:00.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0:00" }, { 0.49, "0:00" }, { 0.5, "0:01" }, { 7.4, "0:07" }, { 59.5, "1:00" },
        { 62.9, "1:03" }, { 3725.0, "62:05" }, { -3.0, "0:00" },  { std::nan (""), "0:00" },
    };

    for (const auto& [t, text] : cases)
        EXPECT_EQ (ClipFilePreviewTab::formatShortTime (t), text) << t;
}

TEST_F (ClipFilePreviewTabTest, ModesFollowTheSelection)
{
    // Mode 0 means nothing is selected, 1 one file and 2 several; the play button shows only in
    // mode 1.
    EXPECT_EQ (preview->getMode(), 0);
    EXPECT_FALSE (preview->getPlayButton().isVisible());

    const auto song = wav ("song.wav", 31.0);
    preview->showFile (song.getFullPathName());
    EXPECT_EQ (preview->getMode(), 1);
    EXPECT_TRUE (preview->getPlayButton().isVisible());
    waitForLoads();
    ASSERT_NE (preview->getClip(), nullptr);
    EXPECT_NEAR (preview->getClip()->getLength(), 31.0, 1.0e-9);
    EXPECT_EQ (preview->getTimeText(), "0:31");

    // Two files of 61.5 s and 1.4 s: 62.9 s rounds to 1:03.
    const auto a = wav ("a.wav", 61.5), b = wav ("b.wav", 1.4);
    preview->showFiles ({ a.getFullPathName(), b.getFullPathName() });
    EXPECT_EQ (preview->getMode(), 2);
    // Several files give no clip, only a count and a summed length.
    EXPECT_EQ (preview->getClip(), nullptr);
    EXPECT_FALSE (preview->getPlayButton().isVisible());
    waitForLoads();
    EXPECT_EQ (preview->getCountText(), "2 clips selected");
    EXPECT_EQ (preview->getTotalText(), "1:03 total");

    // An unreadable file counts but adds nothing.
    const auto junk = tempFolder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio at all");
    // The junk file counts toward the 3 but adds no length, so the total stays 1:03.
    preview->showFiles ({ a.getFullPathName(), junk.getFullPathName(), b.getFullPathName() });
    waitForLoads();
    EXPECT_EQ (preview->getCountText(), "3 clips selected");
    EXPECT_EQ (preview->getTotalText(), "1:03 total");

    preview->clear();
    EXPECT_EQ (preview->getMode(), 0);
    EXPECT_FALSE (preview->getPlayButton().isVisible());
}

TEST_F (ClipFilePreviewTabTest, ALateLoadNeverOverwritesANewerSelection)
{
    const auto first = wav ("first.wav", 5.0), second = wav ("second.wav", 2.0);
    preview->showFile (first.getFullPathName());
    // The second selection comes before the first load ends; only the newer file's load is kept.
    preview->showFile (second.getFullPathName());
    waitForLoads();
    ASSERT_NE (preview->getClip(), nullptr);
    EXPECT_EQ (preview->getFilePath(), second.getFullPathName());
    EXPECT_NEAR (preview->getClip()->getLength(), 2.0, 1.0e-9);

    preview->showFile (first.getFullPathName());
    // Clearing straight after a new selection: the pending load must not bring mode 1 back.
    preview->clear();
    waitForLoads();
    EXPECT_EQ (preview->getMode(), 0);
    EXPECT_EQ (preview->getClip(), nullptr);
}

TEST_F (ClipFilePreviewTabTest, PlaysFromTheStartOrTheClickedPointAndTracksThePosition)
{
    const auto song = wav ("song.wav", 10.0);
    preview->showFile (song.getFullPathName());
    waitForLoads();

    clickNow (preview->getPlayButton());
    EXPECT_TRUE (preview->isPlaying());
    // A voice id of 0 means no voice; starting playback gives a non-zero one.
    EXPECT_NE (preview->getVoiceId(), 0u);
    EXPECT_TRUE (preview->getPlayer().isVoiceActive (preview->getVoiceId()));

    clockMs += 2500.0;
    // The tick works out the position from the clock: 2.5 s after starting, and the time text
    // rounds 2.5 up to 0:03 before the length.
    preview->timerCallback();
    EXPECT_DOUBLE_EQ (preview->getPosition(), 2.5);
    EXPECT_EQ (preview->getTimeText(), "0:03 / 0:10");

    // Selecting the same file again neither reloads nor stops it.
    const auto* clipBefore = preview->getClip();
    preview->showFile (song.getFullPathName());
    EXPECT_EQ (preview->getClip(), clipBefore);
    EXPECT_TRUE (preview->isPlaying());

    // A click on the waveform restarts there; at its right end it starts at the length.
    const auto wave = preview->getWaveArea();
    ASSERT_GT (wave.getWidth(), 0);
    preview->mouseDown (mouseEventAt (*preview, { wave.getX() + wave.getWidth() / 4, wave.getCentreY() }));
    // A click a quarter of the way across sets the start offset to that share of the 10 s, using
    // the same integer width / 4.
    EXPECT_NEAR (preview->getStartOffset(), 10.0 * (wave.getWidth() / 4) / wave.getWidth(), 1.0e-9);
    const auto voiceBefore = preview->getVoiceId();
    // getRight is one past the last pixel, so this click is outside the wave and keeps the current
    // voice.
    preview->mouseDown (mouseEventAt (*preview, { wave.getRight(), wave.getCentreY() }));   // just outside
    EXPECT_EQ (preview->getVoiceId(), voiceBefore);

    // Started at the file's length, the preview ends with the next block and tick.
    preview->startPreview (10.0);
    EXPECT_TRUE (preview->isPlaying());
    renderBlock();
    preview->timerCallback();
    EXPECT_FALSE (preview->isPlaying());
    EXPECT_EQ (preview->getVoiceId(), 0u);
    EXPECT_EQ (preview->getTimeText(), "0:10");
}

// A file that cannot be read shows its name and why, never an empty clip of 0:00.
TEST_F (ClipFilePreviewTabTest, UnreadableFileSaysSoInsteadOfShowingAnEmptyClip)
{
    const auto text = tempFolder.getChildFile ("notes.wav");
    text.replaceWithText ("a text file renamed");
    const auto empty = tempFolder.getChildFile ("empty.wav");
    empty.create();
    const auto junk = tempFolder.getChildFile ("broken.flac");
    junk.replaceWithText ("fLaC but nothing after");

    const auto nowhere = tempFolder.getChildFile ("nowhere.wav");
    // gone.wav is a link to nowhere.wav, which is never written.
    ASSERT_TRUE (tempFolder.getChildFile ("gone.wav").createSymbolicLink (nowhere, true));
    const auto loop = tempFolder.getChildFile ("loop.wav");
    ASSERT_TRUE (loop.createSymbolicLink (loop, true));
    const auto locked = wav ("locked.wav", 1.0);
    // Besides setReadOnly, chmod 0 clears every permission bit.
    ASSERT_TRUE (locked.setReadOnly (true) && ::chmod (locked.getFullPathName().toRawUTF8(), 0) == 0);

    std::vector<std::pair<juce::File, const char*>> cases = {
        { text, "it is not audio in a format Corvane reads" },
        { empty, "the file is empty" },
        { junk, "it is not audio in a format Corvane reads" },
        { nowhere, "it is a link that leads to no file" },
        { loop, "it is a link that leads to no file" },
    };

    if (::geteuid() != 0) // root reads any file
        cases.push_back ({ locked, "Corvane is not allowed to read it" });

    for (const auto& [file, reason] : cases)
    {
        preview->showFile (file.getFullPathName());
        waitForLoads();
        EXPECT_EQ (preview->getMode(), 1) << file.getFileName();
        EXPECT_EQ (preview->getProblem(), reason) << file.getFileName();
        EXPECT_EQ (preview->getTimeText(), "") << file.getFileName();
        EXPECT_FALSE (preview->getPlayButton().isVisible()) << file.getFileName();
        // Even a failed load leaves a clip of length 0 for mode 1 to show. Clicks and startPreview
        // on it never keep playing.
        ASSERT_NE (preview->getClip(), nullptr);
        EXPECT_EQ (preview->getClip()->getLength(), 0.0);

        const auto wave = preview->getWaveArea();
        preview->mouseDown (mouseEventAt (*preview, wave.getCentre()));
        EXPECT_FALSE (preview->isPlaying());

        // A started preview of no audio ends at the next tick.
        preview->startPreview (0.0);
        renderBlock();
        preview->timerCallback();
        EXPECT_FALSE (preview->isPlaying());
    }

    // The message is painted in the box where the waveform would be.
    EXPECT_GT (brightPixelsInTheWaveBox(), 20);

    // A readable file afterwards shows its length and play button again.
    preview->showFile (wav ("fine.wav", 2.0).getFullPathName());
    waitForLoads();
    EXPECT_TRUE (preview->getProblem().isEmpty());
    EXPECT_EQ (preview->getTimeText(), "0:02");
    EXPECT_TRUE (preview->getPlayButton().isVisible());
}

// A file longer than a preview holds shows its length and says why there is no waveform, with
// no play button that would play nothing.
TEST_F (ClipFilePreviewTabTest, AFileTooLongToPreviewSaysSoAndOffersNoPlay)
{
    // A 100 Hz rate keeps a file longer than maxPreviewSeconds small on disk.
    const auto seconds = ClipFilePreviewTab::maxPreviewSeconds + 60.0;
    preview->showFile (wav ("long.wav", seconds, 100.0).getFullPathName());
    waitForLoads();

    EXPECT_TRUE (preview->isTooLongToPreview());
    // Being too long is not a problem: there is no problem text, and the file's length still
    // shows.
    EXPECT_EQ (preview->getProblem(), "");
    EXPECT_EQ (preview->getTimeText(), ClipFilePreviewTab::formatShortTime (seconds));
    EXPECT_FALSE (preview->getPlayButton().isVisible());

    EXPECT_GT (brightPixelsInTheWaveBox(), 20) << "the note is painted where the waveform would be";

    preview->showFile (wav ("short.wav", 2.0).getFullPathName());
    waitForLoads();
    EXPECT_FALSE (preview->isTooLongToPreview());
    EXPECT_TRUE (preview->getPlayButton().isVisible());
}

TEST_F (ClipFilePreviewTabTest, LayoutAndHover)
{
    preview->setSize (300, 400);
    EXPECT_EQ (preview->getBoxArea().getHeight(), 110);
    // The wave area is the box inset by 8 px on each side and 6 px top and bottom.
    EXPECT_EQ (preview->getWaveArea(), preview->getBoxArea().reduced (8, 6));
    EXPECT_EQ (preview->getTimeArea(), juce::Rectangle<int> (54, 360, 236, 30));
    // The bottom row sits 10 px above the bottom edge, with the 30 px play button at x 14 and the
    // time text 10 px after it.
    EXPECT_EQ (preview->getPlayButton().getBounds(), juce::Rectangle<int> (14, 360, 30, 30));

    preview->setSize (300, 120);
    // name 10..28, gap 6, bottom row 80..110, gap 8: the box fills 34..72.
    EXPECT_EQ (preview->getBoxArea(), juce::Rectangle<int> (10, 34, 280, 38));

    const auto song = wav ("song.wav", 1.0);
    preview->showFile (song.getFullPathName());
    preview->mouseMove (mouseEventAt (*preview, preview->getWaveArea().getCentre()));
    // Hover follows the mouse's x inside the wave area, and leaving the tab resets it to -1.
    EXPECT_EQ (preview->getHoverX(), preview->getWaveArea().getCentreX());
    preview->mouseExit (mouseEventAt (*preview, { 0, 0 }));
    EXPECT_EQ (preview->getHoverX(), -1);
}
} // namespace corvane::test
