/*
 * Tests the Launchpad painter tab against a simulated mk2 Launchpad attached through a device
 * manager. Each test gets a fresh simulator, manager and painter fixture, and they are torn down
 * in reverse order. A press goes through the simulator, and its posted messages are delivered so
 * the painter receives it. Results are read from the draft frame, from the simulator's LEDs and
 * from the project's launchpad state. The tests cover toggling a pad, modes that refuse paint, the
 * side layer, mirroring only what changed, nudging off the grid, and leaving the device dark.
 */
#include "PainterTestFixture.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"

namespace corvane
{
namespace
{

/** The painter with a simulated Launchpad attached to the project's device. */
class PainterOnLaunchpad : public test::LaunchpadRigTest
{
protected:
    void SetUp() override
    {
        // The base rig is set up first because the simulator is built on its backend.
        test::LaunchpadRigTest::SetUp();
        pad = std::make_unique<LaunchpadSimulator> (backend, LaunchpadModelTypes::mk2, false);
        manager = makeManager();
        env = std::make_unique<test::PainterFixture>();
        // The device is attached before the scan is finished, and the assert stops a test from
        // running against a device with no recognised model.
        env->project.launchpad.getDevice().attach (manager.get());
        test::finishScan (*manager);
        ASSERT_TRUE (env->project.launchpad.getDevice().hasModel());
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the painter goes before the manager it
        // was attached to, and the manager goes before the simulator.
        env.reset();
        manager.reset();
        pad.reset();
        test::LaunchpadRigTest::TearDown();
    }

    LaunchpadPainterTab& painter() { return *env->painter; }
    LightFrame& draft() { return env->draft(); }

    // A full press-and-release reaches the painter as posted messages, so they are delivered here
    // before the caller checks anything.
    void press (int x, int y)
    {
        ASSERT_TRUE (pad->press (x, y));
        ASSERT_TRUE (pad->release (x, y));
        test::deliverPostedMessages();
    }

    /** The colours of all 100 places of the simulator's picture. */
    std::vector<juce::Colour> picture() const
    {
        std::vector<juce::Colour> colours;
        // Index i is pad (i % 10, i / 10), so the 10 by 10 grid includes the border ring. For
        // example, (4, 4) is index 44.
        for (int i = 0; i < 100; ++i)
            colours.push_back (pad->getLedColour (i));
        return colours;
    }

    std::unique_ptr<LaunchpadSimulator> pad;
    std::unique_ptr<LaunchpadDeviceManager> manager;
    std::unique_ptr<test::PainterFixture> env;
};

// Opaque black is what an unlit LED reads back as.
const juce::Colour dark { 0xff000000 };

TEST_F (PainterOnLaunchpad, PressingAPadTwicePaintsItThenClearsIt)
{
    // Presses reach the painter, and the draft is mirrored, only while the page is shown on the
    // device.
    painter().setShowingOnDevice (true);

    press (3, 6);
    // The false argument looks in the canvas layer, not the side layer.
    ASSERT_NE (std::as_const (draft()).findPixel (3, 6, false), nullptr);
    EXPECT_EQ (pad->getLedColour (3, 6), test::paintRed) << "mirrored to the hardware";
    EXPECT_EQ (env->project.launchpad.getState().getLed (3, 6), (LedCell { true, test::paintRed }));

    // A second press on a painted pad removes its pixel.
    press (3, 6);
    EXPECT_TRUE (draft().pixels.isEmpty());
    EXPECT_EQ (pad->getLedColour (3, 6), dark);

    // The fixture records one entry per onPixelsChanged call.
    ASSERT_EQ (env->strokes.size(), 2u) << "each press is its own step";
    EXPECT_EQ (env->project.undoHistory.getUndoDescription(), "Paint");
    ASSERT_TRUE (env->project.undoHistory.undo());
    EXPECT_EQ (pad->getLedColour (3, 6), test::paintRed) << "undo is mirrored too";
}

TEST_F (PainterOnLaunchpad, PressesPaintNothingInPreviewWhileLockedOrWithoutAnEffect)
{
    painter().setShowingOnDevice (true);

    painter().setMode (LaunchpadPainterTab::Mode::preview);
    press (2, 2);
    painter().setMode (LaunchpadPainterTab::Mode::paint);

    // Locking forces preview mode, which the next line checks.
    painter().setLocked (true);
    EXPECT_EQ (painter().getMode(), LaunchpadPainterTab::Mode::preview);
    press (2, 2);
    painter().setLocked (false);
    painter().setMode (LaunchpadPainterTab::Mode::paint);

    painter().setEffect (nullptr);
    press (2, 2);

    // None of the three presses, in preview, locked or with no effect, produced a stroke.
    EXPECT_TRUE (env->strokes.empty());
    EXPECT_TRUE (draft().pixels.isEmpty());
}

TEST_F (PainterOnLaunchpad, ASidePadPressedWhileUnlinkedGoesOnTheSideLayer)
{
    painter().setShowingOnDevice (true);
    // Column 9 is on the border ring, and with side buttons unlinked the press lands on the side
    // layer (true).
    press (9, 4);
    ASSERT_NE (std::as_const (draft()).findPixel (9, 4, true), nullptr);
    EXPECT_EQ (pad->getLedColour (9, 4), test::paintRed);

    // Nudging moves the canvas only: the side pixel stays lit where it was pressed.
    painter().onNudge ({ -1, 0 });
    EXPECT_EQ (pad->getLedColour (9, 4), test::paintRed);
}

TEST_F (PainterOnLaunchpad, MirroringSendsTheWholeDraftThenOnlyWhatChanges)
{
    // Two canvas pixels and one side-layer pixel at (9, 3).
    draft().setPixels (test::pixelList ({ { 1, 1, env->red, false }, { 8, 8, env->blue, false }, { 9, 3, env->green, true } }));
    painter().refreshPixels();
    // refreshPixels alone sends nothing while the page is not shown.
    EXPECT_EQ (pad->getLedColour (1, 1), dark) << "not mirrored before the page is shown";

    painter().setShowingOnDevice (true);
    EXPECT_EQ (pad->getLedColour (1, 1), test::paintRed);
    EXPECT_EQ (pad->getLedColour (8, 8), test::paintBlue);
    EXPECT_EQ (pad->getLedColour (9, 3), test::paintGreen);

    // Pads that did not change are not sent again: a picture wiped behind the program's back
    // gets only the newly painted pad.
    pad->clearPicture();
    // The stroke is a mouse click on the on-screen pad (4, 4), which is simulator index 44.
    env->stroke ({ { 4, 4 } });
    auto colours = picture();
    // Every index except 44 must stay dark, which shows the pixels mirrored earlier were not sent
    // again.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (colours[(size_t) i], i == 44 ? test::paintRed : dark) << "index " << i;

    // Shown again after Preview: the whole draft is sent anew.
    painter().setMode (LaunchpadPainterTab::Mode::preview);
    // The picture is wiped while in preview, so returning to paint must resend the whole draft,
    // including the untouched (8, 8).
    pad->clearPicture();
    painter().setMode (LaunchpadPainterTab::Mode::paint);
    EXPECT_EQ (pad->getLedColour (8, 8), test::paintBlue);
    EXPECT_EQ (pad->getLedColour (4, 4), test::paintRed);

    // Leaving the page leaves the Launchpad dark and deaf.
    painter().setShowingOnDevice (false);
    for (auto c : picture())
        EXPECT_EQ (c, dark);
    // Once the page is hidden, a hardware press adds no pixel.
    press (5, 5);
    EXPECT_EQ (std::as_const (draft()).findPixel (5, 5, false), nullptr);
}

TEST_F (PainterOnLaunchpad, ANudgedOffPixelLightsNoOtherPad)
{
    // With side buttons linked, canvas pixels can be nudged onto the border ring.
    env->effect->sideButtonsLinked = true;   // canvas pixels show on the border ring
    painter().setShowingOnDevice (true);
    // Pad (8, 4) is on the canvas, and one nudge right moves it to border pad (9, 4).
    press (8, 4);
    painter().onNudge ({ 1, 0 });
    EXPECT_EQ (pad->getLedColour (9, 4), test::paintRed);
    // A second nudge puts the pixel at x = 10, off the grid. Since 10 * 4 + 10 = 50 is the index
    // of (0, 5), that pad must stay dark.
    painter().onNudge ({ 1, 0 });

    // At (10, 4): not the pad (0, 5) that 10 y + x names.
    for (auto c : picture())
        EXPECT_EQ (c, dark);
    EXPECT_EQ (env->project.launchpad.getState().getLed (0, 5), LedCell());

    // One nudge left brings the pixel back to (9, 4).
    painter().onNudge ({ -1, 0 });
    EXPECT_EQ (pad->getLedColour (9, 4), test::paintRed) << "nudged back onto the border";
}

TEST_F (PainterOnLaunchpad, ShowingTwiceRegistersOnceAndDestructionLeavesTheLaunchpadDark)
{
    painter().setShowingOnDevice (true);
    // Showing twice must not register the painter twice, or one press would record two strokes.
    painter().setShowingOnDevice (true);
    press (6, 6);
    EXPECT_EQ (env->strokes.size(), 1u) << "one press, one step";

    // Destroying the painter alone, with the fixture still alive, must darken every LED.
    env->painter.reset();
    for (auto c : picture())
        EXPECT_EQ (c, dark);
    // The simulator still accepts the press, but nothing may react to it.
    press (6, 6);   // no listener left to reach
}

} // namespace
} // namespace corvane
