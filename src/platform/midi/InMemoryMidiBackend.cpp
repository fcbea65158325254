/*
 * Simulates MIDI devices in memory for tests: the backend plugs and unplugs port entries, and the
 * ports it opens talk to the same Shared state. Shared is held through a shared_ptr by the backend
 * and by every open port, so a port stays usable after the backend is gone. Each port adds its own
 * address to the matching open list on construction and removes it in its destructor;
 * sendFromDevice walks those lists to reach started inputs. Output ports record what they send per
 * identifier and pass each message to a receiver set for that output.
 */
#include "platform/midi/InMemoryMidiBackend.h"

#include <algorithm>

namespace corvane::midi
{

class InMemoryInputPort;
class InMemoryOutputPort;

// State common to the backend and its ports; it is not locked, so all calls must come from one
// thread.
struct InMemoryMidiBackend::Shared
{
    // Devices that are currently plugged; open ports are tracked separately, and unplugging does
    // not close them.
    std::vector<MidiPortInfo> inputs, outputs;
    std::vector<InMemoryInputPort*> openInputs;
    std::vector<InMemoryOutputPort*> openOutputs;
    // What the device side does with messages sent to each output identifier.
    std::map<juce::String, DeviceReceiver> receivers;
    // Kept per output identifier even after unplugging, until clearSentMessages.
    std::map<juce::String, std::vector<juce::MidiMessage>> sent;
    // One counter for both kinds, so identifiers never repeat across inputs and outputs:
    // plugPortPair on a fresh backend gives "in-1" and "out-2".
    int nextId = 1;

    static bool contains (const std::vector<MidiPortInfo>& list, const juce::String& identifier)
    {
        return std::any_of (list.begin(), list.end(), [&] (const MidiPortInfo& p) { return p.identifier == identifier; });
    }
};

class InMemoryInputPort final : public MidiInputPort
{
public:
    InMemoryInputPort (std::shared_ptr<InMemoryMidiBackend::Shared> s, juce::String id, MidiInputCallback& cb)
        : shared (std::move (s)), identifier (std::move (id)), callback (cb)
    {
        // The raw pointer stays valid because the destructor removes it before the port goes.
        shared->openInputs.push_back (this);
    }

    ~InMemoryInputPort() override
    {
        auto& list = shared->openInputs;
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }

    juce::String getIdentifier() const override { return identifier; }
    // Only the flag changes; sendFromDevice delivers only to started inputs.
    void start() override { started = true; }
    void stop() override  { started = false; }

    std::shared_ptr<InMemoryMidiBackend::Shared> shared;
    juce::String identifier;
    MidiInputCallback& callback;
    bool started = false;
};

class InMemoryOutputPort final : public MidiOutputPort
{
public:
    InMemoryOutputPort (std::shared_ptr<InMemoryMidiBackend::Shared> s, juce::String id)
        : shared (std::move (s)), identifier (std::move (id))
    {
        shared->openOutputs.push_back (this);
    }

    ~InMemoryOutputPort() override
    {
        auto& list = shared->openOutputs;
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }

    juce::String getIdentifier() const override { return identifier; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        // A port whose device was unplugged sends into the void.
        if (! InMemoryMidiBackend::Shared::contains (shared->outputs, identifier))
            return;

        // Recorded only while the output is plugged; after an unplug nothing is recorded.
        shared->sent[identifier].push_back (message);

        auto it = shared->receivers.find (identifier);
        if (it != shared->receivers.end() && it->second)
        {
            // Copying keeps the function alive if the call replaces it in the map through
            // setDeviceReceiver.
            auto receiver = it->second;  // a copy: the receiver may replace itself
            receiver (message);
        }
    }

    std::shared_ptr<InMemoryMidiBackend::Shared> shared;
    juce::String identifier;
};

InMemoryMidiBackend::InMemoryMidiBackend() : shared (std::make_shared<Shared>()) {}
InMemoryMidiBackend::~InMemoryMidiBackend() = default;

std::vector<MidiPortInfo> InMemoryMidiBackend::getInputs()  { return shared->inputs; }
std::vector<MidiPortInfo> InMemoryMidiBackend::getOutputs() { return shared->outputs; }

std::unique_ptr<MidiInputPort> InMemoryMidiBackend::openInput (const juce::String& identifier, MidiInputCallback& callback)
{
    // Unknown or unplugged identifiers get no port. Several ports may be open on the same
    // identifier, and each of them receives every message.
    if (! Shared::contains (shared->inputs, identifier))
        return {};
    return std::make_unique<InMemoryInputPort> (shared, identifier, callback);
}

std::unique_ptr<MidiOutputPort> InMemoryMidiBackend::openOutput (const juce::String& identifier)
{
    if (! Shared::contains (shared->outputs, identifier))
        return {};
    return std::make_unique<InMemoryOutputPort> (shared, identifier);
}

bool InMemoryMidiBackend::isOutputPresent (const juce::String& identifier)
{
    return Shared::contains (shared->outputs, identifier);
}

juce::String InMemoryMidiBackend::plugInput (const juce::String& name, bool notify)
{
    // The prefix and counter make the identifier; a name may repeat, the identifier never does.
    auto id = "in-" + juce::String (shared->nextId++);
    shared->inputs.push_back ({ name, id });
    if (notify)
        announceDeviceListChange();
    return id;
}

juce::String InMemoryMidiBackend::plugOutput (const juce::String& name, bool notify)
{
    auto id = "out-" + juce::String (shared->nextId++);
    shared->outputs.push_back ({ name, id });
    if (notify)
        announceDeviceListChange();
    return id;
}

InMemoryMidiBackend::PortPair InMemoryMidiBackend::plugPortPair (const juce::String& name, bool notify)
{
    PortPair pair;
    // Notifying once for the pair, not for each half, so listeners never see an input without its
    // output.
    pair.inputIdentifier = plugInput (name, false);
    pair.outputIdentifier = plugOutput (name, false);
    if (notify)
        announceDeviceListChange();
    return pair;
}

void InMemoryMidiBackend::unplugInput (const juce::String& identifier, bool notify)
{
    auto& list = shared->inputs;
    // Only the device entry goes; ports open on it stay in the open lists, so getNumOpenInputs
    // still counts them, while messages to or from them are dropped.
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const MidiPortInfo& p) { return p.identifier == identifier; }),
                list.end());
    if (notify)
        announceDeviceListChange();
}

void InMemoryMidiBackend::unplugOutput (const juce::String& identifier, bool notify)
{
    auto& list = shared->outputs;
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const MidiPortInfo& p) { return p.identifier == identifier; }),
                list.end());
    if (notify)
        announceDeviceListChange();
}

void InMemoryMidiBackend::unplugPortPair (const PortPair& pair, bool notify)
{
    unplugInput (pair.inputIdentifier, false);
    unplugOutput (pair.outputIdentifier, false);
    if (notify)
        announceDeviceListChange();
}

void InMemoryMidiBackend::renamePort (const juce::String& identifier, const juce::String& newName)
{
    // Identifiers are unique across both lists, so at most one entry changes; listeners are not
    // told.
    for (auto* list : { &shared->inputs, &shared->outputs })
        for (auto& p : *list)
            if (p.identifier == identifier)
                p.name = newName;
}

// Public so that callers who plugged with notify false can send one notification after several
// changes.
void InMemoryMidiBackend::announceDeviceListChange()
{
    notifyDeviceListChanged();
}

int InMemoryMidiBackend::sendFromDevice (const juce::String& inputIdentifier, const juce::MidiMessage& message)
{
    // Ports left open after an unplug receive nothing, since the device is gone.
    if (! Shared::contains (shared->inputs, inputIdentifier))
        return 0;

    // Callbacks may close ports: walk a copy and skip the ones that went.
    auto ports = shared->openInputs;
    int delivered = 0;
    for (auto* port : ports)
    {
        // A port destroyed by an earlier callback has left this list, so its stale pointer is
        // skipped rather than dereferenced. Ports opened during a callback are not in the copy and
        // miss this message.
        const auto& live = shared->openInputs;
        if (std::find (live.begin(), live.end(), port) == live.end())
            continue;
        if (port->identifier == inputIdentifier && port->started)
        {
            port->callback.handleIncomingMidiMessage (inputIdentifier, message);
            ++delivered;
        }
    }
    return delivered;
}

void InMemoryMidiBackend::setDeviceReceiver (const juce::String& outputIdentifier, DeviceReceiver receiver)
{
    shared->receivers[outputIdentifier] = std::move (receiver);
}

std::vector<juce::MidiMessage> InMemoryMidiBackend::getSentMessages (const juce::String& outputIdentifier) const
{
    auto it = shared->sent.find (outputIdentifier);
    // Returns a copy, so later sends do not change a list the caller holds.
    return it != shared->sent.end() ? it->second : std::vector<juce::MidiMessage> {};
}

void InMemoryMidiBackend::clearSentMessages()
{
    shared->sent.clear();
}

int InMemoryMidiBackend::getNumOpenInputs (const juce::String& identifier) const
{
    return (int) std::count_if (shared->openInputs.begin(), shared->openInputs.end(),
                                [&] (InMemoryInputPort* p) { return p->identifier == identifier; });
}

int InMemoryMidiBackend::getNumStartedInputs (const juce::String& identifier) const
{
    return (int) std::count_if (shared->openInputs.begin(), shared->openInputs.end(),
                                [&] (InMemoryInputPort* p) { return p->identifier == identifier && p->started; });
}

int InMemoryMidiBackend::getNumOpenOutputs (const juce::String& identifier) const
{
    return (int) std::count_if (shared->openOutputs.begin(), shared->openOutputs.end(),
                                [&] (InMemoryOutputPort* p) { return p->identifier == identifier; });
}

} // namespace corvane::midi
