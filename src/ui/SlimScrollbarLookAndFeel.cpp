/*
 * Draws only a scroll bar's thumb: it is inset 2 px from each side, and its corners are rounded by
 * half its shorter side, which makes a capsule.
 */
#include "ui/SlimScrollbarLookAndFeel.h"

#include "ui/Theme.h"

namespace corvane
{

juce::Rectangle<float> SlimScrollbarLookAndFeel::getThumbArea (int x, int y, int width, int height, bool vertical,
                                                               int thumbStart, int thumbSize)
{
    // For a vertical bar with x 0, width 8, a thumb start of 40 and a size of 60, the thumb is (2,
    // 42, 4, 56).
    if (vertical)
        return { (float) (x + 2), (float) (thumbStart + 2),
                 (float) juce::jmax (0, width - 4), (float) juce::jmax (0, thumbSize - 4) };

    return { (float) (thumbStart + 2), (float) (y + 2),
             (float) juce::jmax (0, thumbSize - 4), (float) juce::jmax (0, height - 4) };
}

void SlimScrollbarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                              bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                              bool isMouseOver, bool isMouseDown)
{
    // A thumb size of zero or less draws nothing at all, since no track is ever painted.
    if (thumbSize <= 0)
        return;

    const auto thumb = getThumbArea (x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize);

    if (thumb.isEmpty())
        return;

    g.setColour (isMouseOver || isMouseDown ? Theme::slimScrollbar::thumbHover : Theme::slimScrollbar::thumb);
    // A radius of half the shorter side rounds both ends fully.
    g.fillRoundedRectangle (thumb, juce::jmin (thumb.getWidth(), thumb.getHeight()) * 0.5f);
}

} // namespace corvane
