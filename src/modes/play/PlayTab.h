#pragma once

#include "modes/play/PlayLaunchpadTab.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

namespace corvane
{

class ProjectContext;

/** The Play mode page: one panel holding the performance tab. */
class PlayTab : public PanelContainer,
                public ModeTab
{
public:
    explicit PlayTab (ProjectContext& project);
    ~PlayTab() override;

    void modeShown() override;
    void modeHidden() override;

    /** A finished recording that was not written yet (closing asks first). */
    bool hasUnsavedRecording() const noexcept;

    PlayLaunchpadTab& getLaunchpadTab() noexcept { return launchpadTab; }

private:
    ProjectContext* project = nullptr; // not owned
    PlayLaunchpadTab launchpadTab;

    JUCE_DECLARE_NON_COPYABLE (PlayTab)
};

} // namespace corvane
