#pragma once

#include "engine/ClipOutputs.h"
#include "engine/ClipTriggerRouter.h"
#include "engine/PadPressResolver.h"
#include "engine/SoundClipPlayer.h"
#include "model/ProjectChangeListener.h"
#include "modes/play/NextExpectedButtons.h"
#include "platform/OrderedListenerList.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

class LaunchpadController;
class ProjectContext;

/** The verdict on the timing of an expected press. */
struct LearnVerdict
{
    bool success = true;
    juce::String message; // empty on time

    /** diff = learning position - clip start, in song seconds. The edges themselves are on time. */
    static LearnVerdict forTiming (double diff);

    static constexpr double earliest = -0.12;
    static constexpr double latest = 0.10;
};

/** The practice engine of Learn mode. It keeps a learning position on the song, lights the buttons
    of the next beat in a colour that tells how near the beat is, plays each pressed clip's sound at
    the learning speed, judges expected presses as too early, too late or on time, and moves the
    position to each accepted clip, from where it runs on at the learning speed. Message thread
    only. */
class LearnTabState : public ProjectChangeListener, private juce::Timer
{
public:
    static constexpr int tickMs = 8;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After every change of position, expected buttons or progress. */
        virtual void learnStateChanged() = 0;
    };

    LearnTabState (ProjectContext& project, LaunchpadController& controller);
    ~LearnTabState() override;

    /** Restarts practice at the time: every clip starting there or later is expected again. */
    void seekTo (double time);

    /** The Learn page shown (true) or hidden (false). */
    void setActive (bool shouldBeActive);

    void addListener (Listener* l)    { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Verdicts: false with "Wrong button!", "Too early!" or "Too late!"; true with no text. */
    std::function<void (bool success, const juce::String& message)> onFeedback;

    double getPosition() const noexcept { return position; }
    double getNextTime() const noexcept { return nextTime; }
    double getTargetEnd() const noexcept { return targetEnd; }
    bool isAdvancing() const noexcept { return advancing; }
    bool isActive() const noexcept { return active; }
    const std::vector<LaunchpadButtonCode>& getExpectedButtons() const noexcept { return expectedButtons; }
    const LearnProgress& getProgress() const noexcept { return progress; }
    double getSpeed() const noexcept { return speed; }
    /** The clock ticks only while advancing on the shown page. */
    bool isTicking() const noexcept { return isTimerRunning(); }

    /** While advancing the playhead waits at the next clip start (or the last clip's end) while
        the position itself runs on. */
    double getShownPosition() const;

    /** "Stop all clips". */
    void stopAllClips();

    /** The colour of the expected grid pads when the beat lies that far ahead of the position:
        red from 2 s, through yellow, to green once reached. */
    static juce::Colour expectedPadColour (double secondsAhead);

    /** The on-screen Launchpad presses through this, like the hardware. */
    PadPressResolver& getPressResolver() noexcept { return *resolver; }
    SoundClipPlayer& getSoundPlayer() noexcept { return soundPlayer; }

    void projectChanged (int kind) override;
    /** Exposed for tests, which drive the clock through the platform clock override. */
    void timerCallback() override;

private:
    void handleClipPressed (const PadPress& press);
    void refreshExpectedButtons();
    void updateButtonLights();
    void notifyListeners();
    void applyLearnSpeed();
    void updateTimer();

    ProjectContext* project = nullptr;          // not owned
    LaunchpadController* controller = nullptr;  // not owned
    SoundClipPlayer soundPlayer;
    ClipSoundOutput soundOutput { soundPlayer };
    ClipTriggerRouter router;
    OrderedListenerList<Listener> listeners;
    double position = 0.0;
    double nextTime = 0.0;
    double lastTick = 0.0;
    double speed = 1.0;
    bool advancing = false;
    bool active = false;
    LearnProgress progress;
    double targetEnd = 0.0;
    std::vector<LaunchpadButtonCode> expectedButtons;
    std::vector<LaunchpadButtonCode> litButtons;
    std::unique_ptr<PadPressResolver> resolver;

    JUCE_DECLARE_NON_COPYABLE (LearnTabState)
};

} // namespace corvane
