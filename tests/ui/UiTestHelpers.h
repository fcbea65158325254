#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::test
{

/** A mouse event on a component at a position in its own coordinates. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position.toFloat(), now, 1, false);
}

/** Paints a component over an opaque background, so blended colours can be compared. */
inline juce::Image renderOn (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

/** Whether two colours differ by at most tolerance in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** A colour drawn over an opaque background. */
inline juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

} // namespace corvane::test
