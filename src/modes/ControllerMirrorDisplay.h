#pragma once

#include "model/LaunchpadController.h"
#include "ui/LaunchpadDisplay.h"

namespace corvane
{

/** The on-screen Launchpad showing a project's LED state: it reads the controller's LED cells and
    refreshes (once per burst) whenever a cell changes. */
class ControllerMirrorDisplay : public LaunchpadMirrorDisplay,
                                private LaunchpadState::LightingListener
{
public:
    explicit ControllerMirrorDisplay (LaunchpadController& controller);
    ~ControllerMirrorDisplay() override;

private:
    void lightingChanged (LaunchpadButtonCode) override { LaunchpadMirrorDisplay::lightingChanged(); }

    LaunchpadController& controller;

    JUCE_DECLARE_NON_COPYABLE (ControllerMirrorDisplay)
};

/** The Launchpad code of an on-screen button. */
inline LaunchpadButtonCode toButtonCode (DisplayPadCode code) noexcept
{
    return { code.x, code.y, code.index };
}

} // namespace corvane
