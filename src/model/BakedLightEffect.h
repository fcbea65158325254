#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvane
{

class LightEffect;
struct LightParameters;

/** One cell of a light picture. Unlit cells carry opaque black. */
struct LayerCell
{
    bool lit = false;
    juce::Colour colour { 0xff000000u };
    bool fromBorder = false; // drawn by a border pixel
};

/** One picture of the 10 x 10 layout and the span it is shown, in seconds from the placement start.
    Also the scratch layer of one light track while a picture is composed. */
struct FrameLayer
{
    static constexpr int numCells = 100;
    static constexpr int outsideSide = 24;
    static constexpr int outsideOrigin = -7; // the canvas covers -7..16 in x and y
    static constexpr int numOutsideCells = outsideSide * outsideSide;

    double start = 0.0;
    double end = 0.0;
    std::array<LayerCell, numCells> cells {}; // index y * 10 + x, y 0 at the bottom

    // Empty, or numOutsideCells cells (index (y + 7) * 24 + x + 7) when played relative to a press.
    std::vector<LayerCell> outside;

    bool hasOutside() const noexcept { return ! outside.empty(); }
};

/** 100 ARGB colours in display order: index (9 - y) * 10 + x, top row first. Corners stay 0. */
struct LedFrame
{
    std::array<std::uint32_t, 100> colours {};
    bool valid = false;
};

/** The timed pictures of a placement. Immutable once made; shared as std::shared_ptr<const ...>. */
struct BakedLightEffect
{
    std::vector<FrameLayer> frames; // in time order, touching, no two neighbours look equal
    double length = 0.0;            // placement length plus tail, seconds
    LedFrame thumbnail;
};

using BakedLightEffectPtr = std::shared_ptr<const BakedLightEffect>;

/** One level of palette bindings on the stack of the baking walk, innermost first. */
struct LightBindingScope
{
    const LightBindingScope* next = nullptr;   // the scope of the placement holding this one; null at the root
    const LightParameters* parameters = nullptr; // whose bindings apply at this level
    const LightEffect* owner = nullptr;        // the effect whose palette the bindings' parent slots name
};

/** What is passed down the effect tree while one picture is drawn. */
struct LightRenderContext
{
    // Rotation and mirroring of everything drawn below this level.
    std::int32_t m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    std::int32_t offsetX = 0, offsetY = 0;
    float brightness = 1.0f;
    const LightBindingScope* scope = nullptr;
    double placementPosition = 0.0; // position within the run of the placement showing the frame
    double effectProgress = 0.0;    // progress through the holding effect; may exceed 1 in a tail
    double extraTime = 0.0;         // seconds of the current effect past the end of its run (tails only)
};

} // namespace corvane
