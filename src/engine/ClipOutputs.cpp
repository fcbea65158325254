/*
 * Implements the two kinds of clip output. The sound output turns a pressed clip's volume, pitch
 * and trigger timings into play parameters for the sound player. The light output refreshes the
 * clip's light bake and plays it once, or once per target pad when the effect is relative to the
 * press. Each start returns a player id as its handle, with 0 meaning nothing started. A light
 * start that makes several instances returns the first id and keeps the others in extraInstances,
 * so that stopping the first id ends all of them.
 */
#include "engine/ClipOutputs.h"

#include "engine/LightEffectPlayer.h"
#include "engine/SoundClipPlayer.h"
#include "model/Clip.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/LightTrack.h"

#include <algorithm>

namespace corvane
{

//==============================================================================
std::uint64_t ClipSoundOutput::start (const PadPress& press)
{
    // A clip without a sound clip starts nothing and returns 0, so the caller records no handle
    // for it.
    if (press.clip == nullptr || press.clip->getSoundClip() == nullptr)
        return 0;

    const auto& clip = *press.clip;

    ClipPlayParams params;
    params.gain = (float) clip.getVolume();
    params.pitch = (float) clip.getPitch();
    params.startOffset = press.startOffset;
    params.extendMs = clip.trigger.soundExtendMs;
    params.fadeInMs = clip.trigger.soundFadeInMs;
    params.fadeOutMs = clip.trigger.soundFadeOutMs;

    return player->play (*clip.getSoundClip(), params);
}

void ClipSoundOutput::stop (std::uint64_t handle)
{
    if (handle != 0)
        player->removeVoice (handle);
}

void ClipSoundOutput::release (std::uint64_t handle, double fadeMs)
{
    // The voice lock is held across the lookup and the fade, so the voice that was found is the
    // one that gets faded; an unknown handle does nothing.
    const juce::ScopedLock sl (player->getVoiceLock());

    if (auto* voice = player->findVoice (handle))
        player->fadeOutVoice (*voice, fadeMs);
}

bool ClipSoundOutput::isWhileHeld (const Clip& clip)
{
    return clip.trigger.soundOnlyWhileHeld;
}

bool ClipSoundOutput::stopsOthers (const Clip& clip)
{
    return clip.trigger.stopOtherSounds;
}

void ClipSoundOutput::stopAll()
{
    player->removeAllVoices();
}

void ClipSoundOutput::releaseAll (double fadeMs)
{
    const juce::ScopedLock sl (player->getVoiceLock());
    // One lock covers the whole walk, so no voice is fading out while the set of voices changes
    // underneath it.
    player->forEachVoice ([this, fadeMs] (SoundVoice& voice) { player->fadeOutVoice (voice, fadeMs); });
}

//==============================================================================
std::uint64_t ClipLightOutput::start (const PadPress& press)
{
    if (press.clip == nullptr)
        return 0;

    auto& clip = *press.clip;
    auto& placement = clip.getLightPlacement();
    auto* effect = placement.getEffect();

    if (effect == nullptr)
        return 0;

    // The bake is refreshed before the shared copy is taken, so that every instance of this start
    // plays the same, current bake.
    placement.refreshBake();
    const auto baked = placement.getBakedShared();

    // Entries whose first instance no longer runs in the player are dropped here, so the map does
    // not grow with starts that ended by themselves.
    for (auto it = extraInstances.begin(); it != extraInstances.end();)
    {
        const auto first = it->first;
        const bool running = std::any_of (player->instances.begin(), player->instances.end(),
                                          [first] (const LightInstance& i) { return i.id == first; });
        it = running ? std::next (it) : extraInstances.erase (it);
    }

    const auto mode = (int) clip.trigger.lightBlendMode;

    // An effect that is not relative to the press plays once, from the default origin.
    if (! effect->relativeToPress)
        return player->play (baked, mode, press.startOffset, LightOrigin {});

    std::vector<LaunchpadButtonCode> targets;

    if (clip.trigger.multiButtonMode == ClipTriggerSettings::all)
        targets = boundButtonsForLight (clip, *controller);

    if (targets.empty())
        targets.push_back (press.button);

    std::vector<std::uint64_t> ids;

    for (const auto& target : targets)
    {
        // The effect's press origin is shifted onto the target pad. For example, a target at (5,
        // 3) with press origin (2, 2) gives the origin (3, 1).
        const LightOrigin origin { target.x - effect->pressOriginX, target.y - effect->pressOriginY,
                                   effect->sideButtonsLinked };

        // A clearing effect clears once per start: clearing again for each pad would leave only
        // the last pad lit.
        const bool clearsFirst = ids.empty();

        if (const auto id = player->play (baked, mode, press.startOffset, origin, clearsFirst); id != 0)
            ids.push_back (id);
    }

    if (ids.empty())
        return 0;

    // For example, three pads started as ids 7, 8 and 9 give 7 as the handle and the map entry 7
    // -> {8, 9}.
    if (ids.size() > 1)
        extraInstances[ids.front()] = std::vector<std::uint64_t> (ids.begin() + 1, ids.end());

    return ids.front();
}

void ClipLightOutput::stop (std::uint64_t handle)
{
    player->stop (handle);

    const auto found = extraInstances.find (handle);

    if (found == extraInstances.end())
        return;

    // The other ids are moved out and the entry is erased before they are stopped, so the map is
    // already consistent while the player stops them.
    const auto others = std::move (found->second);
    extraInstances.erase (found);

    for (const auto id : others)
        player->stop (id);
}

void ClipLightOutput::release (std::uint64_t handle, double)
{
    // Light has no fade time: a release stops the instances at once.
    stop (handle);
}

bool ClipLightOutput::canStart()
{
    return ! canStartCallback || canStartCallback();
}

bool ClipLightOutput::isWhileHeld (const Clip& clip)
{
    return clip.trigger.lightOnlyWhileHeld;
}

void ClipLightOutput::stopAll()
{
    extraInstances.clear();
    player->stopAll();
}

void ClipLightOutput::releaseAll (double)
{
    stopAll();
}

//==============================================================================
std::vector<LaunchpadButtonCode> boundButtonsForLight (const Clip& clip, const LaunchpadController& controller)
{
    // Example: with bindings on pages 2 and 0 and current page 0, the page 0 pads are used; with
    // current page 1, the pads on page 2, the first binding's page, are used.
    const auto bound = controller.findButtonsForClip (clip.id);

    if (bound.empty())
        return {};

    const auto current = controller.getCurrentPage();
    const bool onCurrent = std::any_of (bound.begin(), bound.end(), [current] (const PageButton& b) { return b.page == current; });
    const auto page = onCurrent ? current : bound.front().page;

    std::vector<LaunchpadButtonCode> buttons;

    for (const auto& b : bound)
        if (b.page == page)
            buttons.push_back ({ b.x, b.y, b.index });

    return buttons;
}

} // namespace corvane
