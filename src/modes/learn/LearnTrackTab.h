#pragma once

#include "modes/learn/LearnTabCheckpointTrack.h"
#include "modes/learn/LearnTabPlayhead.h"
#include "modes/learn/LearnTabState.h"
#include "timeline/AudioTrackTab.h"

namespace corvane
{

/** The Learn page's view of the song: the sound tracks without clip editing, the checkpoint lane
    between the top bar and the ruler, and the learning playhead. A press on a lane moves practice
    there; the view follows the learning position while practice runs. */
class LearnTrackTab : public AudioTrackTab,
                      public LearnTabState::Listener
{
public:
    LearnTrackTab (DragPayload& payload, ProjectContext& project, LearnTabState& learnState);
    ~LearnTrackTab() override;

    int getExtraHeaderHeight() const override { return LearnTabCheckpointTrack::laneHeight; }

    LearnTabCheckpointTrack& getCheckpointTrack() noexcept { return checkpoints; }
    LearnTabPlayhead& getLearnPlayhead() noexcept { return learnPlayhead; }

    void resized() override;
    void learnStateChanged() override;
    void trackEditorChanged (int kind) override;

private:
    LearnTabState& state;
    LearnTabCheckpointTrack checkpoints;
    LearnTabPlayhead learnPlayhead;

    JUCE_DECLARE_NON_COPYABLE (LearnTrackTab)
};

} // namespace corvane
