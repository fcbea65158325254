/*
 * Checks how the device manager scans port pairs and turns them into a connection list, and how it
 * shares those connections among clients and routes MIDI both ways. Each test builds simulated
 * devices on the rig's backend, then creates a manager with makeManager, which starts a scan at
 * once. finishScan runs the probe steps to the end and returns the interval each step asked for,
 * so the expected vectors spell out the scan's phases. Posted MIDI reaches the manager only when
 * deliverPostedMessages runs, so tests call it before the probe steps that should see device
 * replies.
 */
#include "launchpad/LaunchpadIdentification.h"
#include "launchpad/LaunchpadRig.h"
#include "launchpad/LaunchpadTestHelpers.h"

namespace corvane
{
namespace
{
    using test::finishScan;
    using test::RecordingClient;

    class LaunchpadDeviceManagerTest : public test::LaunchpadRigTest {};

    // Compares by the hex text of each message's bytes, so equal byte content counts as a match;
    // returns how many of the messages carry the wanted bytes.
    int countSent (const std::vector<juce::MidiMessage>& messages, const juce::MidiMessage& wanted)
    {
        return (int) std::count_if (messages.begin(), messages.end(),
                                    [&] (const juce::MidiMessage& m) { return test::toHex (m) == test::toHex (wanted); });
    }
}

// Probe state 1 right after construction shows the scan started without any call; with no outputs
// it needs only three intervals, and the client hears exactly one change, when the scan ends.
TEST_F (LaunchpadDeviceManagerTest, WithoutDevicesTheScanEndsAndClientsAreToldOnce)
{
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);

    EXPECT_EQ (manager->getProbeState(), 1);
    EXPECT_EQ (finishScan (*manager), (std::vector<int> { 350, 60, 0 }));
    EXPECT_EQ (manager->getProbeState(), 0);
    EXPECT_EQ (client.changes, 1);
    EXPECT_TRUE (manager->getConnections().empty());
}

// The two connections come out in reverse port order: pair 1 leads with id 2, and the first
// registered client is given that leading connection.
TEST_F (LaunchpadDeviceManagerTest, TwoPortPairsThatBothAnswerAreOrderedByThePreferredPair)
{
    LaunchpadSimulator::Options options;
    options.numPortPairs = 2;
    LaunchpadSimulator x (backend, LaunchpadModelTypes::x, false, options);

    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);

    // Two outputs: request, wait, gap for each; then the port phase, which has nothing to probe.
    EXPECT_EQ (finishScan (*manager), (std::vector<int> { 350, 150, 60, 150, 60, 60, 0 }));

    const auto& connections = manager->getConnections();
    ASSERT_EQ (connections.size(), 2u);
    EXPECT_EQ (connections[0]->outputIdentifier, x.getPortPairs()[1].outputIdentifier);
    EXPECT_EQ (connections[0]->inputIdentifier, x.getPortPairs()[1].inputIdentifier);
    EXPECT_EQ (connections[0]->id, 2);
    EXPECT_EQ (connections[1]->inputIdentifier, x.getPortPairs()[0].inputIdentifier);
    EXPECT_EQ (connections[0]->name, "Launchpad X");
    EXPECT_EQ (connections[0]->inputName, "Launchpad X MIDI 2");
    EXPECT_EQ (manager->getConnectionId (&client), 2);
    EXPECT_EQ (client.changes, 1);
    EXPECT_EQ (x.getNumIdentityRequestsReceived(), 2);

    // A second scan finds the same pairs again and adds nothing.
    manager->scanForLaunchpads();
    finishScan (*manager);
    EXPECT_EQ (manager->getConnections().size(), 2u);
}

TEST_F (LaunchpadDeviceManagerTest, PortProbeKeepsOnlyThePairWhoseInputAnswers)
{
    LaunchpadSimulator::Options options;
    options.numPortPairs = 2;
    options.probeAnswerPair = 1;
    LaunchpadSimulator pro (backend, LaunchpadModelTypes::pro, false, options);

    auto manager = makeManager();
    const auto intervals = finishScan (*manager);
    // ... then each candidate: probe and wait 150, gap 60; then the finish.
    EXPECT_EQ (intervals, (std::vector<int> { 350, 150, 60, 150, 60, 60, 150, 60, 150, 60, 0 }));

    // The probe is built from the pro model's own variant probe; each of the two outputs gets it
    // exactly once, but only pair 1's input answers, so pair 0 is dropped.
    const auto probe = *createLaunchpadModel (LaunchpadModelTypes::pro, false)->createVariantProbe();
    EXPECT_EQ (countSent (pro.getReceivedMessages (0), probe), 1);
    EXPECT_EQ (countSent (pro.getReceivedMessages (1), probe), 1);

    ASSERT_EQ (manager->getConnections().size(), 1u);
    EXPECT_EQ (manager->getConnections()[0]->inputIdentifier, pro.getPortPairs()[1].inputIdentifier);
    EXPECT_EQ (manager->getConnections()[0]->outputIdentifier, pro.getPortPairs()[1].outputIdentifier);
}

// Here the reverse of the variant probe holds: pair 0 answers the fixed probe and is removed,
// leaving pair 1, which is marked as found by the fixed probe.
TEST_F (LaunchpadDeviceManagerTest, FixedProbeRemovesThePairsThatAnswerIt)
{
    LaunchpadSimulator::Options options;
    options.numPortPairs = 2;
    options.fixedProbe = true;
    options.fixedProbeAnsweringPairs = { 0 };
    LaunchpadSimulator pro (backend, LaunchpadModelTypes::pro, false, options);

    auto manager = makeManager();
    finishScan (*manager);

    EXPECT_EQ (countSent (pro.getReceivedMessages (0), identification::createFixedPortProbe()), 1);
    ASSERT_EQ (manager->getConnections().size(), 1u);
    EXPECT_EQ (manager->getConnections()[0]->outputIdentifier, pro.getPortPairs()[1].outputIdentifier);
    EXPECT_TRUE (manager->getConnections()[0]->fixedProbe);
}

// Every device claims miniMk3 in its identity reply, and the layout queries settle the real type.
// The 150 waits count the queries: proMk3 stops after one, miniMk3 after two, x after three.
TEST_F (LaunchpadDeviceManagerTest, LayoutQueriesSettleAMiniMk3Reply)
{
    struct Case { LaunchpadModelType real; LaunchpadModelType found; std::vector<int> intervals; };
    const Case cases[] = {
        { LaunchpadModelTypes::x, LaunchpadModelTypes::x, { 350, 150, 150, 150, 150, 60, 60, 0 } },
        { LaunchpadModelTypes::miniMk3, LaunchpadModelTypes::miniMk3, { 350, 150, 150, 150, 60, 60, 0 } },
        { LaunchpadModelTypes::proMk3, LaunchpadModelTypes::proMk3, { 350, 150, 150, 60, 60, 0 } },
    };

    for (const auto& c : cases)
    {
        LaunchpadSimulator::Options options;
        options.identityReplyType = LaunchpadModelTypes::miniMk3;
        LaunchpadSimulator device (backend, c.real, false, options);

        auto manager = makeManager();
        // Streaming the real type onto the failure message shows which case failed.
        EXPECT_EQ (finishScan (*manager), c.intervals) << c.real;
        ASSERT_EQ (manager->getConnections().size(), 1u);
        EXPECT_EQ (manager->getConnections()[0]->modelType, c.found);
    }

    // A device that answers no layout query keeps the type of its reply.
    LaunchpadSimulator s (backend, LaunchpadModelTypes::s, false, [] { LaunchpadSimulator::Options o; o.identityReplyType = 8; return o; }());
    // Four 150 waits, as for x: every query is tried and none answers, so the reply's type stands.
    auto manager = makeManager();
    EXPECT_EQ (finishScan (*manager), (std::vector<int> { 350, 150, 150, 150, 150, 60, 60, 0 }));
    ASSERT_EQ (manager->getConnections().size(), 1u);
    EXPECT_EQ (manager->getConnections()[0]->modelType, LaunchpadModelTypes::miniMk3);
}

// The unplug is seen at once, without a scan: the client's id drops to 0 and it hears one change.
TEST_F (LaunchpadDeviceManagerTest, UnplugWithdrawsTheConnectionAndReplugRestoresIt)
{
    LaunchpadSimulator mk2 (backend, LaunchpadModelTypes::mk2, false);
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);
    finishScan (*manager);
    ASSERT_NE (manager->getConnectionId (&client), 0);
    client.changes = 0;

    mk2.unplug();
    EXPECT_EQ (manager->getConnectionId (&client), 0);
    EXPECT_TRUE (manager->getConnections().empty());
    EXPECT_EQ (client.changes, 1);
    finishScan (*manager);

    mk2.replug();
    finishScan (*manager);
    ASSERT_EQ (manager->getConnections().size(), 1u);
    EXPECT_EQ (manager->getConnections()[0]->inputIdentifier, mk2.getPortPairs()[0].inputIdentifier);
    EXPECT_EQ (manager->getConnectionId (&client), manager->getConnections()[0]->id);
    // One started input after the replug shows the restored connection reopens the input once
    // rather than leaving a second start behind.
    EXPECT_EQ (backend.getNumStartedInputs (mk2.getPortPairs()[0].inputIdentifier), 1);
}

// Adding a device while a scan runs does not interrupt it; it only marks a rescan, which starts on
// the next probe step instead of finishing to idle.
TEST_F (LaunchpadDeviceManagerTest, DeviceListChangeDuringAScanRescansAfterIt)
{
    auto manager = makeManager();
    manager->runProbeStep();  // no outputs: straight to the port phase
    EXPECT_EQ (manager->getProbeState(), 4);

    LaunchpadSimulator mini (backend, LaunchpadModelTypes::mini, false);
    EXPECT_TRUE (manager->isRescanPending());
    manager->runProbeStep();
    EXPECT_EQ (manager->getProbeState(), 1);  // the pending scan started at once
    EXPECT_FALSE (manager->isRescanPending());
    finishScan (*manager);
    ASSERT_EQ (manager->getConnections().size(), 1u);
    EXPECT_EQ (manager->getConnections()[0]->modelType, LaunchpadModelTypes::mini);
}

// Each case unplugs the device after its reply has been delivered but before the probe step that
// would record it, so the manager must notice the loss and list nothing.
TEST_F (LaunchpadDeviceManagerTest, ADeviceThatGoesAfterAnsweringIsNotListed)
{
    // Unplugged once its reply was in, before the probe step that records it.
    struct Case { LaunchpadModelType real; LaunchpadModelType reply; int steps; };
    const Case cases[] = {
        { LaunchpadModelTypes::x, 0, 1 },                                  // waiting out the identity reply
        { LaunchpadModelTypes::x, LaunchpadModelTypes::miniMk3, 2 },       // between layout queries
        { LaunchpadModelTypes::proMk3, LaunchpadModelTypes::miniMk3, 2 },  // its layout query answered
    };

    for (const auto& c : cases)
    {
        LaunchpadSimulator::Options options;
        options.identityReplyType = c.reply;
        LaunchpadSimulator device (backend, c.real, false, options);
        auto manager = makeManager();
        RecordingClient client;
        // Removed at the end because the client is declared after the manager and is destroyed
        // first, which would otherwise leave the manager holding a dangling pointer.
        manager->addClient (&client);

        for (int i = 0; i < c.steps; ++i)
        {
            // Delivering before each step lets the simulator's posted reply reach the manager
            // ahead of the step that reads it.
            test::deliverPostedMessages();
            manager->runProbeStep();
        }
        test::deliverPostedMessages();
        device.unplug();
        finishScan (*manager);

        EXPECT_TRUE (manager->getLaunchpadList().empty()) << c.real << " " << c.steps;
        EXPECT_EQ (manager->getConnectionId (&client), 0);
        manager->removeClient (&client);
    }
}

// The connection goes to the first client added; adding the same client twice is ignored, and a
// second client cannot take a held id or an unknown one.
TEST_F (LaunchpadDeviceManagerTest, ClientsShareConnectionsInRegistrationOrder)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::miniMk3, false);
    auto manager = makeManager();
    finishScan (*manager);
    const int id = manager->getConnections()[0]->id;

    RecordingClient first, second;
    manager->addClient (&first);
    manager->addClient (&second);
    manager->addClient (&second);
    EXPECT_EQ (manager->getClients().size(), 2u);
    EXPECT_EQ (manager->getConnectionId (&first), id);
    EXPECT_EQ (manager->getConnectionId (&second), 0);

    EXPECT_FALSE (manager->requestConnection (&second, id));
    EXPECT_FALSE (manager->requestConnection (&second, 999));

    // Removing the holder passes the connection to the next client in order, and that hand-over
    // raises no change notice on the receiving client.
    manager->removeClient (&first);
    EXPECT_EQ (manager->getConnectionId (&second), id);
    EXPECT_EQ (second.changes, 0);

    // Releasing leaves no client on the connection, so its input is closed; a new request opens it
    // again.
    manager->releaseConnection (&second);
    EXPECT_EQ (manager->getConnectionId (&second), 0);
    EXPECT_EQ (backend.getNumOpenInputs (pad.getPortPairs()[0].inputIdentifier), 0);
    EXPECT_TRUE (manager->requestConnection (&second, id));
    EXPECT_EQ (backend.getNumStartedInputs (pad.getPortPairs()[0].inputIdentifier), 1);
}

TEST_F (LaunchpadDeviceManagerTest, MidiReachesTheHoldingClientAndClientMidiReachesTheDevice)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::proMk3, false);
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);
    finishScan (*manager);

    // Input from the device is posted rather than delivered on the backend's thread, so nothing
    // arrives until the posted messages are delivered.
    pad.press (4, 0);
    EXPECT_TRUE (client.messages.empty());  // posted, not called on the sender's thread
    test::deliverPostedMessages();
    ASSERT_EQ (client.messages.size(), 1u);
    EXPECT_EQ (test::toHex (client.messages[0]), "B0687F");

    const auto message = juce::MidiMessage::controllerEvent (1, 1, 2);
    manager->sendMessage (&client, message);
    EXPECT_EQ (countSent (pad.getReceivedMessages (0), message), 1);

    // Gone before the device list says so: dropped silently.
    backend.unplugOutput (pad.getPortPairs()[0].outputIdentifier, false);
    manager->sendMessage (&client, message);
    EXPECT_EQ (countSent (backend.getSentMessages (pad.getPortPairs()[0].outputIdentifier), message), 1);
}

// The scan has already opened this input, so a client taking the connection mid-scan must reuse
// it: one start, and one delivered message per press, not one from the scan and one from the
// client.
TEST_F (LaunchpadDeviceManagerTest, AConnectionTakenDuringAScanDeliversEachMessageOnce)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::x, false);
    auto manager = makeManager();
    finishScan (*manager);

    manager->scanForLaunchpads();  // opens every free input for the scan, this one too
    RecordingClient client;
    manager->addClient (&client);
    ASSERT_NE (manager->getConnectionId (&client), 0);
    EXPECT_EQ (backend.getNumStartedInputs (pad.getPortPairs()[0].inputIdentifier), 1);

    pad.press (2, 2);
    test::deliverPostedMessages();
    EXPECT_EQ (client.messages.size(), 1u);
    finishScan (*manager);
}

TEST_F (LaunchpadDeviceManagerTest, ASecondIdentityReplyInOneWindowIsAnOrdinaryMessage)
{
    LaunchpadSimulator held (backend, LaunchpadModelTypes::x, false);
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);
    finishScan (*manager);
    ASSERT_NE (manager->getConnectionId (&client), 0);

    LaunchpadSimulator::Options silent;
    silent.answersIdentityRequest = false;
    // A silent device added after the scan triggers a new one; its output is the only free one, so
    // it alone gets the identity request.
    LaunchpadSimulator other (backend, LaunchpadModelTypes::mk2, false, silent);
    ASSERT_EQ (manager->getProbeState(), 1);
    test::deliverPostedMessages();
    manager->runProbeStep();  // identity request to the only free output: the MK2's
    ASSERT_EQ (manager->getProbeState(), 2);

    const auto xReply = identification::createIdentityReply (LaunchpadModelTypes::x, false, false);
    // Two identical replies arrive in one reply window: the probe consumes the first, and the
    // second passes on to the client holding that input as ordinary MIDI.
    backend.sendFromDevice (held.getPortPairs()[0].inputIdentifier, xReply);   // first recognised: recorded
    backend.sendFromDevice (held.getPortPairs()[0].inputIdentifier, xReply);   // second: the client's
    test::deliverPostedMessages();
    ASSERT_EQ (client.messages.size(), 1u);
    EXPECT_EQ (test::toHex (client.messages[0]), test::toHex (xReply));

    finishScan (*manager);
    // A reply from another device's input pairs that input with the probed output.
    EXPECT_NE (manager->findConnection (false, held.getPortPairs()[0].inputIdentifier, other.getPortPairs()[0].outputIdentifier), nullptr);
}

// A fixed seed makes the random byte stream repeatable. Eight messages per step from either
// device, with a new scan started whenever the manager falls idle, exercise every probe state; the
// only demand is that the run ends and the manager returns to idle.
TEST_F (LaunchpadDeviceManagerTest, AnyBytesFromDevicesInAnyProbeStateAreHarmless)
{
    LaunchpadSimulator::Options options;
    options.numPortPairs = 2;
    LaunchpadSimulator pro (backend, LaunchpadModelTypes::pro, false, options);
    LaunchpadSimulator mini (backend, LaunchpadModelTypes::miniMk3, false);
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);

    juce::Random random (99);
    const juce::String prefixes[] = { "F07E7F06020020291301", "F00020290210", "F0002029020E00", "90", "B0", "F0" };
    for (int step = 0; step < 60; ++step)
    {
        for (int i = 0; i < 8; ++i)
        {
            juce::MemoryBlock bytes;
            bytes.loadFromHexString (prefixes[random.nextInt (6)]);
            const int extra = random.nextInt (12);
            for (int k = 0; k < extra; ++k)
                bytes.append (std::array<juce::uint8, 1> { (juce::uint8) random.nextInt (256) }.data(), 1);
            const auto& pairs = random.nextBool() ? pro.getPortPairs() : mini.getPortPairs();
            backend.sendFromDevice (pairs[0].inputIdentifier, juce::MidiMessage (bytes.getData(), (int) bytes.getSize()));
        }
        test::deliverPostedMessages();
        manager->runProbeStep();
        if (manager->getProbeState() == 0)
            manager->scanForLaunchpads();
    }
    finishScan (*manager);
    EXPECT_EQ (manager->getProbeState(), 0);
}

TEST_F (LaunchpadDeviceManagerTest, MidiPostedAfterTheManagerWentIsDropped)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::x, false);
    auto manager = makeManager();
    RecordingClient client;
    manager->addClient (&client);
    finishScan (*manager);

    pad.press (1, 1);
    // MIDI is still waiting to be delivered when the manager is destroyed; delivering afterwards
    // must reach no one, and the manager must have closed its inputs.
    manager->removeClient (&client);
    manager.reset();
    test::deliverPostedMessages();
    EXPECT_TRUE (client.messages.empty());
    EXPECT_EQ (backend.getNumOpenInputs (pad.getPortPairs()[0].inputIdentifier), 0);
}

} // namespace corvane
