#pragma once

#include "platform/midi/MidiPorts.h"

#include <functional>
#include <map>

namespace corvane::midi
{

/** MIDI ports that live in memory: tests (and the simulated Launchpad) plug and unplug port pairs,
    play the device's side and see what was sent. Everything runs on the calling thread; input
    callbacks are called from sendFromDevice. Open ports may outlive the backend. */
class InMemoryMidiBackend final : public MidiBackend
{
public:
    struct PortPair
    {
        juce::String inputIdentifier;
        juce::String outputIdentifier;
    };

    using DeviceReceiver = std::function<void (const juce::MidiMessage&)>;

    InMemoryMidiBackend();
    ~InMemoryMidiBackend() override;

    std::vector<MidiPortInfo> getInputs() override;
    std::vector<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
    bool isOutputPresent (const juce::String& identifier) override;

    /** Adds an input and an output of that name with fresh identifiers. With notify, device-list
        listeners are told at once; otherwise call announceDeviceListChange when done. */
    PortPair plugPortPair (const juce::String& name, bool notify = true);
    juce::String plugInput (const juce::String& name, bool notify = true);
    juce::String plugOutput (const juce::String& name, bool notify = true);
    void unplugPortPair (const PortPair& pair, bool notify = true);
    void unplugInput (const juce::String& identifier, bool notify = true);
    void unplugOutput (const juce::String& identifier, bool notify = true);
    void renamePort (const juce::String& identifier, const juce::String& newName);
    void announceDeviceListChange();

    /** The device sends a message: every started input open on that port receives it.
        Returns how many inputs received it. */
    int sendFromDevice (const juce::String& inputIdentifier, const juce::MidiMessage& message);

    /** What the device does with the messages sent to its output (e.g. a simulator answering). */
    void setDeviceReceiver (const juce::String& outputIdentifier, DeviceReceiver receiver);

    std::vector<juce::MidiMessage> getSentMessages (const juce::String& outputIdentifier) const;
    void clearSentMessages();

    int getNumOpenInputs (const juce::String& identifier) const;
    int getNumStartedInputs (const juce::String& identifier) const;
    int getNumOpenOutputs (const juce::String& identifier) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (InMemoryMidiBackend)
};

} // namespace corvane::midi
