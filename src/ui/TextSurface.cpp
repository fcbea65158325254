/*
 * Keeps a list of area and text pairs and answers a tooltip request with the text of the area
 * under the mouse. Searching runs from the back, so when areas overlap the most recently added one
 * wins. getTooltip only works when the object is also a juce::Component, since it needs the mouse
 * position.
 */
#include "ui/TextSurface.h"

namespace corvane
{

void TextSurface::setAreaTooltip (juce::Rectangle<int> area, const juce::String& text)
{
    // Only an exactly equal rectangle counts as the same entry; an overlapping area becomes a
    // separate entry.
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->area == area)
        {
            if (text.isEmpty())
                entries.erase (it);
            else
                it->text = text;
            return;
        }
    }

    if (text.isNotEmpty())
        entries.push_back ({ area, text });
}

void TextSurface::clearAreaTooltips()
{
    entries.clear();
}

juce::String TextSurface::getTooltipAt (juce::Point<int> position) const
{
    // The reverse search makes the later of two overlapping entries win.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->area.contains (position))
            return it->text;

    return {};
}

juce::String TextSurface::getTooltip()
{
    // TextSurface is not a Component itself, so the cast finds the component it is mixed into;
    // without one the tooltip is empty.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        return getTooltipAt (component->getMouseXYRelative());

    return {};
}

} // namespace corvane
