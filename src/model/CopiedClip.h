#pragma once

#include "model/ClipTriggerSettings.h"
#include "model/LightParameters.h"
#include "model/PadBindingPages.h"
#include "model/media/MediaRef.h"

#include <optional>
#include <vector>

namespace corvane
{

class Clip;
class LightEffectCollection;

/** A sound clip as the clip clipboard holds it, independent of the live clip. */
struct CopiedClip
{
    MediaRef media;
    double trimStart = 0.0; // the sound clip's start and end in its audio, seconds
    double trimEnd = 0.0;
    double startPosition = 0.0;
    juce::int32 trackIndex = 0;
    double volume = 1.0;
    double pitch = 0.0;
    LightContentRef lightContent;
    LightParameters lightParameters;
    std::optional<double> lightLength;
    ClipTriggerSettings triggerSettings;
    std::vector<PageButton> boundPads;

    /** Settings and light onto a pasted clip; the effect itself when the collection has it. */
    void applyTo (Clip& target, const LightEffectCollection& collection) const;

    /** Binds the pasted clip to the remembered pads on the pages that still exist. */
    void restoreBindings (Clip& pasted, PadBindingPages& bindingPages) const;
};

CopiedClip makeCopiedClip (const Clip& clip, juce::int32 trackIndex, const PadBindingPages& bindingPages);

} // namespace corvane
