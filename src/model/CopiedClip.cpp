/*
 * Captures a clip into a clipboard value and lays it back onto another clip. makeCopiedClip reads
 * the sound trim, playback settings, light reference and bound pads at copy time. applyTo and
 * restoreBindings then write these onto a pasted clip; restoreBindings binds only those pads whose
 * page can still be found.
 */
#include "model/CopiedClip.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/SoundClip.h"

namespace corvane
{

CopiedClip makeCopiedClip (const Clip& clip, juce::int32 trackIndex, const PadBindingPages& bindingPages)
{
    CopiedClip copy;

    // A clip without a sound clip keeps the default media and zero trim.
    if (auto* sound = clip.getSoundClip())
    {
        copy.media = sound->media;
        copy.trimStart = sound->start;
        copy.trimEnd = sound->end;
    }

    copy.startPosition = clip.start;
    copy.trackIndex = trackIndex;
    copy.volume = clip.volume;
    copy.pitch = clip.pitch;
    copy.lightContent = clip.lightRef;
    // The attached effect's id replaces the id in the stored reference.
    if (auto* effect = clip.getLightEffect())
        copy.lightContent.effectId = effect->id;

    copy.lightParameters = clip.light.parameters;
    copy.lightLength = clip.lightLength;
    copy.triggerSettings = clip.trigger;
    copy.boundPads = bindingPages.findButtonsForClip (clip.id);
    return copy;
}

void CopiedClip::applyTo (Clip& target, const LightEffectCollection& collection) const
{
    target.volume = volume;
    target.pitch = pitch;
    target.trigger = triggerSettings;

    // Without an effect id, only volume, pitch and trigger settings are applied; the target keeps
    // its own light parameters and length.
    if (lightContent.effectId.isNull())
        return;

    target.setLightParameters (lightParameters);
    target.setLightLength (lightLength);

    if (auto* effect = collection.findEffect (lightContent.effectId))
    {
        target.setLightContent (effect);
    }
    else
    {
        // For an effect the collection lacks, the content is cleared but the copied reference is
        // still kept in lightRef.
        target.setLightContent (nullptr);
        target.lightRef = lightContent;
    }
}

void CopiedClip::restoreBindings (Clip& pasted, PadBindingPages& bindingPages) const
{
    for (const auto& pad : boundPads)
        if (auto* cell = bindingPages.getCell (pad))
            cell->addClip (pasted.id);
}

} // namespace corvane
