/*
 * Checks the device-side client that attaches to a manager: it takes a connection, builds a model
 * for it, fans button events out to listeners, and sends setup and close messages as it gains and
 * loses a connection. Tests scan first so the manager has connections, then attach a device and
 * drive the simulator. Connection listeners are told on every connection change, which the counter
 * fixture records.
 */
#include "launchpad/LaunchpadRig.h"
#include "launchpad/LaunchpadTestHelpers.h"

namespace corvane
{
namespace
{
    using test::finishScan;

    class LaunchpadDeviceTest : public test::LaunchpadRigTest
    {
    protected:
        // Counts every connection change it is told about, so tests can check how many notices
        // attach, disconnect and repeated changes produce.
        struct ConnectionCounter : LaunchpadDevice::ConnectionListener
        {
            void connectionChanged() override { ++changes; }
            int changes = 0;
        };
    };
}

TEST_F (LaunchpadDeviceTest, PressesAndReleasesReachEveryListener)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::pro, false);
    auto manager = makeManager();
    finishScan (*manager);

    LaunchpadDevice device;
    test::ButtonRecorder first, second;
    device.addListener (&first);
    device.addListener (&second);
    // The repeated add is ignored, so each recorder sees each event once.
    device.addListener (&second);
    device.attach (manager.get());
    ASSERT_TRUE (device.hasModel());

    pad.press (4, 6);
    pad.release (4, 6);
    // Neither this message nor the lone status byte after it is a button event: each recorder ends
    // with only the press and release.
    backend.sendFromDevice (pad.getPortPairs()[0].inputIdentifier, test::fromHex ("F0002029021000F7"));
    backend.sendFromDevice (pad.getPortPairs()[0].inputIdentifier, test::fromHex ("90"));
    test::deliverPostedMessages();

    for (auto* recorder : { &first, &second })
    {
        ASSERT_EQ (recorder->events.size(), 2u);
        EXPECT_EQ (recorder->events[0].button, LaunchpadButtonCode::fromXY (4, 6));
        // Position (4, 6) maps to button index 64.
        EXPECT_EQ (recorder->events[0].button.index, 64);
        EXPECT_TRUE (recorder->events[0].pressed);
        EXPECT_FALSE (recorder->events[1].pressed);
    }

    device.removeListener (&second);
    pad.press (1, 1);
    test::deliverPostedMessages();
    EXPECT_EQ (first.events.size(), 3u);
    EXPECT_EQ (second.events.size(), 2u);
}

TEST_F (LaunchpadDeviceTest, SetupIsSentOnceAndClosingBeforeTheConnectionGoes)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::x, false);
    auto manager = makeManager();
    finishScan (*manager);
    const auto output = pad.getPortPairs()[0].outputIdentifier;
    backend.clearSentMessages();  // the probe's

    LaunchpadDevice device;
    ConnectionCounter counter;
    device.addConnectionListener (&counter);
    device.attach (manager.get());
    // Attaching takes a connection and counts as one change.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (device.getModel()->getName(), "Launchpad X");

    // Repeated connection changes raise the counter each time but send the setup message only
    // once.
    device.connectionChanged();
    device.connectionChanged();
    EXPECT_EQ (test::toHex (backend.getSentMessages (output)), juce::StringArray ({ "F0002029020C0E01F7" }));
    EXPECT_EQ (counter.changes, 3);

    device.attach (manager.get());  // already attached: nothing at all
    EXPECT_EQ (counter.changes, 3);

    // Setting a colour only stages it; sendLedChanges is what pushes it to the pad.
    device.setButtonColour (LaunchpadButtonCode::fromXY (1, 1), juce::Colours::red);
    device.sendLedChanges ({});
    EXPECT_EQ (pad.getLedColour (1, 1), juce::Colour (0xffff0000));

    // Disconnect sends the close message last, before letting the connection go, then drops the
    // model, unregisters from the manager and closes the output.
    device.disconnect();
    const auto sent = test::toHex (backend.getSentMessages (output));
    EXPECT_EQ (sent[sent.size() - 1], "F0002029020C0E00F7");
    EXPECT_EQ (device.getConnectionId(), 0);
    EXPECT_FALSE (device.hasModel());
    EXPECT_EQ (counter.changes, 4);
    EXPECT_TRUE (manager->getClients().empty());
    EXPECT_EQ (backend.getNumOpenOutputs (output), 0);

    // Detached: nothing goes out, and the manager's lists look empty.
    backend.clearSentMessages();
    device.sendMessage (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 1));
    device.addManualLaunchpad ({ "a", "", "b", "", 7, false });
    EXPECT_TRUE (device.getManualLaunchpads().empty());
    EXPECT_TRUE (manager->getManualLaunchpads().empty());
    EXPECT_TRUE (device.getLaunchpadList().empty());
    EXPECT_FALSE (device.requestConnection (manager->getConnections()[0]->id));
    EXPECT_TRUE (backend.getSentMessages (output).empty());
}

TEST_F (LaunchpadDeviceTest, RequestAndReleaseSwitchTheModel)
{
    LaunchpadSimulator mk2 (backend, LaunchpadModelTypes::mk2, false);
    LaunchpadSimulator s (backend, LaunchpadModelTypes::s, false);
    auto manager = makeManager();
    finishScan (*manager);
    ASSERT_EQ (manager->getConnections().size(), 2u);

    LaunchpadDevice device;
    device.attach (manager.get());
    const auto list = device.getLaunchpadList();
    ASSERT_EQ (list.size(), 2u);
    const int sId = list[0].modelType == LaunchpadModelTypes::s ? list[0].id : list[1].id;

    // Switching connection closes the old device before setting up the new one.
    EXPECT_TRUE (device.requestConnection (sId));
    EXPECT_EQ (device.getConnectionId(), sId);
    EXPECT_EQ (device.getModel()->getName(), "Launchpad S");
    EXPECT_EQ (mk2.getNumCloseMessagesReceived(), 1);
    EXPECT_EQ (s.getNumSetupMessagesReceived(), 1);

    // A request for an unknown id fails and leaves the device with nothing, having already closed
    // the device it held.
    EXPECT_FALSE (device.requestConnection (9999));
    EXPECT_EQ (device.getConnectionId(), 0);
    EXPECT_FALSE (device.hasModel());
    EXPECT_EQ (s.getNumCloseMessagesReceived(), 1);

    EXPECT_TRUE (device.requestConnection (sId));
    device.releaseConnection();
    EXPECT_EQ (device.getConnectionId(), 0);
    // Releasing keeps the device registered as a client; it only gives up the connection.
    EXPECT_EQ (manager->getClients().size(), 1u);
    EXPECT_EQ (s.getNumCloseMessagesReceived(), 2);
}

TEST_F (LaunchpadDeviceTest, UnpluggedDeviceDropsItsModelAndTakesTheNextLaunchpad)
{
    LaunchpadSimulator first (backend, LaunchpadModelTypes::miniMk3, false);
    auto manager = makeManager();
    finishScan (*manager);

    LaunchpadDevice device;
    device.attach (manager.get());
    ASSERT_TRUE (device.hasModel());

    // Unplugging drops the model at once, before any scan.
    first.unplug();
    EXPECT_FALSE (device.hasModel());
    EXPECT_EQ (device.getConnectionId(), 0);
    finishScan (*manager);

    // A pad plugged in later is taken up after the next scan without a new request; the true flag
    // yields the variant name checked below.
    LaunchpadSimulator second (backend, LaunchpadModelTypes::proMk3, true);
    finishScan (*manager);
    ASSERT_TRUE (device.hasModel());
    EXPECT_EQ (device.getModel()->getName(), "Launchpad Pro MK3 (VexaFW)");
}

} // namespace corvane
