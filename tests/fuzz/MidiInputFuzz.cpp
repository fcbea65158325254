// Feeds arbitrary MIDI from a Launchpad's ports to the app's whole input path: the device
// manager's scan (identity replies, layout queries, port probes), the model's parsing of presses,
// and the project's Launchpad controller and press resolver that turn them into page switches and
// clip presses. The device lives in the in-memory backend, as in the tests.
//
// Input: two header bytes, then steps.
//   byte 0: model type (% 9 + 1), firmware variant (/ 9 % 2), and how the device is found
//           (/ 18 % 4): it answers the identity request as its model does / it stays silent and is
//           in the manual list / it stays silent, so only the input can answer / it answers and
//           is in the manual list too.
//   byte 1: port pairs (% 3 + 1), fixed probe marker (/ 3 % 2), the type its reply claims
//           (/ 6 % 10, 0 for its own).
//   steps:  00-7f n: a message of the next n bytes (n 0: an empty SysEx, F0 F7)
//           80-8f m: a message of ((low nibble << 8) | m) bytes, for long SysEx
//           90-9f n: n raw bytes split into messages as the system's MIDI driver splits a stream
//           a0-af:   the port pair the device sends on (low nibble % pairs)
//           b0: one probe step    b1: run posted messages   b2: run the scan to its end
//           b3: unplug            b4: plug in again          b5: the port list changed
//           b6: the project is closed and opened again       b7: the model's own identity reply
//           b8: the project lets its Launchpad go, then asks for the first one again
//           b9: the project lights every pad
//           ba-ff: that byte alone as a message (real-time bytes and stray status bytes)

#include "FuzzScratch.h"
#include "engine/PadPressResolver.h"
#include "launchpad/LaunchpadIdentification.h"
#include "launchpad/LaunchpadSimulator.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "platform/Platform.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace
{
using namespace corvane;

// The manual list lives in the application data folder: one of our own per process.
struct Folder
{
    juce::File folder = fuzzScratchPlace ("corvane-midi-fuzz-" + juce::String ((int) getpid()));

    Folder()
    {
        folder.createDirectory();
        platform::setAppDataFolderOverride (folder);
    }

    ~Folder() { folder.deleteRecursively(); }
};

class Reader
{
public:
    Reader (const std::uint8_t* d, std::size_t n) : data (d), size (n) {}

    bool atEnd() const noexcept { return position >= size; }
    std::uint8_t next() noexcept { return atEnd() ? 0 : data[position++]; }

    // Up to n bytes: a message cut short by the end of the input stays cut short.
    std::pair<const std::uint8_t*, int> take (std::size_t n) noexcept
    {
        const auto count = std::min (n, size - std::min (position, size));
        const auto* start = data + position;
        position += count;
        return { start, (int) count };
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Runs everything posted to the message thread so far (the MIDI the manager hands over).
void runPostedMessages()
{
    bool done = false;
    juce::MessageManager::callAsync ([&done] { done = true; });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

void finishScan (LaunchpadDeviceManager& manager)
{
    for (int i = 0; i < 200 && manager.getProbeState() != 0; ++i)
    {
        runPostedMessages();
        manager.runProbeStep();
    }
    runPostedMessages();
}

// Every event the app hears must be a button of the model it believes is plugged in.
struct EventCheck : LaunchpadDevice::Listener
{
    explicit EventCheck (LaunchpadDevice& d) : device (d) {}

    void buttonPressed (LaunchpadButtonCode b) override  { check (b); }
    void buttonReleased (LaunchpadButtonCode b) override { check (b); }

    void check (LaunchpadButtonCode b) const
    {
        const auto* model = device.getModel();
        if (model == nullptr || b.x < 0 || b.x > 9 || b.y < 0 || b.y > 9 || b.index != 10 * b.y + b.x || ! model->hasButton (b))
            __builtin_trap();
    }

    LaunchpadDevice& device;
};

// As the system's MIDI input hands a byte stream on: whole messages only, partial SysEx dropped.
struct StreamSplitter
{
    void handleIncomingMidiMessage (void*, const juce::MidiMessage& message) { messages.push_back (message); }
    void handlePartialSysexMessage (void*, const juce::uint8*, int, double) {}

    std::vector<juce::MidiMessage> messages;
};

juce::MidiMessage makeMessage (const std::uint8_t* bytes, int count)
{
    if (count <= 0)
        return juce::MidiMessage::createSysExMessage (nullptr, 0);
    return juce::MidiMessage (bytes, count);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static const Folder folder;
    manuallaunchpads::getFile().deleteFile();

    Reader in (data, size);
    const int h0 = in.next(), h1 = in.next();
    const LaunchpadModelType type = h0 % 9 + 1;
    const bool vexa = (h0 / 9) % 2 != 0;
    const int finding = (h0 / 18) % 4;
    const bool answers = finding == 0 || finding == 3;
    const bool manual = finding == 1 || finding == 3;

    LaunchpadSimulator::Options options;
    options.numPortPairs = h1 % 3 + 1;
    options.fixedProbe = (h1 / 3) % 2 != 0;
    options.identityReplyType = (h1 / 6) % 10;
    options.answersIdentityRequest = answers;
    for (int i = 0; i < options.numPortPairs; ++i)
        options.fixedProbeAnsweringPairs.push_back (i);

    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator pad (backend, type, vexa, options);
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);

    if (manual)
        manager.addManualLaunchpad ({ pad.getPortPairs()[0].inputIdentifier, "", pad.getPortPairs()[0].outputIdentifier, "", type, vexa });

    // A project with a clip on a pad of its first page, as the Play and Learn modes see it.
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    SoundClip sound;
    sound.end = 1.0;
    auto* clip = tracks.addTrack()->addClip (&sound, 0.0);
    LaunchpadController controller { registry };
    controller.getCell ({ 0, 4, 4 })->addClip (clip);

    int clipEvents = 0;
    {
        PadPressResolver resolver { controller, registry, [] { return true; } };
        resolver.onClipPressed = [&clipEvents] (const PadPress&) { ++clipEvents; };
        resolver.onClipReleased = [&clipEvents] (const PadPress&) { ++clipEvents; };
        resolver.onPageChanged = [&clipEvents] (int) { ++clipEvents; };

        auto& device = controller.getDevice();
        EventCheck check (device);
        device.addListener (&check);
        device.attach (&manager);

        std::vector<juce::MidiMessage> toSend;
        std::vector<std::unique_ptr<juce::MidiDataConcatenator>> splitters;
        for (int i = 0; i < options.numPortPairs; ++i)
            splitters.push_back (std::make_unique<juce::MidiDataConcatenator> (256));
        int pair = 0;

        while (! in.atEnd())
        {
            const int op = in.next();
            toSend.clear();

            if (op < 0x80)
            {
                const auto [bytes, count] = in.take ((std::size_t) op);
                toSend.push_back (op == 0 ? makeMessage (nullptr, 0) : makeMessage (bytes, count));
            }
            else if (op < 0x90)
            {
                const auto length = (std::size_t) (((op & 0x0f) << 8) | in.next());
                const auto [bytes, count] = in.take (length);
                if (count > 0)
                    toSend.push_back (makeMessage (bytes, count));
            }
            else if (op < 0xa0)
            {
                const auto [bytes, count] = in.take (in.next());
                StreamSplitter splitter;
                splitters[(size_t) pair]->pushMidiData (bytes, count, 0.0, (void*) nullptr, splitter);
                toSend = std::move (splitter.messages);
            }
            else if (op < 0xb0)
            {
                pair = (op & 0x0f) % options.numPortPairs;
            }
            else
            {
                switch (op)
                {
                    case 0xb0: runPostedMessages(); manager.runProbeStep(); break;
                    case 0xb1: runPostedMessages(); break;
                    case 0xb2: finishScan (manager); break;
                    case 0xb3:
                    case 0xb4:
                        // A stream cut by unplugging starts afresh.
                        for (auto& s : splitters)
                            s->reset();
                        if (op == 0xb3)
                            pad.unplug();
                        else
                            pad.replug();
                        break;
                    case 0xb5: backend.announceDeviceListChange(); break;
                    case 0xb6: device.attach (nullptr); device.attach (&manager); break;
                    case 0xb7: toSend.push_back (identification::createIdentityReply (type, vexa, options.fixedProbe)); break;
                    case 0xb8:
                        device.releaseConnection();
                        if (! manager.getConnections().empty())
                            device.requestConnection (manager.getConnections().front()->id);
                        break;
                    case 0xb9:
                    {
                        std::vector<ButtonLight> lights;
                        for (int i = 0; i < 100; ++i)
                            lights.push_back ({ LaunchpadButtonCode::fromIndex (i), { true, juce::Colour ((juce::uint32) (0xff000000 | (i * 0x020406))) } });
                        controller.setButtonLights (lights);
                        break;
                    }
                    default:
                    {
                        const auto byte = (std::uint8_t) op;
                        toSend.push_back (makeMessage (&byte, 1));
                        break;
                    }
                }
            }

            if (pad.isPlugged())
                for (const auto& message : toSend)
                    backend.sendFromDevice (pad.getPortPairs()[(size_t) pair].inputIdentifier, message);
        }

        finishScan (manager);
        device.attach (nullptr);
        device.removeListener (&check);
    }
    runPostedMessages();
    juce::ignoreUnused (clipEvents);
    return 0;
}
