#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** The base of the application's buttons. A button clicked with the mouse keeps the keyboard
    focus, and the framework's buttons take Return as another click. In the main window Return is
    the Stop key, so there the buttons pass it on to the views around them and the key map;
    elsewhere (dialogs, popups, the launcher) a focused button still takes it. */
class AppButton : public juce::Button
{
public:
    using juce::Button::Button;

    /** Buttons inside `area` pass Return on, from now until stopLeavingReturnKeyWithin. */
    static void leaveReturnKeyWithin (juce::Component& area);
    static void stopLeavingReturnKeyWithin (juce::Component& area);

    bool keyPressed (const juce::KeyPress& key) override;
};

} // namespace corvane
