/*
 * Puts JUCE's system MIDI devices behind the MidiBackend interface: ports wrap juce::MidiInput and
 * juce::MidiOutput, and the backend polls the device lists on a timer. When a poll differs from
 * the cached lists, the cache is replaced and device-list listeners are told; isOutputPresent
 * answers from that cache rather than enumerating. On Linux every listing is skipped while the
 * ALSA sequencer device is missing.
 */
#include "platform/midi/JuceMidiBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>

#if JUCE_LINUX
 #include <unistd.h>
#endif

namespace corvane::midi
{

namespace
{
    // Without the ALSA sequencer (no sound modules loaded, containers) every listing makes ALSA
    // print an error; the ports are polled each second, so ask only while the sequencer exists.
    bool systemMidiExists()
    {
       #if JUCE_LINUX
        // Checks only that the device node exists, not that it can be opened.
        return ::access ("/dev/snd/seq", F_OK) == 0;
       #else
        return true;
       #endif
    }

    // Keeps JUCE's order, and the poll compares lists in order, so a reordering counts as a
    // change.
    std::vector<MidiPortInfo> toPortInfos (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        std::vector<MidiPortInfo> result;
        for (const auto& d : devices)
            result.push_back ({ d.name, d.identifier });
        return result;
    }

    class JuceInputPort final : public MidiInputPort,
                                private juce::MidiInputCallback
    {
    public:
        // Members are set in declaration order, so callback and identifier are ready before
        // openDevice can call back. openDevice returns null when the device cannot be opened, and
        // isOpen reports that.
        JuceInputPort (const juce::String& identifierToOpen, midi::MidiInputCallback& callbackToUse)
            : callback (callbackToUse),
              identifier (identifierToOpen),
              input (juce::MidiInput::openDevice (identifierToOpen, this))
        {
        }

        ~JuceInputPort() override
        {
            // Stopping first, so the MIDI thread is out of our callback before it goes.
            if (input != nullptr)
                input->stop();
            input.reset();
        }

        bool isOpen() const { return input != nullptr; }

        juce::String getIdentifier() const override { return identifier; }
        // Only ports whose input opened are handed out by openInput, so input is set here.
        void start() override { input->start(); }
        void stop() override  { input->stop(); }

    private:
        // Runs on JUCE's MIDI thread and forwards the identifier of the device that sent the
        // message.
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
        {
            if (source != nullptr)
                callback.handleIncomingMidiMessage (source->getIdentifier(), message);
        }

        midi::MidiInputCallback& callback;
        juce::String identifier;
        std::unique_ptr<juce::MidiInput> input;
    };

    class JuceOutputPort final : public MidiOutputPort
    {
    public:
        explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}

        juce::String getIdentifier() const override { return output->getIdentifier(); }
        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };
}

std::vector<MidiPortInfo> JuceMidiBackend::listSystemInputs()
{
    return systemMidiExists() ? toPortInfos (juce::MidiInput::getAvailableDevices()) : std::vector<MidiPortInfo> {};
}

std::vector<MidiPortInfo> JuceMidiBackend::listSystemOutputs()
{
    return systemMidiExists() ? toPortInfos (juce::MidiOutput::getAvailableDevices()) : std::vector<MidiPortInfo> {};
}

JuceMidiBackend::JuceMidiBackend (int pollIntervalMs)
{
    // Seeding the cache means the first tick notifies only on a real change.
    knownInputs = listSystemInputs();
    knownOutputs = listSystemOutputs();
    // Intervals below 50 ms are raised: 10 becomes 50.
    startTimer (std::max (50, pollIntervalMs));
}

JuceMidiBackend::~JuceMidiBackend()
{
    // Stops the ticks before the cached lists are destroyed.
    stopTimer();
}

std::vector<MidiPortInfo> JuceMidiBackend::getInputs()
{
    // Enumerates the system every time, unlike isOutputPresent.
    return listSystemInputs();
}

std::vector<MidiPortInfo> JuceMidiBackend::getOutputs()
{
    return listSystemOutputs();
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (const juce::String& identifier, MidiInputCallback& callback)
{
    auto port = std::make_unique<JuceInputPort> (identifier, callback);
    // A failed open is reported as an empty pointer, never as a port that cannot start.
    if (! port->isOpen())
        return {};
    return port;
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput (const juce::String& identifier)
{
    // openDevice returns null for an identifier that cannot be opened.
    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputPort> (std::move (output));
    return {};
}

bool JuceMidiBackend::isOutputPresent (const juce::String& identifier)
{
    // Enumerating ALSA for every LED message would be far too slow; the poll keeps this list.
    return std::any_of (knownOutputs.begin(), knownOutputs.end(),
                        [&] (const MidiPortInfo& p) { return p.identifier == identifier; });
}

void JuceMidiBackend::timerCallback()
{
    auto inputs = getInputs();
    auto outputs = getOutputs();
    // Equal lists mean nothing changed, so no notification is sent.
    if (inputs == knownInputs && outputs == knownOutputs)
        return;

    knownInputs = std::move (inputs);
    knownOutputs = std::move (outputs);
    notifyDeviceListChanged();
}

} // namespace corvane::midi
