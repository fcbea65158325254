/*
 * Tests the Launchpad controller's page list, its LED state and how it sends lights to a simulated
 * device. The first two tests use the controller alone with a ClipIdRegistry. The device test
 * attaches the controller to a scanned manager from the rig fixture, then reads the simulated pad
 * after delivering posted messages. Lighting listeners hear about a button only when its lit flag
 * or colour changes, but the device is sent every light that is set.
 */
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "launchpad/LaunchpadRig.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Records the index of every button reported through lightingChanged, in order, so a test can
// compare the whole sequence at once.
struct LightingRecorder : public LaunchpadState::LightingListener
{
    void lightingChanged (LaunchpadButtonCode button) override { changed.push_back (button.index); }
    std::vector<int> changed;
};

TEST (LaunchpadController, NewControllerAndPageLimits)
{
    ClipIdRegistry registry;
    LaunchpadController controller (registry);

    EXPECT_EQ (controller.getNumPages(), 8);
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), 8);
    EXPECT_EQ (controller.getCurrentPage(), 0);
    for (const auto& cell : controller.getState().cells)
        EXPECT_EQ (cell, LedCell());

    // A new controller has 8 pages, so 24 more reach 32, and the next add is refused.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE (controller.addPage());
    EXPECT_FALSE (controller.addPage());
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), 32);

    // Removing the current (last) page moves the current page onto the new last page.
    controller.setCurrentPage (31);
    controller.removePage (31);
    EXPECT_EQ (controller.getNumPages(), 31);
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), 31);
    EXPECT_EQ (controller.getCurrentPage(), 30);
    EXPECT_EQ (controller.getCell (PageButton (31, 1, 1)), nullptr);
    // A page past the end leaves the current page at 30.
    controller.setCurrentPage (40);
    EXPECT_EQ (controller.getCurrentPage(), 30);

    // Each of these is out of range now that only pages 0 to 30 exist, so the page count must not
    // change.
    for (int bad : { -1, 31, 99 })
        controller.removePage (bad);
    EXPECT_EQ (controller.getNumPages(), 31);

    while (controller.getNumPages() > 1)
        controller.removePage (controller.getNumPages() - 1);
    // The last remaining page cannot be removed, so one page always stays.
    controller.removePage (0);
    EXPECT_EQ (controller.getNumPages(), 1);
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), 1);
}

TEST (LaunchpadController, LightsTellListenersOnlyAboutChanges)
{
    ClipIdRegistry registry;
    LaunchpadController controller (registry);
    LightingRecorder recorder;
    controller.addLightingListener (&recorder);

    controller.setButtonLight ({ 3, 5 }, false, juce::Colours::red);   // unlit, but the colour is kept
    controller.setButtonLight ({ 3, 5 }, false, juce::Colours::red);   // unchanged: nobody told
    controller.setButtonLights ({ { { 1, 1 }, { true, juce::Colours::blue } },
                                  { { 3, 5 }, { false, juce::Colours::red } },
                                  { { 12, -1 }, { true, juce::Colours::blue } } });   // off the layout

    // Indexes are y * 10 + x, so 53 is (3, 5) and 11 is (1, 1). The repeated red call, the
    // unchanged (3, 5) in the batch and the off-layout (12, -1) add nothing.
    EXPECT_EQ (recorder.changed, (std::vector<int> { 53, 11 }));
    EXPECT_EQ (controller.getState().getLed (3, 5), (LedCell { false, juce::Colours::red }));
    EXPECT_EQ (controller.getState().cells[(size_t) LaunchpadState::cellIndex (1, 1)].colour, juce::Colours::blue);

    controller.removeLightingListener (&recorder);
    controller.setButtonLight ({ 2, 2 }, true, juce::Colours::green);
    // The detached listener hears nothing more, so only the two earlier entries remain.
    EXPECT_EQ (recorder.changed.size(), 2u);

    controller.getState().setPressed (4, 4, true);
    EXPECT_TRUE (controller.getState().isPressed (4, 4));
    // Coordinates off the layout read as not pressed.
    EXPECT_FALSE (controller.getState().isPressed (-1, 4));
}

class LaunchpadControllerDevice : public test::LaunchpadRigTest {};

TEST_F (LaunchpadControllerDevice, ConnectingResendsTheWholeStateAndEveryLightIsSent)
{
    // An Mk2 simulator on the fixture's backend; the manager must finish its scan before the
    // controller attaches.
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::mk2, false);
    auto manager = makeManager();
    test::finishScan (*manager);

    ClipIdRegistry registry;
    auto controller = std::make_unique<LaunchpadController> (registry);
    controller->setButtonLight ({ 2, 2 }, true, juce::Colours::red);
    controller->setButtonLight ({ 3, 3 }, false, juce::Colours::red);   // unlit: sent as black

    // Lights set before attaching are sent once the device has a model.
    controller->getDevice().attach (manager.get());
    ASSERT_TRUE (controller->getDevice().hasModel());
    // Sends are posted, so each check first delivers the posted messages.
    test::deliverPostedMessages();
    EXPECT_EQ (pad.getLedColour (2, 2), juce::Colour (juce::Colours::red));
    EXPECT_EQ (pad.getLedColour (3, 3), juce::Colour (0xff000000));

    // An unchanged light is still sent: the hardware may have lost it.
    pad.clearPicture();
    controller->setButtonLight ({ 2, 2 }, true, juce::Colours::red);
    test::deliverPostedMessages();
    EXPECT_EQ (pad.getLedColour (2, 2), juce::Colour (juce::Colours::red));

    controller->setButtonLight ({ 2, 2 }, false, juce::Colours::red);
    test::deliverPostedMessages();
    EXPECT_EQ (pad.getLedColour (2, 2), juce::Colour (0xff000000));

    const int closedBefore = pad.getNumCloseMessagesReceived();
    controller.reset();   // the device says goodbye to the Launchpad
    test::deliverPostedMessages();
    EXPECT_GT (pad.getNumCloseMessagesReceived(), closedBefore);
}

} // namespace
} // namespace corvane
