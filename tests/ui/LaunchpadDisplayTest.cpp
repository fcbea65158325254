/*
 * Tests LaunchpadDisplay's 10 x 10 layout of pads, with row 9 at the top and the four corners
 * empty. They cover its hit testing and mouse states, and LaunchpadMirrorDisplay, which reads pad
 * lights through a LightReader callback. A Refresher collapses change reports from any thread into
 * one refresh on the message thread and does nothing once the display is gone. Opaque pads are
 * drawn from kept pictures, and the tests require them to match pads painted over the body and to
 * repaint alone when their light changes.
 */
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "ui/LaunchpadDisplay.h"
#include "ui/Theme.h"
#include "ui/UiTestHelpers.h"

#include <algorithm>
#include <array>
#include <map>
#include <thread>

namespace corvane
{

namespace
{
    // The light state the mirror reads, standing in for the Launchpad's LED cells.
    struct FakeLights
    {
        // Indexed as 10 * y + x, the same numbering as DisplayPadCode::index, so cells[44] is pad
        // (4, 4) and cells[95] is pad (5, 9).
        std::array<PadLight, 100> cells {};
        int reads = 0;

        LaunchpadMirrorDisplay::LightReader reader()
        {
            // The lambda captures this, so the FakeLights must outlive every display given its
            // reader; reads counts each lookup so tests can detect reads.
            return [this] (int x, int y) { ++reads; return cells[(size_t) (10 * y + x)]; };
        }
    };

    LaunchpadMirrorButton* mirrorAt (LaunchpadDisplay& display, int x, int y)
    {
        return dynamic_cast<LaunchpadMirrorButton*> (display.getButton (x, y));
    }

    struct PlainDisplay : LaunchpadDisplay
    {
        // The base display leaves creating its pads to the subclass, as this constructor shows.
        PlainDisplay() { createButtons(); }
    };
}

TEST (LaunchpadDisplay, GeometryAtTwoSizes)
{
    struct Case { int w, h, cell, gap, pitch, extent, x0, y0; };
    // Extent is 10 pitches less one gap: 10 * 55 - 3 = 547 and 10 * 18 - 1 = 179. The leftover is
    // split evenly, with halves rounded up: (600 - 547) / 2 = 26.5 gives 27, and (900 - 547) / 2 =
    // 176.5 gives 177.
    const Case cases[] = {
        { 600, 600, 52, 3, 55, 547, 27, 27 },
        { 200, 200, 17, 1, 18, 179, 11, 11 },
        { 900, 600, 52, 3, 55, 547, 177, 27 },  // wider than tall: laid out from the height, centred
    };

    for (auto& c : cases)
    {
        auto l = LaunchpadDisplay::computeLayout (c.w, c.h);
        EXPECT_EQ (l.cell, c.cell) << c.w << "x" << c.h;
        EXPECT_EQ (l.gap, c.gap);
        EXPECT_EQ (l.pitch, c.pitch);
        EXPECT_EQ (l.extent, c.extent);
        EXPECT_EQ (l.x0, c.x0);
        EXPECT_EQ (l.y0, c.y0);
    }

    PlainDisplay display;
    display.setSize (600, 600);
    // Columns run x0 + x * pitch, but rows are flipped to y0 + (9 - y) * pitch. Pad (1, 8) is at
    // 27 + 55 = 82 both ways, and row 9 sits at the top, at y0.
    EXPECT_EQ (display.getButton (1, 8)->getBounds(), juce::Rectangle<int> (82, 82, 52, 52));
    EXPECT_EQ (display.getButton (1, 9)->getBounds(), juce::Rectangle<int> (82, 27, 52, 52));
    EXPECT_EQ (display.getButton (9, 1)->getBounds(), juce::Rectangle<int> (27 + 9 * 55, 27 + 8 * 55, 52, 52));
}

TEST (LaunchpadDisplay, ButtonsCarryTheirCodesAndCornersAreEmpty)
{
    PlainDisplay display;
    // 100 cells less the four empty corners leave 96 pads, 64 of them the 8 x 8 grid.
    EXPECT_EQ (display.getNumChildComponents(), 96);
    EXPECT_EQ (display.getGridButtons().size(), 64);

    auto* first = dynamic_cast<LaunchpadDisplayButton*> (display.getGridButtons()[0]);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->code.x, 1);
    EXPECT_EQ (first->code.y, 8);
    // The grid starts at the top-left, (1, 8), whose index is 10 * 8 + 1.
    EXPECT_EQ (first->code.index, 81);

    for (auto [x, y] : { std::pair { 0, 0 }, { 9, 0 }, { 0, 9 }, { 9, 9 } })
        EXPECT_EQ (display.getButton (x, y), nullptr);

    // Cells with x or y equal to 0 or 9 are border buttons; cells 1..8 in both directions are grid
    // buttons.
    EXPECT_NE (dynamic_cast<LaunchpadDisplayBorderButton*> (display.getButton (0, 4)), nullptr);
    EXPECT_NE (dynamic_cast<LaunchpadDisplayGridButton*> (display.getButton (4, 4)), nullptr);
}

TEST (LaunchpadDisplay, HitTestsFindThePadUnderThePointAtTwoSizes)
{
    for (int size : { 600, 200 })
    {
        PlainDisplay display;
        display.setSize (size, size);
        display.setVisible (true);
        auto l = LaunchpadDisplay::computeLayout (size, size);

        struct Hit { int x, y; };
        for (auto hit : { Hit { 1, 8 }, Hit { 8, 1 }, Hit { 5, 9 }, Hit { 0, 3 }, Hit { 9, 6 }, Hit { 4, 0 } })
        {
            auto centre = l.boundsOf (hit.x, hit.y).getCentre();
            auto* pad = dynamic_cast<LaunchpadDisplayButton*> (display.getComponentAt (centre));
            ASSERT_NE (pad, nullptr) << size << ": " << hit.x << "," << hit.y;
            EXPECT_EQ (pad->code.index, 10 * hit.y + hit.x);
        }

        // A corner cell and the gap between two pads reach the display itself.
        EXPECT_EQ (display.getComponentAt (l.boundsOf (0, 0).getCentre()), &display);
        EXPECT_EQ (display.getComponentAt (l.boundsOf (9, 9).getCentre()), &display);
        // getRight is one past the pad's last column, so this point is the first pixel of the gap
        // to its neighbour.
        auto gapPoint = juce::Point<int> (l.boundsOf (3, 5).getRight(), l.boundsOf (3, 5).getCentreY());
        EXPECT_EQ (display.getComponentAt (gapPoint), &display) << size;
    }
}

TEST (LaunchpadDisplay, PlainPadsShowPressAndHoverButIgnoreTheRightButton)
{
    PlainDisplay display;
    display.setSize (300, 300);
    auto& pad = *dynamic_cast<LaunchpadDisplayButton*> (display.getButton (2, 2));

    // A right-button press leaves the pad unpressed; a later left press after entering sets both
    // flags.
    pad.mouseDown (test::mouseEventAt (pad, { 5, 5 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (pad.isDown);

    pad.mouseEnter (test::mouseEventAt (pad, { 5, 5 }));
    pad.mouseDown (test::mouseEventAt (pad, { 5, 5 }));
    EXPECT_TRUE (pad.isOver);
    EXPECT_TRUE (pad.isDown);

    // Leaving the pad clears the pressed look as well as the hover.
    pad.mouseExit (test::mouseEventAt (pad, { 50, 50 }));
    EXPECT_FALSE (pad.isOver);
    EXPECT_FALSE (pad.isDown);
}

TEST (LaunchpadMirrorDisplay, ReportsPressesAndReleasesWithTheCodeEvenForTheRightButton)
{
    FakeLights lights;
    LaunchpadMirrorDisplay display (lights.reader());
    display.setSize (400, 400);

    std::vector<std::pair<char, int>> events;
    display.setPadCallbacks ([&] (DisplayPadCode c) { events.push_back ({ 'p', c.index }); },
                             [&] (DisplayPadCode c) { events.push_back ({ 'r', c.index }); });

    auto& pad = *dynamic_cast<LaunchpadDisplayButton*> (display.getButton (3, 7));
    pad.mouseDown (test::mouseEventAt (pad, { 4, 4 }));
    EXPECT_TRUE (pad.isDown);
    pad.mouseUp (test::mouseEventAt (pad, { 4, 4 }));

    auto& side = *dynamic_cast<LaunchpadDisplayButton*> (display.getButton (9, 2));
    side.mouseDown (test::mouseEventAt (side, { 4, 4 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (side.isDown) << "no pressed look for the right button";
    side.mouseUp (test::mouseEventAt (side, { 4, 4 }));

    // Codes are 10 * y + x: (3, 7) is 73 and (9, 2) is 29. The right-button press on the side pad
    // is still reported, though without the pressed look.
    const std::vector<std::pair<char, int>> expected { { 'p', 73 }, { 'r', 73 }, { 'p', 29 }, { 'r', 29 } };
    EXPECT_EQ (events, expected);
}

TEST (LaunchpadMirrorDisplay, ShowsTheLightsAtConstructionAndOnRefresh)
{
    FakeLights lights;
    lights.cells[44] = { true, juce::Colour (0xff00ff00) };
    LaunchpadMirrorDisplay display (lights.reader());
    display.setSize (300, 300);

    EXPECT_TRUE (mirrorAt (display, 4, 4)->lit);
    EXPECT_EQ (mirrorAt (display, 4, 4)->colour, juce::Colour (0xff00ff00));
    EXPECT_FALSE (mirrorAt (display, 5, 5)->lit);

    // An unlit pad is drawn in the unlit colour whatever its stored colour.
    auto* grid = dynamic_cast<LaunchpadDisplayGridButton*> (display.getButton (5, 5));
    // Pad (5, 5) has no light set, so it shows Theme::unlitPad whatever colour it stores.
    EXPECT_EQ (grid->getPadColour(), Theme::unlitPad);

    lights.cells[95] = { true, juce::Colour (0xffff0000) };
    // Lights changed after construction are shown only once refreshFromState reads them again.
    display.refreshFromState();
    EXPECT_TRUE (mirrorAt (display, 5, 9)->lit);
    auto* top = dynamic_cast<LaunchpadDisplayBorderButton*> (display.getButton (5, 9));
    EXPECT_EQ (top->getPadColour(), juce::Colour (0xffff0000));
}

TEST (LaunchpadMirrorDisplay, ABurstOfChangesFromAnotherThreadGivesOneRefresh)
{
    FakeLights lights;
    LaunchpadMirrorDisplay display (lights.reader());
    auto before = display.getRefreshCount();

    lights.cells[11] = { true, juce::Colour (0xff123456) };
    auto refresher = display.getRefresher();
    // The sender holds its own shared_ptr copy, and joining before the checks makes all 50 reports
    // land before any pump.
    std::thread sender ([refresher] { for (int i = 0; i < 50; ++i) refresher->lightingChanged(); });
    sender.join();

    EXPECT_TRUE (refresher->isPending());
    test::pumpMessages (20);
    // Fifty reports make one pending refresh, which runs once and clears the pending flag.
    EXPECT_EQ (display.getRefreshCount(), before + 1);
    EXPECT_FALSE (refresher->isPending());
    EXPECT_TRUE (mirrorAt (display, 1, 1)->lit);

    // Calling lightingChanged on the display itself also schedules exactly one refresh.
    display.lightingChanged();
    test::pumpMessages (20);
    EXPECT_EQ (display.getRefreshCount(), before + 2);
}

TEST (LaunchpadMirrorDisplay, APendingRefreshAfterTheDisplayIsGoneDoesNothing)
{
    FakeLights lights;
    std::shared_ptr<LaunchpadMirrorDisplay::Refresher> refresher;
    {
        LaunchpadMirrorDisplay display (lights.reader());
        refresher = display.getRefresher();
        // The display is destroyed while its refresh is still pending, but the shared Refresher
        // outlives it.
        refresher->lightingChanged();
    }

    auto reads = lights.reads;
    test::pumpMessages (20);
    EXPECT_EQ (lights.reads, reads) << "no read of the lights for a display that is gone";

    refresher->lightingChanged();  // a late report from another thread is harmless too
    test::pumpMessages (20);
    EXPECT_EQ (lights.reads, reads);
}

namespace
{
    // Lit pads of several colours on the grid and the border, one hovered and one pressed.
    void lightSomePads (FakeLights& lights)
    {
        // Four colours, the last half transparent, so blending with the body is exercised too.
        const juce::Colour colours[] { juce::Colours::red, juce::Colour (0xff3060ff), juce::Colour (0xfff0e000),
                                       juce::Colour (0x8000ff80) };
        // Every 7th cell from 0 to 98 is lit, spread over grid and border. Cells 0 and 63 give
        // colours 0 and 1, and cell 0 is an empty corner with no pad.
        for (int i = 0; i < 100; i += 7)
            lights.cells[(size_t) i] = { true, colours[(size_t) (i / 7) % 4] };
    }

    void setOpaquePads (LaunchpadDisplay& display, bool opaque)
    {
        // Turning opacity off makes each pad be painted over the body rather than from its
        // picture, giving the reference image.
        for (auto* child : display.getChildren())
            child->setOpaque (opaque);
    }

    // The renderer smooths a curve a little differently at another pixel offset, as the window
    // does when it paints a pad at an offset that varies with what else it repaints: a pad drawn
    // from its picture may differ from one drawn in place by some levels at a few pixels of its
    // rounded corners. A wrong or stale look shows as a whole pad, or as the body differing.
    testing::AssertionResult looksTheSame (LaunchpadDisplay& display, const juce::Image& shown, const juce::Image& painted,
                                           float scale)
    {
        std::map<juce::Component*, int> differingInPad;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto p = shown.getPixelAt (x, y), q = painted.getPixelAt (x, y);
                const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
                // A channel difference of 2 or less counts as equal.
                if (d <= 2)
                    continue;

                // Dividing by the scale maps an image pixel back to component coordinates to find
                // the pad under it.
                const juce::Point<int> at ((int) ((float) x / scale), (int) ((float) y / scale));
                juce::Component* pad = nullptr;
                for (auto* child : display.getChildren())
                    if (child->getBounds().contains (at))
                        pad = child;
                // A difference outside any pad, or larger than 32 levels, fails at once; only
                // small differences inside a pad are let through.
                if (pad == nullptr || d > 32)
                    return testing::AssertionFailure() << "pixel " << x << ", " << y << " differs by " << d;
                // More than 12 differing pixels in one pad is taken as a whole pad looking wrong
                // rather than corner smoothing.
                if (++differingInPad[pad] > 12)
                    return testing::AssertionFailure() << "the pad at " << pad->getBounds().toString() << " differs";
            }
        return testing::AssertionSuccess();
    }
}

// Pads over the plain body are opaque and drawn from a picture of each look: they must show
// what the pads drawn over the painted body show, at every size, scale and pad state.
TEST (LaunchpadMirrorDisplay, OpaquePadsShowWhatPadsDrawnOverTheBodyShow)
{
    for (int size : { 600, 413, 200, 31 })
    {
        for (float scale : { 1.0f, 2.0f })
        {
            FakeLights lights;
            lightSomePads (lights);
            LaunchpadMirrorDisplay display (lights.reader());
            // The display is 40 px taller than wide, so the pads are centred vertically with spare
            // body above and below.
            display.setSize (size, size + 40);
            dynamic_cast<LaunchpadDisplayButton*> (display.getButton (3, 3))->isOver = true;
            dynamic_cast<LaunchpadDisplayButton*> (display.getButton (7, 0))->isDown = true;
            dynamic_cast<LaunchpadDisplayButton*> (display.getButton (0, 7))->isOver = true;

            // Opacity is checked only from 200 px up, since smaller sizes may leave pads
            // see-through (see PadsOffThePlainBodyStaySeeThrough); the picture comparison runs at
            // every size.
            if (size >= 200)
                for (auto* child : display.getChildren())
                    EXPECT_TRUE (child->isOpaque()) << size;

            const auto shown = test::paintComponent (display, scale);
            // The same pads a second time come from the kept pictures.
            EXPECT_EQ (test::largestDifference (test::paintComponent (display, scale), shown), 0);

            setOpaquePads (display, false);
            EXPECT_TRUE (looksTheSame (display, shown, test::paintComponent (display, scale), scale))
                << size << " at scale " << scale;
        }
    }
}

TEST (LaunchpadMirrorDisplay, PadsOffThePlainBodyStaySeeThrough)
{
    // So small that the body's rim and corners reach the pads.
    FakeLights lights;
    LaunchpadMirrorDisplay display (lights.reader());
    // At 12 x 12 the body's rim and corners reach the pads, so they stay see-through; at 300 x 300
    // they turn opaque, while the display itself never does.
    display.setSize (12, 12);
    EXPECT_FALSE (display.getButton (1, 1)->isOpaque());

    display.setSize (300, 300);
    EXPECT_TRUE (display.getButton (1, 1)->isOpaque());
    EXPECT_FALSE (display.isOpaque());
}

namespace
{
    struct CountingMirror : LaunchpadMirrorDisplay
    {
        using LaunchpadMirrorDisplay::LaunchpadMirrorDisplay;
        // Counts paints of the display's body, apart from its pads.
        void paint (juce::Graphics& g) override { ++paints; LaunchpadMirrorDisplay::paint (g); }
        int paints = 0;
    };
}

// A light show changes a few pads a frame: only those pads repaint, and nothing behind them.
TEST (LaunchpadMirrorDisplay, AChangedLightRepaintsItsPadAloneAndNothingBehindIt)
{
    // Needs a real desktop window, so the test is skipped where none is available.
    CORVANE_SKIP_WITHOUT_DISPLAY();
    FakeLights lights;
    CountingMirror display (lights.reader());
    juce::Component window;
    window.setOpaque (true);
    window.setBounds (0, 0, 500, 500);
    display.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (display);
    test::PaintRecorder recorder;
    recorder.setBounds (window.getLocalBounds());
    // Added last, the recorder sits on top of the display, and its paints and painted fields show
    // which area the window repainted.
    window.addAndMakeVisible (recorder);
    window.addToDesktop (0);
    window.setVisible (true);

    // The window's first paints settle first.
    ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
    // Waits until three 100-message pumps in a row bring no new paint, so the first exposes do not
    // count as a repaint from the change.
    for (int quiet = 0; quiet < 3;)
    {
        const int before = recorder.paints;
        test::pumpMessages (100);
        quiet = recorder.paints == before ? quiet + 1 : 0;
    }

    // Two neighbours on the grid; a busy display server may still send a late expose of the
    // whole window, so a frame that painted more is tried again.
    const auto area = display.getButton (4, 4)->getBounds().getUnion (display.getButton (5, 4)->getBounds());
    bool alone = false;
    for (int attempt = 0; attempt < 3 && ! alone; ++attempt)
    {
        recorder.reset();
        display.paints = 0;
        // Rotating the hue with each attempt gives a colour the pads are not already showing, so
        // every attempt is a real change.
        const auto colour = juce::Colour (0xff102030).withRotatedHue (0.2f * (float) attempt);
        lights.cells[44] = { true, colour };
        lights.cells[45] = { true, colour };
        display.refreshFromState();
        ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
        test::pumpMessages (30);
        // A frame passes only if exactly the two pads' union was repainted and the body was not
        // painted at all.
        alone = recorder.painted == area && display.paints == 0;
    }
    EXPECT_EQ (recorder.painted, area);
    EXPECT_EQ (display.paints, 0) << "the body behind opaque pads is not painted again";

    // The window leaves the desktop before the local components are destroyed.
    window.removeFromDesktop();
}

} // namespace corvane
