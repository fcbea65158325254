/*
 * Keeps a placed clip's sound link, light length and light placement consistent, and steps pad
 * bindings forward after a play. The placement's length and tail are refreshed only when
 * getLightPlacement is called, and its bake is marked stale only when either value changed. The
 * clip's id lives in a ClipIdRegistry, which the clip leaves on destruction if it holds a non-zero
 * id.
 */
#include "model/Clip.h"

#include "model/ClipIdRegistry.h"
#include "model/LightEffect.h"
#include "model/PadBindingPages.h"
#include "model/PadClipState.h"
#include "model/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

Clip::Clip (SoundClip* sound, double startTime, ClipIdRegistry* idRegistry)
    : TrackItemBase (startTime), soundClip (sound), registry (idRegistry)
{
}

Clip::~Clip()
{
    // Id 0 means the clip was never registered, so there is nothing to remove.
    if (registry != nullptr && id != 0)
        registry->unregister (*this);
}

double Clip::getLength() const
{
    // A clip without a sound has length 0.
    return soundClip != nullptr ? soundClip->getLength() : 0.0;
}

double Clip::getLightLength() const
{
    return lightLength.has_value() ? *lightLength : getLength();
}

void Clip::setLightLength (std::optional<double> newLength)
{
    // A NaN or infinite length clears the override, so the light falls back to the clip's length.
    if (newLength.has_value() && ! std::isfinite (*newLength))
        newLength.reset();

    // Clamped upward, so 0 or -5 becomes 0.001.
    if (newLength.has_value())
        newLength = std::max (*newLength, minLightLength);

    lightLength = newLength;
}

LightPlacement& Clip::getLightPlacement()
{
    const auto newLength = getLightLength();
    // The trigger's lengthen value in milliseconds becomes a tail in seconds: 250 ms gives 0.25,
    // and a negative or non-finite value gives 0.
    const auto lengthen = trigger.lightLengthenMs * 0.001;
    const auto newTail = std::isfinite (lengthen) ? std::max (lengthen, 0.0) : 0.0;

    // Marks the bake stale only on a real change, so repeated calls do not force a rebake.
    if (light.length != newLength || light.tail != newTail)
    {
        light.length = newLength;
        light.tail = newTail;
        light.markBakeStale();
    }

    return light;
}

void Clip::setLightContent (LightClipContent* content)
{
    light.setContent (content);
    // Clears the whole reference first, so null content leaves an empty reference.
    lightRef = {};

    if (content != nullptr)
        lightRef.effectId = content->id;
}

juce::Uuid Clip::getLightEffectId()
{
    // Refreshes the stored id from the current effect; with no effect, the id stored last is
    // returned.
    if (auto* effect = getLightEffect())
        lightRef.effectId = effect->id;

    return lightRef.effectId;
}

void Clip::setLightParameters (LightParameters parameters)
{
    light.setParameters (std::move (parameters));
}

void Clip::copySettingsFrom (const Clip& other)
{
    // The id, sound clip, registry and active pads stay the clip's own.
    volume = other.volume;
    pitch = other.pitch;
    trigger = other.trigger;
    lightLength = other.lightLength;
    light.setParameters (other.light.parameters);

    // An effect goes through setLightContent, which rebuilds lightRef from the effect's id.
    if (auto* effect = other.getLightEffect())
    {
        setLightContent (effect);
    }
    else
    {
        // Copies "no effect" too, so a clip that showed one does not keep it.
        light.setContent (other.light.content);
        lightRef = other.lightRef;
    }
}

void Clip::addActivePad (PadBindingCell* cell)
{
    // At most once per cell: a second entry would advance that pad twice per play.
    if (cell != nullptr && std::find (activePads.begin(), activePads.end(), cell) == activePads.end())
        activePads.push_back (cell);
}

void Clip::removeActivePad (PadBindingCell* cell)
{
    activePads.erase (std::remove (activePads.begin(), activePads.end(), cell), activePads.end());
}

void Clip::advanceActivePads (PadClipState& padClipState)
{
    // Iterates over a copy, so changes to activePads during the loop do not disturb it.
    const auto cells = activePads;
    auto& bindingPages = padClipState.getBindingPages();

    for (auto* cell : cells)
    {
        // Skips cells on a page that no longer exists or outside the 8 x 8 grid.
        if (cell->page < 0 || cell->page >= bindingPages.getNumPages()
            || cell->x < 1 || cell->x > 8 || cell->y < 1 || cell->y > 8)
            continue;

        const auto clips = cell->getClips();
        if (clips.empty())
            continue;

        const auto pad = cell->getPageButton();
        const auto current = padClipState.getActiveClipIndex (pad);
        // Wraps around, so with 3 clips an active index of 2 moves to 0.
        padClipState.setActiveClipIndex (pad, (current + 1) % (int) clips.size());
    }
}

} // namespace corvane
