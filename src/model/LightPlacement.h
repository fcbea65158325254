#pragma once

#include "model/BakedLightEffect.h"
#include "model/LightParameters.h"

#include <memory>

namespace corvane
{

class LightClipContent;
class LightEffect;

/** Light content shown for a span of time, with how it is shown and its cached bake. */
class LightPlacement
{
public:
    LightClipContent* content = nullptr; // not owned
    LightParameters parameters;
    double length = 0.0;                 // seconds
    double tail = 0.0;                   // seconds the last picture is held after length
    std::shared_ptr<const BakedLightEffect> bake;
    juce::int32 bakedVersion = -1;       // deep version the bake was made at; -1 = stale

    void markBakeStale() noexcept { bakedVersion = -1; }
    bool isBakeStale() const noexcept { return bakedVersion == -1; }

    /** Replaces the parameters (bindings taken over) and marks the bake stale. */
    void setParameters (LightParameters newParameters);

    /** Points at other content (or none) and marks the bake stale. */
    void setContent (LightClipContent* newContent) noexcept;

    /** The content when it is an effect, else null. */
    LightEffect* getEffect() const noexcept;

    /** The cached bake, or a shared empty bake when there is none. */
    const BakedLightEffect& getBakedEffect() const;

    /** The cached bake as a shared pointer; the shared empty bake when there is none. Never null. */
    std::shared_ptr<const BakedLightEffect> getBakedShared() const;

    void setBake (BakedLightEffect newBake, juce::int32 version);

    /** Rebakes when stale or when the content's deep version moved on (light baking). */
    void refreshBake();

    /** The process-wide empty bake: no frames, length 0, no thumbnail. */
    static const std::shared_ptr<const BakedLightEffect>& getEmptyBake();
};

} // namespace corvane
