#pragma once

#include "engine/SoundClipPlayer.h"
#include "model/SoundClip.h"
#include "model/media/BackgroundJobs.h"
#include "ui/IconButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace corvane
{
/** The Sample page's preview of the files selected in its browser: one file with its name,
    waveform, length and a play button (a click on the waveform plays from there), or the count
    and total length of several. Audio is read on a background thread, never on the message
    thread: the name shows at once, the waveform and length once they are read. Nothing shown
    here enters the project. */
class ClipFilePreviewTab : public juce::Component,
                           public juce::Timer,
                           public juce::ChangeListener
{
public:
    enum Mode { nothingSelected = 0, oneFile = 1, severalFiles = 2 };

    /** Files longer than this are shown with their length only: no waveform, no playing. */
    static constexpr double maxPreviewSeconds = 30.0 * 60.0;

    ClipFilePreviewTab();
    ~ClipFilePreviewTab() override;

    void showFile (const juce::String& path);
    void showFiles (const juce::StringArray& paths);
    void clear();

    void startPreview (double seconds);
    void stopPreview();

    /** "m:ss" of the whole seconds nearest to t; minutes run past 59. */
    static juce::String formatShortTime (double seconds);

    /** True while a file's audio or a summary's lengths are still being read. */
    bool isLoading() const noexcept { return loader.getNumPending() > 0; }

    /** Why the one file shown cannot be read, in a few words; empty while it can or is being read. */
    const juce::String& getProblem() const noexcept { return problem; }
    // A readable file longer than a preview holds: its length is shown, nothing is decoded.
    bool isTooLongToPreview() const noexcept { return mode == oneFile && problem.isEmpty() && headerLength > maxPreviewSeconds; }

    int getMode() const noexcept { return mode; }
    const SoundClip* getClip() const noexcept { return clip.get(); }
    const juce::String& getFilePath() const noexcept { return filePath; }
    const juce::String& getCountText() const noexcept { return countText; }
    const juce::String& getTotalText() const noexcept { return totalText; }
    bool isPlaying() const noexcept { return playing; }
    double getPosition() const noexcept { return position; }
    double getStartOffset() const noexcept { return startOffset; }
    juce::uint64 getVoiceId() const noexcept { return voiceId; }
    /** The length shown for the one file (from its header while its audio is read). */
    double getFileLength() const noexcept;
    juce::String getTimeText() const;

    IconButton& getPlayButton() noexcept { return playButton; }
    SoundClipPlayer& getPlayer() noexcept { return player; }
    juce::Rectangle<int> getWaveArea() const noexcept { return waveArea; }
    juce::Rectangle<int> getBoxArea() const noexcept { return boxArea; }
    juce::Rectangle<int> getTimeArea() const noexcept { return timeArea; }
    int getHoverX() const noexcept { return hoverX; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    struct FileLoad;

    void forgetClip();
    void fileLoaded (int generation, FileLoad loaded);
    void totalLoaded (int generation, double total);
    void paintMessage (juce::Graphics&, const juce::String& title, const juce::String& subtitle);

    SoundClipPlayer player;
    int mode = nothingSelected;
    std::unique_ptr<SoundClip> clip;
    juce::String filePath;
    juce::String countText, totalText;
    juce::uint64 voiceId = 0;
    bool playing = false;
    double startClockMs = 0.0;
    double startOffset = 0.0;
    double position = 0.0;
    double headerLength = 0.0;
    juce::String problem;
    IconButton playButton;
    juce::Path messageIcon;
    juce::Rectangle<int> nameArea, boxArea, waveArea, timeArea;
    int hoverX = -1;

    // Each new request outdates what earlier loads bring back.
    int generation = 0;
    BackgroundJobs loader { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipFilePreviewTab)
};
} // namespace corvane
