/*
 * Runs the whole stack once per model and firmware choice: a simulated pad on the in-memory MIDI
 * backend, a manager that scans for it, and a device attached to the manager. Each case checks
 * that the scan finds the model the factory builds, that LED changes reach the simulator, that
 * presses and releases come back in order, and that disconnecting ends with the model's closing
 * bytes. The factory's model is the reference for name, layout and bytes.
 */
#include "launchpad/LaunchpadRig.h"
#include "launchpad/LaunchpadTestHelpers.h"

namespace corvane
{
namespace
{
    // One parameter set: a model type and whether the simulated pad runs the alternative firmware.
    struct ModelCase
    {
        LaunchpadModelType type;
        bool vexa;
    };

    std::string caseName (const ::testing::TestParamInfo<ModelCase>& info)
    {
        // Gives each instance a readable suffix: type 5 with the firmware flag becomes
        // type5VexaFirmware.
        return "type" + std::to_string (info.param.type) + (info.param.vexa ? "VexaFirmware" : "");
    }

    class LaunchpadEndToEndTest : public test::LaunchpadRigTest,
                                  public ::testing::WithParamInterface<ModelCase> {};

    juce::Colour patternColour (int index)
    {
        // Cycles red, green, black by index: cell 6 is red, cell 4 green, cell 5 black.
        const juce::uint32 colours[] = { 0xffff0000, 0xff00ff00, 0xff000000 };
        return juce::Colour (colours[index % 3]);
    }
}

TEST_P (LaunchpadEndToEndTest, FindsLightsAndReadsTheLaunchpad)
{
    const auto [type, vexa] = GetParam();
    const auto reference = createLaunchpadModel (type, vexa);
    LaunchpadSimulator pad (backend, type, vexa);
    auto manager = makeManager();

    // Neither answers the identity request: they come from the manual list.
    if (type == LaunchpadModelTypes::launchpad || type == LaunchpadModelTypes::miniMk2)
        manager->addManualLaunchpad ({ pad.getPortPairs()[0].inputIdentifier, "", pad.getPortPairs()[0].outputIdentifier, "", type, vexa });

    LaunchpadDevice device;
    test::ButtonRecorder recorder;
    device.addListener (&recorder);
    device.attach (manager.get());
    // The manager's probe timer is manual, so the scan only advances as finishScan steps it;
    // before this the device has no model.
    test::finishScan (*manager);

    ASSERT_TRUE (device.hasModel());
    EXPECT_EQ (device.getModel()->getName(), reference->getName());
    EXPECT_EQ (manager->getConnections().size(), 1u);
    // One setup delivery is expected whenever the model has any setup bytes, and none otherwise.
    EXPECT_EQ (pad.getNumSetupMessagesReceived(), reference->createSetupMessages().empty() ? 0 : 1);

    // A whole picture, then one pad.
    device.sendLedChanges (test::allCells (juce::Colours::transparentBlack));  // as a controller would clear
    std::vector<LedChange> picture;
    for (int i = 0; i < 100; ++i)
        picture.push_back (LedChange::forButton (LaunchpadButtonCode::fromIndex (i), patternColour (i)));
    device.sendLedChanges (picture);
    // Cell (5, 5) is index 55, whose pattern colour is already green (55 mod 3 = 1), so this
    // single-pad write must leave it green.
    device.setButtonColour (LaunchpadButtonCode::fromXY (5, 5), juce::Colour (0xff00ff00));

    for (int i = 0; i < 100; ++i)
    {
        const auto code = LaunchpadButtonCode::fromIndex (i);
        // Cells with no button on the model must stay black on the simulator, whatever the picture
        // said.
        const auto expected = ! reference->hasButton (code) ? juce::Colour (0xff000000)
                            : i == 55                       ? juce::Colour (0xff00ff00)
                                                            : patternColour (i);
        EXPECT_EQ (pad.getLedColour (i).getARGB(), expected.getARGB()) << "cell " << i;
    }
    // Zero means the simulator understood every message the model produced for this pad.
    EXPECT_EQ (pad.getNumUndecodedMessages(), 0);

    // Every button pressed and released, in order; buttons the model lacks send nothing.
    std::vector<LaunchpadButtonEvent> expected;
    for (int i = 0; i < 100; ++i)
    {
        const auto code = LaunchpadButtonCode::fromIndex (i);
        // press and release report whether the simulator sent anything, which must match whether
        // the model has that button.
        EXPECT_EQ (pad.press (code.x, code.y), reference->hasButton (code));
        EXPECT_EQ (pad.release (code.x, code.y), reference->hasButton (code));
        if (reference->hasButton (code))
        {
            expected.push_back ({ code, true });
            expected.push_back ({ code, false });
        }
    }
    // Button events reach the listener through the message thread, so they are only recorded once
    // the posted messages run.
    test::deliverPostedMessages();
    ASSERT_EQ (recorder.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (recorder.events[i].button, expected[i].button) << i;
        EXPECT_EQ (recorder.events[i].pressed, expected[i].pressed) << i;
    }

    device.disconnect();
    const auto received = pad.getReceivedMessages (0);
    ASSERT_FALSE (received.empty());
    // Only the last message on port 0 is compared, and it must equal the model's last close
    // message.
    EXPECT_EQ (test::toHex (received.back()), test::toHex (reference->createCloseMessages().back()));
}

// Sixteen cases: all nine types on stock firmware, plus the alternative firmware for every type
// except 1 and 4.
INSTANTIATE_TEST_SUITE_P (EveryModel, LaunchpadEndToEndTest,
                          ::testing::Values (ModelCase { 1, false }, ModelCase { 2, false }, ModelCase { 3, false },
                                             ModelCase { 4, false }, ModelCase { 5, false }, ModelCase { 6, false },
                                             ModelCase { 7, false }, ModelCase { 8, false }, ModelCase { 9, false },
                                             ModelCase { 2, true }, ModelCase { 3, true }, ModelCase { 5, true },
                                             ModelCase { 6, true }, ModelCase { 7, true }, ModelCase { 8, true },
                                             ModelCase { 9, true }),
                          caseName);

} // namespace corvane
