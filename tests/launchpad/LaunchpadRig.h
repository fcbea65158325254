#pragma once

#include "launchpad/LaunchpadDevice.h"
#include "launchpad/LaunchpadSimulator.h"
#include "support/TestSupport.h"

namespace corvane::test
{

/** Runs every message posted so far (the MIDI that the manager hands to the message thread). */
inline void deliverPostedMessages()
{
    bool done = false;
    juce::MessageManager::callAsync ([&done] { done = true; });
    pumpUntil ([&done] { return done; });
}

/** Steps the manager's probe until it is idle, delivering the replies between the steps.
    Returns the timer intervals of the steps, in order. */
inline std::vector<int> finishScan (LaunchpadDeviceManager& manager, int maxSteps = 500)
{
    std::vector<int> intervals { manager.getProbeTimerIntervalMs() };
    for (int i = 0; i < maxSteps && manager.getProbeState() != 0; ++i)
    {
        deliverPostedMessages();
        manager.runProbeStep();
        intervals.push_back (manager.getProbeTimerIntervalMs());
    }
    deliverPostedMessages();
    return intervals;
}

struct RecordingClient : LaunchpadDeviceManagerClient
{
    void connectionChanged() override { ++changes; }
    void handleMidiMessage (const juce::MidiMessage& m) override { messages.push_back (m); }

    int changes = 0;
    std::vector<juce::MidiMessage> messages;
};

struct ButtonRecorder : LaunchpadDevice::Listener
{
    void buttonPressed (LaunchpadButtonCode b) override  { events.push_back ({ b, true }); }
    void buttonReleased (LaunchpadButtonCode b) override { events.push_back ({ b, false }); }

    std::vector<LaunchpadButtonEvent> events;
};

/** Takes the device off a test's manager when the test ends, before the manager goes. */
struct DetachOnExit
{
    LaunchpadDevice& device;
    ~DetachOnExit() { device.attach (nullptr); }
};

/** The in-memory ports and an app-data folder of our own; the manager is made by the test. */
class LaunchpadRigTest : public TempFolderTest
{
protected:
    std::unique_ptr<LaunchpadDeviceManager> makeManager()
    {
        return std::make_unique<LaunchpadDeviceManager> (backend, LaunchpadDeviceManager::ProbeTimer::manual);
    }

    midi::InMemoryMidiBackend backend;
};

} // namespace corvane::test
