/*
 * Tests the Launchpad settings page over simulated Launchpads and ports on the rig's backend. It
 * covers the device list and status line, switching and clearing the connection, the port busy
 * message, and adding and removing manual Launchpads with a model and firmware flag. It also
 * covers port lists that are kept by name. SetUp hands the page the backend as its port source.
 * Each test starts the manager (scan, then attach the device) before making the page, so the page
 * sees the found devices from the start. TearDown undoes this in reverse: page, device detach,
 * manager, port source.
 */
#include "app/settings/LaunchpadSettingsPage.h"
#include "launchpad/LaunchpadRig.h"
#include "ui/Theme.h"

namespace corvane
{
namespace
{
    namespace T = LaunchpadModelTypes;

    class LaunchpadSettingsPageTest : public test::LaunchpadRigTest
    {
    protected:
        void SetUp() override
        {
            LaunchpadRigTest::SetUp();
            // The port source is static, so TearDown sets it back to nullptr and it does not point
            // at a freed backend afterwards.
            LaunchpadSettingsPanel::setMidiPortSource (&backend);
        }

        void TearDown() override
        {
            page.reset();
            // The device is detached before the manager it is attached to is freed.
            device.attach (nullptr);
            manager.reset();
            LaunchpadSettingsPanel::setMidiPortSource (nullptr);
            LaunchpadRigTest::TearDown();
        }

        void startManager()
        {
            // The scan is finished before the device attaches, so the device can connect to a
            // found Launchpad.
            manager = makeManager();
            test::finishScan (*manager);
            device.attach (manager.get());
        }

        void makePage()
        {
            page = std::make_unique<LaunchpadSettingsPanel> (device);
            page->setSize (572, 600);
        }

        static juce::StringArray itemTexts (juce::ComboBox& choice)
        {
            juce::StringArray texts;
            for (int i = 0; i < choice.getNumItems(); ++i)
                texts.add (choice.getItemText (i));
            return texts;
        }

        // Selects each item with that text in turn, so when names repeat the last one wins. With
        // no match the selection stays as it was.
        static void selectText (juce::ComboBox& choice, const juce::String& text, juce::NotificationType n = juce::dontSendNotification)
        {
            for (int i = 0; i < choice.getNumItems(); ++i)
                if (choice.getItemText (i) == text)
                    choice.setSelectedId (choice.getItemId (i), n);
        }

        juce::String statusText() { return page->getStatusLabel().getText(); }
        juce::Colour statusColour() { return page->getStatusLabel().findColour (juce::Label::textColourId); }

        std::unique_ptr<LaunchpadDeviceManager> manager;
        LaunchpadDevice device;
        std::unique_ptr<LaunchpadSettingsPanel> page;
    };
}

TEST_F (LaunchpadSettingsPageTest, ListsFoundAndManualLaunchpadsAndAddsManualOnes)
{
    LaunchpadSimulator pro (backend, T::pro, false);
    LaunchpadSimulator mk2 (backend, T::mk2, false);
    // This pair is not a Launchpad, so it is absent from the device list of two and shows only in
    // the advanced port choices.
    backend.plugPortPair ("Loop Bridge");
    startManager();
    makePage();

    const auto list = device.getLaunchpadList();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (itemTexts (page->getDeviceChoice()), juce::StringArray (list[0].displayName, list[1].displayName));
    // The choice's item ids are connection ids, and the status names the first listed Launchpad.
    EXPECT_EQ (page->getDeviceChoice().getSelectedId(), device.getConnectionId());
    EXPECT_EQ (statusText(), "Connected   -   " + list[0].displayName);
    EXPECT_EQ (statusColour(), Theme::accent);
    EXPECT_FALSE (page->getInputChoice().isVisible());
    // With the advanced section closed the content is 296 pixels high at width 500. Opening it
    // gives 438, and each manual row adds 27.
    EXPECT_EQ (page->getContentHeight (500), 296);

    // The model choice: the selectable types in their order, ids = type + 1.
    auto& models = page->getModelChoice();
    // There are nine selectable types. Their ids are offset by one because a ComboBox treats id 0
    // as no selection.
    ASSERT_EQ (models.getNumItems(), 9);
    EXPECT_EQ (models.getItemId (0), T::pro + 1);
    EXPECT_EQ (models.getItemId (8), T::launchpad + 1);

    page->getAdvancedToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (page->isAdvancedOpen());
    EXPECT_TRUE (page->getInputChoice().isVisible());
    EXPECT_EQ (page->getContentHeight (500), 438);
    EXPECT_TRUE (itemTexts (page->getInputChoice()).contains ("Loop Bridge"));

    selectText (page->getInputChoice(), "Loop Bridge");
    selectText (page->getOutputChoice(), "Loop Bridge");
    // miniMk3 enables the firmware switch. Left off, the manual entry stores vexaFirmware as
    // false.
    models.setSelectedId (T::miniMk3 + 1, juce::sendNotificationSync);
    EXPECT_TRUE (page->getFirmwareSwitch().isEnabled());
    page->addClicked();

    const auto manual = manager->getManualLaunchpads();
    ASSERT_EQ (manual.size(), 1u);
    EXPECT_EQ (manual[0].inputName, "Loop Bridge");
    EXPECT_EQ (manual[0].modelType, T::miniMk3);
    EXPECT_FALSE (manual[0].vexaFirmware);
    // Adding writes the manual Launchpads file at once.
    EXPECT_TRUE (manuallaunchpads::getFile().existsAsFile());

    ASSERT_EQ (page->getManualRowLabels().size(), 1u);
    const auto modelName = createLaunchpadModel (T::miniMk3, false)->getName();
    // The row reads: number, model name, then the input and output port names.
    EXPECT_EQ (page->getManualRowLabels()[0]->getText(), "1.   " + modelName + "   -   Loop Bridge  /  Loop Bridge");
    EXPECT_TRUE (page->getManualRemoveButtons()[0]->isVisible());
    EXPECT_EQ (page->getContentHeight (500), 438 + 27);

    // The manual Launchpad shows up in the device choice, marked as manual.
    EXPECT_EQ (page->getDeviceChoice().getNumItems(), 3);
    EXPECT_TRUE (page->getDeviceChoice().getItemText (2).endsWith ("(manual)"));

    // The same port pair again is ignored.
    page->addClicked();
    // Adding the same input and output pair again leaves a single entry.
    EXPECT_EQ (manager->getManualLaunchpads().size(), 1u);
}

TEST_F (LaunchpadSettingsPageTest, ChoosingSwitchesTheConnectionAndTheCurrentOneDoesNothing)
{
    LaunchpadSimulator pro (backend, T::pro, false);
    LaunchpadSimulator mk2 (backend, T::mk2, false);
    startManager();
    makePage();

    const auto list = device.getLaunchpadList();
    const int first = device.getConnectionId();
    // Picks whichever of the two listed Launchpads is not the current one.
    const int other = list[0].id == first ? list[1].id : list[0].id;
    // The simulator that received setup messages is the one first connected, and its close count
    // shows whether that connection was dropped.
    auto* firstSim = (pro.getNumSetupMessagesReceived() > 0) ? &pro : &mk2;
    const int closesBefore = firstSim->getNumCloseMessagesReceived();

    // Choosing the current id must not reconnect, so no close message is sent.
    page->getDeviceChoice().setSelectedId (first, juce::sendNotificationSync);
    EXPECT_EQ (firstSim->getNumCloseMessagesReceived(), closesBefore);
    EXPECT_EQ (device.getConnectionId(), first);

    page->getDeviceChoice().setSelectedId (other, juce::sendNotificationSync);
    EXPECT_EQ (device.getConnectionId(), other);
    EXPECT_GT (firstSim->getNumCloseMessagesReceived(), closesBefore);
    EXPECT_EQ (page->getDeviceChoice().getSelectedId(), other);
    EXPECT_TRUE (statusText().startsWith ("Connected   -   "));

    // Clearing leaves id 0, no model, and a muted "Not connected" status.
    page->clearClicked();
    EXPECT_EQ (device.getConnectionId(), 0);
    EXPECT_FALSE (device.hasModel());
    EXPECT_EQ (statusText(), "Not connected");
    EXPECT_EQ (statusColour(), Theme::mutedText);
}

TEST_F (LaunchpadSettingsPageTest, ALaunchpadInUseElsewhereShowsThePortMessage)
{
    LaunchpadSimulator pro (backend, T::pro, false);
    LaunchpadSimulator mk2 (backend, T::mk2, false);
    startManager();

    // A second device on the same manager takes a Launchpad of its own. Choosing that one on the
    // page finds its ports busy and leaves the page's device unconnected.
    LaunchpadDevice otherDevice;
    otherDevice.attach (manager.get());
    ASSERT_NE (otherDevice.getConnectionId(), 0);
    makePage();

    page->getDeviceChoice().setSelectedId (otherDevice.getConnectionId(), juce::sendNotificationSync);
    EXPECT_EQ (device.getConnectionId(), 0);
    EXPECT_EQ (statusText(), LaunchpadSettingsPanel::portBusyMessage);
    EXPECT_EQ (statusColour(), Theme::red);

    page.reset();
    otherDevice.attach (nullptr);
}

TEST_F (LaunchpadSettingsPageTest, WithoutLaunchpadsTheStatusSaysNoneFound)
{
    startManager();
    makePage();
    EXPECT_EQ (page->getDeviceChoice().getNumItems(), 0);
    EXPECT_EQ (statusText(), "No Launchpad found");

    // A device without a manager gets the message at once.
    LaunchpadDevice loose;
    LaunchpadSettingsPanel loosePage (loose);
    // Item 7 is added by hand, since a loose device lists no Launchpads.
    loosePage.getDeviceChoice().addItem ("Ghost", 7);
    loosePage.getDeviceChoice().setSelectedId (7, juce::sendNotificationSync);
    EXPECT_EQ (loosePage.getStatusLabel().getText(), LaunchpadSettingsPanel::portBusyMessage);
}

TEST_F (LaunchpadSettingsPageTest, AModelWithoutTheFirmwareTurnsTheSwitchOffAndStoresTheFlagOff)
{
    // Two plain port pairs let two manual entries with different ports be added.
    backend.plugPortPair ("Bridge A");
    backend.plugPortPair ("Bridge B");
    startManager();
    makePage();
    page->getAdvancedToggle().setToggleState (true, juce::sendNotificationSync);

    auto& models = page->getModelChoice();
    auto& firmware = page->getFirmwareSwitch();
    models.setSelectedId (T::pro + 1, juce::sendNotificationSync);
    ASSERT_TRUE (firmware.isEnabled());
    firmware.setToggleState (true, juce::dontSendNotification);

    // miniMk2 has no firmware option, so choosing it disables the switch and turns it off even
    // though it was on.
    models.setSelectedId (T::miniMk2 + 1, juce::sendNotificationSync);
    EXPECT_FALSE (firmware.isEnabled());
    EXPECT_FALSE (firmware.getToggleState());

    selectText (page->getInputChoice(), "Bridge A");
    selectText (page->getOutputChoice(), "Bridge A");
    page->addClicked();

    models.setSelectedId (T::pro + 1, juce::sendNotificationSync);
    firmware.setToggleState (true, juce::dontSendNotification);
    selectText (page->getInputChoice(), "Bridge B");
    selectText (page->getOutputChoice(), "Bridge B");
    page->addClicked();

    const auto manual = manager->getManualLaunchpads();
    ASSERT_EQ (manual.size(), 2u);
    EXPECT_FALSE (manual[0].vexaFirmware);
    EXPECT_TRUE (manual[1].vexaFirmware);

    // Incomplete entries are not added.
    page->getInputChoice().setSelectedId (0, juce::dontSendNotification);
    // With input id 0, meaning nothing is selected, the add is refused.
    page->addClicked();
    EXPECT_EQ (manager->getManualLaunchpads().size(), 2u);

    // Removing the first row renumbers the rest from 1 (the removal runs after the click).
    page->getManualRemoveButtons()[0]->triggerClick();
    // The test waits for the row list to shrink to one before checking the numbering.
    test::pumpUntil ([this] { return page->getManualRowLabels().size() == 1; });
    ASSERT_EQ (page->getManualRowLabels().size(), 1u);
    EXPECT_TRUE (page->getManualRowLabels()[0]->getText().startsWith ("1.   "));
    EXPECT_TRUE (page->getManualRowLabels()[0]->getText().endsWith ("Bridge B  /  Bridge B"));
    EXPECT_EQ (manager->getManualLaunchpads().size(), 1u);
}

TEST_F (LaunchpadSettingsPageTest, PortListsKeepTheSelectionByNameAndSkipNamelessPorts)
{
    backend.plugPortPair ("Twin");
    startManager();
    makePage();

    auto& inputs = page->getInputChoice();
    selectText (inputs, "Twin");
    ASSERT_EQ (inputs.getText(), "Twin");

    // A nameless input and a second input also named Twin are plugged, and refresh must keep
    // "Twin" selected.
    backend.plugInput ("");
    const auto secondTwin = backend.plugInput ("Twin");
    page->refresh();

    // The nameless port has no item but keeps its place: ids still index the port list.
    const auto ports = backend.getInputs();
    EXPECT_EQ (inputs.getNumItems(), (int) ports.size() - 1);
    // Ids index the full input list plus one, so the single nameless port leaves one fewer item
    // than ports. The kept selection must point at the newly plugged Twin.
    EXPECT_EQ (ports[(size_t) inputs.getSelectedId() - 1].identifier, secondTwin);
}

} // namespace corvane
