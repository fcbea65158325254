#pragma once

#include "model/ProjectChangeListener.h"
#include "modes/learn/LearnTabTimingDisplay.h"
#include "ui/Buttons.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

class LearnTabCheckpointTrack;
class LearnTabState;
class ProjectContext;

/** Left of the on-screen Launchpad: Retry (back to the active checkpoint), the learning speed and
    "Stop all clips". */
class LearnTabLeftPanel : public juce::Component,
                          public ProjectChangeListener
{
public:
    /** Where everything goes at a panel height; below 320 px the gaps, then the buttons, shrink in
        a fixed order. */
    struct Layout
    {
        juce::Rectangle<int> title, retry, speedLabel, speed, stop;
        int gapAboveTitle = 14, gapBelowTitle = 18, gapBelowRetry = 26, gapBelowSpeedLabel = 10, gapBelowSpeed = 22;
        int retryHeight = 54, stopHeight = 42;
    };

    static Layout computeLayout (int width, int height);

    LearnTabLeftPanel (ProjectContext& project, LearnTabState& state, LearnTabCheckpointTrack& checkpoints);
    ~LearnTabLeftPanel() override;

    PrimaryButton& getRetryButton() noexcept { return retry; }
    PlayingSpeedControl& getSpeedControl() noexcept { return speed; }
    SecondaryButton& getStopButton() noexcept { return stopAll; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void projectChanged (int kind) override;

private:
    void retryFromActiveCheckpoint();

    ProjectContext& project;
    LearnTabCheckpointTrack& checkpoints;
    LearnTabState& state;
    PrimaryButton retry;
    PlayingSpeedControl speed;
    SecondaryButton stopAll;
    juce::Rectangle<int> titleArea, speedLabelArea;

    JUCE_DECLARE_NON_COPYABLE (LearnTabLeftPanel)
};

/** Right of the on-screen Launchpad: the verdict of each press. */
class LearnTabRightPanel : public juce::Component
{
public:
    explicit LearnTabRightPanel (LearnTabState& state);
    ~LearnTabRightPanel() override;

    LearnTabTimingDisplay& getTimingDisplay() noexcept { return timing; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    LearnTabState& state;
    LearnTabTimingDisplay timing;
    juce::Rectangle<int> titleArea;

    JUCE_DECLARE_NON_COPYABLE (LearnTabRightPanel)
};

} // namespace corvane
