#pragma once

#include "ui/AppButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

// One large mode button: the mode's icon above its name.
class ModeButton : public AppButton
{
public:
    ModeButton (const juce::String& name, int mode);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    int getMode() const noexcept { return mode; }

private:
    int mode;
    juce::Path icon;
};

// The bar along the bottom of the main window with one button per mode; exactly one is selected.
class ModeBar : public juce::Component
{
public:
    static constexpr int buttonSpacing = 66;
    static constexpr int radioGroup = 42;

    ModeBar();

    std::function<void (int mode)> onModeChange;

    // Selects the mode's button with notification; nothing for an unknown or selected mode.
    void setMode (int mode);

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumButtons() const noexcept { return buttons.size(); }
    ModeButton* getButton (int index) const noexcept { return buttons[index]; }
    int getSelectedMode() const;

private:
    juce::OwnedArray<ModeButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeBar)
};

} // namespace corvane
