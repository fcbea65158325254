#pragma once

#include "model/BakedLightEffect.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

class LaunchpadController;
class LightEffect;

/** Where a relative effect is shown: an offset in pads, and whether the shifted picture may reach
    the border buttons. */
struct LightOrigin
{
    int x = 0;
    int y = 0;
    bool sideButtonsLinked = false;
};

/** One running effect of a LightEffectPlayer. */
struct LightInstance
{
    std::uint64_t id = 0;
    BakedLightEffectPtr baked;
    int mode = 0; // a LightTrack::BlendMode code
    int originX = 0;
    int originY = 0;
    bool sideButtonsLinked = false;
    double startOffset = 0.0; // seconds into the effect at startTime
    double startTime = 0.0;   // ms on the player's clock
    std::uint64_t frameIndex = 0;
    std::array<bool, FrameLayer::numCells> clearedCells {}; // claimed by a later overlay-clear instance
    bool hasClearedCells = false;
};

/** Plays baked light effects on the pads of a LaunchpadController. Any number run at once; when
    a frame of one ends each is moved to the frame its clock reached, all are composed with their
    blend modes and only the pads whose light changed are handed to the controller. The timer is
    set for the next frame end, instance end or progress report, so a steady picture wakes nothing.
    Message thread only.

    The clock is platform::getMillisecondCounterHiRes(), so tests replace it and call
    timerCallback() by hand. */
class LightEffectPlayer : private juce::Timer
{
public:
    static constexpr double lightsSentIntervalMs = 16.0;
    static constexpr int longestWaitMs = 1000;

    explicit LightEffectPlayer (LaunchpadController& controllerToLight);
    ~LightEffectPlayer() override;

    /** Starts an effect; returns its instance id, 0 when the effect has nothing to show. Mode 0
        (clear) removes every running instance first. */
    std::uint64_t play (BakedLightEffectPtr baked, int mode, double startOffset, LightOrigin origin);
    /** As above; clearsFirst false lets a further instance of one start keep mode 0 without
        removing the instances that start just made. */
    std::uint64_t play (BakedLightEffectPtr baked, int mode, double startOffset, LightOrigin origin, bool clearsFirst);
    std::uint64_t play (BakedLightEffectPtr baked, int mode, double startOffset);
    std::uint64_t play (BakedLightEffectPtr baked, double startOffset);

    /** Plays the effect's whole bake with mode 0 at origin (0, 0). */
    std::uint64_t playEffect (LightEffect& effect, double startOffset);

    /** Removes that instance; 0 and unknown ids are ignored. */
    void stop (std::uint64_t instanceId);

    /** Removes every instance and darkens the pads (when anything ran). */
    void stopAll();

    /** Shows one frame of an effect, not moving. */
    void showStill (BakedLightEffectPtr baked, double position);

    void pause();
    void resume();

    /** Changes the speed without a jump in any instance's position. */
    void setSpeed (double newSpeed);

    /** The instance's effect position in seconds. */
    double getInstancePosition (const LightInstance& instance) const;
    double getFirstInstancePosition() const;

    /** Hands every non-corner cell of the composed picture to the controller. */
    void sendAllLights();

    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

    /** One tick: called by the timer when something is due while instances run. */
    void timerCallback() override;

    /** The player's clock in ms: held while paused or showing a still. */
    double getClock() const;

    std::function<void()> onLightsSent;
    /** Whether onLightsSent wants the reports every lightsSentIntervalMs while effects run (the
        reports of starts, stops and ends are made anyway); unset means it does. */
    std::function<bool()> wantsProgressReports;
    std::function<void()> onRestarted;
    LaunchpadController* controller = nullptr;
    std::vector<LightInstance> instances; // in start order
    std::uint64_t lastInstanceId = 0;
    bool paused = false;
    bool frozen = false;
    bool looping = false;
    double holdTime = 0.0;
    double speed = 1.0;
    std::array<LayerCell, FrameLayer::numCells> composed {};
    std::array<LayerCell, FrameLayer::numCells> lastSent {};
    double lastSendTime = 0.0;
    double nextTickTime = 0.0; // the clock at which the running timer fires

private:
    static double now();

    /** Adds an instance when the effect has frames and a length; returns its id or 0. */
    std::uint64_t addInstance (const BakedLightEffectPtr& baked, int mode, double startOffset, LightOrigin origin);
    void compose();
    void sendChangedLights();
    void noteLightsSent();
    bool progressReportsWanted() const;
    /** Sets the timer for the next frame end, instance end or report; stops it when none can come. */
    void scheduleNextTick();

    JUCE_DECLARE_NON_COPYABLE (LightEffectPlayer)
};

} // namespace corvane
