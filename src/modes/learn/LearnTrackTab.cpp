#include "modes/learn/LearnTrackTab.h"

#include "model/ProjectContext.h"
#include "timeline/AudioTrackDisplay.h"

namespace corvane
{

LearnTrackTab::LearnTrackTab (DragPayload& payload, ProjectContext& project, LearnTabState& s)
    : AudioTrackTab (payload, project, project.learnEditorState, AppMode::learn, TrackTabOptions::forLearnPage()),
      state (s),
      checkpoints (project, getSoundEditor(), s),
      learnPlayhead (getSoundEditor(), s)
{
    addAndMakeVisible (checkpoints);
    addAndMakeVisible (learnPlayhead);
    state.addListener (this);

    getSoundEditor().getView().setTopOffset (getTopBar().getPreferredHeight() + getExtraHeaderHeight());

    checkpoints.onJumpToTime = [this] (double time)
    {
        auto* animator = getScrollAnimator();
        animator->target = getSoundEditor().getView().scrollXToCentre (time);

        if (! animator->isTimerRunning())
            animator->startTimer (TrackScrollAnimator::intervalMs);
    };
}

LearnTrackTab::~LearnTrackTab()
{
    checkpoints.onJumpToTime = nullptr;
    state.removeListener (this);
}

void LearnTrackTab::resized()
{
    AudioTrackTab::resized();

    const int bar = getTopBar().getPreferredHeight();
    checkpoints.setBounds (0, bar, getWidth(), getExtraHeaderHeight());

    const auto& options = getTabOptions();
    const auto display = getAudioDisplay().getBounds();
    const int left = options.getLeftInset();
    const int right = options.getRightInset();
    learnPlayhead.setBounds (display.getX() + left, display.getY(), juce::jmax (0, display.getWidth() - left - right),
                             display.getHeight());
    learnPlayhead.toFront (false);
}

void LearnTrackTab::learnStateChanged()
{
    followPlayhead (state.isAdvancing(), state.getShownPosition());
}

void LearnTrackTab::trackEditorChanged (int kind)
{
    AudioTrackTab::trackEditorChanged (kind);

    if (kind == (int) TrackChangeKind::positionChanged && getSoundEditor().hasCursor())
        state.seekTo (getSoundEditor().getCursorTime());
}

} // namespace corvane
