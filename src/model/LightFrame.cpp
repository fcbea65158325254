/*
 * Edits the pixel list of a frame. Pixels are matched by x, y and the border flag, so a pad and a
 * side button with equal coordinates are separate pixels. Since pixels are kept in painting order,
 * setPixel rewrites matches in place and removePixel drops every match.
 */
#include "model/LightFrame.h"

namespace corvane
{

std::unique_ptr<LightFrame> LightFrame::duplicate() const
{
    auto copy = std::make_unique<LightFrame> (name);
    copy->pixels = pixels;
    return copy;
}

LightPixel* LightFrame::findPixel (int x, int y, bool onBorder) noexcept
{
    for (auto& p : pixels)
        if (p.x == x && p.y == y && p.onBorder == onBorder)
            return &p;

    return nullptr;
}

const LightPixel* LightFrame::findPixel (int x, int y, bool onBorder) const noexcept
{
    return const_cast<LightFrame*> (this)->findPixel (x, y, onBorder);
}

void LightFrame::setPixel (int x, int y, const juce::Uuid& slotId, bool onBorder)
{
    bool found = false;

    // Every copy at that place, so an older duplicate cannot show through later.
    for (auto& p : pixels)
    {
        if (p.x == x && p.y == y && p.onBorder == onBorder)
        {
            p.slotId = slotId;
            found = true;
        }
    }

    // Existing matches keep their positions; a new pixel lands at the end of the painting order.
    if (! found)
        pixels.add ({ x, y, slotId, onBorder });
}

bool LightFrame::removePixel (int x, int y, bool onBorder)
{
    // removeIf deletes duplicates too, and returns how many it removed.
    return pixels.removeIf ([&] (const LightPixel& p) { return p.x == x && p.y == y && p.onBorder == onBorder; }) > 0;
}

} // namespace corvane
