/*
 * Renders each page of the settings overlay to PNG files for checking by eye. Two simulated
 * Launchpad models and one hand-added device sit on an in-memory MIDI backend, so the Launchpad
 * page has devices to list. The fixture owns the backend, device manager, device, project,
 * commands and overlay. TearDown dismantles them in reverse order of use and clears the panel's
 * static MIDI port source. save pumps messages before each snapshot so that posted page changes
 * have been drawn.
 */
#include "app/mainwindow/CorvaneCommands.h"
#include "app/mainwindow/SettingsOverlay.h"
#include "app/settings/LaunchpadSettingsPage.h"
#include "engine/AudioServices.h"
#include "engine/FakeAudioDevice.h"
#include "launchpad/LaunchpadRig.h"
#include "model/ProjectContext.h"

namespace corvane
{
namespace
{

// Pictures of the four settings pages over simulated Launchpads, for a look by eye; saved in
// "corvane-shots" under the temp folder. With CORVANE_JACK_RUNNING set the Audio page shows JACK.
class SettingsPagesScreenshotTest : public test::AudioServicesTest
{
protected:
    // The overlay was built from the project, device and commands, so it goes first. The device is
    // detached before the manager it points at is destroyed, and the static port source is cleared
    // because it still points at this fixture's backend.
    void TearDown() override
    {
        overlay.reset();
        commands.reset();
        device.attach (nullptr);
        manager.reset();
        LaunchpadSettingsPanel::setMidiPortSource (nullptr);
        AudioServicesTest::TearDown();
    }

    void save (const char* name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        // Pumping first lets posted layout and repaints reach the overlay before its snapshot is
        // taken.
        test::pumpMessages (30);
        const auto image = overlay->createComponentSnapshot (overlay->getLocalBounds());
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    midi::InMemoryMidiBackend backend;
    std::unique_ptr<LaunchpadDeviceManager> manager;
    LaunchpadDevice device;
    ProjectContext project;
    // Only serves as the component the commands install themselves on; it is never shown.
    juce::Component keyTarget;
    std::unique_ptr<CorvaneCommands> commands;
    std::unique_ptr<SettingsOverlay> overlay;
};

TEST_F (SettingsPagesScreenshotTest, EveryPageWithSimulatedLaunchpads)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    // The device type factory is reset and JACK selected only when the variable is non-empty;
    // otherwise the fixture's audio setup is left as it is.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_JACK_RUNNING", {}).isNotEmpty())
    {
        AudioServices::setDeviceTypeFactory ({});
        services().getDeviceManager().setCurrentAudioDeviceType ("JACK", true);
    }

    // Set before the simulators and manager exist, so the Launchpad panel lists this backend's
    // ports; TearDown resets it to null.
    LaunchpadSettingsPanel::setMidiPortSource (&backend);
    LaunchpadSimulator pro (backend, LaunchpadModelTypes::proMk3, false);
    LaunchpadSimulator mk2 (backend, LaunchpadModelTypes::mk2, false);
    // This port pair has no simulator behind it and is registered by hand below. That code takes
    // the last input and output the backend lists, so it relies on this pair having been plugged
    // last.
    backend.plugPortPair ("Loop Bridge");
    // With a manual probe timer the scan advances only when the test drives it, here through
    // finishScan.
    manager = std::make_unique<LaunchpadDeviceManager> (backend, LaunchpadDeviceManager::ProbeTimer::manual);
    test::finishScan (*manager);
    manager->addManualLaunchpad ({ backend.getInputs().back().identifier, "Loop Bridge",
                                   backend.getOutputs().back().identifier, "Loop Bridge",
                                   LaunchpadModelTypes::miniMk3, false });
    device.attach (manager.get());

    project.songName = "Night Drive";
    project.songArtist = "Lumen";
    commands = std::make_unique<CorvaneCommands> (&project, nullptr);
    commands->install (keyTarget);

    overlay = std::make_unique<SettingsOverlay> (project, device, *commands);
    overlay->setSize (1000, 640);
    overlay->addToDesktop (0);
    overlay->setVisible (true);

    overlay->showPage (SettingsOverlay::launchpadPage, true);
    save ("settings-launchpad.png");

    auto* launchpadPage = dynamic_cast<LaunchpadSettingsPanel*> (overlay->getPage (SettingsOverlay::launchpadPage));
    ASSERT_NE (launchpadPage, nullptr);
    // A synchronous notification makes the panel show its advanced section before the next
    // snapshot.
    launchpadPage->getAdvancedToggle().setToggleState (true, juce::sendNotificationSync);
    save ("settings-launchpad-advanced.png");

    overlay->showPage (SettingsOverlay::audioPage, true);
    save ("settings-audio.png");

    overlay->showPage (SettingsOverlay::projectPage, true);
    save ("settings-project.png");

    overlay->showPage (SettingsOverlay::keyboardPage, true);
    save ("settings-keyboard.png");
}

} // namespace
} // namespace corvane
