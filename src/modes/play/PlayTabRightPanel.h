#pragma once

#include "ui/Buttons.h"
#include "ui/CorvaneDialog.h"
#include "ui/IconButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

class SoundClipPlayer;

/** The Play page's recording panel: records what the page's sound player plays into memory,
    pauses, resumes, cancels, and saves the recording as a WAV file the user names. A finished
    recording stays until it is written or the next recording starts, so a cancelled or failed
    save can be tried again. */
class PlayTabRightPanel : public juce::Component
{
public:
    enum State : int
    {
        ready = 0,
        recording = 1,
        paused = 2
    };

    explicit PlayTabRightPanel (SoundClipPlayer* player);
    ~PlayTabRightPanel() override;

    State getState() const noexcept { return state; }

    /** A finished recording that was not written yet. */
    bool hasUnsavedRecording() const noexcept { return unsavedRecording.getSize() > 0; }
    const juce::MemoryBlock& getUnsavedRecording() const noexcept { return unsavedRecording; }

    /** A recording running, paused, or finished and not written yet: closing would lose it. */
    bool hasRecordingToKeep() const noexcept { return state != ready || hasUnsavedRecording(); }

    /** Drops a finished recording without writing it. */
    void discardUnsavedRecording();

    /** The status line as painted. */
    juce::String getStatusText() const;

    /** The file a save dialog result names: ".wav" added or put in place of another extension. */
    static juce::File withWavExtension (const juce::File& chosen);

    /** Writes the bytes beside the target and moves them over it, trying the move a few times;
        the target is untouched when that fails. */
    bool writeRecording (const juce::File& target, const juce::MemoryBlock& bytes);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The narrowest panel that holds the button row and the title whole. */
    int getMinimumWidth() const;

    // What the panel acts through; tests replace them.
    /** Shows a save dialog (title, initial file, pattern) and calls back with the chosen file,
        empty when cancelled. The default warns before overwriting. */
    std::function<void (const juce::String&, const juce::File&, const juce::String&,
                        std::function<void (const juce::File&)>)> launchSaveChooser;
    std::function<void (CorvaneDialog::Options)> showDialog;
    std::function<void (const juce::String&, const juce::String&)> showMessage;
    /** Pause between tries of the final move. */
    int retryPauseMs = 100;

    IconButton recordButton;
    IconButton pauseResumeButton;
    IconButton saveButton;
    IconButton cancelButton;
    /** Offers a finished recording again after its save was cancelled or failed. */
    SecondaryButton saveAgainButton;

    /** The initial file of the save dialog. */
    static juce::File getDefaultRecordingFile();

private:
    void record();
    void pauseOrResume();
    void cancel();
    void save();
    void openSaveDialog();
    void saveChosen (const juce::File& chosen);
    void writeChosen (const juce::File& target);
    void refreshButtons();

    SoundClipPlayer* player = nullptr; // not owned
    State state = ready;
    bool startFailed = false;
    juce::MemoryBlock unsavedRecording;
    juce::Rectangle<int> titleArea, statusArea;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE (PlayTabRightPanel)
};

} // namespace corvane
