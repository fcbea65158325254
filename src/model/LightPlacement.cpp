/*
 * Holds what a placement shows and caches its bake. Changing the content or the parameters sets
 * bakedVersion to -1 so the bake reads as stale, and setBake stores a fresh bake with the version
 * it was made at. The readers fall back to one shared empty bake, so callers never get null.
 */
#include "model/LightPlacement.h"

#include "model/LightEffect.h"

namespace corvane
{

void LightPlacement::setParameters (LightParameters newParameters)
{
    parameters = std::move (newParameters);
    markBakeStale();
}

void LightPlacement::setContent (LightClipContent* newContent) noexcept
{
    content = newContent;
    markBakeStale();
}

LightEffect* LightPlacement::getEffect() const noexcept
{
    return content != nullptr ? content->asEffect() : nullptr;
}

const std::shared_ptr<const BakedLightEffect>& LightPlacement::getEmptyBake()
{
    // A function-local static is built once, on the first call, with thread-safe initialisation,
    // and lives until the process ends.
    static const std::shared_ptr<const BakedLightEffect> empty = std::make_shared<const BakedLightEffect>();
    return empty;
}

const BakedLightEffect& LightPlacement::getBakedEffect() const
{
    return bake != nullptr ? *bake : *getEmptyBake();
}

std::shared_ptr<const BakedLightEffect> LightPlacement::getBakedShared() const
{
    return bake != nullptr ? bake : getEmptyBake();
}

void LightPlacement::setBake (BakedLightEffect newBake, juce::int32 version)
{
    bake = std::make_shared<const BakedLightEffect> (std::move (newBake));
    bakedVersion = version;
}

} // namespace corvane
