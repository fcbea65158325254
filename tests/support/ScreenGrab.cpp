/*
 * Reads an area of the screen from the X server into a JUCE RGB image, and counts the pixels that
 * differ between two images of one size. grabScreen opens its own display connection, copies the
 * root window's pixels one at a time and closes the connection on every path. Without X support it
 * returns an invalid image.
 */
#include "support/ScreenGrab.h"

#if CORVANE_HAVE_X11
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

namespace corvane::test
{

juce::Image grabScreen (juce::Rectangle<int> area)
{
#if CORVANE_HAVE_X11
    auto* display = XOpenDisplay (nullptr);
    // An empty area returns an invalid image, but only after closing the connection opened above.
    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);
        return {};
    }

    juce::Image result;

    if (auto* shot = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        // Extracts one channel by masking, then shifting down by the count of the mask's trailing
        // zero bits: with a red_mask of 0xff0000, the pixel 0x123456 gives 0x12. A zero mask
        // yields 0, which also keeps __builtin_ctzl from being called on zero, where its result is
        // undefined.
        auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            return mask == 0 ? (juce::uint8) 0 : (juce::uint8) ((pixel & mask) >> __builtin_ctzl (mask));
        };

        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                auto p = XGetPixel (shot, x, y);
                pixels.setPixelColour (x, y, juce::Colour (channel (p, shot->red_mask), channel (p, shot->green_mask),
                                                           channel (p, shot->blue_mask)));
            }
        }

        XDestroyImage (shot);
    }

    XCloseDisplay (display);
    return result;
#else
    juce::ignoreUnused (area);
    return {};
#endif
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> excluded)
{
    // -1 marks a pair that cannot be compared, and no count can take that value.
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return -1;

    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! excluded.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

} // namespace corvane::test
