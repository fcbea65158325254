#pragma once

#include "platform/JuceHeaders.h"

namespace corvane
{

class LightEffectCollection;

/** Names a light effect that may lie in another collection (the song's, the built-in library's
    or another song's). */
struct LightEffectRef
{
    juce::Uuid effectId { juce::Uuid::null() };
    LightEffectCollection* collection = nullptr; // null = none

    bool operator== (const LightEffectRef& other) const noexcept
    {
        return effectId == other.effectId && collection == other.collection;
    }
    bool operator!= (const LightEffectRef& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane
