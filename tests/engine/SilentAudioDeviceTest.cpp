#include "engine/FakeAudioDevice.h"
#include "engine/SilentAudioDevice.h"
#include "engine/TrackPlayback.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "support/ThreadWakeups.h"

#include <atomic>

namespace corvane::test
{
namespace
{
    constexpr double blockMs = 1000.0 * SilentAudioDevice::blockSize / SilentAudioDevice::sampleRate;

    /** Counts what the device hands its callback. */
    struct CountingCallback : public juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const*, int numInputs, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            inputs = numInputs;
            channels = numOutputs;
            samples = numSamples;
            outputsGiven = outputs != nullptr && outputs[0] != nullptr && outputs[1] != nullptr;
            ++blocks;
        }

        void audioDeviceAboutToStart (juce::AudioIODevice* device) override
        {
            startedRate = device->getCurrentSampleRate();
            startedBlockSize = device->getCurrentBufferSizeSamples();
        }

        void audioDeviceStopped() override { ++stops; }

        std::atomic<int> blocks { 0 };
        int stops = 0, inputs = -1, channels = 0, samples = 0, startedBlockSize = 0;
        double startedRate = 0.0;
        bool outputsGiven = false;
    };

    /** The platform clock, moved by hand. */
    class SilentDeviceClock : public ::testing::Test
    {
    protected:
        void SetUp() override { platform::setClockOverride ([this] { return clockMs.load(); }); }
        void TearDown() override { platform::setClockOverride ({}); }

        /** Moves the clock in small steps, as the device's thread wakes; returns the blocks run. */
        int runFor (SilentAudioDevice& device, double ms)
        {
            int blocks = 0;
            for (double done = 0.0; done < ms - 1e-9; done += 1.0)
            {
                clockMs = clockMs + juce::jmin (1.0, ms - done);
                blocks += device.processDueBlocks();
            }
            return blocks;
        }

        std::atomic<double> clockMs { 10000.0 };
    };

    std::unique_ptr<SilentAudioDevice> openDevice (SilentAudioDevice::Driver driver)
    {
        std::unique_ptr<SilentAudioDevice> device (dynamic_cast<SilentAudioDevice*> (
            SilentAudioDeviceType ({}, driver).createDevice (SilentAudioDeviceType::name, {})));
        if (device != nullptr)
        {
            EXPECT_TRUE (device->open ({}, juce::BigInteger (3), 44100.0, 128).isEmpty());
        }
        return device;
    }
}

TEST (BlockPacer, BlocksFallDueAtTheirRateAndALongStallIsNotMadeUp)
{
    BlockPacer pacer (48000.0, 512);
    pacer.start (1000.0);

    struct Step { double atMs; int due; };
    const Step steps[] = {
        { 1000.0, 1 },                          // the first block at once
        { 1005.0, 0 },
        { 1000.0 + blockMs, 1 },
        { 1000.0 + 5 * blockMs + 0.5, 4 },      // a late wake-up catches up
        { 1000.0 + 5 * blockMs + 0.6, 0 },
        { 999.0, 0 },                           // a clock before the start runs nothing
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { 1000.0 + 13 * blockMs, 8 },           // eight behind is still caught up
    };

    for (const auto& step : steps)
        EXPECT_EQ (pacer.takeDueBlocks (step.atMs), step.due) << step.atMs;

    EXPECT_EQ (pacer.getBlocksTaken(), 14);

    // Far behind (a suspended machine): one block now, the pace starts again from here.
    EXPECT_EQ (pacer.takeDueBlocks (60000.0), 1);
    EXPECT_NEAR (pacer.getNextDueMs(), 60000.0 + blockMs, 1e-9);
    EXPECT_EQ (pacer.takeDueBlocks (60000.0 + blockMs - 0.01), 0);
    EXPECT_EQ (pacer.takeDueBlocks (60000.0 + blockMs), 1);
}

TEST_F (SilentDeviceClock, SilentDeviceCallsItsCallbackAtTheClocksPaceAndStopsCleanly)
{
    auto device = openDevice (SilentAudioDevice::Driver::manual);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "No output (silent)");
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);   // whatever was asked for
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (device->getActiveOutputChannels(), juce::BigInteger (3));

    CountingCallback callback;
    EXPECT_EQ (device->processDueBlocks(), 0); // nothing before start
    device->start (&callback);
    EXPECT_TRUE (device->isPlaying());
    EXPECT_EQ (callback.startedRate, 48000.0);
    EXPECT_EQ (callback.startedBlockSize, 512);

    EXPECT_EQ (device->processDueBlocks(), 1);
    EXPECT_EQ (runFor (*device, 1000.0), 93); // 1 s holds 93.75 blocks
    EXPECT_EQ (callback.blocks, 94);

    // A stall much longer than a few blocks is not made up: the pace starts again.
    clockMs = clockMs + 1000.0;
    EXPECT_EQ (device->processDueBlocks(), 1);
    EXPECT_EQ (runFor (*device, blockMs * 3), 3);
    EXPECT_EQ (callback.inputs, 0);
    EXPECT_EQ (callback.channels, 2);
    EXPECT_EQ (callback.samples, 512);
    EXPECT_TRUE (callback.outputsGiven);

    device->stop();
    EXPECT_FALSE (device->isPlaying());
    EXPECT_EQ (callback.stops, 1);
    clockMs = clockMs + 1000.0;
    EXPECT_EQ (device->processDueBlocks(), 0);

    device->close();
    EXPECT_FALSE (device->isOpen());
    EXPECT_EQ (callback.stops, 1);
}

TEST_F (SilentDeviceClock, SilentDeviceThreadRunsExactlyTheBlocksTheClockHasReached)
{
    auto device = openDevice (SilentAudioDevice::Driver::ownThread);
    ASSERT_NE (device, nullptr);

    CountingCallback callback;
    device->start (&callback);
    clockMs = clockMs + 50.0; // five blocks due: at 0, 10.7, ... 42.7 ms

    // The clock stands still, so the thread must settle on five; the loop only waits for it.
    for (int i = 0; i < 400 && callback.blocks < 5; ++i)
        juce::Thread::sleep (5);

    juce::Thread::sleep (30);
    EXPECT_EQ (callback.blocks, 5);

    device->stop();
    EXPECT_EQ (callback.stops, 1);
    const int afterStop = callback.blocks;
    clockMs = clockMs + 100.0;
    juce::Thread::sleep (30);
    EXPECT_EQ (callback.blocks, afterStop);
}

TEST_F (SilentDeviceClock, SilentDeviceSleepsWhileNothingIsToBePlayedAndWakesAtOnce)
{
    std::atomic<bool> work { false };
    std::unique_ptr<SilentAudioDevice> device (dynamic_cast<SilentAudioDevice*> (
        SilentAudioDeviceType ({}, SilentAudioDevice::Driver::ownThread, [&] { return work.load(); })
            .createDevice (SilentAudioDeviceType::name, {})));
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->open ({}, juce::BigInteger (3), 48000.0, 512).isEmpty());

    CountingCallback callback;
    device->start (&callback);
    auto waitFor = [] (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 400 && ! condition(); ++i)
            juce::Thread::sleep (5);
        return condition();
    };

    // Nothing to play: the thread sleeps however far the clock moves, and does not wake to look.
    ASSERT_TRUE (waitFor ([&] { return device->isSleeping(); }));
    const auto wakeupsBefore = threadWakeups ("Silent output");
    ASSERT_GE (wakeupsBefore, 0);
    clockMs = clockMs + 100.0;
    juce::Thread::sleep (200);
    EXPECT_EQ (callback.blocks, 0);
    EXPECT_LE (threadWakeups ("Silent output") - wakeupsBefore, 1);

    // Something starts: its first block runs at once, with no wait for the clock, then the pace.
    work = true;
    SilentAudioDevice::wakeSleepingDevices();
    ASSERT_TRUE (waitFor ([&] { return callback.blocks >= 1; }));
    juce::Thread::sleep (30);
    EXPECT_EQ (callback.blocks, 1);
    clockMs = clockMs + 50.0;
    EXPECT_TRUE (waitFor ([&] { return callback.blocks >= 5; }));
    juce::Thread::sleep (30);
    EXPECT_EQ (callback.blocks, 5);

    // It ends: the thread sleeps again, and stopping wakes it to end.
    work = false;
    EXPECT_TRUE (waitFor ([&] { return device->isSleeping(); }));
    device->stop();
    EXPECT_EQ (callback.stops, 1);
    // The thread is detached: it leaves the task list a moment after its function returns.
    EXPECT_TRUE (waitFor ([] { return threadWakeups ("Silent output") == -1; }));
}

TEST (SilentAudioDeviceType, OffersOneOutputAndNoInput)
{
    SilentAudioDeviceType type ({}, SilentAudioDevice::Driver::manual);
    EXPECT_EQ (type.getTypeName(), "No output (silent)");
    EXPECT_EQ (type.getDeviceNames (false), juce::StringArray ("No output (silent)"));
    EXPECT_TRUE (type.getDeviceNames (true).isEmpty());
    EXPECT_EQ (type.getDefaultDeviceIndex (false), 0);
    EXPECT_EQ (type.getDefaultDeviceIndex (true), -1);
    EXPECT_EQ (type.createDevice ("Speakers", {}), nullptr);

    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("No output (silent)", {}));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (type.getIndexOfDevice (device.get(), false), 0);
    EXPECT_EQ (type.getIndexOfDevice (device.get(), true), -1);
}

//==============================================================================
class SilentOutputFallback : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        withSilentOutput = true;
        platform::setClockOverride ([this] { return clockMs; });
    }

    void TearDown() override
    {
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    SilentAudioDevice* silentDevice()
    {
        return dynamic_cast<SilentAudioDevice*> (services().getDeviceManager().getCurrentAudioDevice());
    }

    juce::String savedDeviceType()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (AudioServices::getPreferencesFile(), options);
        auto xml = file.getXmlValue ("audioDevice");
        return xml != nullptr ? xml->getStringAttribute ("deviceType") : juce::String();
    }

    double clockMs = 5000.0;
};

TEST_F (SilentOutputFallback, TheSilentOutputOpensOnlyWhenNoRealOutputOpens)
{
    struct Case
    {
        const char* what;
        juce::String typeName;
        bool withDevices;
        juce::StringArray broken;
        juce::String expectedDevice;
    };

    const Case cases[] = {
        { "a working output is used", "Fake", true, {}, "A" },
        { "a running JACK server is preferred", "JACK", true, {}, "A" },
        { "the default output fails (others are not tried)", "Fake", true, { "A" }, "No output (silent)" },
        { "no output opens", "JACK", true, { "A", "B" }, "No output (silent)" },
        { "no sound card and no server", "Fake", false, {}, "No output (silent)" },
    };

    for (const auto& c : cases)
    {
        AudioServices::deleteInstance();
        initialBroken = c.broken;
        useFakeDevices (c.typeName, c.withDevices);

        auto* device = services().getDeviceManager().getCurrentAudioDevice();
        ASSERT_NE (device, nullptr) << c.what;
        EXPECT_EQ (device->getName(), c.expectedDevice) << c.what;
        deliverChanges();

        // The fallback is no choice of the user's: nothing names it in the preferences.
        EXPECT_NE (savedDeviceType(), SilentAudioDeviceType::name) << c.what;
    }
}

TEST_F (SilentOutputFallback, ARealOutputIsUsedAgainOnceItOpensAndTheUsersOwnChoiceIsKept)
{
    initialBroken = { "A", "B" };
    useFakeDevices ("JACK");
    ASSERT_NE (silentDevice(), nullptr);
    EXPECT_TRUE (services().getFollowSystemAudioDevice());
    deliverChanges();
    EXPECT_TRUE (services().getFollowSystemAudioDevice()); // the fallback turns no following off

    // Next start with the server running.
    AudioServices::deleteInstance();
    initialBroken = {};
    ASSERT_NE (currentDevice(), nullptr);
    EXPECT_EQ (currentDevice()->getTypeName(), "JACK");

    // Chosen on the settings page, it stays chosen across starts. (Closed first: the framework
    // pauses a second and a half when it switches away from an open device.)
    services().setFollowSystemAudioDevice (false);
    services().getDeviceManager().closeAudioDevice();
    services().getDeviceManager().setCurrentAudioDeviceType (SilentAudioDeviceType::name, true);
    deliverChanges();
    ASSERT_NE (silentDevice(), nullptr);
    EXPECT_EQ (savedDeviceType(), SilentAudioDeviceType::name);

    AudioServices::deleteInstance();
    ASSERT_NE (silentDevice(), nullptr);
}

TEST_F (SilentOutputFallback, AnOutputThatClosesItselfIsOpenedAgainOrLeftForTheSilentOne)
{
    // As a JACK client closes itself when its server shuts down: the device list stays the same.
    for (const bool serverBack : { true, false })
    {
        SCOPED_TRACE (serverBack ? "it opens again" : "it does not open again");
        AudioServices::deleteInstance();
        useFakeDevices ("JACK");
        ASSERT_NE (currentDevice(), nullptr);
        deliverChanges();

        if (! serverBack)
            fakeType->broken = { "A", "B" };

        // A JACK client is stopped first and only then marked closed, on the server's thread.
        if (serverBack)
            currentDevice()->stop();
        else
            currentDevice()->close();
        deliverChanges();

        // That thread is let go first: the device is reopened at the next tick.
        ASSERT_TRUE (services().isTimerRunning());
        services().timerCallback();

        auto* device = services().getDeviceManager().getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_TRUE (device->isOpen());
        EXPECT_TRUE (device->isPlaying());
        EXPECT_EQ (device->getName(), serverBack ? "A" : "No output (silent)");

        // No choice of the user's: following stays on and the preferences never name the fallback.
        deliverChanges();
        EXPECT_TRUE (services().getFollowSystemAudioDevice());
        EXPECT_NE (savedDeviceType(), SilentAudioDeviceType::name);

        // One that stops again at once is not reopened over and over.
        if (serverBack)
        {
            currentDevice()->stop();
            deliverChanges();
            services().timerCallback();
            ASSERT_NE (silentDevice(), nullptr);
            EXPECT_TRUE (silentDevice()->isPlaying());
        }
    }
}

TEST_F (SilentOutputFallback, PlaybackRunsOnTheSilentOutput)
{
    useFakeDevices ("Fake", false);
    ASSERT_NE (silentDevice(), nullptr);

    struct Editor : public TrackPlaybackEditor
    {
        double getPlaybackStartPosition() const override { return 2.0; }
        int getTimelineLength() const override { return 60 * 600; }
    } editor;

    ProjectContext project;
    auto* track = project.tracks.addTrack();
    auto sound = std::make_unique<SoundClip>();
    sound->media.id = juce::Uuid();
    sound->audio = std::make_shared<AudioFileData>();
    sound->audio->samples.setSize (2, 48000 * 10);
    sound->audio->samples.clear();
    sound->audio->sampleRate = 48000.0;
    sound->audio->lengthInSamples = 48000 * 10;
    sound->end = 10.0;
    track->addClip (project.mediaCache.addToPool (std::move (sound)), 0.0);

    {
        TrackPlayback playback (project, &editor);
        playback.handleUpdateNowIfNeeded();
        // The output may sleep until the song plays, and again once it stops.
        EXPECT_FALSE (ClipPlayerBase::anyHasSomethingToPlay());
        playback.play();
        ASSERT_TRUE (playback.isPlaying());
        EXPECT_TRUE (ClipPlayerBase::anyHasSomethingToPlay());

        // The device's pace starts when it starts, before the playback: only whole blocks after
        // play count.
        silentDevice()->processDueBlocks();
        const auto startedAt = playback.getPositionSeconds();
        int blocks = 0;

        for (int step = 0; step < 200; ++step) // a second, as the device's own thread would see it
        {
            clockMs += 5.0;
            blocks += silentDevice()->processDueBlocks();
        }

        EXPECT_EQ (blocks, 93);
        EXPECT_DOUBLE_EQ (playback.getPositionSeconds(), startedAt + blocks * 512.0 / 48000.0);
        EXPECT_GT (playback.getPositionSeconds(), 2.9);
        playback.stop();
        EXPECT_FALSE (ClipPlayerBase::anyHasSomethingToPlay());
    }
}

} // namespace corvane::test
