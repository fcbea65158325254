/*
 * Owns the list of Launchpad connections, each an input and output port pair with a model type,
 * and hands them to clients. Connections come from manual entries saved to a file and matched to
 * present ports, and from a timer-driven scan. The scan opens every free input, sends an identity
 * request to each free output in turn, adds a connection per answer, then sends port probes per
 * unclaimed connection to drop pairings that do not belong together, and finally orders, assigns
 * and notifies. MIDI arrives on the MIDI thread and is re-posted to the message thread, where it
 * feeds the waiting probe step or the owning client.
 */
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadIdentification.h"

namespace corvane
{

namespace
{
    // Timer intervals of the scan: a wait after the probe inputs open, the time each request or
    // probe is given to be answered, and the gap between steps.
    constexpr int scanStartDelayMs = 350;
    constexpr int replyWaitMs = 150;
    constexpr int stepGapMs = 60;

    bool containsIdentifier (const std::vector<midi::MidiPortInfo>& ports, const juce::String& identifier)
    {
        return std::any_of (ports.begin(), ports.end(), [&] (const midi::MidiPortInfo& p) { return p.identifier == identifier; });
    }

    // Empty when no port has the identifier.
    juce::String nameOf (const std::vector<midi::MidiPortInfo>& ports, const juce::String& identifier)
    {
        for (const auto& p : ports)
            if (p.identifier == identifier)
                return p.name;
        return {};
    }

    // The entry's port: first by identifier, then by a non-empty name.
    juce::String resolvePort (const std::vector<midi::MidiPortInfo>& ports, const juce::String& identifier, const juce::String& name)
    {
        // Matching by identifier first and by name second lets a saved entry find a port that came
        // back under a new identifier.
        for (const auto& p : ports)
            if (p.identifier == identifier)
                return p.identifier;
        if (name.isNotEmpty())
            for (const auto& p : ports)
                if (p.name == name)
                    return p.identifier;
        return {};
    }

    juce::String modelName (LaunchpadModelType type, bool vexaFirmware)
    {
        // A throwaway model made only for its display name; the name is empty when the type has no
        // model.
        auto model = createLaunchpadModel (type, vexaFirmware);
        return model != nullptr ? model->getName() : juce::String();
    }
}

LaunchpadDeviceManager::LaunchpadDeviceManager (midi::MidiBackend& backendToUse, ProbeTimer probeTimer)
    : backend (backendToUse), probeTimerMode (probeTimer)
{
    // The weak reference used by the MIDI-thread callback is made before the listener is added and
    // any input is opened, so no callback can post without it.
    selfReference = this;
    backend.addDeviceListListener (this);
    loadManualLaunchpads();
    connectManualLaunchpads();
    scanForLaunchpads();
}

LaunchpadDeviceManager::~LaunchpadDeviceManager()
{
    backend.removeDeviceListListener (this);
    // Stopping the timer first keeps a probe step from running during destruction.
    stopTimer();

    // No MIDI callback may be running into us once the weak reference is cleared.
    for (auto& c : connections)
        if (c->input != nullptr)
            c->input->stop();
    for (auto& input : probeInputs)
        input->stop();

    // Clearing the master reference makes every lambda still queued by callAsync find a null
    // manager and drop its message.
    masterReference.clear();
}

//==============================================================================
void LaunchpadDeviceManager::addClient (Client* client)
{
    // Null and duplicate clients are ignored; a new client is offered a free connection straight
    // away.
    if (client == nullptr || std::find (clients.begin(), clients.end(), client) != clients.end())
        return;
    clients.push_back (client);
    assignConnections();
}

void LaunchpadDeviceManager::removeClient (Client* client)
{
    if (auto* c = findConnectionForClient (client))
    {
        // Detaching before assignConnections lets a waiting client take the freed connection in
        // the same call. Example: A holds connection 1 and B holds none; removing A gives
        // connection 1 to B.
        c->client = nullptr;
        c->closePorts();
    }
    clients.erase (std::remove (clients.begin(), clients.end(), client), clients.end());
    assignConnections();
}

bool LaunchpadDeviceManager::requestConnection (Client* client, int connectionId)
{
    // The previous connection is given up first, even when the request then fails.
    releaseConnection (client);
    if (client == nullptr)
        return false;

    auto* c = findConnectionById (connectionId);
    // A connection held by another client is never taken over, and one whose ports will not open
    // is refused.
    if (c == nullptr || c->client != nullptr || ! openPorts (*c))
        return false;

    c->client = client;
    return true;
}

void LaunchpadDeviceManager::releaseConnection (Client* client)
{
    if (auto* c = findConnectionForClient (client))
    {
        c->client = nullptr;
        c->closePorts();
    }
}

int LaunchpadDeviceManager::getConnectionId (const Client* client) const
{
    auto* c = findConnectionForClient (client);
    return c != nullptr ? c->id : 0;
}

void LaunchpadDeviceManager::sendMessage (Client* client, const juce::MidiMessage& message)
{
    auto* c = findConnectionForClient (client);
    // The output must still be listed by the backend, so messages to a port unplugged before the
    // device-list sweep are dropped.
    if (c != nullptr && isOutputAvailable (c->output.get()))
        c->output->sendMessageNow (message);
}

bool LaunchpadDeviceManager::isOutputAvailable (const midi::MidiOutputPort* output) const
{
    return output != nullptr && backend.isOutputPresent (output->getIdentifier());
}

LaunchpadConnection* LaunchpadDeviceManager::findConnection (bool manual, const juce::String& inputIdentifier,
                                                             const juce::String& outputIdentifier) const
{
    for (auto& c : connections)
        if (c->manual == manual && c->inputIdentifier == inputIdentifier && c->outputIdentifier == outputIdentifier)
            return c.get();
    return nullptr;
}

LaunchpadConnection* LaunchpadDeviceManager::findConnectionForClient (const Client* client) const
{
    if (client == nullptr)
        return nullptr;
    for (auto& c : connections)
        if (c->client == client)
            return c.get();
    return nullptr;
}

LaunchpadConnection* LaunchpadDeviceManager::findConnectionById (int connectionId) const
{
    for (auto& c : connections)
        if (c->id == connectionId)
            return c.get();
    return nullptr;
}

void LaunchpadDeviceManager::assignConnections()
{
    for (auto* client : clients)
    {
        if (findConnectionForClient (client) != nullptr)
            continue;

        for (auto& c : connections)
        {
            // Clients are served in the order they were added, each taking the first free
            // connection in list order whose ports open; this is why orderNewConnections decides
            // which device a client gets. Connections whose ports fail to open stay in the list
            // for later.
            if (c->client == nullptr && openPorts (*c))
            {
                c->client = client;
                break;
            }
        }
    }
}

bool LaunchpadDeviceManager::openPorts (LaunchpadConnection& c)
{
    // A fully open pair is reused as it is.
    if (c.input != nullptr && c.output != nullptr)
        return true;

    // A half-open pair is closed and both ports reopened, so input and output are always opened
    // together.
    c.closePorts();
    c.input = backend.openInput (c.inputIdentifier, *this);
    c.output = backend.openOutput (c.outputIdentifier);
    if (c.input == nullptr || c.output == nullptr)
    {
        c.closePorts();
        return false;
    }

    // A scan's own copy of this input would post every message a second time.
    probeInputs.erase (std::remove_if (probeInputs.begin(), probeInputs.end(),
                                       [&] (const std::unique_ptr<midi::MidiInputPort>& p)
                                       {
                                           if (p->getIdentifier() != c.inputIdentifier)
                                               return false;
                                           p->stop();
                                           return true;
                                       }),
                       probeInputs.end());

    // The input is started only after the scan's copy is gone, so each message is posted once.
    c.input->start();
    return true;
}

void LaunchpadDeviceManager::notifyClients()
{
    // A client may leave while being told; walk a copy and skip those that left.
    const auto toTell = clients;
    for (auto* client : toTell)
        if (std::find (clients.begin(), clients.end(), client) != clients.end())
            client->connectionChanged();
}

void LaunchpadDeviceManager::removeConnectionsIf (const std::function<bool (const LaunchpadConnection&)>& shouldRemove)
{
    // Erased connections are destroyed with their ports; callers that may affect clients follow up
    // with assignConnections and notifyClients.
    connections.erase (std::remove_if (connections.begin(), connections.end(),
                                       [&] (const std::unique_ptr<LaunchpadConnection>& c) { return shouldRemove (*c); }),
                       connections.end());
}

//==============================================================================
void LaunchpadDeviceManager::handleIncomingMidiMessage (const juce::String& sourceIdentifier, const juce::MidiMessage& message)
{
    // MIDI thread: touch nothing of ours but the weak reference made in the constructor.
    juce::MessageManager::callAsync ([weak = selfReference, sourceIdentifier, message]
    {
        // Runs on the message thread; a null result means the manager was destroyed after the
        // message was posted.
        if (auto* manager = weak.get())
            manager->handleDeviceMessage (sourceIdentifier, message);
    });
}

void LaunchpadDeviceManager::handleDeviceMessage (const juce::String& inputIdentifier, const juce::MidiMessage& message)
{
    // Routing order: port-probe reply, layout-query reply, identity reply, then the owning client.
    // A message taken as a probe reply never reaches a client; once a step has its answer, further
    // replies fall through to the clients.
    if (probeState == 5 && ! probeAnswered)
    {
        const bool matches = fixedProbeActive ? identification::isFixedPortProbeReply (message)
                                              : (portProbeModel != nullptr && portProbeModel->isVariantProbeReply (message));
        if (matches)
        {
            probeAnswered = true;
            // The input that answered is recorded, since a device with several port pairs answers
            // on the input belonging to the probed output.
            answeringInputIdentifier = inputIdentifier;
            return;
        }
    }

    if (probeState == 3 && ! layoutQueryAnswered && identification::isLayoutQueryReply (layoutQueryIndex, message))
    {
        layoutQueryAnswered = true;
        return;
    }

    if (probeState == 2 && ! replyReceived)
    {
        const auto type = identification::parseIdentityReply (message);
        // A type of 0 means the message is not an identity reply, so it falls through to the
        // clients.
        if (type != 0)
        {
            replyReceived = true;
            replyInputIdentifier = inputIdentifier;
            replyModelType = type;
            replyVexaFirmware = identification::hasVexaFirmwareMarker (message);
            replyFixedProbe = identification::hasFixedProbeMarker (message);
            replyNeedsLayoutQuery = identification::needsLayoutQuery (message);
            return;
        }
    }

    // The first connection with this input and a client gets the message; input with no
    // client-held connection is dropped.
    for (auto& c : connections)
    {
        if (c->inputIdentifier == inputIdentifier && c->client != nullptr)
        {
            c->client->handleMidiMessage (message);
            return;
        }
    }
}

//==============================================================================
void LaunchpadDeviceManager::startProbeTimer (int intervalMs)
{
    // With ProbeTimer::automatic the timer runs; otherwise only the interval is recorded in
    // probeTimerIntervalMs.
    probeTimerIntervalMs = intervalMs;
    if (probeTimerMode == ProbeTimer::automatic)
        startTimer (intervalMs);
}

void LaunchpadDeviceManager::stopProbeTimer()
{
    probeTimerIntervalMs = 0;
    stopTimer();
}

bool LaunchpadDeviceManager::isUsedByClientConnection (const juce::String& identifier, bool input) const
{
    // Ports held by a client are left out of scanning, so the scan neither opens a second copy of
    // their input nor sends requests to a device in use.
    return std::any_of (connections.begin(), connections.end(), [&] (const std::unique_ptr<LaunchpadConnection>& c)
    {
        return c->client != nullptr && (input ? c->inputIdentifier : c->outputIdentifier) == identifier;
    });
}

void LaunchpadDeviceManager::scanForLaunchpads()
{
    rescanPending = false;
    // Ids made from here on belong to this scan, so orderNewConnections reorders only this scan's
    // finds.
    firstNewConnectionId = nextConnectionId;

    for (const auto& info : backend.getInputs())
    {
        if (isUsedByClientConnection (info.identifier, true))
            continue;
        if (auto input = backend.openInput (info.identifier, *this))
        {
            input->start();
            probeInputs.push_back (std::move (input));
        }
    }

    probeOutputs.clear();
    for (const auto& info : backend.getOutputs())
        if (! isUsedByClientConnection (info.identifier, false))
            probeOutputs.push_back (info);

    // -1 so that the first step moves to output 0.
    outputIndex = -1;
    probeState = 1;
    startProbeTimer (scanStartDelayMs);
}

void LaunchpadDeviceManager::timerCallback()
{
    // States: 0 idle, 1 move to the next output, 2 waiting for an identity reply, 3 waiting for a
    // layout-query reply, 4 move to the next port-probe candidate, 5 waiting for a port-probe
    // reply.
    switch (probeState)
    {
        case 1: case 2: case 3: advanceIdentityProbe(); break;
        case 4: case 5:         advancePortProbe(); break;
        default:                break;
    }
}

void LaunchpadDeviceManager::advanceIdentityProbe()
{
    // Each unanswered layout query sends the next one until one is answered or they run out.
    // Example: query 0 unanswered sends query 1; query 1 answered takes its model type. If they
    // run out, the identity reply's type stays.
    if (probeState == 3)
    {
        if (layoutQueryAnswered)
        {
            replyModelType = identification::getLayoutQueryModelType (layoutQueryIndex);
        }
        else if (sendLayoutQuery())
        {
            startProbeTimer (replyWaitMs);
            return;
        }
        addIdentifiedConnection();
        probeState = 1;
    }
    else if (probeState == 2)
    {
        // Only a reply that asks for a layout query and an output that can still send one lead to
        // state 3; otherwise the answer, if any, is added now.
        if (replyReceived && replyNeedsLayoutQuery && sendLayoutQuery())
        {
            probeState = 3;
            startProbeTimer (replyWaitMs);
            return;
        }
        addIdentifiedConnection();
        probeState = 1;
    }
    else
    {
        if (outputIndex + 1 < (int) probeOutputs.size())
        {
            ++outputIndex;
            sendIdentityRequest();
            probeState = 2;
            startProbeTimer (replyWaitMs);
            return;
        }

        // Candidates are kept as ids because connections may be erased while probing; every
        // unclaimed automatic connection is included, also those from earlier scans.
        portProbeCandidates.clear();
        for (auto& c : connections)
            if (c->client == nullptr && ! c->manual)
                portProbeCandidates.push_back (c->id);
        answeredInputs.clear();
        fixedProbeAnswered.clear();
        candidateIndex = -1;
        portProbeModel.reset();
        portProbeOutput.reset();
        probeState = 4;
    }

    // One gap before the next step for every branch that did not return early.
    startProbeTimer (stepGapMs);
}

void LaunchpadDeviceManager::sendIdentityRequest()
{
    replyReceived = false;
    replyInputIdentifier = {};
    replyModelType = 0;
    replyVexaFirmware = replyFixedProbe = replyNeedsLayoutQuery = false;
    layoutQueryIndex = -1;
    layoutQueryAnswered = false;

    // The output stays open through state 3 for layout queries and is closed in
    // addIdentifiedConnection; if it fails to open, nothing is sent and the step ends without a
    // reply.
    identityProbeOutput = backend.openOutput (probeOutputs[(size_t) outputIndex].identifier);
    if (identityProbeOutput != nullptr)
        identityProbeOutput->sendMessageNow (identification::createIdentityRequest());
}

bool LaunchpadDeviceManager::sendLayoutQuery()
{
    layoutQueryAnswered = false;
    if (identityProbeOutput == nullptr)
        return false;

    // The clamp keeps the index at numLayoutQueries once they run out, so further calls keep
    // returning false.
    layoutQueryIndex = std::min (layoutQueryIndex + 1, identification::numLayoutQueries);
    if (layoutQueryIndex >= identification::numLayoutQueries)
        return false;

    identityProbeOutput->sendMessageNow (identification::createLayoutQuery (layoutQueryIndex));
    return true;
}

void LaunchpadDeviceManager::addIdentifiedConnection()
{
    // Without a reply nothing is added, but the probe output is still closed below.
    if (replyReceived && outputIndex >= 0 && outputIndex < (int) probeOutputs.size())
    {
        const auto& output = probeOutputs[(size_t) outputIndex];
        const auto inputs = backend.getInputs();

        // A device unplugged after answering was already swept from the list; do not bring it back.
        const bool present = containsIdentifier (inputs, replyInputIdentifier)
                          && containsIdentifier (backend.getOutputs(), output.identifier);
        // A pair already found by an earlier scan is not added twice.
        if (present && findConnection (false, replyInputIdentifier, output.identifier) == nullptr)
        {
            auto c = std::make_unique<LaunchpadConnection>();
            // Ids only grow and are never reused, so a stale id from a removed connection matches
            // nothing.
            c->id = nextConnectionId++;
            c->modelType = replyModelType;
            c->vexaFirmware = replyVexaFirmware;
            c->fixedProbe = replyFixedProbe;
            c->outputName = output.name;
            c->outputIdentifier = output.identifier;
            c->inputIdentifier = replyInputIdentifier;
            c->inputName = nameOf (inputs, replyInputIdentifier);
            c->name = modelName (c->modelType, c->vexaFirmware);
            connections.push_back (std::move (c));
        }
    }
    identityProbeOutput.reset();
}

void LaunchpadDeviceManager::advancePortProbe()
{
    if (probeState == 5)
    {
        // A fixed-probe answer only marks the id; a variant-probe answer records which input
        // answered for it.
        if (probeAnswered && candidateIndex >= 0 && candidateIndex < (int) portProbeCandidates.size())
        {
            const int id = portProbeCandidates[(size_t) candidateIndex];
            if (fixedProbeActive)
                fixedProbeAnswered.insert (id);
            else
                answeredInputs[id] = answeringInputIdentifier;
        }
        probeState = 4;
        startProbeTimer (stepGapMs);
        return;
    }

    // Candidates that cannot be probed (gone, no model, no probe message, output not opening) are
    // skipped without waiting.
    for (++candidateIndex; candidateIndex < (int) portProbeCandidates.size(); ++candidateIndex)
    {
        if (sendPortProbe())
        {
            probeState = 5;
            startProbeTimer (replyWaitMs);
            return;
        }
    }
    finishPortProbe();
}

bool LaunchpadDeviceManager::sendPortProbe()
{
    probeAnswered = false;
    answeringInputIdentifier = {};
    portProbeModel.reset();
    portProbeOutput.reset();
    fixedProbeActive = false;

    auto* c = findConnectionById (portProbeCandidates[(size_t) candidateIndex]);
    if (c == nullptr)
        return false;

    portProbeModel = createLaunchpadModel (c->modelType, c->vexaFirmware);
    if (portProbeModel == nullptr)
        return false;

    fixedProbeActive = c->fixedProbe;
    const auto probe = fixedProbeActive ? std::optional<juce::MidiMessage> (identification::createFixedPortProbe())
                                        : portProbeModel->createVariantProbe();
    if (! probe.has_value())
        return false;

    portProbeOutput = backend.openOutput (c->outputIdentifier);
    if (portProbeOutput == nullptr)
        return false;

    portProbeOutput->sendMessageNow (*probe);
    return true;
}

void LaunchpadDeviceManager::finishPortProbe()
{
    portProbeModel.reset();
    portProbeOutput.reset();

    // Every unclaimed automatic connection whose fixed-port probe was answered is dropped.
    removeConnectionsIf ([this] (const LaunchpadConnection& c)
    {
        return c.client == nullptr && ! c.manual && fixedProbeAnswered.count (c.id) > 0;
    });
    fixedProbeAnswered.clear();

    juce::StringArray answering;
    // The inputs that answered any variant probe, each once.
    for (const auto& [id, input] : answeredInputs)
        answering.addIfNotAlreadyThere (input);

    if (! answering.isEmpty())
    {
        // Of a device's several port pairs only those whose input answered survive.
        removeConnectionsIf ([&] (const LaunchpadConnection& c)
        {
            // Only candidates that were answered are checked; one is dropped when its own input
            // never answered. Example: connection 4 pairs output A with input X, the probe on A is
            // answered on Y, and nothing answered on X, so connection 4 goes.
            return c.client == nullptr && ! c.manual && answeredInputs.count (c.id) > 0
                && ! answering.contains (c.inputIdentifier);
        });
    }

    portProbeCandidates.clear();
    answeredInputs.clear();
    candidateIndex = -1;
    stopProbing();
}

void LaunchpadDeviceManager::stopProbing()
{
    for (auto& input : probeInputs)
        input->stop();
    probeInputs.clear();
    probeOutputs.clear();
    identityProbeOutput.reset();
    probeState = 0;
    outputIndex = -1;
    stopProbeTimer();

    // Ordering comes before assignment, so clients are handed connections in the new order.
    orderNewConnections();
    assignConnections();
    notifyClients();

    // A rescan queued by midiDevicesChanged during this scan starts now, so scans never overlap.
    if (rescanPending)
        scanForLaunchpads();
}

void LaunchpadDeviceManager::orderNewConnections()
{
    // This scan's unclaimed automatic finds, grouped by model type and firmware flag, with their
    // positions in list order.
    std::map<std::pair<LaunchpadModelType, bool>, std::vector<size_t>> groups;
    for (size_t i = 0; i < connections.size(); ++i)
    {
        const auto& c = *connections[i];
        if (c.id >= firstNewConnectionId && c.client == nullptr && ! c.manual)
            groups[{ c.modelType, c.vexaFirmware }].push_back (i);
    }

    for (const auto& [key, positions] : groups)
    {
        auto model = createLaunchpadModel (key.first, key.second);
        // Only models without a variant probe are reordered.
        if (model == nullptr || model->createVariantProbe().has_value())
            continue;

        // Moves the group's n-th entry to its first position and shifts the others back. Example:
        // positions {2, 5, 7} holding a, b, c with n = 2 end up holding c, a, b. An n of 0 or past
        // the group changes nothing.
        const int n = model->getPreferredPortIndex();
        if (n > 0 && n < (int) positions.size())
            for (int k = n; k >= 1; --k)
                std::swap (connections[positions[(size_t) k]], connections[positions[(size_t) k - 1]]);
    }
}

void LaunchpadDeviceManager::midiDevicesChanged()
{
    removeVanishedConnections();
    connectManualLaunchpads();
    // During a scan the rescan is only queued, and stopProbing starts it when the current scan
    // ends.
    if (probeState == 0)
        scanForLaunchpads();
    else
        rescanPending = true;
}

void LaunchpadDeviceManager::removeVanishedConnections()
{
    const auto inputs = backend.getInputs();
    const auto outputs = backend.getOutputs();
    const auto before = connections.size();

    removeConnectionsIf ([&] (const LaunchpadConnection& c)
    {
        // Client-held connections go too; their clients learn of it through notifyClients and
        // rebuild their model.
        return ! containsIdentifier (inputs, c.inputIdentifier) || ! containsIdentifier (outputs, c.outputIdentifier);
    });

    if (connections.size() != before)
    {
        assignConnections();
        notifyClients();
    }
}

//==============================================================================
void LaunchpadDeviceManager::loadManualLaunchpads()
{
    manualLaunchpads = manuallaunchpads::read (manuallaunchpads::getFile());
}

void LaunchpadDeviceManager::saveManualLaunchpads()
{
    manuallaunchpads::write (manuallaunchpads::getFile(), manualLaunchpads);
}

void LaunchpadDeviceManager::addManualLaunchpad (const ManualLaunchpad& entry)
{
    // Entries with an empty port or a zero model type are ignored, as is a second entry for the
    // same port pair.
    if (entry.inputIdentifier.isEmpty() || entry.outputIdentifier.isEmpty() || entry.modelType == 0)
        return;

    for (const auto& e : manualLaunchpads)
        if (e.inputIdentifier == entry.inputIdentifier && e.outputIdentifier == entry.outputIdentifier)
            return;

    manualLaunchpads.push_back (entry);
    saveManualLaunchpads();
    connectManualLaunchpads();
}

void LaunchpadDeviceManager::removeManualLaunchpad (int index)
{
    if (index < 0 || index >= (int) manualLaunchpads.size())
        return;

    const auto entry = manualLaunchpads[(size_t) index];
    manualLaunchpads.erase (manualLaunchpads.begin() + index);
    saveManualLaunchpads();

    // The ports are resolved the same way connectManualLaunchpads matched them, so the connection
    // is found even if it was matched by name.
    const auto input = resolvePort (backend.getInputs(), entry.inputIdentifier, entry.inputName);
    const auto output = resolvePort (backend.getOutputs(), entry.outputIdentifier, entry.outputName);
    removeConnectionsIf ([&] (const LaunchpadConnection& c)
    {
        return c.manual && c.inputIdentifier == input && c.outputIdentifier == output;
    });

    assignConnections();
    notifyClients();
}

void LaunchpadDeviceManager::connectManualLaunchpads()
{
    const auto inputs = backend.getInputs();
    const auto outputs = backend.getOutputs();
    bool created = false;

    for (const auto& entry : manualLaunchpads)
    {
        const auto input = resolvePort (inputs, entry.inputIdentifier, entry.inputName);
        const auto output = resolvePort (outputs, entry.outputIdentifier, entry.outputName);
        // Entries whose ports are absent now are skipped and tried again on the next device-list
        // change.
        if (input.isEmpty() || output.isEmpty() || findConnection (true, input, output) != nullptr)
            continue;

        auto c = std::make_unique<LaunchpadConnection>();
        c->id = nextConnectionId++;
        c->manual = true;
        c->modelType = entry.modelType;
        c->vexaFirmware = entry.vexaFirmware;
        c->inputIdentifier = input;
        c->outputIdentifier = output;
        c->inputName = nameOf (inputs, input);
        c->outputName = nameOf (outputs, output);
        c->name = modelName (entry.modelType, entry.vexaFirmware);
        connections.push_back (std::move (c));
        created = true;
    }

    if (created)
    {
        assignConnections();
        notifyClients();
    }
}

std::vector<LaunchpadInfo> LaunchpadDeviceManager::getLaunchpadList() const
{
    std::vector<LaunchpadInfo> list;
    std::map<LaunchpadModelType, int> seen;

    for (const auto& c : connections)
    {
        // Names are numbered per model type in list order. Example: two connections of one type
        // read "Name" and "Name 2", and a manual one gets " (manual)" added.
        const int n = ++seen[c->modelType];
        LaunchpadInfo info;
        info.id = c->id;
        info.modelType = c->modelType;
        // Falls back to the output port's name when the type has no model name.
        info.displayName = c->name.isNotEmpty() ? c->name : c->outputName;
        if (n > 1)
            info.displayName << " " << n;
        if (c->manual)
            info.displayName << " (manual)";
        info.outputName = c->outputName;
        info.inputName = c->inputName;
        info.manual = c->manual;
        info.vexaFirmware = c->vexaFirmware;
        list.push_back (info);
    }
    return list;
}

LaunchpadInfo LaunchpadDeviceManager::getLaunchpadInfo (int connectionId) const
{
    // The whole list is built so that the numbered display name matches it; an unknown id returns
    // default info.
    for (const auto& info : getLaunchpadList())
        if (info.id == connectionId)
            return info;
    return {};
}

const std::vector<LaunchpadModelType>& LaunchpadDeviceManager::getSelectableModelTypes()
{
    static const std::vector<LaunchpadModelType> types { 6, 9, 7, 5, 8, 2, 3, 4, 1 };
    return types;
}

} // namespace corvane
