#include "app/mainwindow/AutoSamplingOverlay.h"

namespace corvane
{

AutoSamplingOverlay::AutoSamplingOverlay()
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
}

void AutoSamplingOverlay::setUncoveredComponent (juce::Component* component)
{
    uncovered = component;
    repaint();
}

juce::Rectangle<int> AutoSamplingOverlay::getUncoveredArea() const
{
    if (auto* c = uncovered.getComponent(); c != nullptr && c->isShowing())
        return getLocalArea (c, c->getLocalBounds());

    return {};
}

void AutoSamplingOverlay::paint (juce::Graphics& g)
{
    juce::RectangleList<int> shade (getLocalBounds());
    shade.subtract (getUncoveredArea());

    g.setColour (juce::Colour (0xff0d1119).withAlpha ((juce::uint8) 0x8c));
    g.fillRectList (shade);
}

bool AutoSamplingOverlay::hitTest (int x, int y)
{
    // Clicks inside the auto sampling panel pass through to it.
    return ! getUncoveredArea().contains (x, y);
}

void AutoSamplingOverlay::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

} // namespace corvane
