#pragma once

#include "ui/Dropdown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

/** A small call-out list of labelled actions, shared by the library and the composer lane. */
struct LightLibraryMenu
{
    struct Item
    {
        juce::String label;
        std::function<void()> action;
    };

    /** The list content; onClosed runs whenever the menu goes away, chosen or dismissed. */
    class Content : public DropdownListContent
    {
    public:
        using DropdownListContent::DropdownListContent;
        ~Content() override;

        std::function<void()> onClosed;
    };

    /** Shows the items at a screen area; a chosen action runs after the menu has closed.
        An empty list shows nothing and drops onClosed uncalled. */
    static void show (std::vector<Item> items, juce::Rectangle<int> screenArea, std::function<void()> onClosed = {});
};

/** The red "Relative" badge of effects that play relative to the pressed pad. */
int getRelativeBadgeWidth (float fontHeight);
void drawRelativeBadge (juce::Graphics&, juce::Rectangle<int> box, bool highlighted, float fontHeight);

} // namespace corvane
