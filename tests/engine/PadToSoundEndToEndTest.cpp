#include "engine/ClipTriggerRouter.h"
#include "engine/FakeAudioDevice.h"
#include "engine/LightEffectPlayer.h"
#include "engine/PadPressResolver.h"
#include "engine/SoundClipPlayer.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"
#include "model/ClipIdRegistry.h"
#include "model/ColourEffect.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/LightFrame.h"
#include "model/SoundClip.h"
#include "model/Track.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>

namespace corvane::test
{
namespace
{

template <typename Fn>
Fn loadJackFunction (void* library, const char* name)
{
    Fn fn = nullptr;
    if (auto* symbol = dlsym (library, name))
        std::memcpy (&fn, &symbol, sizeof (fn));
    return fn;
}

/** A JACK client of our own with two input ports, recording the left one. libjack is loaded at
    run time, as JUCE loads it, so the tests need no link to it. */
class JackRecorder
{
public:
    static constexpr int capacity = 48000 * 20;

    JackRecorder()
    {
        library = dlopen ("libjack.so.0", RTLD_LAZY);
        if (library == nullptr)
            return;

        clientOpen = loadJackFunction<decltype (&::jack_client_open)> (library, "jack_client_open");
        clientClose = loadJackFunction<decltype (&::jack_client_close)> (library, "jack_client_close");
        clientName = loadJackFunction<decltype (&::jack_get_client_name)> (library, "jack_get_client_name");
        portRegister = loadJackFunction<decltype (&::jack_port_register)> (library, "jack_port_register");
        portBuffer = loadJackFunction<decltype (&::jack_port_get_buffer)> (library, "jack_port_get_buffer");
        setProcess = loadJackFunction<decltype (&::jack_set_process_callback)> (library, "jack_set_process_callback");
        activate = loadJackFunction<decltype (&::jack_activate)> (library, "jack_activate");
        deactivate = loadJackFunction<decltype (&::jack_deactivate)> (library, "jack_deactivate");
        bufferSize = loadJackFunction<decltype (&::jack_get_buffer_size)> (library, "jack_get_buffer_size");
        setXrun = loadJackFunction<decltype (&::jack_set_xrun_callback)> (library, "jack_set_xrun_callback");

        if (clientOpen == nullptr || clientClose == nullptr || clientName == nullptr || portRegister == nullptr
            || portBuffer == nullptr || setProcess == nullptr || activate == nullptr || deactivate == nullptr
            || bufferSize == nullptr || setXrun == nullptr)
            return;

        // Unique per process: ctest runs test processes side by side on one server.
        const auto name = "corvane-rec-" + std::to_string (getpid());
        jack_status_t status {};
        client = clientOpen (name.c_str(), JackNoStartServer, &status);
        if (client == nullptr)
            return;

        ports[0] = portRegister (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        ports[1] = portRegister (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        samples.resize ((size_t) capacity);
        setProcess (client, processCallback, this);
        setXrun (client, xrunCallback, this);
        active = activate (client) == 0;
    }

    ~JackRecorder()
    {
        if (client != nullptr)
        {
            if (active)
                deactivate (client);
            clientClose (client);
        }
    }

    bool isReady() const noexcept { return client != nullptr && active && ports[0] != nullptr && ports[1] != nullptr; }
    juce::String getName() const { return clientName (client); }
    int getPeriod() const { return (int) bufferSize (client); }
    int getNumRecorded() const noexcept { return written.load(); }
    int getNumXruns() const noexcept { return xruns.load(); }
    float getSample (int i) const noexcept { return samples[(size_t) i]; }

    /** The first sample from index on that is not silent, or -1. */
    int findSound (int from) const
    {
        const auto end = written.load();
        for (int i = from; i < end; ++i)
            if (samples[(size_t) i] != 0.0f)
                return i;
        return -1;
    }

private:
    static int xrunCallback (void* arg)
    {
        static_cast<JackRecorder*> (arg)->xruns.fetch_add (1);
        return 0;
    }

    static int processCallback (jack_nframes_t numFrames, void* arg)
    {
        auto& self = *static_cast<JackRecorder*> (arg);
        const auto at = self.written.load (std::memory_order_relaxed);

        if (at + (int) numFrames > capacity)
            return 0;

        const auto* in = static_cast<const float*> (self.portBuffer (self.ports[0], numFrames));
        std::memcpy (self.samples.data() + at, in, numFrames * sizeof (float));
        self.written.store (at + (int) numFrames, std::memory_order_release);
        return 0;
    }

    void* library = nullptr;
    jack_client_t* client = nullptr;
    jack_port_t* ports[2] {};
    bool active = false;
    std::vector<float> samples;
    std::atomic<int> written { 0 };
    std::atomic<int> xruns { 0 };

    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_get_client_name) clientName = nullptr;
    decltype (&::jack_port_register) portRegister = nullptr;
    decltype (&::jack_port_get_buffer) portBuffer = nullptr;
    decltype (&::jack_set_process_callback) setProcess = nullptr;
    decltype (&::jack_activate) activate = nullptr;
    decltype (&::jack_deactivate) deactivate = nullptr;
    decltype (&::jack_get_buffer_size) bufferSize = nullptr;
    decltype (&::jack_set_xrun_callback) setXrun = nullptr;
};

/** Notes how much the recorder had heard when a press reached the message thread; listens before
    the resolver does. */
struct PressClock : LaunchpadDevice::Listener
{
    explicit PressClock (JackRecorder& r) : recorder (r) {}

    void buttonPressed (LaunchpadButtonCode) override
    {
        recordedAtPress = recorder.getNumRecorded();
        ++presses;
    }
    void buttonReleased (LaunchpadButtonCode) override {}

    JackRecorder& recorder;
    int recordedAtPress = 0;
    int presses = 0;
};

float clipSample (int i) { return 0.1f + 0.4f * (float) (i % 480) / 480.0f; }

} // namespace

/** A simulated Launchpad press goes through the MIDI backend, the device manager, the device, the
    resolver and the router to a clip player on the real JACK device; a JACK client of the test
    hears the clip, and the simulator shows its light. */
class PadToSoundEndToEndTest : public AudioServicesTest
{
};

TEST_F (PadToSoundEndToEndTest, PadPressPlaysTheClipOnTheJackDeviceAndLightsThePad)
{
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_JACK_RUNNING", {}).isEmpty())
        GTEST_SKIP() << "no JACK server";

    JackRecorder recorder;
    ASSERT_TRUE (recorder.isReady());

    // The platform's own device types; our recorder is the output "device" JUCE connects to.
    AudioServices::setDeviceTypeFactory ({});
    services().setFollowSystemAudioDevice (false); // would move the output to JACK's default
    auto& dm = services().getDeviceManager();
    dm.setCurrentAudioDeviceType ("JACK", true);
    if (auto* type = dm.getCurrentDeviceTypeObject())
        type->scanForDevices();
    auto setup = dm.getAudioDeviceSetup();
    setup.outputDeviceName = recorder.getName();
    setup.inputDeviceName = {};
    ASSERT_EQ (dm.setAudioDeviceSetup (setup, true), juce::String());
    ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ (dm.getCurrentAudioDevice()->getTypeName(), "JACK");

    // The Launchpad; it outlives the project's controller, which is attached to it.
    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::mk2, false);
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);

    // The project: one clip with a light, bound to (3, 3).
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    LaunchpadController controller { registry };

    SoundClip sound;
    sound.audio = std::make_shared<AudioFileData>();
    sound.audio->samples.setSize (2, 2400);
    for (int i = 0; i < 2400; ++i)
        for (int c = 0; c < 2; ++c)
            sound.audio->samples.setSample (c, i, clipSample (i));
    sound.audio->sampleRate = 48000.0;
    sound.audio->lengthInSamples = 2400;
    sound.end = 0.05;

    LightEffect effect ("fx");
    const auto slot = effect.addPaletteSlot();
    effect.setPaletteSlot (slot, juce::Uuid::null(), ColourEffect (juce::Colour (0xffff0000), false));
    auto* frame = effect.addFrame (std::make_unique<LightFrame> ("f"));
    frame->setPixel (8, 8, slot, false);
    effect.tracks.addNewTrack()->createClip (frame, 0.0, 1.0);
    effect.markChanged();

    auto* clip = tracks.addTrack()->addClip (&sound, 0.0);
    clip->setLightContent (&effect);
    clip->setLightLength (0.5);
    controller.getCell ({ 0, 3, 3 })->addClip (clip);

    // The Play page's engine.
    SoundClipPlayer player;
    LightEffectPlayer lights { controller };
    ClipSoundOutput soundOutput { player };
    ClipLightOutput lightOutput { lights, controller };
    ClipTriggerRouter router { controller };
    router.outputs = { &soundOutput, &lightOutput };

    PressClock pressClock { recorder };
    controller.getDevice().addListener (&pressClock);
    PadPressResolver resolver { controller, registry, [] { return true; } };
    resolver.onClipPressed = [&router] (const PadPress& p) { router.clipPressed (p); };
    resolver.onClipReleased = [&router] (const PadPress& p) { router.clipReleased (p); };

    controller.getDevice().attach (&manager);
    finishScan (manager);
    ASSERT_TRUE (controller.getDevice().hasModel());

    ASSERT_TRUE (pumpUntil ([&] { return recorder.getNumRecorded() > 4 * recorder.getPeriod(); }, 5000));
    EXPECT_EQ (recorder.findSound (0), -1) << "silence before the press";

    const int period = recorder.getPeriod();
    std::vector<int> latencies;
    int attempts = 0;

    // A loaded machine without realtime scheduling makes the server miss cycles now and then; a
    // recording that spans one proves nothing either way, so that press is made again. A wrong
    // recording without a missed cycle is a fault.
    while (latencies.size() < 5)
    {
        SCOPED_TRACE ("press " + std::to_string (attempts));
        ASSERT_LT (attempts++, 100) << "the server kept missing cycles; clean presses: " << latencies.size();

        const auto xrunsBefore = recorder.getNumXruns() + dm.getXRunCount();
        const auto pressesBefore = pressClock.presses;
        ASSERT_TRUE (pad.press (3, 3));
        ASSERT_TRUE (pumpUntil ([&] { return pressClock.presses > pressesBefore; }, 2000));

        int onset = -1;
        ASSERT_TRUE (pumpUntil ([&] { return (onset = recorder.findSound (pressClock.recordedAtPress)) >= 0
                                             && recorder.getNumRecorded() > onset + 2400; }, 5000));

        int firstWrong = -1;
        for (int i = 0; i < 2399 && firstWrong < 0; ++i)
            if (std::abs (recorder.getSample (onset + i) - clipSample (i)) > 1.0e-4f)
                firstWrong = i;

        EXPECT_TRUE (pumpUntil ([&] { return pad.getLedColour (8, 8) != juce::Colour (0xff000000); }, 2000));
        ASSERT_TRUE (pad.release (3, 3));
        deliverPostedMessages();

        // Wait for the light to end so that every press starts from a dark pad; xrun notices
        // arrive on their own thread meanwhile.
        ASSERT_TRUE (pumpUntil ([&] { return pad.getLedColour (8, 8) == juce::Colour (0xff000000); }, 3000));

        if (recorder.getNumXruns() + dm.getXRunCount() != xrunsBefore)
            continue;

        // The clip's own samples, from its first one.
        ASSERT_EQ (firstWrong, -1) << "recorded " << recorder.getSample (onset + firstWrong) << ", clip has "
                                   << clipSample (firstWrong);

        // 0: the clip's first sample opens the first block the device asked for after the press.
        // JACK's own frame clock is too rough on its dummy driver to place the press within a block.
        latencies.push_back (onset - pressClock.recordedAtPress);
    }

    const auto worst = *std::max_element (latencies.begin(), latencies.end());
    juce::String figures;
    for (auto l : latencies)
        figures << l << " ";
    std::cout << "recorded samples from the press on the message thread to the clip's first sample: " << figures << "(period "
              << period << ", worst " << worst << ", " << attempts << " presses for 5 clean recordings)" << std::endl;
    RecordProperty ("pressToSoundSamplesWorst", worst);
    RecordProperty ("devicePeriodSamples", period);

    for (auto l : latencies)
        EXPECT_GE (l, 0);
    // The figure is reported, not asserted: how fast a loaded machine runs is no fault of the code.

    controller.getDevice().removeListener (&pressClock);
}

} // namespace corvane::test
