/*
 * Records the Play page's sound output and saves it as a WAV file. The state goes from ready to
 * recording, recording and paused swap on the pause button, and both save and cancel return to
 * ready. Saving stops the player's recorder and moves its bytes into unsavedRecording, then opens
 * the save chooser. The chosen file passes through saveChosen, an optional replace question, and
 * writeChosen into writeRecording, which tries several times. Every asynchronous callback holds a
 * SafePointer, so a panel deleted before the answer ignores it. The dialog, message and chooser
 * functions are replaceable members.
 */
#include "modes/play/PlayTabRightPanel.h"

#include "engine/SoundClipPlayer.h"
#include "platform/FileIo.h"
#include "platform/Platform.h"
#include "ui/DialogFocus.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // writeRecording makes at most this many attempts.
    constexpr int moveTries = 5;

    juce::Path circleIcon()
    {
        juce::Path p;
        // The circle fills 0.84 of the unit box, with an equal margin on every side.
        p.addEllipse (0.08f, 0.08f, 0.84f, 0.84f);
        return p;
    }

    void styleButton (IconButton& button, juce::Colour colour)
    {
        button.setIconColour (colour);
        button.setIconScale (0.8f);
    }
}

PlayTabRightPanel::PlayTabRightPanel (SoundClipPlayer* p)
    : recordButton ("record", circleIcon()),
      pauseResumeButton ("pauseResume", Icons::pause()),
      saveButton ("save", Icons::checkMark()),
      cancelButton ("cancel", Icons::cross()),
      saveAgainButton ("save-last-recording", "Save last recording", Icons::checkMark()),
      player (p)
{
    styleButton (recordButton, juce::Colour (0xffff0000));
    styleButton (pauseResumeButton, juce::Colour (0xffffa500));
    styleButton (saveButton, juce::Colour (0xff32cd32));
    styleButton (cancelButton, juce::Colour (0xffff0000));

    for (auto* b : { &recordButton, &pauseResumeButton, &saveButton, &cancelButton })
        addAndMakeVisible (b);
    // Hidden until refreshButtons finds a finished recording that was not written.
    addChildComponent (saveAgainButton);

    recordButton.setTooltip ("Start recording");
    pauseResumeButton.setTooltip ("Pause recording");
    saveButton.setTooltip ("Stop and save recording");
    cancelButton.setTooltip ("Cancel recording without saving");
    saveAgainButton.setTooltip ("Choose a file for the recording that was not saved yet");

    recordButton.onClick = [this] { record(); };
    pauseResumeButton.onClick = [this] { pauseOrResume(); };
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    saveAgainButton.onClick = [this] { openSaveDialog(); };

    // These defaults show real dialogs; tests assign their own functions instead.
    showDialog = [] (CorvaneDialog::Options options) { CorvaneDialog::show (std::move (options)); };
    showMessage = [] (const juce::String& title, const juce::String& message) { CorvaneDialog::showMessage (title, message); };

    launchSaveChooser = [this] (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                                std::function<void (const juce::File&)> onResult)
    {
        // warnAboutOverwriting makes the chooser confirm before it replaces the name the user
        // typed.
        const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                         | juce::FileBrowserComponent::warnAboutOverwriting;

        // The chooser is kept in fileChooser so it stays alive while it is open asynchronously.
        launchFileChooser (fileChooser, std::make_unique<juce::FileChooser> (title, initial, pattern), chooserFlags,
                           [onResult = std::move (onResult)] (const juce::FileChooser& chooser) { onResult (chooser.getResult()); });
    };

    state = ready;
    // In the ready state, refreshButtons shows only the record button.
    refreshButtons();
}

PlayTabRightPanel::~PlayTabRightPanel()
{
    fileChooser.reset();
}

juce::File PlayTabRightPanel::getDefaultRecordingFile()
{
    const auto documents = platform::getDocumentsFolder();

    // Falls back to the working directory when there is no usable documents folder.
    if (documents == juce::File() || ! documents.isDirectory())
        return juce::File::getCurrentWorkingDirectory().getChildFile ("recording.wav");

    return documents.getChildFile ("recording.wav");
}

juce::File PlayTabRightPanel::withWavExtension (const juce::File& chosen)
{
    // The check ignores case: "take.WAV" stays as it is, "take.mp3" becomes "take.wav", and "take"
    // becomes "take.wav".
    if (chosen.getFileExtension().toLowerCase() == ".wav")
        return chosen;

    return chosen.withFileExtension ("wav");
}

juce::String PlayTabRightPanel::getStatusText() const
{
    // Recording and paused return at once; ready falls through to the start failure, then the
    // unsaved recording, in that order.
    switch (state)
    {
        case recording: return "Recording...";
        case paused:    return "Paused";
        case ready:     break;
    }

    // startFailed is only set again by the next record(), so this text stays until a start
    // succeeds.
    if (startFailed)
        return "Could not start recording: no audio output";

    if (hasUnsavedRecording())
        return "Last recording not saved";

    return "Ready to record";
}

void PlayTabRightPanel::refreshButtons()
{
    const bool running = state != ready;
    recordButton.setVisible (! running);
    pauseResumeButton.setVisible (running);
    saveButton.setVisible (running);
    cancelButton.setVisible (running);
    // Offered only in the ready state with bytes still waiting.
    saveAgainButton.setVisible (! running && hasUnsavedRecording());

    if (state == recording)
    {
        pauseResumeButton.setIcon (Icons::pause(), 0.0f);
        pauseResumeButton.setTooltip ("Pause recording");
    }
    else if (state == paused)
    {
        pauseResumeButton.setIcon (Icons::play(), 0.06f);
        pauseResumeButton.setTooltip ("Resume recording");
    }

    repaint();
}

void PlayTabRightPanel::record()
{
    auto& recorder = player->getRecorder();
    // The recorder is started with the player's sample rate and output channel count.
    recorder.start (player->getSampleRate(), player->getOutputChannels());

    // Without an output format nothing records; saying "Recording..." then would be a lie.
    startFailed = ! recorder.isRecording();
    if (! startFailed)
    {
        // A successful start drops the previous finished recording; a failed start keeps it.
        unsavedRecording.reset();
        state = recording;
    }

    refreshButtons();
}

void PlayTabRightPanel::pauseOrResume()
{
    auto& recorder = player->getRecorder();

    if (state == recording)
    {
        // The recorder is paused or resumed only while it is running, but the shown state swaps
        // either way.
        if (recorder.isRecording())
            recorder.pause();
        state = paused;
    }
    else if (state == paused)
    {
        if (recorder.isRecording())
            recorder.resume();
        state = recording;
    }

    refreshButtons();
}

void PlayTabRightPanel::cancel()
{
    // Because a successful start already cleared unsavedRecording, a cancelled take leaves nothing
    // to save.
    player->getRecorder().cancel();
    state = ready;
    refreshButtons();
}

void PlayTabRightPanel::discardUnsavedRecording()
{
    unsavedRecording.reset();
    refreshButtons();
}

void PlayTabRightPanel::save()
{
    auto& recorder = player->getRecorder();
    // The recorder is stopped before its data is read, so the bytes taken are final; if no bytes
    // come back, no dialog opens.
    recorder.stop();
    state = ready;

    unsavedRecording = recorder.getRecordedData();
    refreshButtons();

    if (hasUnsavedRecording())
        openSaveDialog();
}

void PlayTabRightPanel::openSaveDialog()
{
    // There is nothing to do when no bytes are waiting or no chooser function is set.
    if (! hasUnsavedRecording() || ! launchSaveChooser)
        return;

    // A panel deleted while the dialog is open turns the result into a no-op.
    juce::Component::SafePointer<PlayTabRightPanel> safe (this);
    launchSaveChooser ("Save Recording", getDefaultRecordingFile(), "*.wav", [safe] (const juce::File& chosen)
    {
        if (auto* self = safe.getComponent())
            self->saveChosen (chosen);
    });
}

void PlayTabRightPanel::saveChosen (const juce::File& chosen)
{
    // A cancelled dialog keeps the recording for another try.
    if (chosen == juce::File())
        return;

    // For example, typing "take" names "take.wav", a file the dialog never warned about.
    const auto target = withWavExtension (chosen);

    // The dialog warned about the name the user typed; the extension fix may name another file.
    if (target != chosen && target.exists())
    {
        juce::Component::SafePointer<PlayTabRightPanel> safe (this);
        // Replace writes the file. Cancel keeps the bytes, which the "Save last recording" button
        // offers again.
        showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Replace File?",
                                                       "\"" + target.getFileName() + "\" already exists in \""
                                                           + target.getParentDirectory().getFullPathName()
                                                           + "\". Do you want to replace it?")
                                   .withPrimaryButton ("Replace", [safe, target]
                                   {
                                       if (auto* self = safe.getComponent())
                                           self->writeChosen (target);
                                   })
                                   .withDismissButton ("Cancel")));
        return;
    }

    writeChosen (target);
}

void PlayTabRightPanel::writeChosen (const juce::File& target)
{
    // Only success clears the bytes; a failure keeps them for another try.
    if (writeRecording (target, unsavedRecording))
    {
        unsavedRecording.reset();
        refreshButtons();
        return;
    }

    showMessage ("Save Failed", "Could not save the recording to:\n" + target.getFullPathName());
    refreshButtons();
}

bool PlayTabRightPanel::writeRecording (const juce::File& target, const juce::MemoryBlock& bytes)
{
    // Empty data or a directory target fails before any attempt.
    if (bytes.getSize() == 0 || target.isDirectory())
        return false;

    for (int attempt = 0; attempt < moveTries; ++attempt)
    {
        // The pause comes only between attempts, and a retryPauseMs of 0 retries at once.
        if (attempt > 0 && retryPauseMs > 0)
            juce::Thread::sleep (retryPauseMs);

        // Every write is checked; the bytes replace the target in one rename, or it stays as it was.
        if (platform::replaceFileWithBytes (target, bytes.getData(), bytes.getSize()))
            return true;

        // A missing or unwritable folder will not change between tries.
        if (! target.getParentDirectory().isDirectory())
            return false;
    }

    // Reached after all five attempts have failed.
    return false;
}

int PlayTabRightPanel::getMinimumWidth() const
{
    // The pause, save and cancel buttons span 174 pixels around the centre.
    return juce::jmax (174, (int) std::ceil (getTextWidth (makeUiFont (1, 24.0f), "Recording"))) + 24;
}

void PlayTabRightPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    titleArea = { 0, 14, W, 32 };
    const int cx = W / 2;
    const int cy = (H - 62) / 2;

    recordButton.setBounds (cx - 30, cy + 13, 60, 60);
    // Pause at cx - 87, save at cx - 23 and cancel at cx + 41, each 46 wide, span cx - 87 to cx +
    // 87: the 174 px that getMinimumWidth reserves.
    pauseResumeButton.setBounds (cx - 87, cy + 20, 46, 46);
    saveButton.setBounds (cx - 23, cy + 20, 46, 46);
    cancelButton.setBounds (cx + 41, cy + 20, 46, 46);
    statusArea = { 0, cy + 89, W, 22 };

    // The button is 200 wide unless the panel is narrower than 224.
    const int againWidth = juce::jmin (W - 24, 200);
    saveAgainButton.setBounds (cx - againWidth / 2, statusArea.getBottom() + 12, againWidth, 34);
}

void PlayTabRightPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffdce1ec));
    g.setFont (makeUiFont (1, 24.0f));
    g.drawText ("Recording", titleArea, juce::Justification::centred, false);

    juce::Colour colour (0xff8b93ac);
    // The start-failure colour only appears in the ready state, since the running states are
    // checked first.
    if (state == recording)
        colour = juce::Colour (0xffff0000);
    else if (state == paused)
        colour = juce::Colour (0xffffa500);
    else if (startFailed)
        colour = Theme::red;

    g.setColour (colour);
    g.setFont (makeUiFont (3, 14.0f));
    g.drawText (getStatusText(), statusArea, juce::Justification::centred, true);
}

} // namespace corvane
