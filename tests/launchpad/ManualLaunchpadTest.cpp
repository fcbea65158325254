/*
 * Tests manual Launchpad entries, which hold port identifiers and names, a model type and a
 * firmware flag. The device manager keeps them in Launchpads.xml in the app data folder and
 * connects each one once matching ports exist. Each test plants or inspects that file around
 * makeManager(), so a new manager reads what an earlier one saved. The tests cover saving,
 * loading, refused entries, damaged files, port matching, list naming and removal.
 */
#include "launchpad/LaunchpadRig.h"

namespace corvane
{
namespace
{
    using test::finishScan;
    using test::RecordingClient;

    // writeFile plants raw text before a manager is made, and entryFor gives the input and output
    // one shared name.
    class ManualLaunchpadTest : public test::LaunchpadRigTest
    {
    protected:
        juce::File file() const { return appDataFolder.getChildFile ("Launchpads.xml"); }

        void writeFile (const juce::String& text)
        {
            appDataFolder.createDirectory();
            ASSERT_TRUE (file().replaceWithText (text));
        }

        static ManualLaunchpad entryFor (const midi::InMemoryMidiBackend::PortPair& pair, const juce::String& name,
                                         LaunchpadModelType type, bool vexa = false)
        {
            return { pair.inputIdentifier, name, pair.outputIdentifier, name, type, vexa };
        }
    };
}

TEST_F (ManualLaunchpadTest, ListRoundTripsThroughTheFile)
{
    // The port name mixes XML special characters, so the saved file must escape them and read them
    // back unchanged.
    LaunchpadSimulator original (backend, LaunchpadModelTypes::launchpad, false, [] { LaunchpadSimulator::Options o; o.portName = "Old <Pad> & \"1\""; return o; }());
    {
        // The manager lives only in this block, so it is gone before the file is read and a second
        // manager loads it.
        auto manager = makeManager();
        EXPECT_FALSE (file().exists());
        manager->addManualLaunchpad (entryFor (original.getPortPairs()[0], "Old <Pad> & \"1\"", LaunchpadModelTypes::launchpad));
        manager->addManualLaunchpad ({ "in-x", "", "out-x", "Elsewhere", LaunchpadModelTypes::s, true });
        manager->addManualLaunchpad ({ "in-x", "", "out-x", "Again", LaunchpadModelTypes::mini, false });  // same pair
        manager->addManualLaunchpad ({ "", "", "out-y", "", LaunchpadModelTypes::mini, false });           // no input
        manager->addManualLaunchpad ({ "in-z", "", "out-z", "", 0, false });                             // no model
        // Only the first two adds are kept. The repeated in-x/out-x pair, the entry without an
        // input identifier and the entry with model type 0 are refused.
        EXPECT_EQ (manager->getManualLaunchpads().size(), 2u);
    }

    const auto text = file().loadFileAsString();
    // The file opens with an XML declaration and two CRLF breaks; models are saved as words and
    // the firmware flag as 1.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ManualLaunchpads>"));
    EXPECT_TRUE (text.contains ("model=\"original\""));
    EXPECT_TRUE (text.contains ("model=\"s\" vexaFirmware=\"1\""));

    auto manager = makeManager();
    const auto entries = manager->getManualLaunchpads();
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0], entryFor (original.getPortPairs()[0], "Old <Pad> & \"1\"", LaunchpadModelTypes::launchpad));
    EXPECT_EQ (entries[1], (ManualLaunchpad { "in-x", "", "out-x", "Elsewhere", LaunchpadModelTypes::s, true }));

    // Its ports are present: a manual connection at once, before any scan step.
    ASSERT_EQ (manager->getConnections().size(), 1u);
    // The in-x/out-x entry has no ports here, so the one connection is the first entry's, named
    // after its model rather than its port.
    EXPECT_TRUE (manager->getConnections()[0]->manual);
    EXPECT_EQ (manager->getConnections()[0]->name, "Launchpad");

    // Indices 5 and -1 lie outside the list and are ignored; after index 1 goes, one entry remains
    // and the file stays.
    manager->removeManualLaunchpad (5);
    manager->removeManualLaunchpad (-1);
    manager->removeManualLaunchpad (1);
    EXPECT_TRUE (file().existsAsFile());
    manager->removeManualLaunchpad (0);
    // Removing the last entry deletes the file instead of saving an empty list, and drops its
    // connection.
    EXPECT_FALSE (file().exists());
    EXPECT_TRUE (manager->getConnections().empty());
}

TEST_F (ManualLaunchpadTest, LoadReadsModelWordsAndFlagsAndDropsUnknownModels)
{
    // Kept: a/b, the row with no identifiers (with empty strings), i/j and k/l. Dropped: the rows
    // with model Mini and unknown, and the Other element. " yes" and "True" read as set; "0" and
    // "no" read as clear.
    writeFile (R"(<?xml version="1.0"?>
<ManualLaunchpads>
  <Launchpad inputIdentifier="a" outputIdentifier="b" model="proMk3" vexaFirmware=" yes"/>
  <Launchpad inputIdentifier="c" outputIdentifier="d" model="Mini"/>
  <Launchpad inputIdentifier="e" outputIdentifier="f" model="unknown" vexaFirmware="1"/>
  <Other inputIdentifier="g" outputIdentifier="h" model="x"/>
  <Launchpad model="miniMk2" vexaFirmware="0"/>
  <Launchpad inputIdentifier="i" outputIdentifier="j" model="x" vexaFirmware="True"/>
  <Launchpad inputIdentifier="k" outputIdentifier="l" model="mk2" vexaFirmware="no"/>
</ManualLaunchpads>)");

    auto manager = makeManager();
    const auto entries = manager->getManualLaunchpads();
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0], (ManualLaunchpad { "a", "", "b", "", LaunchpadModelTypes::proMk3, true }));
    EXPECT_EQ (entries[1], (ManualLaunchpad { "", "", "", "", LaunchpadModelTypes::miniMk2, false }));
    EXPECT_EQ (entries[2], (ManualLaunchpad { "i", "", "j", "", LaunchpadModelTypes::x, true }));
    EXPECT_EQ (entries[3].modelType, LaunchpadModelTypes::mk2);
    EXPECT_FALSE (entries[3].vexaFirmware);

    // Each model type 1 to 9 maps to a word and back; 12 gets the word unknown, which maps to 0.
    for (int type = 1; type <= 9; ++type)
        EXPECT_EQ (manuallaunchpads::getModelTypeForWord (manuallaunchpads::getModelWord (type)), type);
    EXPECT_EQ (manuallaunchpads::getModelWord (12), "unknown");
    EXPECT_EQ (manuallaunchpads::getModelTypeForWord ("unknown"), 0);
}

TEST_F (ManualLaunchpadTest, DamagedFileGivesAnEmptyListAndIsSetAsideWithItsBytes)
{
    // A cut-off element, bytes that are not XML, a wrong root, an empty file, and the right root
    // holding a processing instruction and text.
    const juce::String damaged[] = { "<ManualLaunchpads><Launchpad model=\"x\"", "\x01\x02 not xml at all",
                                     "<Launchpads><Launchpad inputIdentifier=\"a\" outputIdentifier=\"b\" model=\"x\"/></Launchpads>", "",
                                     "<ManualLaunchpads><?x?>t</ManualLaunchpads>" };
    int copies = 0;

    for (const auto& text : damaged)
    {
        writeFile (text);
        {
            auto manager = makeManager();
            EXPECT_TRUE (manager->getManualLaunchpads().empty());
            // A finished scan and an out-of-range removal run before the checks, and neither may
            // leave a new list file behind.
            finishScan (*manager);
            manager->removeManualLaunchpad (0);
        }

        // An empty file holds nothing to keep; any other is kept aside, never overwritten.
        if (text.isEmpty())
        {
            EXPECT_EQ (file().loadFileAsString(), text);
            continue;
        }

        ++copies;
        EXPECT_FALSE (file().exists());
        // Each copy set aside takes a free name: Launchpads.xml.damaged, then .damaged.2,
        // .damaged.3 and .damaged.4.
        EXPECT_EQ (file().getSiblingFile ("Launchpads.xml.damaged" + (copies > 1 ? "." + juce::String (copies) : juce::String()))
                       .loadFileAsString(), text);
    }

    auto manager = makeManager();
    manager->addManualLaunchpad ({ "a", "", "b", "", LaunchpadModelTypes::x, false });
    EXPECT_TRUE (file().loadFileAsString().contains ("model=\"x\""));
    // Four damaged copies plus the new list file, and nothing more.
    EXPECT_EQ (appDataFolder.findChildFiles (juce::File::findFiles, false).size(), copies + 1);  // no temporary left
}

TEST_F (ManualLaunchpadTest, EntriesFindTheirPortsByIdentifierThenByName)
{
    auto pairA = backend.plugPortPair ("Pad A");
    auto pairB = backend.plugPortPair ("Pad B");
    // The first entry's identifiers exist under other names. The second's identifiers are gone but
    // its names match Pad B. The third has neither, and empty names.
    writeFile ("<ManualLaunchpads>"
               "<Launchpad inputIdentifier=\"" + pairA.inputIdentifier + "\" inputName=\"Renamed\" outputIdentifier=\""
                   + pairA.outputIdentifier + "\" outputName=\"Renamed\" model=\"original\"/>"
               "<Launchpad inputIdentifier=\"gone-in\" inputName=\"Pad B\" outputIdentifier=\"gone-out\" outputName=\"Pad B\" model=\"miniMk2\"/>"
               "<Launchpad inputIdentifier=\"gone-in2\" inputName=\"\" outputIdentifier=\"gone-out2\" outputName=\"\" model=\"miniMk2\"/>"
               "</ManualLaunchpads>");

    auto manager = makeManager();
    const auto& connections = manager->getConnections();
    ASSERT_EQ (connections.size(), 2u);
    EXPECT_EQ (connections[0]->inputIdentifier, pairA.inputIdentifier);
    // A match by identifier reports the port's current name, not the stored one.
    EXPECT_EQ (connections[0]->inputName, "Pad A");
    EXPECT_EQ (connections[1]->inputIdentifier, pairB.inputIdentifier);
    EXPECT_EQ (connections[1]->outputIdentifier, pairB.outputIdentifier);
    // Matched by name alone, the connection still takes the stored model's name.
    EXPECT_EQ (connections[1]->name, "Launchpad Mini MK2");

    // An absent entry connects when its ports arrive.
    backend.plugPortPair ("Pad C");
    // Pad C matches neither the gone identifiers nor the third entry's empty names.
    EXPECT_EQ (manager->getConnections().size(), 2u);
}

TEST_F (ManualLaunchpadTest, ListNamesCountModelsAndMarkManualEntries)
{
    LaunchpadSimulator::Options two;
    two.numPortPairs = 2;
    LaunchpadSimulator x (backend, LaunchpadModelTypes::x, false, two);
    LaunchpadSimulator::Options silent;
    silent.answersIdentityRequest = false;
    // A pad that never answers the identity request is missed by the scan and joins only through
    // its manual entry.
    LaunchpadSimulator third (backend, LaunchpadModelTypes::x, false, silent);

    auto manager = makeManager();
    finishScan (*manager);
    manager->addManualLaunchpad (entryFor (third.getPortPairs()[0], "Launchpad X", LaunchpadModelTypes::x));

    const auto list = manager->getLaunchpadList();
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].displayName, "Launchpad X");
    EXPECT_EQ (list[1].displayName, "Launchpad X 2");
    // Same-model names are numbered from the second on in list order, and manual ones get a
    // suffix.
    EXPECT_EQ (list[2].displayName, "Launchpad X 3 (manual)");
    EXPECT_TRUE (list[2].manual);
    EXPECT_EQ (manager->getLaunchpadInfo (list[1].id).inputName, list[1].inputName);
    // An unknown id gives an empty info with id 0.
    EXPECT_EQ (manager->getLaunchpadInfo (12345).id, 0);
    EXPECT_EQ (manager->getLaunchpadInfo (12345).displayName, "");

    EXPECT_EQ (LaunchpadDeviceManager::getSelectableModelTypes(), (std::vector<LaunchpadModelType> { 6, 9, 7, 5, 8, 2, 3, 4, 1 }));
}

TEST_F (ManualLaunchpadTest, RemovingAnEntryTakesItsConnectionFromTheClient)
{
    LaunchpadSimulator::Options silent;
    silent.answersIdentityRequest = false;
    LaunchpadSimulator manualPad (backend, LaunchpadModelTypes::miniMk2, false, silent);

    auto manager = makeManager();
    // Added before the client, while it is the only connection, so the client is handed it.
    manager->addManualLaunchpad (entryFor (manualPad.getPortPairs()[0], "Launchpad Mini MK2", LaunchpadModelTypes::miniMk2));
    RecordingClient client;
    manager->addClient (&client);
    const int manualId = manager->getConnectionId (&client);
    ASSERT_NE (manualId, 0);

    LaunchpadSimulator automatic (backend, LaunchpadModelTypes::mk2, false);
    finishScan (*manager);
    client.changes = 0;

    // Removal notifies the client once and moves it to the remaining connection; the old id is no
    // longer found.
    manager->removeManualLaunchpad (0);
    EXPECT_EQ (client.changes, 1);
    EXPECT_NE (manager->getConnectionId (&client), 0);
    EXPECT_NE (manager->getConnectionId (&client), manualId);
    EXPECT_EQ (manager->findConnectionById (manualId), nullptr);
}

} // namespace corvane
