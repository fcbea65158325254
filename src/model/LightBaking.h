#pragma once

#include "model/BakedLightEffect.h"

#include <set>
#include <vector>

namespace corvane
{

class LightEffect;
class LightFrame;
struct ColourEffect;
struct LightParameters;

/** Bakes a whole effect once through (no trims, repeats or tail) with a caller-given context. */
BakedLightEffect bakeLightEffectFrames (const LightEffect& effect, const LightRenderContext& context);

/** The placement's bake made from scratch (what refreshBake stores). */
BakedLightEffect bakeLightPlacement (const LightEffect& effect, const LightParameters& parameters,
                                     double length, double tail);

/** The picture of a layer in display order (top row first); corners stay 0. */
LedFrame makeLedFrameFromLayer (const FrameLayer& layer);

/** The picture of the frame with most visible cells, nearest the middle of where such frames show. */
LedFrame chooseThumbnail (const std::vector<FrameLayer>& frames);

/** Same lit and border flags, and lit colours equal apart from each channel's lowest bit. */
bool layersLookEqual (const FrameLayer& a, const FrameLayer& b) noexcept;

/** The context below a placement: its rotation and mirroring applied first, then the parent's. */
LightRenderContext composeRenderContext (const LightParameters& clipParameters, const LightRenderContext& parent) noexcept;

/** The colour effect a pixel's slot shows once the bindings of every enclosing placement apply. */
const ColourEffect* resolvePaletteSlot (const juce::Uuid& slotId, const LightEffect& effect, const LightBindingScope* scope);

bool frameHasAnimatedColour (const LightFrame& frame, const LightEffect& holder, const LightBindingScope* scope);
bool effectHasAnimatedColour (const LightEffect& effect, const LightBindingScope* scope);

/** The times (placement seconds) where the picture of an effect can change, mapped by origin + time * scale.
    Only times within 0..limit are kept. */
void collectChangeTimes (const LightEffect& effect, double origin, double scale, std::set<double>& times,
                         const LightBindingScope* scope, double limit);

/** Bounds that keep damaged or absurd trees cheap to bake. */
struct LightBakingLimits
{
    static constexpr int maxNestingDepth = 32;
    static constexpr size_t maxChangeTimes = 65536;
    static constexpr int maxSamplesPerSpan = 20000;
    static constexpr double sampleInterval = 0.008;
    static constexpr long long maxCollectVisits = 500000; // clips walked while finding change times
    static constexpr long long maxRenderVisits = 4000000; // clips drawn over all pictures of one bake
    static constexpr std::int32_t maxOffset = 1 << 20;
};

} // namespace corvane
