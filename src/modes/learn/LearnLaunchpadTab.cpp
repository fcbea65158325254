/*
 * Lays out the upper Learn area: a square Launchpad mirror sits centred below a page label, and
 * the two side panels fill the margins to its left and right. Presses and releases on the mirror
 * go through the state's press resolver. The label shows the controller's page, counted from 1,
 * and refreshes whenever the learn state notifies.
 */
#include "modes/learn/LearnLaunchpadTab.h"

#include "model/ProjectContext.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

LearnLaunchpadTab::LearnLaunchpadTab (ProjectContext& project, LearnTabState& s, LearnTabCheckpointTrack& checkpoints)
    : controller (project.launchpad), state (s), mirror (project.launchpad),
      leftPanel (project, s, checkpoints), rightPanel (s)
{
    pageLabel.setJustificationType (juce::Justification::centred);
    pageLabel.setFont (makeUiFont (0, 22.0f));
    pageLabel.setColour (juce::Label::textColourId, Theme::learnPanels::text);
    pageLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (mirror);
    addAndMakeVisible (leftPanel);
    addAndMakeVisible (rightPanel);
    addAndMakeVisible (pageLabel);

    // A pad clicked on screen reaches the same resolver calls as a physical press.
    mirror.setPadCallbacks ([this] (DisplayPadCode code) { state.getPressResolver().buttonPressed (toButtonCode (code)); },
                            [this] (DisplayPadCode code) { state.getPressResolver().buttonReleased (toButtonCode (code)); });

    state.addListener (this);
    updatePageLabel();
}

LearnLaunchpadTab::~LearnLaunchpadTab()
{
    state.removeListener (this);
}

void LearnLaunchpadTab::updatePageLabel()
{
    pageLabel.setText ("Page: " + juce::String (controller.getCurrentPage() + 1), juce::dontSendNotification);
}

void LearnLaunchpadTab::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The mirror's side c is the smaller of the width and the height left under the label.
    // Example: w 1000, h 500 gives c 456, d 272, e 0, f 456, g 44, so both panels are 272 px wide
    // and level with the mirror.
    const int c = juce::jmax (0, juce::jmin (h - labelSpace, w));
    const int d = (w - c) / 2;
    const int e = (h - c - labelSpace) / 2;

    pageLabel.setBounds (d, e, c, 34);
    mirror.setBounds (d, e + labelSpace, c, c);

    const int f = juce::jmin (juce::jmax (c, 320), h);
    const int g = juce::jlimit (0, juce::jmax (0, h - f), e + c / 2 - f / 2 + labelSpace);

    leftPanel.setBounds (0, g, d, f);
    rightPanel.setBounds (c + d, g, w - d - c, f);
}

} // namespace corvane
