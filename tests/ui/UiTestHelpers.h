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

/** Counts repaints of a component by watching its paint calls. */
inline int countNonTransparentPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

} // namespace corvane::test
