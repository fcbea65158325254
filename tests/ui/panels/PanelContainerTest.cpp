/*
 * Tests how PanelContainer lays out child panels along one axis. It checks how default fractions
 * become pixel sizes and where the rounding remainder goes, and that fixed panels get no resize
 * bars. It checks that drags are clamped to each panel's bounds and saved as fractions in a
 * LayoutStore, and that saved or damaged fractions are restored within the container. It also
 * checks that a bar holds its drag pending until the mouse is released. The Panels fixture owns
 * the child components and reads back each panel's pixel size.
 */
#include "ui/panels/PanelContainer.h"

#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

struct Panels
{
    // Orientation 0 lays panels out left to right and 1 top to bottom, as the widths and heights
    // checked below show; gap is the space left between resizable neighbours.
    explicit Panels (int orientation, int gap = 5) : container (orientation, gap, 1.0f) {}

    // The container only receives a raw pointer to each component; the fixture keeps ownership in
    // comps.
    juce::Component& add (PanelContainer::PanelOptions options)
    {
        comps.push_back (std::make_unique<juce::Component>());
        container.addPanel (comps.back().get(), options);
        return *comps.back();
    }

    // Reads the size each panel currently holds, in the order the panels were added.
    std::vector<int> sizes() const
    {
        std::vector<int> s;
        for (int i = 0; i < container.getNumPanels(); ++i)
            s.push_back (container.getPanel (i).size);
        return s;
    }

    PanelContainer container;
    std::vector<std::unique_ptr<juce::Component>> comps;
};

// Builds options from a default fraction f with bounds lo and hi, marked resizable by the fourth
// value; the last value is left 0.
PanelContainer::PanelOptions resizable (double f, double lo = 0.0, double hi = 1.0) { return { f, lo, hi, true, 0 }; }
PanelContainer::PanelOptions fixed (double f) { return { f, 0.0, 1.0, false, 0 }; }

TEST (PanelContainer, FirstLayoutDistributesDefaultFractionsAndPlacesBars)
{
    Panels p (0, 9);
    auto& a = p.add (resizable (0.2, 0.05));
    auto& b = p.add (resizable (0.8, 0.05));
    // Two resizable neighbours share one bar between them.
    EXPECT_EQ (p.container.getNumBars(), 1);
    EXPECT_EQ (p.sizes(), (std::vector<int> { 0, 0 }));   // nothing laid out before a size exists

    // The available length is the width minus one 9 px gap: 1009 − 9 = 1000, so fractions 0.2 and
    // 0.8 give 200 and 800.
    p.container.setSize (1009, 300);   // L = 1000
    EXPECT_EQ (p.sizes(), (std::vector<int> { 200, 800 }));
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    // b starts after a's 200 px and the 9 px gap, at x 209.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (209, 0, 800, 300));
    // The 17 px bar from x 196 to 213 is centred on the gap from 200 to 209, overlapping each
    // panel by 4 px.
    EXPECT_EQ (p.container.getBar (0)->getBounds(), juce::Rectangle<int> (196, 0, 17, 300));
}

TEST (PanelContainer, RemainderGoesToFirstEligiblePanel)
{
    Panels p (1, 5);
    p.add (resizable (0.5));
    p.add (resizable (0.5));
    // 1006 − 5 = 1001 does not split evenly: each panel gets 500, and the leftover pixel goes to
    // the first panel.
    p.container.setSize (100, 1006);   // L = 1001
    EXPECT_EQ (p.sizes(), (std::vector<int> { 501, 500 }));
}

TEST (PanelContainer, FixedPanelsKeepTheirShareAndHaveNoBars)
{
    Panels p (1, 5);
    auto& top = p.add (fixed (0.7));
    auto& bottom = p.add (fixed (0.3));
    EXPECT_EQ (p.container.getNumBars(), 0);

    // With no gap between fixed neighbours the panels tile directly: the second starts where the
    // first's 700 px end.
    p.container.setSize (200, 1001);   // no gaps between fixed neighbours
    EXPECT_EQ (p.sizes(), (std::vector<int> { 700, 300 }));
    EXPECT_EQ (top.getBounds(), juce::Rectangle<int> (0, 0, 200, 700));
    EXPECT_EQ (bottom.getY(), 700);

    // resizePanels asks to move the seam after panel 0 by 50 px; fixed panels cannot give or take
    // size, so nothing changes.
    p.container.resizePanels (0, 50);   // no seam to move between fixed panels: bounds stop it
    EXPECT_EQ (p.sizes(), (std::vector<int> { 700, 300 }));
}

TEST (PanelContainer, ProportionalRescaleWithoutStore)
{
    // The store is never attached to this container, so it must stay empty.
    PanelContainer::LayoutStore store;
    Panels p (0, 0);
    p.add (resizable (0.25));
    p.add (resizable (0.75));
    p.container.setSize (400, 100);
    EXPECT_EQ (p.sizes(), (std::vector<int> { 100, 300 }));

    // Moving the seam 100 px right takes 100 px from panel 1 and gives it to panel 0.
    p.container.resizePanels (0, 100);
    EXPECT_EQ (p.sizes(), (std::vector<int> { 200, 200 }));

    // Widening to 800 keeps the dragged 1:1 proportion, giving 400 each rather than the 200 and
    // 600 the defaults would give.
    p.container.setSize (800, 100);   // keeps the dragged proportion, not the defaults
    EXPECT_EQ (p.sizes(), (std::vector<int> { 400, 400 }));
    EXPECT_TRUE (store.empty());
}

TEST (PanelContainer, DragIsClampedAndSavedAsFractions)
{
    PanelContainer::LayoutStore store;
    Panels p (0, 0);
    // Drags are saved under the key "root" once the store is attached.
    p.container.setLayoutStore (&store, "root");
    p.add (resizable (0.4, 0.1, 0.9));
    p.add (resizable (0.6, 0.1, 0.9));
    p.container.setSize (1000, 100);
    EXPECT_TRUE (store.empty());   // a first layout is no user change

    // Panel 0 may reach 0.9 of 1000 = 900 and panel 1 may shrink to 0.1 = 100, so a 10000 px drag
    // stops at 900 and 100.
    p.container.resizePanels (0, 10000);   // beyond the bound: stops there
    EXPECT_EQ (p.sizes(), (std::vector<int> { 900, 100 }));
    // After the drag the store holds one entry for the key, with the fractions 0.9 and 0.1.
    ASSERT_EQ (store.count ("root"), 1u);
    EXPECT_DOUBLE_EQ (store["root"][0], 0.9);
    EXPECT_DOUBLE_EQ (store["root"][1], 0.1);

    // From 900 and 100, a drag of 300 back reaches 600 and 400 at once: the 9100 px the bound
    // swallowed are not owed first.
    p.container.resizePanels (0, -300);   // the dropped excess does not delay the way back
    EXPECT_EQ (p.sizes(), (std::vector<int> { 600, 400 }));
}

TEST (PanelContainer, SavedSizesComeBackAndMismatchesAreIgnored)
{
    struct Case { std::vector<double> saved; std::vector<int> expected; };
    // Saved fractions are used when their count matches the panels; a list of the wrong length, or
    // an empty one, falls back to the 0.5 defaults.
    const Case cases[] = {
        { { 0.3, 0.7 },      { 300, 700 } },
        { { 0.3, 0.3, 0.4 }, { 500, 500 } },   // wrong count: defaults
        { {},                { 500, 500 } },
    };

    for (auto& c : cases)
    {
        PanelContainer::LayoutStore store { { "id", c.saved } };
        Panels p (0, 0);
        p.container.setLayoutStore (&store, "id");
        p.add (resizable (0.5));
        p.add (resizable (0.5));
        p.container.setSize (1000, 50);
        EXPECT_EQ (p.sizes(), c.expected);
    }
}

TEST (PanelContainer, DamagedStoredFractionsStayWithinTheContainer)
{
    // A NaN and a fraction of 1e300 must still give each panel a size between 0 and the 1000 px
    // container.
    PanelContainer::LayoutStore store { { "id", { std::nan (""), 1e300 } } };
    Panels p (0, 0);
    p.container.setLayoutStore (&store, "id");
    p.add (resizable (0.5));
    p.add (resizable (0.5));
    p.container.setSize (1000, 50);

    for (auto s : p.sizes())
    {
        EXPECT_GE (s, 0);
        EXPECT_LE (s, 1000);
    }
}

TEST (PanelContainer, ZeroAvailableLengthChangesNothingAndStoresNothing)
{
    PanelContainer::LayoutStore store;
    Panels p (0, 20);
    p.container.setLayoutStore (&store, "narrow");
    p.add (resizable (0.5));
    p.add (resizable (0.5));
    // The 10 px container less the 20 px gap leaves nothing, and the available length is reported
    // as 0, not -10.
    p.container.setSize (10, 10);
    EXPECT_EQ (p.container.getAvailableLength(), 0);
    EXPECT_EQ (p.sizes(), (std::vector<int> { 0, 0 }));
    // An explicit save at zero length leaves the store empty.
    p.container.saveSizes();
    EXPECT_TRUE (store.empty());
}

TEST (PanelContainer, PendingDragIsAppliedOnceOnRelease)
{
    Panels p (0, 0);
    p.add (resizable (0.5));
    p.add (resizable (0.5));
    p.container.setSize (1000, 100);
    auto* bar = p.container.getBar (0);
    ASSERT_NE (bar, nullptr);

    // Positions are in the bar's own coordinates, so x is the offset from where the press began at
    // x 0.
    auto event = [&] (int x) { return test::mouseEventAt (*bar, { x, 5 }); };

    bar->mouseDown (event (0));
    bar->mouseDrag (event (30));
    bar->mouseDrag (event (50));
    // Drag events only record the offset; the panels keep their sizes while the mouse is down.
    EXPECT_EQ (p.sizes(), (std::vector<int> { 500, 500 }));   // nothing moves during the drag itself
    // The pending drag is the latest offset from the press point, 50, not the sum 30 + 50 of the
    // moves.
    EXPECT_EQ (bar->getPendingDrag(), 50);

    bar->mouseUp (event (50));
    // Release applies the 50 px at once: 500 and 500 become 550 and 450, and the pending drag
    // returns to 0.
    EXPECT_EQ (p.sizes(), (std::vector<int> { 550, 450 }));
    EXPECT_EQ (bar->getPendingDrag(), 0);
}

} // namespace
} // namespace corvane
