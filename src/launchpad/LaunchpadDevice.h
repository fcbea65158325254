/*
 * Declares the project-side Launchpad client and its two listener interfaces: one hears button
 * presses and releases parsed from the device's input, the other hears that the connection or
 * model may have changed.
 */
#pragma once

#include "launchpad/LaunchpadDeviceManager.h"
#include "platform/OrderedListenerList.h"

namespace corvane
{

/** One Launchpad as a project sees it: a client of the device manager that owns the model of its
    connection, turns the Launchpad's MIDI into presses and releases and sends the model's
    set-up, lighting and closing messages. Message thread only. */
class LaunchpadDevice : public LaunchpadDeviceManagerClient
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Called on the message thread with the button the model parsed from the device's input.
        virtual void buttonPressed (LaunchpadButtonCode button) = 0;
        virtual void buttonReleased (LaunchpadButtonCode button) = 0;
    };

    class ConnectionListener
    {
    public:
        virtual ~ConnectionListener() = default;
        // Called after the device's connection or model may have changed, including when the
        // manager reassigns connections.
        virtual void connectionChanged() = 0;
    };

    LaunchpadDevice() = default;
    ~LaunchpadDevice() override;

    void attach (LaunchpadDeviceManager* manager);
    void disconnect();
    LaunchpadDeviceManager* getManager() const noexcept { return manager; }

    void releaseModel();
    void createModel();
    void refreshModel();
    void sendMessage (const juce::MidiMessage& message);

    void connectionChanged() override;
    void handleMidiMessage (const juce::MidiMessage& message) override;

    std::vector<LaunchpadInfo> getLaunchpadList() const;
    bool requestConnection (int connectionId);
    void releaseConnection();
    int getConnectionId() const;

    std::vector<ManualLaunchpad> getManualLaunchpads() const;
    void addManualLaunchpad (const ManualLaunchpad& entry);
    void removeManualLaunchpad (int index);

    void sendLedChanges (const std::vector<LedChange>& changes);
    void setButtonColour (LaunchpadButtonCode button, juce::Colour colour);

    bool hasModel() const noexcept { return model != nullptr; }
    // Non-owning; invalid once the model is released by a refresh, a request, a release or a
    // disconnect.
    LaunchpadModel* getModel() const noexcept { return model.get(); }

    void addListener (Listener* l)                         { listeners.add (l); }
    void removeListener (Listener* l)                      { listeners.remove (l); }
    void addConnectionListener (ConnectionListener* l)     { connectionListeners.add (l); }
    void removeConnectionListener (ConnectionListener* l)  { connectionListeners.remove (l); }

private:
    void notifyConnectionListeners();

    // Not owned; while null every manager-backed query returns an empty list or 0, and connection
    // requests fail.
    LaunchpadDeviceManager* manager = nullptr;
    std::unique_ptr<LaunchpadModel> model;
    // Id of the connection the current model was built for, 0 for none; refreshModel rebuilds only
    // when the manager reports a different id.
    int connectionId = 0;
    OrderedListenerList<Listener> listeners;
    OrderedListenerList<ConnectionListener> connectionListeners;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadDevice)
};

} // namespace corvane
