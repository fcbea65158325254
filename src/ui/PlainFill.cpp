/*
 * Speeds up plain fills and horizontal scrolls of kept pictures. fillPlainArea tiles a per-thread
 * cached 32-row image of an opaque colour down the clipped area, and falls back to fillRect for
 * colours that are not opaque or for scaled contexts. shiftPictureColumns slides each row of a
 * picture sideways in place.
 */
#include "ui/PlainFill.h"

#include <cstdlib>
#include <cstring>

namespace corvane
{
void fillPlainArea (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    // Clipping first keeps the band only as wide as the visible part.
    area = area.getIntersection (g.getClipBounds());
    if (area.isEmpty())
        return;

    // Scaled, the copied bands would be resampled and could show seams.
    if (! colour.isOpaque() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.setColour (colour);
        g.fillRect (area);
        return;
    }

    // One band of the colour, reused down the area; kept per thread, as painting is.
    constexpr int bandHeight = 32;
    static thread_local juce::Image band;
    static thread_local juce::uint32 bandColour = 0;

    // The band is rebuilt when the colour changes or the area is wider than the band, and its
    // width never shrinks: after 800 and then 600 px it stays 800, and a 1000 px area rebuilds it
    // at 1000.
    if (! band.isValid() || band.getWidth() < area.getWidth() || bandColour != colour.getARGB())
    {
        band = juce::Image (juce::Image::RGB, juce::jmax (area.getWidth(), band.isValid() ? band.getWidth() : 0), bandHeight, false);
        band.clear (band.getBounds(), colour);
        bandColour = colour.getARGB();
    }

    // The saved state restores the clip and opacity afterwards. The clip keeps the last band and
    // any extra band width from painting outside the area.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f);

    for (int y = area.getY(); y < area.getBottom(); y += bandHeight)
        g.drawImageAt (band, area.getX(), y);
}
void shiftPictureColumns (juce::Image& picture, int columns)
{
    const int w = picture.getWidth();
    // A shift of zero, or of the whole width or more, leaves no column to move, so nothing
    // happens.
    if (columns == 0 || std::abs (columns) >= w)
        return;

    juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    const auto stride = (size_t) data.pixelStride;

    for (int y = 0; y < picture.getHeight(); ++y)
    {
        auto* line = data.getLinePointer (y);
        // The source and destination overlap, so memmove is needed. With w = 10 and columns = 3,
        // pixels 0..6 move to 3..9; with -3, pixels 3..9 move to 0..6.
        if (columns > 0)
            std::memmove (line + (size_t) columns * stride, line, (size_t) (w - columns) * stride);
        else
            std::memmove (line, line - (size_t) columns * stride, (size_t) (w + columns) * stride);
    }
}

} // namespace corvane
