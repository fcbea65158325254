#pragma once

#include "actions/editor/DragPayload.h"
#include "modes/learn/LearnLaunchpadTab.h"
#include "modes/learn/LearnTabState.h"
#include "modes/learn/LearnTrackTab.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

namespace corvane
{

class ProjectContext;

/** The Learn mode page: the mirrored Launchpad with the practice controls and the verdicts above
    (70 %), the song with its checkpoints and the learning playhead below (30 %). Showing the page
    starts practice waiting at the current position; hiding it darkens the practice lights. */
class LearnTab : public PanelContainer,
                 public ModeTab
{
public:
    explicit LearnTab (ProjectContext& project);
    ~LearnTab() override;

    LearnTabState& getState() noexcept { return state; }
    LearnTrackTab& getLearnTrackTab() noexcept { return trackTab; }
    LearnLaunchpadTab& getLaunchpadTab() noexcept { return launchpadTab; }

    TrackTabBase* getTrackTab() override { return &trackTab; }
    void showUndoFocus (const UndoFocusRequest& request) override;
    void modeShown() override;
    void modeHidden() override;

private:
    ProjectContext& project;
    DragPayload payload;
    LearnTabState state;
    LearnTrackTab trackTab;
    LearnLaunchpadTab launchpadTab;

    JUCE_DECLARE_NON_COPYABLE (LearnTab)
};

} // namespace corvane
