#pragma once

#include "engine/ClipTriggerRouter.h"
#include "engine/PadPressResolver.h"
#include "modes/play/NextExpectedButtons.h"

#include <juce_events/juce_events.h>

#include <optional>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;
class ProjectContext;

/** Absorbs small timing errors of a performance within the project's correction window. It runs
    its own song clock at the playing speed: an early press of the next beat waits for the beat
    (at most the window), a beat that arrives without a press is started by the helper and cut
    when the window passes, and a later press resumes it where it was cut. Message thread only. */
class PlayHelper : private juce::Timer
{
public:
    enum State : int
    {
        waitingForBeat = 0,
        beatStartedByHelper = 1,
        windowMissed = 2
    };

    PlayHelper (ProjectContext& project, LaunchpadController& controller, ClipTriggerRouter& router);
    ~PlayHelper() override;

    /** True when the helper took the press; false when the caller must trigger it itself and
        then call followPress. Only presses whose clip can trigger now should be offered. */
    bool handlePress (const PadPress& press);

    /** True when the release dropped a held-back press of a clip that plays only while held;
        the caller then does not pass the release on. */
    bool handleRelease (const PadPress& release);

    /** After a direct press of the clip: the clock jumps to its start and runs. */
    void followPress (const Clip& clip);

    /** Cuts what the helper started and stops the clock where it stands. */
    void stop();

    /** stop, and back to the start of the song. */
    void reset();

    bool isExpectedClip (const Clip& clip) const;

    /** The correction window in seconds, as the project holds it now. */
    double getWindowSeconds() const;

    /** Exposed for tests, which drive the clock through the platform clock override. */
    void timerCallback() override;

    double getClock() const noexcept { return clock; }
    bool isRunning() const noexcept { return running; }
    bool isTicking() const noexcept { return isTimerRunning(); }
    bool hasNextBeat() const noexcept { return hasNext; }
    double getNextTime() const noexcept { return nextTime; }
    State getState() const noexcept { return state; }
    bool isHoldingPress() const noexcept { return waiting; }
    /** The clips of the next beat that still exist. */
    std::vector<Clip*> getExpectedClips() const;
    const LearnProgress& getProgress() const noexcept { return progress; }

private:
    void resync (double time);
    void startExpectedClips (double offset, std::optional<PadPress> press);
    void completeBeat (double offset);
    void stopStartedOutputs();
    void startClock();
    std::optional<PadPress> makePressForClip (Clip& clip) const;
    Clip* findClip (juce::int64 id) const;
    void playWaitingPress();
    double getSpeed() const;

    ProjectContext* project = nullptr;          // not owned
    LaunchpadController* controller = nullptr;  // not owned
    ClipTriggerRouter* router = nullptr;        // not owned
    LearnProgress progress;
    double clock = 0.0;
    double lastTick = 0.0;
    bool running = false;
    bool hasNext = false;
    double nextTime = 0.0;
    // Clips are held by id: one may be deleted while its beat is pending.
    std::vector<juce::int64> expectedClipIds;
    State state = waitingForBeat;
    std::vector<StartedOutput> startedOutputs;
    PadPress waitingPress;
    juce::int64 waitingClipId = 0;
    bool waiting = false;
    double fireAt = 0.0;

    JUCE_DECLARE_NON_COPYABLE (PlayHelper)
};

} // namespace corvane
