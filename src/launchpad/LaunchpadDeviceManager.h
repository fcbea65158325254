#pragma once

#include "launchpad/LaunchpadModel.h"
#include "launchpad/ManualLaunchpad.h"
#include "platform/midi/MidiPorts.h"

#include <juce_events/juce_events.h>

#include <map>
#include <set>

namespace corvane
{

/** Something that drives one Launchpad lent by the device manager (the project's device). */
class LaunchpadDeviceManagerClient
{
public:
    virtual ~LaunchpadDeviceManagerClient() = default;
    /** The client's connection was assigned, replaced or withdrawn, or the connections changed. */
    virtual void connectionChanged() = 0;
    /** A message from the client's Launchpad, on the message thread. */
    virtual void handleMidiMessage (const juce::MidiMessage& message) = 0;
};

/** One known Launchpad port pair. Its ports are open only while a client holds it. */
struct LaunchpadConnection
{
    ~LaunchpadConnection() { closePorts(); }

    void closePorts()
    {
        if (input != nullptr)
            input->stop();
        input.reset();
        output.reset();
    }

    int id = 0;
    LaunchpadModelType modelType = 0;
    juce::String name;
    juce::String outputName;
    juce::String inputName;
    juce::String inputIdentifier;
    juce::String outputIdentifier;
    bool manual = false;
    bool vexaFirmware = false;
    bool fixedProbe = false;
    std::unique_ptr<midi::MidiInputPort> input;
    std::unique_ptr<midi::MidiOutputPort> output;
    LaunchpadDeviceManagerClient* client = nullptr;
};

/** Finds Launchpads among the MIDI ports (identity request, then port probes), keeps the manual
    list, and lends each client one connection. Everything but the MIDI callback runs on the
    message thread; incoming MIDI is posted there. */
class LaunchpadDeviceManager : private juce::Timer,
                               private midi::MidiInputCallback,
                               private midi::MidiBackend::DeviceListListener
{
public:
    using Client = LaunchpadDeviceManagerClient;

    /** Manual: the probe timer never runs by itself; tests call runProbeStep. */
    enum class ProbeTimer { automatic, manual };

    explicit LaunchpadDeviceManager (midi::MidiBackend& backend, ProbeTimer probeTimer = ProbeTimer::automatic);
    ~LaunchpadDeviceManager() override;

    void addClient (Client* client);
    void removeClient (Client* client);
    bool requestConnection (Client* client, int connectionId);
    void releaseConnection (Client* client);
    int getConnectionId (const Client* client) const;
    void sendMessage (Client* client, const juce::MidiMessage& message);

    LaunchpadConnection* findConnection (bool manual, const juce::String& inputIdentifier, const juce::String& outputIdentifier) const;
    LaunchpadConnection* findConnectionForClient (const Client* client) const;
    LaunchpadConnection* findConnectionById (int connectionId) const;
    const std::vector<std::unique_ptr<LaunchpadConnection>>& getConnections() const noexcept { return connections; }
    const std::vector<Client*>& getClients() const noexcept { return clients; }

    /** Gives each client without a connection the first free one whose ports open. Notifies nobody. */
    void assignConnections();
    bool openPorts (LaunchpadConnection& connection);

    // The manual list.
    void loadManualLaunchpads();
    void saveManualLaunchpads();
    std::vector<ManualLaunchpad> getManualLaunchpads() const { return manualLaunchpads; }
    void addManualLaunchpad (const ManualLaunchpad& entry);
    void removeManualLaunchpad (int index);
    void connectManualLaunchpads();
    std::vector<LaunchpadInfo> getLaunchpadList() const;
    LaunchpadInfo getLaunchpadInfo (int connectionId) const;
    static const std::vector<LaunchpadModelType>& getSelectableModelTypes();

    void scanForLaunchpads();
    void midiDevicesChanged() override;

    /** One step of the probe, as the timer would run it. */
    void runProbeStep() { timerCallback(); }
    int getProbeState() const noexcept { return probeState; }
    /** The interval the probe timer was last started with; 0 while it is stopped. */
    int getProbeTimerIntervalMs() const noexcept { return probeTimerIntervalMs; }
    bool isRescanPending() const noexcept { return rescanPending; }

private:
    void timerCallback() override;
    void handleIncomingMidiMessage (const juce::String& sourceIdentifier, const juce::MidiMessage& message) override;
    void handleDeviceMessage (const juce::String& inputIdentifier, const juce::MidiMessage& message);

    void startProbeTimer (int intervalMs);
    void stopProbeTimer();
    void advanceIdentityProbe();
    void advancePortProbe();
    void sendIdentityRequest();
    bool sendLayoutQuery();
    void addIdentifiedConnection();
    bool sendPortProbe();
    void finishPortProbe();
    void stopProbing();
    void orderNewConnections();
    void removeVanishedConnections();
    void notifyClients();
    bool isOutputAvailable (const midi::MidiOutputPort* output) const;
    bool isUsedByClientConnection (const juce::String& identifier, bool input) const;
    void removeConnectionsIf (const std::function<bool (const LaunchpadConnection&)>& shouldRemove);

    midi::MidiBackend& backend;
    const ProbeTimer probeTimerMode;

    std::vector<std::unique_ptr<LaunchpadConnection>> connections;
    std::vector<Client*> clients;
    int nextConnectionId = 1;
    std::vector<ManualLaunchpad> manualLaunchpads;
    bool rescanPending = false;
    int probeState = 0;
    int probeTimerIntervalMs = 0;
    int outputIndex = -1;
    int firstNewConnectionId = 1;
    std::vector<midi::MidiPortInfo> probeOutputs;
    std::vector<std::unique_ptr<midi::MidiInputPort>> probeInputs;
    std::unique_ptr<midi::MidiOutputPort> identityProbeOutput;
    bool replyReceived = false;
    juce::String replyInputIdentifier;
    LaunchpadModelType replyModelType = 0;
    bool replyVexaFirmware = false;
    bool replyFixedProbe = false;
    bool replyNeedsLayoutQuery = false;
    int layoutQueryIndex = -1;
    bool layoutQueryAnswered = false;
    std::vector<int> portProbeCandidates;
    int candidateIndex = -1;
    std::unique_ptr<LaunchpadModel> portProbeModel;
    std::unique_ptr<midi::MidiOutputPort> portProbeOutput;
    bool fixedProbeActive = false;
    bool probeAnswered = false;
    juce::String answeringInputIdentifier;
    std::map<int, juce::String> answeredInputs;
    std::set<int> fixedProbeAnswered;

    // Made once here, so the MIDI thread only ever copies it.
    juce::WeakReference<LaunchpadDeviceManager> selfReference;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LaunchpadDeviceManager)
    JUCE_DECLARE_NON_COPYABLE (LaunchpadDeviceManager)
};

} // namespace corvane
