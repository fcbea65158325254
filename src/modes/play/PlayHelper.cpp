/*
 * Runs a private song clock, ticked by a 1 ms timer at the project's playing speed, and compares
 * pad presses with the next expected beat. resync marks the beat at a time as played through
 * findNextExpectedButtons and caches the following beat's time and clip ids. handlePress either
 * holds an early press, completes a beat the timer already started, or resumes a cut beat with an
 * offset. The timer starts a beat no one pressed and cuts it when the correction window ends.
 * completeBeat ends each of these paths by resyncing to the beat just played.
 */
#include "modes/play/PlayHelper.h"

#include "model/Clip.h"
#include "model/LaunchpadController.h"
#include "model/ProjectContext.h"
#include "modes/play/SongClock.h"

#include <cmath>

namespace corvane
{

namespace
{
// A chord never needs more rounds than this to mark every clip of the beat as played.
constexpr int maxResyncRounds = 8;
}

PlayHelper::PlayHelper (ProjectContext& projectToUse, LaunchpadController& controllerToUse, ClipTriggerRouter& routerToUse)
    : project (&projectToUse), controller (&controllerToUse), router (&routerToUse)
{
}

PlayHelper::~PlayHelper()
{
    stopTimer();
}

double PlayHelper::getWindowSeconds() const
{
    return project->playHelperCorrectionMs * 0.001;
}

double PlayHelper::getSpeed() const
{
    return clockSpeedFor (project->playingSongSpeed);
}

bool PlayHelper::isExpectedClip (const Clip& clip) const
{
    return hasNext && std::abs (clip.start - nextTime) < sameBeatTolerance;
}

void PlayHelper::resync (double time)
{
    clock = time;
    progress.time = time;
    progress.playedClipIds.clear();

    // Every clip of the beat at the new time counts as played, so the look-up finds the beat after.
    for (int round = 0; round < maxResyncRounds; ++round)
    {
        // Each round marks the clips found at this time as played. A clip whose start differs
        // slightly moves progress.time and clears the set, which can take further rounds.
        const auto e = findNextExpectedButtons (*controller, controller->getCurrentPage(), progress);

        if (! e.found || std::abs (e.time - time) >= sameBeatTolerance)
            break;

        for (auto* clip : e.clips)
        {
            if (clip->start != progress.time)
            {
                progress.time = clip->start;
                progress.playedClipIds.clear();
            }

            progress.playedClipIds.insert (clip->id);
        }
    }

    const auto e = findNextExpectedButtons (*controller, controller->getCurrentPage(), progress);
    hasNext = e.found;
    // With no beat left, nextTime stays at the clock, and timerCallback then stops the clock.
    nextTime = e.found ? e.time : clock;
    expectedClipIds.clear();
    for (auto* clip : e.clips)
        expectedClipIds.push_back (clip->id);
    state = waitingForBeat;
    startedOutputs.clear();
}

std::optional<PadPress> PlayHelper::makePressForClip (Clip& clip) const
{
    const auto pads = controller->findButtonsForClip (clip.id);

    if (pads.empty())
        return std::nullopt;

    auto pad = pads.front();

    // A pad on the current page is preferred. Otherwise the first pad found is used, so pads on
    // other pages can still start the clip.
    for (const auto& p : pads)
    {
        if (p.page == controller->getCurrentPage())
        {
            pad = p;
            break;
        }
    }

    PadPress press;
    press.button = LaunchpadButtonCode (pad.x, pad.y);
    press.cell = pad;
    press.clip = &clip;
    return press;
}

void PlayHelper::startExpectedClips (double offset, std::optional<PadPress> press)
{
    startedOutputs.clear();

    // The loop runs over a copy, so changes to expectedClipIds during clipPressed do not disturb
    // it.
    const auto ids = expectedClipIds;

    for (const auto id : ids)
    {
        auto* clip = findClip (id);
        if (clip == nullptr)
            continue; // deleted since the beat was looked up

        // The player's own press is reused only for its own clip; every other clip of the chord
        // gets a pad looked up for it.
        auto clipPress = (press.has_value() && press->clip == clip) ? press : makePressForClip (*clip);

        if (! clipPress.has_value())
            continue; // bound to no pad: left out of the beat

        clipPress->startOffset = offset;

        ClipPressOptions options;
        options.startedOutputs = &startedOutputs;
        options.force = true; // every clip of a chord starts, whatever its pad mode
        router->clipPressed (*clipPress, options);
    }
}

Clip* PlayHelper::findClip (juce::int64 id) const
{
    return project->clipIds.findClip (id);
}

std::vector<Clip*> PlayHelper::getExpectedClips() const
{
    std::vector<Clip*> clips;
    for (const auto id : expectedClipIds)
        if (auto* clip = findClip (id))
            clips.push_back (clip);
    return clips;
}

void PlayHelper::playWaitingPress()
{
    auto press = waitingPress;
    press.clip = findClip (waitingClipId);
    startExpectedClips (0.0, press);
    completeBeat (0.0);
}

void PlayHelper::completeBeat (double offset)
{
    const auto beat = nextTime;
    // Cleared rather than stopped, so a later stopStartedOutputs cannot cut the beat that was just
    // accepted.
    startedOutputs.clear(); // they play on
    waiting = false;
    resync (beat);
    // resync set the clock to the beat. The offset then moves it forward, for example to 4.08 when
    // a beat at 4.0 is resumed after an 80 ms window.
    clock = beat + offset;
    startClock();
}

void PlayHelper::stopStartedOutputs()
{
    // The list is emptied before any release runs, so nothing started during a release is released
    // by mistake.
    const auto started = std::exchange (startedOutputs, {});

    for (const auto& [output, handle] : started)
        output->release (handle, ClipTriggerRouter::releaseFadeMs);
}

void PlayHelper::startClock()
{
    if (! isTimerRunning())
    {
        // A zero lastTick makes the first tick count no elapsed time, so the pause before this
        // call does not jump the clock.
        lastTick = 0.0;
        startTimer (1);
    }

    running = true;
}

void PlayHelper::followPress (const Clip& clip)
{
    resync (clip.start);
    startClock();
}

void PlayHelper::stop()
{
    stopStartedOutputs();
    running = false;
    stopTimer();
    waiting = false;
    hasNext = false;
    expectedClipIds.clear();
    state = waitingForBeat;
}

void PlayHelper::reset()
{
    stop();
    clock = 0.0;
    nextTime = 0.0;
    progress.time = 0.0;
    progress.playedClipIds.clear();
}

void PlayHelper::timerCallback()
{
    const auto now = songClockNowSeconds();
    // lastTick is updated even while stopped, so resuming does not count the paused time.
    const auto elapsed = lastTick > 0.0 ? now - lastTick : 0.0;
    lastTick = now;

    if (! running)
        return;

    clock += elapsed * getSpeed();

    if (waiting && clock >= fireAt)
    {
        playWaitingPress();
        return;
    }

    if (! hasNext)
    {
        running = false;
        stopTimer();
        return;
    }

    if (state == waitingForBeat)
    {
        // No press came by the beat, so the helper starts it and keeps the outputs until the
        // window closes.
        if (clock >= nextTime)
        {
            startExpectedClips (0.0, std::nullopt);
            state = beatStartedByHelper;
        }
    }
    else if (state == beatStartedByHelper)
    {
        const auto windowEnd = nextTime + getWindowSeconds();

        if (clock >= windowEnd)
        {
            stopStartedOutputs();
            state = windowMissed;
            running = false;
            // The clock is pinned at the window's end, so a late press resumes the clips from that
            // point.
            clock = windowEnd;
            stopTimer();
        }
    }
}

bool PlayHelper::handlePress (const PadPress& press)
{
    auto* clip = press.clip;

    if (clip == nullptr
        || (clip->trigger.multiButtonMode == ClipTriggerSettings::all && ! router->areAllBoundPadsHeld (*clip)))
        return false;

    // A wrong press plays any held-back press first, or cuts what the helper started. It then
    // returns false so the caller triggers the wrong clip itself.
    if (! isExpectedClip (*clip))
    {
        if (waiting)
            playWaitingPress();
        else
        {
            stopStartedOutputs();
        }

        waiting = false;
        return false;
    }

    if (waiting)
        return true; // the held-back press starts the whole beat

    const auto w = getWindowSeconds();

    if (state == windowMissed)
    {
        startExpectedClips (w, press);
        completeBeat (w);
        return true;
    }

    // The helper already started this beat's clips, so the press only confirms the beat and they
    // play on.
    if (state == beatStartedByHelper)
    {
        completeBeat (0.0);
        return true;
    }

    const auto d = nextTime - clock;

    if (running && d > 0.0)
    {
        waitingPress = press;
        waitingClipId = clip->id;
        waiting = true;
        // The hold lasts until the beat or the window, whichever comes first. For example, with
        // the clock at 3.95, the beat at 4.0 and a 0.08 s window, the press fires at 4.0; with the
        // clock at 3.8, it fires at 3.88.
        fireAt = clock + juce::jmin (w, d);
        return true;
    }

    // Reached on a late press in waitingForBeat, or when the clock is not running, so the beat
    // starts at once.
    startExpectedClips (0.0, press);
    completeBeat (0.0);
    return true;
}

bool PlayHelper::handleRelease (const PadPress& release)
{
    auto* clip = release.clip;

    // Only clips that play while held drop the held press; any other clip still fires at fireAt.
    if (waiting && clip != nullptr && clip->id == waitingClipId
        && (clip->trigger.soundOnlyWhileHeld || clip->trigger.lightOnlyWhileHeld))
    {
        waiting = false;
        return true;
    }

    return false;
}

} // namespace corvane
