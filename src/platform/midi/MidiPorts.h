#pragma once

#include "platform/OrderedListenerList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// Our seam over the system's MIDI ports, so the Launchpad code can run against the real ports in
// the app and against an in-memory set of ports in tests.
namespace corvane::midi
{

struct MidiPortInfo
{
    juce::String name;
    juce::String identifier;

    bool operator== (const MidiPortInfo& other) const { return name == other.name && identifier == other.identifier; }
    bool operator!= (const MidiPortInfo& other) const { return ! operator== (other); }
};

/** Receives the messages of an open input. The real backend calls it on a MIDI thread. */
class MidiInputCallback
{
public:
    virtual ~MidiInputCallback() = default;
    virtual void handleIncomingMidiMessage (const juce::String& sourceIdentifier, const juce::MidiMessage& message) = 0;
};

class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getIdentifier() const = 0;
    /** Messages reach the callback only between start and stop. */
    virtual void start() = 0;
    virtual void stop() = 0;
};

class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getIdentifier() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

class MidiBackend
{
public:
    /** Told on the message thread when ports appeared or vanished. */
    class DeviceListListener
    {
    public:
        virtual ~DeviceListListener() = default;
        virtual void midiDevicesChanged() = 0;
    };

    virtual ~MidiBackend() = default;

    virtual std::vector<MidiPortInfo> getInputs() = 0;
    virtual std::vector<MidiPortInfo> getOutputs() = 0;

    /** Null when the port is missing or cannot be opened. The input starts stopped. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;

    /** Whether an output's device is still there (an open port may outlive its device). */
    virtual bool isOutputPresent (const juce::String& identifier) = 0;

    void addDeviceListListener (DeviceListListener* listener)    { deviceListListeners.add (listener); }
    void removeDeviceListListener (DeviceListListener* listener) { deviceListListeners.remove (listener); }

protected:
    void notifyDeviceListChanged() { deviceListListeners.call ([] (DeviceListListener& l) { l.midiDevicesChanged(); }); }

private:
    OrderedListenerList<DeviceListListener> deviceListListeners;
};

} // namespace corvane::midi
