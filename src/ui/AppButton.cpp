/*
 * Keeps one list of components inside which every AppButton declines Return, so the key reaches
 * the views around it and the key map; keyPressed checks the list before the framework's button
 * sees the key.
 */
#include "ui/AppButton.h"

#include <algorithm>
#include <vector>

namespace corvane
{

namespace
{
    // Touched on the message thread only.
    std::vector<juce::Component*>& returnKeyAreas()
    {
        static std::vector<juce::Component*> areas;
        return areas;
    }
}

void AppButton::leaveReturnKeyWithin (juce::Component& area)
{
    returnKeyAreas().push_back (&area);
}

void AppButton::stopLeavingReturnKeyWithin (juce::Component& area)
{
    auto& areas = returnKeyAreas();
    // Erase-remove drops every copy of the area, so one stop call undoes any number of
    // registrations of it.
    areas.erase (std::remove (areas.begin(), areas.end(), &area), areas.end());
}

bool AppButton::keyPressed (const juce::KeyPress& key)
{
    const auto& areas = returnKeyAreas();

    // Only Return is declined, and only when a registered area is an ancestor of this button; all
    // other keys go to the framework as usual.
    if (key.isKeyCode (juce::KeyPress::returnKey)
        && std::any_of (areas.begin(), areas.end(), [this] (juce::Component* area) { return area->isParentOf (this); }))
        return false;

    return juce::Button::keyPressed (key);
}

} // namespace corvane
