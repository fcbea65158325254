/*
 * Runs Learn-mode practice. Pad presses pass through the resolver to handleClipPressed, which
 * plays the clip through the router, judges the timing and snaps the learning position to the
 * clip's start. The timer then moves the position on at the learning speed until the next expected
 * beat, or the last clip's end. After each change, refreshExpectedButtons recomputes the next
 * expected buttons and nextTime, updateButtonLights mirrors them on the controller, and listeners
 * are notified. The page's visibility (active) gates both the lights and the clock.
 */
#include "modes/learn/LearnTabState.h"

#include "model/Clip.h"
#include "model/LaunchpadController.h"
#include "model/ProjectContext.h"
#include "modes/play/SongClock.h"

#include <algorithm>

namespace corvane
{

namespace
{
const juce::Colour unlitColour { 0xff000000 };
}

LearnVerdict LearnVerdict::forTiming (double diff)
{
    // The edges themselves count as on time: diff = −0.12 passes, while −0.13 is too early and
    // 0.11 is too late.
    if (diff < earliest)
        return { false, "Too early!" };

    if (diff > latest)
        return { false, "Too late!" };

    return { true, {} };
}

juce::Colour LearnTabState::expectedPadColour (double secondsAhead)
{
    // Maps 2 s or more ahead to t = 0 (hue 0, red), 1 s ahead to t = 0.5 (hue 1/6, yellow), and 0
    // s or past to t = 1 (hue 1/3, green).
    const auto t = juce::jlimit (0.0f, 1.0f, (float) ((2.0 - secondsAhead) * 0.5));
    return juce::Colour (t / 3.0f, 1.0f, 1.0f, (juce::uint8) 255);
}

LearnTabState::LearnTabState (ProjectContext& projectToUse, LaunchpadController& controllerToUse)
    : project (&projectToUse), controller (&controllerToUse), router (controllerToUse)
{
    // The resolver reads active through the lambda each time it needs it, so it always sees the
    // current page state.
    resolver = std::make_unique<PadPressResolver> (controllerToUse, projectToUse.clipIds, [this] { return active; });

    // The sound output must be attached before any press can reach the router.
    router.outputs.push_back (&soundOutput);
    resolver->onClipPressed = [this] (const PadPress& press) { handleClipPressed (press); };
    resolver->onClipReleased = [this] (const PadPress& press) { router.clipReleased (press); };
    // A page change alters which buttons are visible, so the expected set and the lights are
    // rebuilt for the new page.
    resolver->onPageChanged = [this] (int)
    {
        refreshExpectedButtons();
        updateButtonLights();
        notifyListeners();
    };

    project->listeners.add (this);
    applyLearnSpeed();
    refreshExpectedButtons();
}

LearnTabState::~LearnTabState()
{
    project->listeners.remove (this);
    stopTimer();
    resolver.reset(); // no press may arrive while the rest goes
}

void LearnTabState::applyLearnSpeed()
{
    // The clock uses the converted speed unclamped; the player gets it clamped by the project's
    // rule.
    speed = clockSpeedFor (project->learningSongSpeed);
    soundPlayer.setSpeed (ProjectContext::clampSpeed (speed));
}

double LearnTabState::getShownPosition() const
{
    if (! advancing)
        return position;

    // For example, with the position at 4.3 and the next beat at 4.0, the playhead shows 4.0 and
    // waits there.
    return std::min (position, expectedButtons.empty() ? targetEnd : nextTime);
}

void LearnTabState::stopAllClips()
{
    router.stopAllOutputs();
}

void LearnTabState::handleClipPressed (const PadPress& press)
{
    // Buttons are matched by coordinates only.
    const bool expected = std::any_of (expectedButtons.begin(), expectedButtons.end(), [&press] (const LaunchpadButtonCode& b)
    {
        return b.x == press.button.x && b.y == press.button.y;
    });

    if (! expected && onFeedback)
        onFeedback (false, "Wrong button!");

    // A wrong pad's clip sounds too; it just does not count.
    if (! router.clipPressed (press) || ! expected)
        return;

    auto& clip = *press.clip;
    // The verdict compares where the running position is against the clip's start; at 9.95 against
    // a start of 10 the diff is −0.05, which is on time.
    const auto verdict = LearnVerdict::forTiming (position - clip.start);

    if (onFeedback)
        onFeedback (verdict.success, verdict.message);

    clip.advanceActivePads (controller->getState().padClipState);
    // The position snaps to the clip's start, whatever the verdict.
    position = clip.start;

    // Clips that share one start time add to the same played set; a new start time begins a fresh
    // set.
    if (clip.start != progress.time)
    {
        progress.time = clip.start;
        progress.playedClipIds.clear();
    }

    progress.playedClipIds.insert (clip.id);
    targetEnd = clip.start + clip.getLength();
    advancing = true;

    // The expected buttons and nextTime must be refreshed before the lights, which read both, and
    // before the timer decides whether to run.
    refreshExpectedButtons();
    updateButtonLights();
    updateTimer();
    notifyListeners();
}

void LearnTabState::refreshExpectedButtons()
{
    // Zeroing lastTick makes the next tick add no time, so the gap before it is not counted.
    lastTick = 0.0;
    auto next = findNextExpectedButtons (*controller, controller->getCurrentPage(), progress);
    // If nothing more is expected, nextTime stays at the position.
    nextTime = next.found ? next.time : position;
    expectedButtons = std::move (next.buttons);
}

void LearnTabState::updateButtonLights()
{
    if (! active)
        return;

    const auto padColour = expectedPadColour (nextTime - position);
    std::vector<std::pair<LaunchpadButtonCode, juce::Colour>> lights;

    // Grid pads take the nearness colour; other buttons are lit green.
    for (const auto& b : expectedButtons)
        lights.push_back ({ b, b.isGrid() ? padColour : juce::Colours::green });

    // Switches off only the previously lit buttons that are not in the new set, then lights the
    // whole set and records it as litButtons.
    for (const auto& b : litButtons)
    {
        const bool stillLit = std::any_of (lights.begin(), lights.end(), [&b] (const auto& l)
        {
            return l.first.x == b.x && l.first.y == b.y;
        });

        if (! stillLit)
            controller->setButtonLight (b, false, unlitColour);
    }

    litButtons.clear();

    for (const auto& [button, colour] : lights)
    {
        controller->setButtonLight (button, true, colour);
        litButtons.push_back (button);
    }
}

void LearnTabState::updateTimer()
{
    // The clock moves only while advancing on the shown page; otherwise nothing ticks.
    if (advancing && active)
    {
        if (! isTimerRunning())
            startTimer (tickMs);
    }
    else
    {
        stopTimer();
    }
}

void LearnTabState::notifyListeners()
{
    listeners.call ([] (Listener& l) { l.learnStateChanged(); });
}

void LearnTabState::timerCallback()
{
    // A tick that arrives after advancing or active has been cleared just stops the timer.
    if (! advancing || ! active)
    {
        updateTimer();
        return;
    }

    const auto now = songClockNowSeconds();
    const auto delta = lastTick > 0.0 ? now - lastTick : 0.0;
    lastTick = now;
    // Adds the wall-clock time since the last tick, scaled by the learning speed.
    position += delta * speed;

    // The position stops only at the last clip's end, when no buttons are expected; while some
    // are, it runs past nextTime and only the shown position waits.
    if (expectedButtons.empty() && position >= targetEnd)
    {
        position = targetEnd;
        advancing = false;
        updateTimer();
    }

    updateButtonLights();
    notifyListeners();
}

void LearnTabState::seekTo (double time)
{
    position = time;
    // Practice restarts here: played clips are forgotten and the clock halts until the next
    // accepted press.
    progress.time = time;
    progress.playedClipIds.clear();
    advancing = false;
    updateTimer();
    // Pad clip states are synced to the new time before the expected buttons are found again.
    controller->getState().padClipState.syncAllToTime (position);

    refreshExpectedButtons();
    updateButtonLights();
    notifyListeners();
}

void LearnTabState::setActive (bool shouldBeActive)
{
    if (shouldBeActive)
    {
        active = true;

        // Clears every code from (0,0) to (9,9), so nothing lit elsewhere stays on, before seekTo
        // relights the expected set.
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 9; ++x)
                controller->setButtonLight (LaunchpadButtonCode (x, y), false, unlitColour);

        litButtons.clear();
        // Seeking to the current position rebuilds the expected buttons, the lights and the
        // listeners' view.
        seekTo (position);
        return;
    }

    active = false;
    updateTimer();

    // Only buttons this state lit are switched off.
    for (const auto& b : litButtons)
        controller->setButtonLight (b, false, unlitColour);

    litButtons.clear();
}

void LearnTabState::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::speedChanged))
        applyLearnSpeed();
}

} // namespace corvane
