#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{
class LightClip;
class LightLaneDisplay;

/** What the composer's lanes need of the Lights mode, which sits above the timeline: its call-out
    menu and its parameter popup. The Lights mode installs both (the composer area does so when it
    is built); without them the lanes open no menu and no popup. Tests replace them to watch. */
struct ComposerServices
{
    struct MenuItem
    {
        juce::String label;
        std::function<void()> action;
    };

    /** Shows the items in a menu at the screen area; a chosen action runs after the menu closed. */
    std::function<void (std::vector<MenuItem>, juce::Rectangle<int> screenArea)> showMenu;

    /** Opens the parameter popup for the placements next to the anchor (lane coordinates). */
    std::function<void (LightLaneDisplay& lane, std::vector<LightClip*> placements, LightClip* clicked,
                        juce::Rectangle<int> anchor)>
        openParameterPopup;

    static ComposerServices& get();
};

/** The dashed vertical time line of the composer (the synced clip's length): dashes 3 px, gaps
    4 px, 1 px wide. */
void drawDashedTimeLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour);

} // namespace corvane
