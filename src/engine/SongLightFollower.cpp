/*
 * Mirrors the song's playback on the light player by starting each effect clip's light as playback
 * passes the clip's start. A timer, started on a playing change while the page is shown, polls the
 * playback's audible position. The first tick after play saves the player's looping flag, clears
 * the player and calls resync, which starts every effect clip that has already begun, at its
 * offset. Later ticks start the clips whose start falls in (lastPosition, now] and treat a larger
 * step back or a large step forward as a seek. A tick that finds playback stopped ends the
 * following, lifts any suspension and stops the timer.
 */
#include "engine/SongLightFollower.h"

#include "engine/ClipOutputs.h"
#include "engine/LightEffectPlayer.h"
#include "engine/TrackPlayback.h"
#include "model/Clip.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/Track.h"

#include <algorithm>

namespace corvane
{
namespace
{
    // A step back of up to 0.05 s only holds the position until playback passes it again; a larger
    // step back, or a step forward of more than 0.5 s, starts everything again through resync.
    constexpr double jumpBackSeconds = 0.05;
    constexpr double jumpAheadSeconds = 0.5;
}

SongLightFollower::SongLightFollower (TrackPlayback& playbackToFollow, TrackList& tracks,
                                      LightEffectPlayer& lightPlayer, LaunchpadController& launchpadController)
    : playback (&playbackToFollow), trackList (&tracks), player (&lightPlayer), controller (&launchpadController)
{
    // Removed again in the destructor, before the timer stops.
    playback->addPlayingListener (this);
}

SongLightFollower::~SongLightFollower()
{
    playback->removePlayingListener (this);
    stopTimer();
    onStarted = nullptr;
    onStopped = nullptr;
}

void SongLightFollower::stop()
{
    // Calling it again, or before following has begun, does nothing.
    if (! following)
        return;

    following = false;
    player->stopAll();
    player->looping = savedLooping;

    if (onStopped)
        onStopped();
}

void SongLightFollower::suspend()
{
    if (! following)
        return;

    stop();
    // Set only if it was following; the timer keeps ticking but returns early until a tick finds
    // playback stopped.
    suspended = true;
}

void SongLightFollower::setShown (bool isShown)
{
    shown = isShown;

    // Shown while stopped: the timer waits for playingChanged to start it.
    if (shown && playback->isPlaying())
        startTimer (timerIntervalMs);
    else if (! shown)
        stopTimer();
}

void SongLightFollower::playingChanged (bool)
{
    // The next tick sees the new state, as it would have while polling: a stop ends the
    // following there, and a stop and play in one go does not interrupt it.
    if (shown && ! isTimerRunning())
        startTimer (timerIntervalMs);
}

void SongLightFollower::timerCallback()
{
    if (! playback->isPlaying())
    {
        stop();
        // Suspension ends here, so the next play follows again.
        suspended = false;
        stopTimer();
        return;
    }

    if (suspended)
        return;

    const auto now = playback->getAudiblePosition();

    if (! following)
    {
        following = true;
        // Looping is saved and switched off while following; stop puts it back.
        savedLooping = player->looping;

        if (onStarted)
            onStarted();

        player->stopAll();
        player->looping = false;
        player->setSpeed (playback->getSpeed());
        resync (now);
        return;
    }

    // Checked on every tick, so a speed change during play carries over to the lights.
    if (player->speed != playback->getSpeed())
        player->setSpeed (playback->getSpeed());

    if (now < lastPosition - jumpBackSeconds || now > lastPosition + jumpAheadSeconds)
    {
        resync (now);
        return;
    }

    // At a standstill or a small step back, lastPosition is kept, so clips between the two
    // positions are not started twice.
    if (now <= lastPosition)
        return;

    // Most ticks pass no clip start: the sorted list is made only for those that do.
    const auto startsBetween = [this, now]
    {
        for (auto* track : trackList->tracks)
            for (auto* clip : track->clips)
                if (lastPosition < clip->start && clip->start <= now && clip->getLightEffect() != nullptr)
                    return true;
        return false;
    };

    // Example: with last 1.000 s, now 1.008 s and a clip at 1.004 s, that clip starts 0.004 s into
    // its light.
    if (startsBetween())
        for (const auto& [start, clip] : collectClips())
            if (lastPosition < start && start <= now)
                startClipLight (*clip, now - start);

    lastPosition = now;
}

std::vector<std::pair<double, Clip*>> SongLightFollower::collectClips() const
{
    std::vector<std::pair<double, Clip*>> entries;

    for (auto* track : trackList->tracks)
        for (auto* clip : track->clips)
            if (clip->getLightEffect() != nullptr)
                entries.emplace_back (clip->start, clip);

    std::stable_sort (entries.begin(), entries.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

void SongLightFollower::resync (double t)
{
    player->stopAll();

    // Effects whose light has already ended are dropped by startClipLight.
    for (const auto& [start, clip] : collectClips())
        if (start <= t)
            startClipLight (*clip, t - start);

    lastPosition = t;
}

void SongLightFollower::startClipLight (Clip& clip, double offset)
{
    auto* effect = clip.getLightEffect();
    if (effect == nullptr)
        return;

    auto& placement = clip.getLightPlacement();
    // The bake is refreshed before it is read; with no bake nothing plays.
    placement.refreshBake();
    const auto baked = placement.getBakedShared();

    // Lights that would already have ended are not started.
    if (baked == nullptr || offset >= baked->length)
        return;

    const auto mode = clip.trigger.lightBlendMode;

    if (! effect->relativeToPress)
    {
        player->play (baked, mode, offset, LightOrigin {});
        return;
    }

    auto buttons = boundButtonsForLight (clip, *controller);

    // With no bound buttons, a relative effect plays at the default origin, as a plain one does.
    if (buttons.empty())
    {
        player->play (baked, mode, offset, LightOrigin {});
        return;
    }

    // In "any" mode only the first bound button gets the light.
    if (clip.trigger.multiButtonMode == ClipTriggerSettings::any)
        buttons.resize (1);

    bool first = true;

    for (const auto& button : buttons)
    {
        // The offset puts the effect's own press point on the button.
        const LightOrigin origin { button.x - effect->pressOriginX, button.y - effect->pressOriginY,
                                   effect->sideButtonsLinked };

        // A clearing light clears once, not once per pad, or only the last pad would stay lit.
        player->play (baked, mode, offset, origin, first);
        first = false;
    }
}

} // namespace corvane
