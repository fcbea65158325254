/*
 * Tests the recording panel of the Play page over a SoundClipPlayer whose recorder is fed by
 * writeBlock, with no audio device involved. The panel's chooser, dialog and message hooks are
 * replaced by lambdas that only record what they were given. A test therefore decides when the
 * chooser answers through choose(), presses dialog buttons itself, and reads messages as
 * "title|message" strings. The flow runs record, optional pause and resume, then save or cancel.
 * Saving only opens the chooser; the write happens in its callback, and is checked through the
 * files on disk, the messages and the panel's state.
 */
#include "engine/FakeAudioDevice.h"
#include "engine/SoundClipPlayer.h"
#include "modes/play/PlayTabRightPanel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test
{
namespace
{

/** The recording panel over a player whose blocks the test writes itself; the save dialog, the
    questions and the messages are recorded instead of shown. */
class PlayTabRightPanelTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        player = std::make_unique<SoundClipPlayer>();
        // 256 samples at 48 kHz gives the recorder a rate to start with; the failed-start test
        // prepares again with a rate of 0.
        player->prepareToPlay (256, 48000.0);
        panel = std::make_unique<PlayTabRightPanel> (player.get());
        panel->setSize (400, 500);
        panel->retryPauseMs = 0;

        // Opens nothing: it stores the arguments, counts the opening and holds the callback until
        // choose() answers it.
        panel->launchSaveChooser = [this] (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                                           std::function<void (const juce::File&)> onResult)
        {
            chooserTitle = title;
            chooserInitial = initial;
            chooserPattern = pattern;
            ++choosersOpened;
            pendingChooser = std::move (onResult);
        };
        panel->showDialog = [this] (CorvaneDialog::Options options) { dialogs.push_back (std::move (options)); };
        // Title and message are joined with "|" so a single string comparison checks both.
        panel->showMessage = [this] (const juce::String& title, const juce::String& message) { messages.add (title + "|" + message); };
    }

    void TearDown() override
    {
        // The panel is given a raw pointer to the player, so it is destroyed first.
        panel.reset();
        player.reset();
        AudioServicesTest::TearDown();
    }

    /** A block of one value, as the audio thread hands it over. */
    void writeBlock (float value, int numSamples = 256)
    {
        // Both channels are filled with one value, so any sample read back shows which block it
        // came from.
        juce::AudioBuffer<float> block (2, numSamples);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), value, numSamples);
        player->getRecorder().writeBlock (block, 0, numSamples);
    }

    void click (juce::Button& b) { b.triggerClick(); pumpMessages (5); }

    void choose (const juce::File& file)
    {
        // The assertion fails the test if no chooser is waiting. exchange empties the slot before
        // the call, so each chooser answers once and a later save must open a new one.
        ASSERT_TRUE (pendingChooser != nullptr);
        auto fn = std::exchange (pendingChooser, nullptr);
        fn (file);
    }

    /** The left channel of a WAV file. */
    static std::vector<float> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // Returns an empty vector when no reader can be made. It reads every channel but returns
        // only the left one.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    std::unique_ptr<SoundClipPlayer> player;
    std::unique_ptr<PlayTabRightPanel> panel;
    std::function<void (const juce::File&)> pendingChooser;
    juce::String chooserTitle, chooserPattern;
    juce::File chooserInitial;
    int choosersOpened = 0;
    std::vector<CorvaneDialog::Options> dialogs;
    juce::StringArray messages;
};

} // namespace

TEST_F (PlayTabRightPanelTest, RecordPauseResumeSaveWritesWhatWasPlayedBackToBack)
{
    EXPECT_EQ (panel->getStatusText(), "Ready to record");
    EXPECT_TRUE (panel->recordButton.isVisible());
    EXPECT_FALSE (panel->saveButton.isVisible());

    click (panel->recordButton);
    EXPECT_EQ (panel->getState(), PlayTabRightPanel::recording);
    EXPECT_EQ (panel->getStatusText(), "Recording...");
    EXPECT_FALSE (panel->recordButton.isVisible());
    for (auto* b : { &panel->pauseResumeButton, &panel->saveButton, &panel->cancelButton })
        EXPECT_TRUE (b->isVisible());
    EXPECT_EQ (panel->pauseResumeButton.getTooltip(), "Pause recording");

    // One 256-sample block at 0.25, a block at 0.9 while paused, then one at -0.5 after resuming.
    // The file must hold 512 samples: indexes 0 to 255 at 0.25, 256 to 511 at -0.5, and nothing at
    // 0.9.
    writeBlock (0.25f);
    click (panel->pauseResumeButton);
    EXPECT_EQ (panel->getStatusText(), "Paused");
    EXPECT_EQ (panel->pauseResumeButton.getTooltip(), "Resume recording");
    writeBlock (0.9f); // dropped while paused
    click (panel->pauseResumeButton);
    EXPECT_EQ (panel->getState(), PlayTabRightPanel::recording);
    writeBlock (-0.5f);

    click (panel->saveButton);
    // The panel is back to ready as soon as the chooser opens, before any file is picked.
    EXPECT_EQ (panel->getState(), PlayTabRightPanel::ready);
    ASSERT_EQ (choosersOpened, 1);
    EXPECT_EQ (chooserTitle, "Save Recording");
    EXPECT_EQ (chooserPattern, "*.wav");
    EXPECT_EQ (chooserInitial.getFileName(), "recording.wav");

    const auto target = tempFolder.getChildFile ("take.wav");
    choose (target);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_FALSE (panel->hasUnsavedRecording());

    const auto samples = readWav (target);
    ASSERT_EQ (samples.size(), 512u);
    EXPECT_NEAR (samples[0], 0.25f, 1.0e-4f);
    EXPECT_NEAR (samples[255], 0.25f, 1.0e-4f);
    EXPECT_NEAR (samples[256], -0.5f, 1.0e-4f);
    EXPECT_NEAR (samples[511], -0.5f, 1.0e-4f);
}

TEST_F (PlayTabRightPanelTest, CancelDiscardsEverythingEvenWhilePaused)
{
    click (panel->recordButton);
    writeBlock (0.5f);
    click (panel->pauseResumeButton);
    click (panel->cancelButton);

    EXPECT_EQ (panel->getState(), PlayTabRightPanel::ready);
    EXPECT_EQ (panel->getStatusText(), "Ready to record");
    // Cancel stops the recorder and empties its data even from the paused state, and never opens a
    // chooser.
    EXPECT_FALSE (player->getRecorder().isRecording());
    EXPECT_EQ (player->getRecorder().getRecordedData().getSize(), 0u);
    EXPECT_EQ (choosersOpened, 0);
    EXPECT_FALSE (panel->hasRecordingToKeep());
}

TEST_F (PlayTabRightPanelTest, SavingANameFixesItsExtension)
{
    struct Case { const char* typed; const char* written; };
    // A name with no extension gains .wav, .WAV is kept as it is, any other extension is replaced,
    // and only the text after the last dot counts as the extension.
    const Case cases[] = { { "take", "take.wav" }, { "take.WAV", "take.WAV" }, { "take.mp3", "take.wav" },
                           { "my.take.wav", "my.take.wav" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        click (panel->recordButton);
        writeBlock (0.1f);
        click (panel->saveButton);
        choose (tempFolder.getChildFile (c.typed));
        EXPECT_TRUE (tempFolder.getChildFile (c.written).existsAsFile());
        // The file is removed so the next case starts with no file at that name.
        tempFolder.getChildFile (c.written).deleteFile();
    }

    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (PlayTabRightPanelTest, ACancelledDialogKeepsTheRecordingUntilTheNextRecord)
{
    click (panel->recordButton);
    writeBlock (0.3f);
    click (panel->saveButton);
    // An empty File is how the chooser reports a cancel. The recording is kept, the status says it
    // was not saved, and save again is offered.
    choose ({});

    EXPECT_TRUE (panel->hasUnsavedRecording());
    EXPECT_TRUE (panel->hasRecordingToKeep());
    EXPECT_EQ (panel->getStatusText(), "Last recording not saved");
    EXPECT_TRUE (panel->saveAgainButton.isVisible());

    // Offered again, and saved.
    click (panel->saveAgainButton);
    ASSERT_EQ (choosersOpened, 2);
    choose (tempFolder.getChildFile ("again.wav"));
    // 256 samples: the single block written before the first chooser.
    EXPECT_EQ (readWav (tempFolder.getChildFile ("again.wav")).size(), 256u);
    EXPECT_FALSE (panel->saveAgainButton.isVisible());

    // A new recording replaces one that was not saved.
    click (panel->recordButton);
    writeBlock (0.3f);
    click (panel->saveButton);
    choose ({});
    // Recording again after an unsaved take drops that take without a question.
    click (panel->recordButton);
    EXPECT_FALSE (panel->hasUnsavedRecording());
}

TEST_F (PlayTabRightPanelTest, AFailedWriteSaysSoLeavesTheOldFileAndKeepsTheRecording)
{
    // A file beside the cases whose text is checked at the end, showing that failed saves touch no
    // other file.
    const auto target = tempFolder.getChildFile ("old.wav");
    ASSERT_TRUE (target.replaceWithText ("the old take"));

    // A read-only folder: the bytes cannot go beside the target. Root ignores permissions, so
    // a missing folder stands in there.
    const auto locked = tempFolder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    const auto lockedTarget = locked.getChildFile ("take.wav");
    ASSERT_TRUE (lockedTarget.replaceWithText ("kept"));
    // Mode 0555 stops new files being created in the folder; the mode is set back at the end so
    // the temp folder can be removed.
    chmod (locked.getFullPathName().toRawUTF8(), 0555);

    struct Case { juce::File chosen; juce::File untouched; juce::String text; };
    // The missing-folder case runs for every user; the locked-folder case only when not running as
    // root.
    std::vector<Case> cases { { tempFolder.getChildFile ("no such folder/take.wav"), {}, {} } };
    if (geteuid() != 0)
        cases.push_back ({ lockedTarget, lockedTarget, "kept" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen.getFullPathName());
        messages.clear();
        click (panel->recordButton);
        writeBlock (0.3f);
        click (panel->saveButton);
        choose (c.chosen);

        ASSERT_EQ (messages.size(), 1);
        EXPECT_EQ (messages[0], "Save Failed|Could not save the recording to:\n" + c.chosen.getFullPathName());
        EXPECT_TRUE (panel->hasUnsavedRecording());
        // A default File means the case has no existing file whose text must survive.
        if (c.untouched != juce::File())
        {
            EXPECT_EQ (c.untouched.loadFileAsString(), c.text);
        }
    }

    chmod (locked.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (target.loadFileAsString(), "the old take");
}

TEST_F (PlayTabRightPanelTest, TheExtensionFixAsksBeforeReplacingAnotherFile)
{
    const auto existing = tempFolder.getChildFile ("take.wav");
    ASSERT_TRUE (existing.replaceWithText ("older"));

    click (panel->recordButton);
    writeBlock (0.3f);
    click (panel->saveButton);
    // take.mp3 becomes take.wav, which already exists, so the panel asks first and the old text
    // stays until a button is pressed.
    choose (tempFolder.getChildFile ("take.mp3"));

    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Replace File?");
    EXPECT_EQ (existing.loadFileAsString(), "older");

    // Cancel: nothing written, the recording stays.
    EXPECT_TRUE (panel->hasUnsavedRecording());

    // Replace: written.
    ASSERT_FALSE (dialogs[0].buttons.empty());
    // The first button replaces: the file then holds the one 256-sample block and the recording
    // counts as saved.
    dialogs[0].buttons[0].onClick();
    EXPECT_EQ (readWav (existing).size(), 256u);
    EXPECT_FALSE (panel->hasUnsavedRecording());
}

TEST_F (PlayTabRightPanelTest, ARecorderThatCannotStartStaysReadyAndSaysSo)
{
    // With a rate of 0 the recorder cannot start. The panel stays ready, keeps the record button
    // and puts the reason in its status; preparing again at 48 kHz lets the next press record.
    player->prepareToPlay (256, 0.0); // no output rate

    click (panel->recordButton);
    EXPECT_EQ (panel->getState(), PlayTabRightPanel::ready);
    EXPECT_TRUE (panel->recordButton.isVisible());
    EXPECT_TRUE (panel->getStatusText().startsWith ("Could not start recording"));

    player->prepareToPlay (256, 48000.0);
    click (panel->recordButton);
    EXPECT_EQ (panel->getStatusText(), "Recording...");
}

TEST_F (PlayTabRightPanelTest, SavingWithNothingPlayedStillOffersTheDialogAndTheDialogOutlivesNoPanel)
{
    click (panel->recordButton);
    click (panel->saveButton);
    ASSERT_EQ (choosersOpened, 1); // the header alone

    // The callback is taken out before the panel is destroyed; calling it afterwards must create
    // no file.
    auto callback = std::exchange (pendingChooser, nullptr);
    panel.reset();
    callback (tempFolder.getChildFile ("late.wav")); // the page went meanwhile: nothing happens
    EXPECT_FALSE (tempFolder.getChildFile ("late.wav").exists());
}

TEST_F (PlayTabRightPanelTest, LayoutPlacesTheButtonsAroundTheCentre)
{
    panel->setSize (300, 562);
    // cy = (562 - 62) / 2 = 250. The 60-pixel record button spans cy + 13 to cy + 73, and the
    // 46-pixel buttons span cy + 20 to cy + 66, so all of them are centred on cy + 43. The small
    // buttons end at cx - 41 and cx + 23 and begin at cx - 23 and cx + 41, leaving 18-pixel gaps.
    const int cx = 150, cy = (562 - 62) / 2;
    EXPECT_EQ (panel->recordButton.getBounds(), juce::Rectangle<int> (cx - 30, cy + 13, 60, 60));
    EXPECT_EQ (panel->pauseResumeButton.getBounds(), juce::Rectangle<int> (cx - 87, cy + 20, 46, 46));
    EXPECT_EQ (panel->saveButton.getBounds(), juce::Rectangle<int> (cx - 23, cy + 20, 46, 46));
    EXPECT_EQ (panel->cancelButton.getBounds(), juce::Rectangle<int> (cx + 41, cy + 20, 46, 46));
}

} // namespace corvane::test
