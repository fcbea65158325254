#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** The base of the application's buttons. A button clicked with the mouse keeps the keyboard
    focus, and the framework's buttons take Return as another click; outside a dialog Return is
    the Stop key, so there it passes on to the views around and the key map. In a dialog a
    focused button still takes it. */
class AppButton : public juce::Button
{
public:
    using juce::Button::Button;

    bool keyPressed (const juce::KeyPress& key) override;
};

} // namespace corvane
