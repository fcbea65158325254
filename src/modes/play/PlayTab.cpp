/*
 * Makes the performance tab the single panel of the Play page. Showing the page refreshes outdated
 * clip lights and rewinds the tab. Hiding it stops the helper and the lights.
 */
#include "modes/play/PlayTab.h"

#include "model/ProjectContext.h"

namespace corvane
{

PlayTab::PlayTab (ProjectContext& p)
    : PanelContainer (0, 5, 1.0f), project (&p), launchpadTab (p)
{
    // Fixing the fraction, minimum and maximum at 1.0 and turning off resizing keeps the tab
    // filling the whole container.
    PanelOptions options;
    options.fraction = 1.0;
    options.minFraction = 1.0;
    options.maxFraction = 1.0;
    options.resizable = false;
    addPanel (&launchpadTab, options);
}

PlayTab::~PlayTab() = default;

void PlayTab::modeShown()
{
    project->tracks.rebakeOutdatedClipLights();
    launchpadTab.rewind();
    launchpadTab.updatePageLabel();
}

void PlayTab::modeHidden()
{
    // Sounds play on; the helper and the lights stop with the page.
    launchpadTab.getHelper().stop();
    launchpadTab.getLightPlayer().stopAll();
    launchpadTab.restoreAllPressedButtonLights();
}

bool PlayTab::hasUnsavedRecording() const noexcept
{
    return const_cast<PlayLaunchpadTab&> (launchpadTab).getRightPanel().hasRecordingToKeep();
}

} // namespace corvane
