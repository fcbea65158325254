#pragma once

#include "model/ColourEffect.h"

namespace corvane
{

/** Recolours one palette slot of placed content: with a slot of the holding effect, or with its
    own colour (a custom colour or the copy of a song colour). */
struct LightBinding
{
    juce::Uuid childSlot { juce::Uuid::null() };  // all zero: an empty binding, dropped by normalise
    juce::Uuid parentSlot { juce::Uuid::null() }; // all zero: use bindingColour
    ColourEffect bindingColour;
    juce::Uuid songColour { juce::Uuid::null() }; // song colour that bindingColour copies

    bool usesSongColour() const noexcept { return parentSlot.isNull() && ! songColour.isNull(); }

    bool operator== (const LightBinding& other) const noexcept
    {
        return childSlot == other.childSlot && parentSlot == other.parentSlot
            && bindingColour == other.bindingColour && songColour == other.songColour;
    }
    bool operator!= (const LightBinding& other) const noexcept { return ! operator== (other); }
};

/** How a placement shows its content. */
struct LightParameters
{
    static constexpr int maxRepeatTimes = 64;
    static constexpr double minTrimSpan = 0.001;

    double trimStart = 0.0;          // fraction of the content's duration
    double trimEnd = 1.0;
    juce::int32 repeatTimes = 1;
    bool reverse = false;
    juce::int32 offsetX = 0;         // pads, applied after rotation and mirroring
    juce::int32 offsetY = 0;
    juce::int32 rotationQuarters = 0; // clockwise
    bool mirrorX = false;            // applied before the rotation
    bool mirrorY = false;
    float brightness = 1.0f;
    juce::Array<LightBinding> bindings;

    /** Brings every field into its range; NaN or infinite values fall back to the defaults. */
    void normalise();

    /** Replaces the binding of the same child slot, or appends. */
    void setBinding (const LightBinding& binding);

    /** The fraction of the content shown at fraction p of the placement's run. */
    double mapProgress (double p) const noexcept;

    bool operator== (const LightParameters& other) const noexcept;
    bool operator!= (const LightParameters& other) const noexcept { return ! operator== (other); }
};

/** The ids of the content a placement names, kept also while that content is not loaded.
    The stored form writes effectId when frameId is all zero, else frameId. */
struct LightContentRef
{
    juce::Uuid effectId { juce::Uuid::null() };
    juce::Uuid frameId { juce::Uuid::null() };
    juce::int32 status = 0; // why the content is missing: 1 = the effect needs a newer version

    bool isEmpty() const noexcept { return effectId.isNull() && frameId.isNull(); }

    bool operator== (const LightContentRef& other) const noexcept
    {
        return effectId == other.effectId && frameId == other.frameId && status == other.status;
    }
    bool operator!= (const LightContentRef& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane
