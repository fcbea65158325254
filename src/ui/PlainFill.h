#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** Fills the graphics' clip within `area` with an opaque colour, as fillRect would, by copying a
    cached picture of that colour. A window's picture has three bytes a pixel here, which the
    renderer fills one pixel at a time but copies a row at once: wide plain backgrounds were a
    large part of a frame. A colour that is not opaque is filled as usual. */
void fillPlainArea (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

/** Moves a kept picture's columns `columns` to the right (left when negative), for a view that
    scrolled; the columns that came into view keep stale pixels until they are painted. */
void shiftPictureColumns (juce::Image& picture, int columns);

} // namespace corvane
