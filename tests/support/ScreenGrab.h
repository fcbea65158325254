#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvane::test
{

/** What the X server shows in an area of the screen, read over a connection of our own (so it is
    what a user sees, not what a component would paint); an invalid image without an X display. */
juce::Image grabScreen (juce::Rectangle<int> area);

/** The number of pixels that differ between two images of one size, outside the excluded area. */
int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> excluded = {});

} // namespace corvane::test
