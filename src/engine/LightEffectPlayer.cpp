/*
 * Plays baked light effects as a list of instances, each with its own start time, offset, current
 * frame index and blend mode. Starting or stopping an instance runs one chain: compose merges the
 * current frame of each instance, in start order, into composed; a send hands pads to the
 * controller; noteLightsSent reports; scheduleNextTick arms the timer for the next moment
 * something is due. Every position comes from one clock, which getClock holds at holdTime while
 * paused or frozen. Leaving a hold shifts each startTime by the time held. lastSent mirrors what
 * the controller was last given, so later sends carry only differences.
 */
#include "engine/LightEffectPlayer.h"

#include "model/ColourMaths.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/LightTrack.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane
{
namespace
{

// Cells are indexed 10 * y + x on a 10 by 10 grid, so these are its four corners; neither send
// function ever hands them to the controller.
constexpr bool isCornerIndex (int index) noexcept
{
    return index == 0 || index == 9 || index == 90 || index == 99;
}

/** Shows a relative frame around the press origin; cells shifted off the allowed area are dropped. */
void placeAtOrigin (const FrameLayer& frame, int ox, int oy, bool sideButtonsLinked, FrameLayer& result)
{
    // The result starts dark except for cells baked from the border, which are kept in place and
    // not shifted by the origin.
    result.start = frame.start;
    result.end = frame.end;
    result.cells.fill (LayerCell {});

    for (size_t i = 0; i < result.cells.size(); ++i)
        if (frame.cells[i].fromBorder)
            result.cells[i] = frame.cells[i];

    // Linked side buttons let the shifted picture reach rows and columns 0 and 9; otherwise only
    // the inner 1..8 square is allowed.
    const int low = sideButtonsLinked ? 0 : 1;
    const int high = sideButtonsLinked ? 9 : 8;

    const int numOutside = (int) frame.outside.size();

    // Outside cells form a square canvas of outsideSide per row, offset by outsideOrigin. With ox
    // = 2, the cell in canvas column c lands at x = 2 + c + outsideOrigin and is dropped if that
    // falls outside low..high.
    for (int i = 0; i < numOutside; ++i)
    {
        const auto& cell = frame.outside[(size_t) i];

        // Unlit outside cells are skipped, so they never overwrite a border cell already copied.
        if (! cell.lit)
            continue;

        const int x = ox + i % FrameLayer::outsideSide + FrameLayer::outsideOrigin;
        const int y = oy + i / FrameLayer::outsideSide + FrameLayer::outsideOrigin;

        if (x >= low && x <= high && y >= low && y <= high)
            result.cells[(size_t) (10 * y + x)] = cell;
    }
}

bool cellsDiffer (const LayerCell& a, const LayerCell& b) noexcept
{
    // Only lit state and colour count; a cell differing in any other field is not resent.
    return a.lit != b.lit || a.colour != b.colour;
}

} // namespace

LightEffectPlayer::LightEffectPlayer (LaunchpadController& controllerToLight)
    : controller (&controllerToLight)
{
}

LightEffectPlayer::~LightEffectPlayer()
{
    stopTimer();
}

double LightEffectPlayer::now()
{
    return platform::getMillisecondCounterHiRes();
}

double LightEffectPlayer::getClock() const
{
    // While held, the clock stays at holdTime, so no position advances.
    return (paused || frozen) ? holdTime : now();
}

double LightEffectPlayer::getInstancePosition (const LightInstance& instance) const
{
    // Clock ms to effect seconds, scaled by speed. Example: started 500 ms ago at offset 1.0 with
    // speed 2 gives 0.5 * 2 + 1.0 = 2.0 s.
    return (getClock() - instance.startTime) / 1000.0 * speed + instance.startOffset;
}

double LightEffectPlayer::getFirstInstancePosition() const
{
    return instances.empty() ? 0.0 : getInstancePosition (instances.front());
}

//==============================================================================
std::uint64_t LightEffectPlayer::addInstance (const BakedLightEffectPtr& baked, int mode, double startOffset, LightOrigin origin)
{
    // The negated comparison also rejects a NaN length.
    if (baked == nullptr || baked->frames.empty() || ! (baked->length > 0.0))
        return 0;

    LightInstance instance;
    // Pre-increment makes the first id 1, so 0 stays free to mean no instance.
    instance.id = ++lastInstanceId;
    instance.baked = baked;
    instance.mode = mode;
    instance.originX = origin.x;
    instance.originY = origin.y;
    instance.sideButtonsLinked = origin.sideButtonsLinked;
    // A NaN offset would leave the instance stuck forever: treat it as the start.
    instance.startOffset = std::isnan (startOffset) ? 0.0 : juce::jlimit (0.0, baked->length, startOffset);
    instance.startTime = now();

    // Skips every frame that ends at or before the offset. Example: frames ending at 0.5, 1.0 and
    // 1.5 with offset 1.0 give frameIndex 2. An offset equal to the length leaves the index past
    // the last frame, which compose skips.
    for (const auto& frame : baked->frames)
    {
        if (frame.end > instance.startOffset)
            break;

        ++instance.frameIndex;
    }

    instances.push_back (std::move (instance));
    return instances.back().id;
}

std::uint64_t LightEffectPlayer::play (BakedLightEffectPtr baked, int mode, double startOffset, LightOrigin origin)
{
    return play (std::move (baked), mode, startOffset, origin, true);
}

std::uint64_t LightEffectPlayer::play (BakedLightEffectPtr baked, int mode, double startOffset, LightOrigin origin, bool clearsFirst)
{
    if (mode == LightTrack::clear && clearsFirst)
        instances.clear();

    // Noted before the new instance is added: a start from nothing sends every pad, a start over
    // running ones only the changed pads.
    const bool wasEmpty = instances.empty();

    // Playing ends a pause or a still; what was held carries on from where it stood.
    if (paused || frozen)
    {
        // The shift is applied before addInstance, so the new instance, timed from now(), is not
        // pushed into the future with the held ones.
        const double heldFor = now() - holdTime;

        for (auto& instance : instances)
            instance.startTime += heldFor;
    }

    const auto id = addInstance (baked, mode, startOffset, origin);

    paused = false;
    frozen = false;

    compose();

    if (wasEmpty)
        sendAllLights();
    else
        sendChangedLights();

    noteLightsSent();
    scheduleNextTick();
    return id;
}

std::uint64_t LightEffectPlayer::play (BakedLightEffectPtr baked, int mode, double startOffset)
{
    return play (std::move (baked), mode, startOffset, {});
}

std::uint64_t LightEffectPlayer::play (BakedLightEffectPtr baked, double startOffset)
{
    return play (std::move (baked), LightTrack::clear, startOffset, {});
}

std::uint64_t LightEffectPlayer::playEffect (LightEffect& effect, double startOffset)
{
    return play (effect.getBakedShared(), LightTrack::clear, startOffset, {});
}

void LightEffectPlayer::stop (std::uint64_t instanceId)
{
    // Id 0 is what addInstance returns for an effect with nothing to show, so it never names an
    // instance.
    if (instanceId == 0)
        return;

    const auto found = std::find_if (instances.begin(), instances.end(),
                                     [instanceId] (const LightInstance& i) { return i.id == instanceId; });

    if (found == instances.end())
        return;

    instances.erase (found);
    compose();
    sendChangedLights();

    // Pause only means something with instances; an empty player is left unpaused so resume does
    // not have to run later.
    if (instances.empty())
        paused = false;

    noteLightsSent();

    // Only a running timer is rearmed, because the removed instance may have been the one due
    // next. A stopped timer means the player is paused, frozen or empty, and scheduleNextTick
    // would stop it again anyway.
    if (isTimerRunning())
        scheduleNextTick();
}

void LightEffectPlayer::stopAll()
{
    stopTimer();
    const bool hadInstances = ! instances.empty();
    instances.clear();
    paused = false;
    frozen = false;
    // The fresh dark composed picture is what sendAllLights hands over, and it also becomes
    // lastSent.
    composed.fill (LayerCell {});

    if (hadInstances)
    {
        sendAllLights();
        noteLightsSent();
    }
}

void LightEffectPlayer::showStill (BakedLightEffectPtr baked, double position)
{
    stopTimer();
    instances.clear();
    frozen = true;
    paused = false;
    // holdTime is set before the instance is added, and frozen holds the clock there, so the shown
    // frame does not move. If the effect has nothing to show, no instance is added and every pad
    // goes dark.
    holdTime = now();

    addInstance (baked, LightTrack::clear, position, {});

    compose();
    sendAllLights();
    noteLightsSent();
}

void LightEffectPlayer::pause()
{
    // A still is not paused; only play leaves it.
    if (instances.empty() || paused || frozen)
        return;

    paused = true;
    holdTime = now();
    stopTimer();
    noteLightsSent();
}

void LightEffectPlayer::resume()
{
    if (instances.empty() || ! paused)
        return;

    // Shifting every startTime by the held span puts each position back where it stood at pause.
    // Example: paused at 2.0 s and resumed 3000 ms later, startTime moves 3000 ms later and the
    // position is 2.0 s again.
    const double heldFor = now() - holdTime;

    for (auto& instance : instances)
        instance.startTime += heldFor;

    paused = false;
    noteLightsSent();
    scheduleNextTick();
}

void LightEffectPlayer::setSpeed (double newSpeed)
{
    // NaN and infinity would leave instances that never end or end at once.
    if (! (newSpeed > 0.0) || ! std::isfinite (newSpeed) || newSpeed == speed)
        return;

    // Each instance is rebased with the old speed still in force, so its position is continuous.
    // Example: at 2.0 s, switching speed from 1 to 2 gives 3.0 s after 500 ms.
    const double t = getClock();

    for (auto& instance : instances)
    {
        instance.startOffset = getInstancePosition (instance);
        instance.startTime = t;
    }

    speed = newSpeed;

    // Frames now end at other moments.
    if (isTimerRunning())
        scheduleNextTick();
}

//==============================================================================
void LightEffectPlayer::timerCallback()
{
    if (instances.empty() || paused)
    {
        stopTimer();
        return;
    }

    bool changed = false;
    bool restarted = false;

    // Walks backwards so erasing instance i does not shift the ones still to visit.
    for (auto i = instances.size(); i-- > 0;)
    {
        auto& instance = instances[i];
        const double position = getInstancePosition (instance);
        const auto& frames = instance.baked->frames;

        if (position >= instance.baked->length)
        {
            if (looping)
            {
                // A restarted instance gets a new start at offset 0 and frame 0; its frames
                // advance from the next tick on.
                instance.startOffset = 0.0;
                instance.startTime = now();
                instance.frameIndex = 0;
                restarted = true;
            }
            else
            {
                instances.erase (instances.begin() + (std::ptrdiff_t) i);
            }

            changed = true;
            continue;
        }

        const auto before = instance.frameIndex;

        // May pass several frames when the tick came late, landing on the first frame that ends
        // after the position.
        while (instance.frameIndex < frames.size() && frames[(size_t) instance.frameIndex].end <= position)
            ++instance.frameIndex;

        changed = changed || instance.frameIndex != before;
    }

    if (changed)
    {
        compose();
        sendChangedLights();
    }

    // Called after the restart's lights were sent.
    if (restarted && onRestarted)
        onRestarted();

    // The end of the last instance is always reported; while instances run, reports come only when
    // progress reports are wanted and lightsSentIntervalMs has passed since the last one.
    if (instances.empty())
    {
        stopTimer();
        noteLightsSent();
    }
    else if (now() - lastSendTime >= lightsSentIntervalMs && progressReportsWanted())
    {
        noteLightsSent();
    }

    scheduleNextTick();
}

bool LightEffectPlayer::progressReportsWanted() const
{
    return onLightsSent != nullptr && (wantsProgressReports == nullptr || wantsProgressReports());
}

void LightEffectPlayer::scheduleNextTick()
{
    if (instances.empty() || paused || frozen)
    {
        stopTimer();
        return;
    }

    // The clock moment each instance reaches the end of its frame, or its own end.
    double due = std::numeric_limits<double>::infinity();

    for (const auto& instance : instances)
    {
        const auto& frames = instance.baked->frames;
        double next = instance.baked->length;

        if (instance.frameIndex < frames.size())
            next = std::min (next, frames[(size_t) instance.frameIndex].end);

        // Converts the next end from effect seconds to clock ms. Example: startTime 1000 ms,
        // startOffset 0.5, frame end 1.25, speed 1 gives 1000 + 750 = 1750 ms.
        due = std::min (due, instance.startTime + (next - instance.startOffset) * 1000.0 / speed);
    }

    if (progressReportsWanted())
        due = std::min (due, lastSendTime + lightsSentIntervalMs);

    const double t = now();
    const double wait = due - t;

    // Rounded up, so the tick never comes before its frame; a tick that still comes early (the
    // timer counts whole ms) finds nothing due and waits the remainder.
    const int waitMs = wait < (double) longestWaitMs ? juce::jmax (1, (int) std::ceil (wait)) : longestWaitMs;
    nextTickTime = t + waitMs;
    startTimer (waitMs);
}

//==============================================================================
void LightEffectPlayer::compose()
{
    // A fresh layer each call, so instances that are gone or past their last frame leave no light
    // behind.
    FrameLayer layer;
    FrameLayer scratch;

    for (size_t n = 0; n < instances.size(); ++n)
    {
        auto& instance = instances[n];
        const auto& frames = instance.baked->frames;

        if (instance.frameIndex >= frames.size())
            continue;

        const FrameLayer* picture = &frames[(size_t) instance.frameIndex];

        // The origin is applied only when it is not zero and the frame has an outside canvas.
        if ((instance.originX != 0 || instance.originY != 0) && picture->hasOutside())
        {
            placeAtOrigin (*picture, instance.originX, instance.originY, instance.sideButtonsLinked, scratch);
            picture = &scratch;
        }

        if (instance.hasClearedCells)
        {
            // Cleared cells are blanked in scratch, never in the shared baked frame. A picture
            // already in scratch from placeAtOrigin is blanked in place.
            if (picture != &scratch)
            {
                // Only the cells are laid onto the layer, so the outside canvas is not copied.
                scratch.start = picture->start;
                scratch.end = picture->end;
                scratch.cells = picture->cells;
                picture = &scratch;
            }

            for (size_t i = 0; i < scratch.cells.size(); ++i)
                if (instance.clearedCells[i])
                    scratch.cells[i] = LayerCell {};
        }

        compositeLayer (layer, *picture, instance.mode);

        // An overlay-clear instance marks each of its lit cells as cleared in every earlier
        // instance. Those were already laid onto this layer, so the marks take effect from the
        // next compose on, and nothing here resets them.
        if (instance.mode == LightTrack::overlayClear)
        {
            for (size_t i = 0; i < picture->cells.size(); ++i)
            {
                if (! picture->cells[i].lit)
                    continue;

                for (size_t earlier = 0; earlier < n; ++earlier)
                {
                    instances[earlier].clearedCells[i] = true;
                    instances[earlier].hasClearedCells = true;
                }
            }
        }
    }

    composed = layer.cells;
}

void LightEffectPlayer::sendAllLights()
{
    std::vector<ButtonLight> lights;
    // 96 is the count of non-corner cells of the 10 by 10 grid.
    lights.reserve (96);

    for (int index = 0; index < FrameLayer::numCells; ++index)
    {
        if (isCornerIndex (index))
            continue;

        const auto& cell = composed[(size_t) index];
        lights.push_back ({ LaunchpadButtonCode::fromIndex (index), { cell.lit, cell.colour } });
    }

    controller->setButtonLights (lights);
    lastSent = composed;
}

void LightEffectPlayer::sendChangedLights()
{
    std::vector<ButtonLight> lights;

    for (int index = 0; index < FrameLayer::numCells; ++index)
    {
        const auto& cell = composed[(size_t) index];
        auto& sent = lastSent[(size_t) index];

        if (isCornerIndex (index) || ! cellsDiffer (cell, sent))
            continue;

        lights.push_back ({ LaunchpadButtonCode::fromIndex (index), { cell.lit, cell.colour } });
        // lastSent is updated cell by cell as each change is queued.
        sent = cell;
    }

    // A steady picture makes no MIDI traffic.
    if (! lights.empty())
        controller->setButtonLights (lights);
}

void LightEffectPlayer::noteLightsSent()
{
    // lastSendTime is what scheduleNextTick counts the report interval from.
    lastSendTime = now();

    if (onLightsSent)
        onLightsSent();
}

} // namespace corvane
