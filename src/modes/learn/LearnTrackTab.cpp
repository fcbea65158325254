/*
 * Builds the Learn page's track view on the shared audio track tab. It adds the checkpoint lane
 * and the learning playhead over the sound editor. It connects the editor and the learning state
 * both ways: a cursor move in the editor seeks practice, and each state change makes the view
 * follow the shown position.
 */
#include "modes/learn/LearnTrackTab.h"

#include "model/ProjectContext.h"
#include "timeline/AudioTrackDisplay.h"

namespace corvane
{

LearnTrackTab::LearnTrackTab (DragPayload& payload, ProjectContext& p, LearnTabState& s)
    : AudioTrackTab (payload, p, p.learnEditorState, AppMode::learn, TrackTabOptions::forLearnPage()),
      state (s),
      checkpoints (p, getSoundEditor(), s),
      learnPlayhead (getSoundEditor(), s)
{
    addAndMakeVisible (checkpoints);
    addAndMakeVisible (learnPlayhead);
    state.addListener (this);

    // The view's top offset covers both the top bar and the checkpoint lane.
    getSoundEditor().getView().setTopOffset (getTopBar().getPreferredHeight() + getExtraHeaderHeight());

    checkpoints.onJumpToTime = [this] (double time)
    {
        auto* animator = getScrollAnimator();
        // Sets a scroll target that centres the time and starts the animator only if it is idle,
        // so repeated jumps retarget one animation.
        animator->target = getSoundEditor().getView().scrollXToCentre (time);

        if (! animator->isTimerRunning())
            animator->startTimer (TrackScrollAnimator::intervalMs);
    };
}

LearnTrackTab::~LearnTrackTab()
{
    // Cleared so the lane cannot call into a destroyed tab.
    checkpoints.onJumpToTime = nullptr;
    state.removeListener (this);
}

void LearnTrackTab::resized()
{
    AudioTrackTab::resized();

    const int bar = getTopBar().getPreferredHeight();
    // The checkpoint lane sits directly under the top bar.
    checkpoints.setBounds (0, bar, getWidth(), getExtraHeaderHeight());

    const auto& tabOptions = getTabOptions();
    const auto area = getAudioDisplay().getBounds();
    const int left = tabOptions.getLeftInset();
    const int right = tabOptions.getRightInset();
    // The playhead covers the audio display without the tab's side insets, and is brought to the
    // front so it paints above the lanes.
    learnPlayhead.setBounds (area.getX() + left, area.getY(), juce::jmax (0, area.getWidth() - left - right), area.getHeight());
    learnPlayhead.toFront (false);
}

void LearnTrackTab::learnStateChanged()
{
    followPlayhead (state.isAdvancing(), state.getShownPosition());
}

void LearnTrackTab::trackEditorChanged (int kind)
{
    AudioTrackTab::trackEditorChanged (kind);

    // Only a position change that leaves a cursor restarts practice, at the cursor's time.
    if (kind == (int) TrackChangeKind::positionChanged && getSoundEditor().hasCursor())
        state.seekTo (getSoundEditor().getCursorTime());
}

} // namespace corvane
