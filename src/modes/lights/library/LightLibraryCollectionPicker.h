#pragma once

#include "modes/lights/LightLibraryMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

/** The button above the library's grid that names the song whose effects are shown; a press
    opens the menu of songs that its owner provides. */
class LightLibraryCollectionPicker : public juce::Component
{
public:
    LightLibraryCollectionPicker();

    /** Asked for the menu's items on every press. */
    std::function<std::vector<LightLibraryMenu::Item>()> getItems;
    juce::String label;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void setHovered (bool shouldBeHovered);

    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE (LightLibraryCollectionPicker)
};

} // namespace corvane
