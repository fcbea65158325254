/*
 * Lays out and wires the two panels beside the on-screen Launchpad. The left panel sends Retry and
 * "Stop all clips" to the learning state and keeps the speed control in step with the project
 * setting in both directions. The right panel takes over the state's feedback callback and passes
 * each verdict to its timing display. The left layout is a pure function of width and height, so
 * it can be computed without a component.
 */
#include "modes/learn/LearnTabSidePanels.h"

#include "model/ProjectContext.h"
#include "modes/learn/LearnTabCheckpointTrack.h"
#include "modes/learn/LearnTabState.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
/** Takes up to limit off a size while some shortfall is left. */
void shrink (int& size, int limit, int& shortfall)
{
    // Clamping to 0 means a negative shortfall, from a panel taller than needed, takes nothing.
    const auto taken = juce::jlimit (0, limit, shortfall);
    size -= taken;
    shortfall -= taken;
}
} // namespace

LearnTabLeftPanel::Layout LearnTabLeftPanel::computeLayout (int width, int height)
{
    Layout l;
    // Shrinking starts below 320 px. For example, at height 280 the shortfall of 40 takes 20 from
    // gapBelowRetry, 16 from gapBelowSpeed and the last 4 from gapBelowTitle. At most 86 px can be
    // taken in total, so below 234 px nothing shrinks further.
    int shortfall = 320 - height;
    shrink (l.gapBelowRetry, 20, shortfall);
    shrink (l.gapBelowSpeed, 16, shortfall);
    shrink (l.gapBelowTitle, 12, shortfall);
    shrink (l.gapAboveTitle, 8, shortfall);
    shrink (l.gapBelowSpeedLabel, 4, shortfall);
    shrink (l.retryHeight, 16, shortfall);
    shrink (l.stopHeight, 10, shortfall);

    l.title = { 0, l.gapAboveTitle, width, 32 };

    // Controls are as wide as the panel less 44 px, capped at 400 and never negative, and centred
    // horizontally.
    const auto w = juce::jmax (0, juce::jmin (width - 44, 400));
    const auto x = width / 2 - w / 2;
    // The height of the stacked controls: 242 px with the default sizes.
    const auto block = l.retryHeight + l.gapBelowRetry + 20 + l.gapBelowSpeedLabel + 68 + l.gapBelowSpeed + l.stopHeight;
    const auto below = l.gapAboveTitle + 32 + l.gapBelowTitle;
    // Centres the block in the space under the title, but never lets it start above that space. At
    // height 320 the area under the title begins at 64 and the block starts at 64 + 128 − 121 =
    // 71.
    auto y = below + juce::jmax (0, (height - below) / 2 - block / 2);

    l.retry = { x, y, w, l.retryHeight };
    y += l.retryHeight + l.gapBelowRetry;
    l.speedLabel = { x, y, w, 20 };
    y += 20 + l.gapBelowSpeedLabel;
    l.speed = { x, y, w, 68 };
    y += 68 + l.gapBelowSpeed;
    l.stop = { x, y, w, l.stopHeight };
    return l;
}

LearnTabLeftPanel::LearnTabLeftPanel (ProjectContext& p, LearnTabState& s, LearnTabCheckpointTrack& lane)
    : project (p), checkpoints (lane), state (s),
      retry ("retry", "Retry", Icons::loop()),
      stopAll ("stop-all", "Stop all clips", Icons::stop())
{
    retry.setTooltip ("Jump back to the active checkpoint");
    // The lambda captures this; the button is a member, so it cannot outlive the panel.
    retry.onClick = [this] { retryFromActiveCheckpoint(); };

    speed.setSpeed (project.learningSongSpeed);
    speed.onSpeedChanged = [this] (double value)
    {
        // The setting goes through the project, so other listeners, this panel included, hear
        // speedChanged.
        project.changeSetting (project.learningSongSpeed, value, ProjectChangeKind::speedChanged);
    };

    stopAll.setTooltip ("Immediately silence every clip that is playing");
    stopAll.onClick = [this] { state.stopAllClips(); };

    addAndMakeVisible (retry);
    addAndMakeVisible (speed);
    addAndMakeVisible (stopAll);
    project.listeners.add (this);
}

LearnTabLeftPanel::~LearnTabLeftPanel()
{
    project.listeners.remove (this);
}

void LearnTabLeftPanel::retryFromActiveCheckpoint()
{
    const auto& list = project.learningCheckpoints;
    const auto active = project.activeCheckpointIndex;
    // A negative or out-of-range active index falls back to the song start.
    const auto time = active >= 0 && active < (int) list.size() ? list[(size_t) active] : 0.0;

    // Moves practice first, then asks the checkpoint lane's owner, if it set a handler, to scroll
    // the view to the same time.
    state.seekTo (time);

    if (checkpoints.onJumpToTime)
        checkpoints.onJumpToTime (time);
}

void LearnTabLeftPanel::projectChanged (int kind)
{
    // Keeps the control in step when the speed is changed elsewhere.
    if (kind == toInt (ProjectChangeKind::speedChanged))
        speed.setSpeed (project.learningSongSpeed);
}

void LearnTabLeftPanel::resized()
{
    const auto l = computeLayout (getWidth(), getHeight());
    titleArea = l.title;
    speedLabelArea = l.speedLabel;
    retry.setBounds (l.retry);
    speed.setBounds (l.speed);
    stopAll.setBounds (l.stop);
}

void LearnTabLeftPanel::paint (juce::Graphics& g)
{
    g.setColour (Theme::learnPanels::title);
    g.setFont (makeUiFont (0, 24.0f));
    g.drawText ("Learning", titleArea, juce::Justification::centred, false);

    g.setColour (Theme::learnPanels::text);
    g.setFont (makeUiFont (1, 14.0f));
    g.drawText ("Learning speed", speedLabelArea, juce::Justification::centredLeft, false);
}

//==============================================================================
LearnTabRightPanel::LearnTabRightPanel (LearnTabState& s)
    : state (s)
{
    // Replaces any earlier handler, so only this panel receives verdicts. Success arrives with no
    // text, so "OK" is shown instead.
    state.onFeedback = [this] (bool success, const juce::String& message)
    {
        timing.showVerdict (success, success ? juce::String ("OK") : message);
    };

    addAndMakeVisible (timing);
}

LearnTabRightPanel::~LearnTabRightPanel()
{
    // Cleared so the state never calls into a destroyed panel.
    state.onFeedback = nullptr;
}

void LearnTabRightPanel::resized()
{
    titleArea = { 0, 14, getWidth(), 32 };
    const auto w = juce::jmax (0, juce::jmin (getWidth() - 44, 400));
    // The display sits below the title, 62 px from the top, with a 16 px bottom margin; its height
    // never goes below zero.
    timing.setBounds ((getWidth() - w) / 2, 62, w, juce::jmax (0, getHeight() - 78));
}

void LearnTabRightPanel::paint (juce::Graphics& g)
{
    g.setColour (Theme::learnPanels::title);
    g.setFont (makeUiFont (0, 24.0f));
    g.drawText ("Feedback", titleArea, juce::Justification::centred, false);
}

} // namespace corvane
