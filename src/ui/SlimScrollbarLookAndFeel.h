#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** Scroll bars with a thin rounded thumb and no track. */
class SlimScrollbarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /** The thumb's rectangle for the bar's area; empty sizes are clamped to 0. */
    static juce::Rectangle<float> getThumbArea (int x, int y, int width, int height, bool vertical,
                                                int thumbStart, int thumbSize);
};

} // namespace corvane
