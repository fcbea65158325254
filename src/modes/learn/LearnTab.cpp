/*
 * Builds the Learn page as a fixed two-panel column, with the launchpad area above the track area.
 * Showing or hiding the mode switches the learn state on or off.
 */
#include "modes/learn/LearnTab.h"

#include "model/ProjectContext.h"

namespace corvane
{

// Members are initialised in declaration order, so payload and state exist before trackTab, and
// trackTab exists before launchpadTab takes its checkpoint track.
LearnTab::LearnTab (ProjectContext& p)
    : PanelContainer (1, 5, 1.0f),
      project (p),
      state (p, p.launchpad),
      trackTab (payload, p, state),
      launchpadTab (p, state, trackTab.getCheckpointTrack())
{
    // A fixed split: no resizer bar, nothing stored.
    addPanel (&launchpadTab, { 0.7, 0.7, 0.7, false, 0 });
    addPanel (&trackTab, { 0.3, 0.3, 0.3, false, 0 });
}

LearnTab::~LearnTab() = default;

void LearnTab::showUndoFocus (const UndoFocusRequest& request)
{
    applyUndoFocus (trackTab, request);
}

void LearnTab::modeShown()
{
    state.setActive (true);
}

void LearnTab::modeHidden()
{
    state.setActive (false);
}

} // namespace corvane
