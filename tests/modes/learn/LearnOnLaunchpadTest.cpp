#include "engine/FakeAudioDevice.h"
#include "launchpad/LaunchpadRig.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/learn/LearnTabState.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace corvane::test
{
namespace
{

const juce::Colour black (0xff000000);

/** Practice played on a simulated Launchpad of each model: presses come in as the model's MIDI,
    the expected pads go out as its LED messages. The clock is injected. */
class LearnOnLaunchpadTest : public AudioServicesTest,
                             public ::testing::WithParamInterface<LaunchpadModelType>
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        platform::setClockOverride ([this] { return nowMs; });

        const auto type = GetParam();
        pad = std::make_unique<LaunchpadSimulator> (backend, type, false);
        manager = std::make_unique<LaunchpadDeviceManager> (backend, LaunchpadDeviceManager::ProbeTimer::manual);

        if (type == LaunchpadModelTypes::launchpad || type == LaunchpadModelTypes::miniMk2)
            manager->addManualLaunchpad ({ pad->getPortPairs()[0].inputIdentifier, "", pad->getPortPairs()[0].outputIdentifier, "", type, false });

        project = std::make_unique<ProjectContext>();
        project->launchpad.getDevice().attach (manager.get());
        finishScan (*manager);

        auto audio = std::make_shared<AudioFileData>();
        audio->samples.setSize (2, 4800);
        audio->samples.clear();
        audio->sampleRate = 48000.0;
        audio->lengthInSamples = 4800;
        sound.audio = audio;
        sound.end = 0.1;
        track = project->tracks.addTrack();
    }

    void TearDown() override
    {
        state.reset();
        project.reset();
        manager.reset();
        pad.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    void bind (double start, int x, int y)
    {
        project->launchpad.getCell ({ 0, x, y })->addClip (track->addClip (&sound, start));
    }

    void begin()
    {
        state = std::make_unique<LearnTabState> (*project, project->launchpad);
        state->onFeedback = [this] (bool ok, const juce::String& text) { verdicts.push_back (ok ? "OK" : text); };
        state->setActive (true);
    }

    /** A press and release on the hardware, delivered to the message thread. */
    void pressOnLaunchpad (int x, int y)
    {
        ASSERT_TRUE (pad->press (x, y));
        ASSERT_TRUE (pad->release (x, y));
        deliverPostedMessages();
    }

    void tickAt (double ms)
    {
        nowMs = ms;
        state->timerCallback();
    }

    bool shows (int x, int y) const { return pad->getLedColour (x, y) != black; }

    double nowMs = 1000.0;
    midi::InMemoryMidiBackend backend;
    std::unique_ptr<LaunchpadSimulator> pad;
    std::unique_ptr<LaunchpadDeviceManager> manager;
    std::unique_ptr<ProjectContext> project;
    SoundClip sound;
    Track* track = nullptr;
    std::unique_ptr<LearnTabState> state;
    std::vector<juce::String> verdicts;
};

TEST_P (LearnOnLaunchpadTest, PracticeOnTheHardwareAndItsLedTraffic)
{
    ASSERT_TRUE (project->launchpad.getDevice().hasModel());

    // A first beat, then a chord of four pads 2 s later.
    bind (0.0, 1, 1);
    for (int x = 2; x <= 5; ++x)
        bind (2.0, x, 1);
    begin();

    EXPECT_TRUE (shows (1, 1)) << "the first beat waits to be pressed";
    EXPECT_FALSE (shows (2, 1));

    pressOnLaunchpad (6, 6);
    EXPECT_EQ (verdicts, std::vector<juce::String> { "Wrong button!" });
    EXPECT_FALSE (state->isAdvancing());

    pressOnLaunchpad (1, 1);
    EXPECT_EQ (verdicts.back(), "OK");
    ASSERT_EQ (state->getExpectedButtons().size(), 4u);
    EXPECT_FALSE (shows (1, 1));
    for (int x = 2; x <= 5; ++x)
        EXPECT_TRUE (shows (x, 1)) << x;

    // One second of the 8 ms timer while four pads are expected. No messages are pumped, so only
    // these ticks talk to the Launchpad.
    const auto reference = createLaunchpadModel (GetParam(), false);
    const auto perLight = reference->createLightingMessages ({ LedChange::forButton ({ 2, 1 }, juce::Colours::red) }).size();
    pad->resetTraffic();
    constexpr int ticksPerSecond = 125;
    for (int i = 1; i <= ticksPerSecond; ++i)
        tickAt (1000.0 + i * 8.0);

    const auto traffic = pad->getTraffic();
    EXPECT_EQ (traffic.messages, (juce::int64) (ticksPerSecond * 4 * perLight)) << "every tick re-sends the four pads";
    std::printf ("[ traffic ] %s: %lld messages/s, %lld bytes/s with four expected pads\n",
                 reference->getName().toRawUTF8(), (long long) traffic.messages, (long long) traffic.bytes);
    RecordProperty ("messagesPerSecond", (int) traffic.messages);
    RecordProperty ("bytesPerSecond", (int) traffic.bytes);

    // The beat arrives; the four are pressed in turn and the last one ends the song.
    tickAt (3100.0);
    for (int x = 2; x <= 5; ++x)
        pressOnLaunchpad (x, 1);
    EXPECT_EQ (verdicts.size(), 6u);
    EXPECT_EQ (verdicts.back(), "OK");
    EXPECT_TRUE (state->getExpectedButtons().empty());
    for (int x = 1; x <= 5; ++x)
        EXPECT_FALSE (shows (x, 1)) << x;

    // Hidden: presses are ignored and the pads stay dark.
    state->setActive (false);
    pressOnLaunchpad (2, 1);
    EXPECT_EQ (verdicts.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P (EveryModel, LearnOnLaunchpadTest, ::testing::Values (1, 2, 3, 4, 5, 6, 7, 8, 9));

} // namespace
} // namespace corvane::test
