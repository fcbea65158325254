#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::test
{
/** A click delivered at once (Button::triggerClick only posts one): a toggling button flips
    with its click callbacks, any other enabled button runs its onClick. */
inline void clickNow (juce::Button& button)
{
    if (button.getClickingTogglesState())
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    else if (button.isEnabled() && button.onClick)
        button.onClick();
}
} // namespace corvane::test
