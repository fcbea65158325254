#pragma once

#include "modes/ControllerMirrorDisplay.h"
#include "modes/learn/LearnTabSidePanels.h"
#include "modes/learn/LearnTabState.h"

namespace corvane
{

/** The upper part of the Learn page: the mirrored Launchpad with its page label in the middle, the
    practice controls left and the verdict right. Clicking an on-screen pad acts exactly like
    pressing it on the Launchpad. */
class LearnLaunchpadTab : public juce::Component,
                          public LearnTabState::Listener
{
public:
    static constexpr int labelSpace = 44;

    LearnLaunchpadTab (ProjectContext& project, LearnTabState& state, LearnTabCheckpointTrack& checkpoints);
    ~LearnLaunchpadTab() override;

    ControllerMirrorDisplay& getMirror() noexcept { return mirror; }
    juce::Label& getPageLabel() noexcept { return pageLabel; }
    LearnTabLeftPanel& getLeftPanel() noexcept { return leftPanel; }
    LearnTabRightPanel& getRightPanel() noexcept { return rightPanel; }

    void updatePageLabel();

    void resized() override;
    void learnStateChanged() override { updatePageLabel(); }

private:
    LaunchpadController& controller;
    LearnTabState& state;
    ControllerMirrorDisplay mirror;
    juce::Label pageLabel;
    LearnTabLeftPanel leftPanel;
    LearnTabRightPanel rightPanel;

    JUCE_DECLARE_NON_COPYABLE (LearnLaunchpadTab)
};

} // namespace corvane
