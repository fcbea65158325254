#pragma once

#include "actions/editor/DragPayload.h"
#include "actions/editor/TrackChange.h"
#include "actions/editor/TrackTabOptions.h"
#include "engine/TrackPlayback.h"
#include "launchpad/LaunchpadDevice.h"
#include "model/ProjectChangeListener.h"
#include "model/SavedTrackEditorState.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/TrackEditor.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeels.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{
class ProjectContext;
class Track;

/** Gives a track playback the start point and the length of a track editor's timeline. */
class EditorPlaybackRange : public TrackPlaybackEditor
{
public:
    explicit EditorPlaybackRange (TrackEditorBase& e) : editor (e) {}
    double getPlaybackStartPosition() const override { return editor.getCursorTime(); }
    int getTimelineLength() const override { return editor.getView().getLaneWidth(); }

private:
    TrackEditorBase& editor;
};

/** The Sample page's auto sampling: the user picks a track (with the cursor in the page's
    editor), presses Start and, while that track plays alone, every mouse click outside the
    control strip and every Launchpad press cuts it at the audible position plus the cut offset.
    Optionally the cuts it had before are removed as the playhead passes them. */
class AutoSamplingTab : public juce::Component,
                        public TrackEditingSurface,
                        private ProjectChangeListener,
                        private TrackChangeListener,
                        private LaunchpadDevice::Listener,
                        private juce::Timer
{
public:
    enum RunState : int { idle = 0, ready = 1, countdown = 2, running = 3 };

    AutoSamplingTab (ProjectContext& project, DragPayload& payload, TrackEditor& sampleEditor, TrackPlayback& samplePlayback);
    ~AutoSamplingTab() override;

    /** Called at the end of every run-state change with the new state. */
    std::function<void (RunState)> onRunStateChanged;

    juce::Component& getComponent() noexcept { return *this; }

    void setRunState (RunState newState);
    RunState getRunState() const noexcept { return runState; }

    /** While running, cuts the selected track at the audible position plus the offset. */
    void cutAtPlayhead();

    /** Where a cut made now lands: the audible position plus the offset, never below 0. */
    double getCutTime() const;

    void setCursorTime (double seconds);
    double getCursorTime() const noexcept { return cursorTime; }

    /** The control strip, in the tab's coordinates. */
    juce::Rectangle<int> getControlArea() const;

    int getSelectedTrackIndex() const noexcept { return selectedTrackIndex; }
    int getCountdownValue() const noexcept { return countdownValue; }
    double getCutOffset() const noexcept { return cutOffset; }
    int getControlAreaHeight() const noexcept { return controlAreaHeight; }
    const std::vector<double>& getExistingCuts() const noexcept { return existingCuts; }
    bool isExistingCut (double time) const;

    TrackEditor& getEditor() noexcept { return editor; }
    TrackEditorBase& getTrackEditor() override { return editor; }
    TrackScrollAnimator* getScrollAnimator() override { return &scrollAnimator; }
    SoloTrackPlayback& getPlayback() noexcept { return playback; }
    juce::Component* getLaneDisplay() const noexcept { return laneDisplay.get(); }

    PrimaryButton& getStartButton() noexcept { return startButton; }
    ToggleSwitch& getRemoveCutsSwitch() noexcept { return removeCutsToggle; }
    ToggleSwitch& getCountdownSwitch() noexcept { return countdownToggle; }
    SnapSlider& getSpeedSlider() noexcept { return speedSlider; }
    SnapSlider& getOffsetSlider() noexcept { return offsetSlider; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getSelectedTrackLabel() noexcept { return selectedTrackLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }

    /** The countdown's one-second step, as its timer runs it. */
    void timerCallback() override;

    /** The solo playback's state callback (its position tick while playing). */
    void playbackTicked (bool playing);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static juce::String getStatusText (RunState state);

private:
    void projectChanged (int kind) override;
    void trackEditorChanged (int kind) override;
    void buttonPressed (LaunchpadButtonCode) override { cutAtPlayhead(); }
    void buttonReleased (LaunchpadButtonCode) override {}

    Track* findSelectedTrack() const;
    void refreshSelectedTrack();
    void updateSelectedTrackLabel();
    void setSelectedTrackIndex (int index);
    void scrollToCursor();
    void removeCutsPassed (double from, double to);
    void snapshotExistingCuts();
    void startClicked();
    std::unique_ptr<juce::Component> createLaneDisplay (Track& track);

    static TrackTabOptions makeEditorOptions();

    RunState runState = idle;
    ProjectContext& project;
    TrackEditor& sampleEditor;
    TrackPlayback& samplePlayback;
    SavedTrackEditorState editorState;
    TrackTabOptions editorOptions;
    TrackEditor editor;
    EditorPlaybackRange playbackRange { editor };
    TrackScrollAnimator scrollAnimator;
    SoloTrackPlayback playback;
    std::unique_ptr<juce::Component> laneDisplay;
    Track* laneTrack = nullptr;   // the track the lane shows; not owned
    int controlAreaHeight = 130;
    int statusHeight = 38;
    int previousTrackIndex = -2;
    int selectedTrackIndex = -1;
    double cursorTime = 0.0;
    double lastPlayheadTime = 0.0;
    bool removeExistingCuts = false;
    std::vector<double> existingCuts;
    bool countdownEnabled = true;
    int countdownValue = 0;
    double cutOffset = 0.0;

    juce::Label titleLabel { "autoSamplingTitle", "Auto Sampling" };
    juce::Label selectedTrackLabel { "selectedTrack" };
    ToggleSwitch removeCutsToggle { "removeCutsToggle" };
    juce::Label removeCutsLabel { "removeCutsLabel", "Remove existing cuts" };
    ToggleSwitch countdownToggle { "countdownToggle" };
    juce::Label countdownLabel { "countdownLabel", "Countdown" };
    SlimSliderLookAndFeel speedLook;
    SnapSlider speedSlider;
    juce::Label speedCaption { "speedCaption", "SPEED" };
    SlimSliderLookAndFeel offsetLook;
    SnapSlider offsetSlider;
    juce::Label offsetCaption { "offsetCaption", "CUT OFFSET" };
    PrimaryButton startButton { "startButton", "Start" };
    juce::Label hintLabel { "autoSamplingHint", "Click a track in the editor above to place the cursor and select it" };
    juce::Label statusLabel { "autoSamplingStatus" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoSamplingTab)
};

/** A page that holds an auto sampling tab (the Sample page); the main window finds it this way. */
class AutoSamplingHost
{
public:
    virtual ~AutoSamplingHost() = default;
    virtual AutoSamplingTab* getAutoSamplingTab() = 0;
};

} // namespace corvane
