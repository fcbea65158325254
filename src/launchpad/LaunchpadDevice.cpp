/*
 * Keeps one client's Launchpad model in step with the connection the device manager assigns to it.
 * refreshModel rebuilds only when the manager's connection id differs from the cached
 * connectionId: the old model's close messages go out, then a new model is made from that
 * connection's info and its setup messages are sent. Incoming MIDI becomes press or release calls
 * to listeners through the model, and LED changes leave as the model's lighting messages.
 */
#include "launchpad/LaunchpadDevice.h"

namespace corvane
{

LaunchpadDevice::~LaunchpadDevice()
{
    // Going through disconnect lets the model's close messages reach the device and removes this
    // pointer from the manager before it dangles.
    disconnect();
}

void LaunchpadDevice::attach (LaunchpadDeviceManager* newManager)
{
    if (newManager == manager)
        return;

    disconnect();
    manager = newManager;
    if (manager == nullptr)
        return;

    // addClient may assign a free connection at once, so the model is refreshed straight after to
    // pick it up.
    manager->addClient (this);
    refreshModel();
    notifyConnectionListeners();
}

void LaunchpadDevice::disconnect()
{
    if (manager == nullptr)
        return;

    // Released while this client still holds its connection, since messages are routed by it;
    // connectionId is zeroed so that a later attach rebuilds the model.
    releaseModel();
    connectionId = 0;
    manager->removeClient (this);
    manager = nullptr;
    notifyConnectionListeners();
}

void LaunchpadDevice::releaseModel()
{
    if (model == nullptr)
        return;

    for (const auto& message : model->createCloseMessages())
        sendMessage (message);
    model.reset();
}

void LaunchpadDevice::createModel()
{
    const auto info = manager != nullptr ? manager->getLaunchpadInfo (manager->getConnectionId (this)) : LaunchpadInfo {};
    model = createLaunchpadModel (info.modelType, info.vexaFirmware);

    if (model != nullptr)
        for (const auto& message : model->createSetupMessages())
            sendMessage (message);
}

void LaunchpadDevice::refreshModel()
{
    // Example: an id going from 3 to 3 keeps the model; from 3 to 0 after losing the connection,
    // the model is released and a new one is tried for no connection.
    const int id = getConnectionId();
    if (id == connectionId)
        return;

    releaseModel();
    connectionId = id;
    createModel();
}

void LaunchpadDevice::sendMessage (const juce::MidiMessage& message)
{
    if (manager != nullptr)
        manager->sendMessage (this, message);
}

void LaunchpadDevice::connectionChanged()
{
    refreshModel();
    notifyConnectionListeners();
}

void LaunchpadDevice::handleMidiMessage (const juce::MidiMessage& message)
{
    if (model == nullptr)
        return;

    if (const auto event = model->parseInput (message))
    {
        const auto button = event->button;
        if (event->pressed)
            listeners.call ([button] (Listener& l) { l.buttonPressed (button); });
        else
            listeners.call ([button] (Listener& l) { l.buttonReleased (button); });
    }
}

std::vector<LaunchpadInfo> LaunchpadDevice::getLaunchpadList() const
{
    return manager != nullptr ? manager->getLaunchpadList() : std::vector<LaunchpadInfo> {};
}

bool LaunchpadDevice::requestConnection (int id)
{
    if (manager == nullptr)
        return false;

    // Clearing the model and cached id first makes the refresh afterwards always rebuild, so
    // requesting the connection already held resends the setup messages. A false result also
    // leaves the client with no connection, since the manager releases the old one first.
    releaseModel();
    connectionId = 0;
    const bool result = manager->requestConnection (this, id);
    refreshModel();
    notifyConnectionListeners();
    return result;
}

void LaunchpadDevice::releaseConnection()
{
    if (manager == nullptr)
        return;

    releaseModel();
    connectionId = 0;
    manager->releaseConnection (this);
    notifyConnectionListeners();
}

int LaunchpadDevice::getConnectionId() const
{
    return manager != nullptr ? manager->getConnectionId (this) : 0;
}

std::vector<ManualLaunchpad> LaunchpadDevice::getManualLaunchpads() const
{
    return manager != nullptr ? manager->getManualLaunchpads() : std::vector<ManualLaunchpad> {};
}

void LaunchpadDevice::addManualLaunchpad (const ManualLaunchpad& entry)
{
    if (manager != nullptr)
        manager->addManualLaunchpad (entry);
}

void LaunchpadDevice::removeManualLaunchpad (int index)
{
    if (manager != nullptr)
        manager->removeManualLaunchpad (index);
}

void LaunchpadDevice::sendLedChanges (const std::vector<LedChange>& changes)
{
    if (model == nullptr || changes.empty())
        return;

    for (const auto& message : model->createLightingMessages (changes))
        sendMessage (message);
}

void LaunchpadDevice::setButtonColour (LaunchpadButtonCode button, juce::Colour colour)
{
    sendLedChanges ({ LedChange::forButton (button, colour) });
}

void LaunchpadDevice::notifyConnectionListeners()
{
    connectionListeners.call ([] (ConnectionListener& l) { l.connectionChanged(); });
}

} // namespace corvane
