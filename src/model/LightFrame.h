#pragma once

#include "model/BakedLightEffect.h"
#include "model/LightClipContent.h"

#include <memory>

namespace corvane
{

class LightEffect;

/** One pixel of a frame: a pad of the 10 x 10 layout showing a palette slot's colour. */
struct LightPixel
{
    juce::int32 x = 0;        // 0 left side column .. 9 right one
    juce::int32 y = 0;        // 0 bottom side row .. 9 top one
    juce::Uuid slotId { juce::Uuid::null() };
    bool onBorder = false;    // sits on a side button

    bool operator== (const LightPixel& other) const noexcept
    {
        return x == other.x && y == other.y && slotId == other.slotId && onBorder == other.onBorder;
    }
    bool operator!= (const LightPixel& other) const noexcept { return ! operator== (other); }
};

/** One picture of pad colours. Pixels keep their painting order: a later pixel at the same
    place wins when the frame is drawn. */
class LightFrame : public LightClipContent
{
public:
    explicit LightFrame (juce::String frameName = {}) : LightClipContent (std::move (frameName)) {}

    const LightFrame* asFrame() const noexcept override { return this; }

    /** Same name and pixels, fresh id. */
    std::unique_ptr<LightFrame> duplicate() const;

    void setPixels (juce::Array<LightPixel> newPixels) { pixels = std::move (newPixels); }

    /** The pixel at exactly that place and layer, or null. */
    LightPixel* findPixel (int x, int y, bool onBorder) noexcept;
    const LightPixel* findPixel (int x, int y, bool onBorder) const noexcept;

    /** Gives the pixel at that place and layer the slot, or appends a new pixel. */
    void setPixel (int x, int y, const juce::Uuid& slotId, bool onBorder);

    /** Removes the pixels at that place and layer; false when there was none. */
    bool removePixel (int x, int y, bool onBorder);

    /** Draws the frame into a layer with the palette of the holding effect (light baking). */
    void renderInto (const LightEffect& holder, FrameLayer& layer, const LightRenderContext& context) const;

    juce::Array<LightPixel> pixels;
};

} // namespace corvane
