/*
 * Holds a clip's pad trigger options as one plain value: held-only sound and light, stopping other
 * sounds, a multi-button mode, a light blend code and four millisecond timings. Equality compares
 * every field.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** How a pad press plays a clip. A plain value, copied whole. */
struct ClipTriggerSettings
{
    // The mode field is a plain juce::int32 defaulting to any, so it can hold codes other than
    // these two.
    enum MultiButtonMode : juce::int32 { all = 0, any = 1 };

    bool soundOnlyWhileHeld = false;
    bool lightOnlyWhileHeld = false;
    bool stopOtherSounds = false;
    juce::int32 multiButtonMode = any;
    // In blendFunctionFor, code 4 has no case of its own and falls to blendReplace.
    juce::int32 lightBlendMode = 4;  // LightTrack::BlendMode, overlay
    double soundExtendMs = 0.0;
    double soundFadeInMs = 0.0;
    double soundFadeOutMs = 0.0;
    double lightLengthenMs = 0.0;    // never negative

    bool operator== (const ClipTriggerSettings& other) const noexcept
    {
        // Doubles are compared exactly, so a NaN timing makes a value unequal even to itself,
        // while 0.0 and -0.0 compare equal.
        return soundOnlyWhileHeld == other.soundOnlyWhileHeld && lightOnlyWhileHeld == other.lightOnlyWhileHeld
            && stopOtherSounds == other.stopOtherSounds && multiButtonMode == other.multiButtonMode
            && lightBlendMode == other.lightBlendMode && soundExtendMs == other.soundExtendMs
            && soundFadeInMs == other.soundFadeInMs && soundFadeOutMs == other.soundFadeOutMs
            && lightLengthenMs == other.lightLengthenMs;
    }
    bool operator!= (const ClipTriggerSettings& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane
