/*
 * Tests for FloatingPanel, the single open panel kept by FloatingPanel::getOpenPanelHolder(). They
 * cover where showFloatingPanel places a panel beside its anchor and which ancestor hosts it, and
 * the ways it closes: opening another panel, Escape, an outside click, the close button, losing
 * its host, and closeAsync. Most closes are posted to the message loop, so tests call
 * test::pumpMessages before checking openPanel(). TearDown empties the holder and pumps again so
 * no posted close reaches the next test.
 */
#include "support/TestSupport.h"
#include "ui/FloatingPanel.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{

namespace
{
    // A fixed 200 x 100 content size lets the placement tests predict exact bounds; the
    // using-declarations expose protected members for the tests to set.
    struct TestPanel : FloatingPanel
    {
        int getContentWidth() const override { return 200; }
        int getContentHeight() const override { return 100; }
        void paintContent (juce::Graphics&) override {}

        // With the panel 240 wide this gives x = 240 - 46 = 194, so the 18 px square sits 8 px
        // inside the content box's top-right corner (content spans 20..220 across, top at 20).
        // TheCloseButtonClosesOnlyWhenItHasAnArea calls this again to restore the area.
        void resized() override { closeButtonArea = { getWidth() - 20 - 26, 28, 18, 18 }; }

        using FloatingPanel::ignoreOutsideClicks;
        using FloatingPanel::closeButtonArea;
    };

    // Being a DragAndDropContainer makes this the component that hosts the panel, as the first
    // test checks; anchor and other are sibling targets for placement and outside clicks.
    struct Host : juce::Component, juce::DragAndDropContainer
    {
        Host()
        {
            setSize (800, 600);
            addAndMakeVisible (anchor);
            addAndMakeVisible (other);
            other.setBounds (400, 400, 50, 50);
        }

        int countPanels() const
        {
            int n = 0;
            // Only direct children are counted, so this finds panels that the host itself parents.
            for (auto* c : getChildren())
                n += dynamic_cast<FloatingPanel*> (c) != nullptr ? 1 : 0;
            return n;
        }

        juce::Component anchor, other;
    };

    class FloatingPanelTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Resetting deletes any panel left open, and the pump runs close requests still
            // posted, before the components of the finished test are destroyed.
            FloatingPanel::getOpenPanelHolder().reset();
            test::pumpMessages (10);
        }

        // Ownership passes to showFloatingPanel; the raw pointer stays valid only while the holder
        // keeps this panel.
        TestPanel* open (juce::Component& anchor, juce::Rectangle<int> area)
        {
            auto panel = std::make_unique<TestPanel>();
            auto* raw = panel.get();
            showFloatingPanel (std::move (panel), anchor, area);
            return raw;
        }

        static FloatingPanel* openPanel() { return FloatingPanel::getOpenPanelHolder().get(); }
    };

    juce::Rectangle<int> contentBox (FloatingPanel& panel)
    {
        // The panel's bounds include a shadow margin on every side; the content box strips it. A
        // width of 240 for 200 px of content means the margin is 20.
        return panel.getBounds().reduced (FloatingPanel::shadowMargin);
    }
}

// The expected boxes imply a 6 px gap beside the anchor. Right side: 100 + 40 + 6 = 146. Near the
// right edge 746 + 200 overflows 800, so the panel goes left: 700 - 6 - 200 = 494. A bottom of 560
// + 100 passes 600, so y moves up to 500. A wide anchor fails both sides (left would be 150 - 6 -
// 200 = -56), so x is clamped to 0.
TEST_F (FloatingPanelTest, OpensBesideTheAnchorAndStaysInsideTheHost)
{
    struct Case { const char* name; juce::Rectangle<int> anchorBounds; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { "right of the anchor, top-aligned", { 100, 100, 40, 20 }, { 146, 100, 200, 100 } },
        { "left of an anchor near the right edge", { 700, 50, 40, 20 }, { 494, 50, 200, 100 } },
        { "moved up to meet the bottom", { 100, 560, 40, 30 }, { 146, 500, 200, 100 } },
        { "never left of the host", { 150, 10, 600, 20 }, { 0, 10, 200, 100 } },
    };

    for (auto& c : cases)
    {
        Host host;
        host.anchor.setBounds (c.anchorBounds);
        auto* panel = open (host.anchor, host.anchor.getLocalBounds());

        EXPECT_EQ (panel->getParentComponent(), &host) << c.name;
        EXPECT_EQ (panel->getBounds().getWidth(), 240);
        EXPECT_EQ (contentBox (*panel), c.expected) << c.name;
        EXPECT_EQ (panel->getAnchor(), &host.anchor);
        EXPECT_EQ (openPanel(), panel);
        // Each case closes its panel before its Host is destroyed at the end of the iteration.
        FloatingPanel::getOpenPanelHolder().reset();
    }
}

TEST_F (FloatingPanelTest, WithoutADragContainerTheHighestPlainAncestorHosts)
{
    juce::Component outer, middle, anchor;
    outer.setSize (800, 600);
    outer.addAndMakeVisible (middle);
    middle.setBounds (100, 100, 400, 300);
    middle.addAndMakeVisible (anchor);
    anchor.setBounds (10, 10, 30, 20);

    auto* panel = open (anchor, anchor.getLocalBounds());
    EXPECT_EQ (panel->getParentComponent(), &outer);
    // The anchor's right edge in outer's coordinates is 100 + 10 + 30, plus the 6 px gap; y is 100
    // + 10, top-aligned with the anchor.
    EXPECT_EQ (contentBox (*panel).getPosition(), juce::Point<int> (100 + 10 + 30 + 6, 110));
}

TEST_F (FloatingPanelTest, OpeningASecondPanelDeletesTheFirstAtOnce)
{
    Host host;
    host.anchor.setBounds (100, 100, 40, 20);

    // A SafePointer becomes null when the component is deleted, which shows the first panel was
    // deleted inside the second open call, with no pump in between.
    juce::Component::SafePointer<TestPanel> first (open (host.anchor, host.anchor.getLocalBounds()));
    auto* second = open (host.anchor, host.anchor.getLocalBounds());

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (host.countPanels(), 1);
    EXPECT_EQ (openPanel(), second);
}

TEST_F (FloatingPanelTest, EscapeClosesOnTheNextTurnButNotWithModifiers)
{
    Host host;
    auto* panel = open (host.anchor, { 0, 0, 10, 10 });

    // Escape with Shift, or any other key, is reported as unhandled and leaves the panel open even
    // after a pump.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), panel);

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (openPanel(), panel) << "closing is posted, never immediate";
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), nullptr);
}

TEST_F (FloatingPanelTest, OutsideClicksCloseOnReleaseExceptInCallOutsAndWhileIgnored)
{
    Host host;
    auto* panel = open (host.anchor, { 0, 0, 10, 10 });

    // Press inside, release outside: stays open.
    panel->mouseDown (test::mouseEventAt (*panel, { 50, 50 }));
    // A release outside counts only when the press was outside too.
    panel->mouseUp (test::mouseEventAt (host.other, { 5, 5 }));
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), panel);

    // A press inside a call-out opened from the panel does not count.
    juce::Component calloutContent;
    calloutContent.setSize (80, 40);
    {
        // The box lives only in this block, so it is gone before the later clicks; the press on
        // its content is not treated as outside the panel.
        juce::CallOutBox box (calloutContent, { 300, 300, 10, 10 }, &host);
        panel->mouseDown (test::mouseEventAt (calloutContent, { 5, 5 }));
        EXPECT_FALSE (panel->isPressedOutside());
    }

    panel->ignoreOutsideClicks = true;
    panel->mouseDown (test::mouseEventAt (host.other, { 5, 5 }));
    EXPECT_FALSE (panel->isPressedOutside());
    panel->ignoreOutsideClicks = false;

    // Press outside: nothing until the release.
    panel->mouseDown (test::mouseEventAt (host.other, { 5, 5 }));
    // isPressedOutside records the press, but nothing closes until a release.
    EXPECT_TRUE (panel->isPressedOutside());
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), panel);

    // The release lands inside the panel, yet the earlier outside press is enough to close it.
    panel->mouseUp (test::mouseEventAt (*panel, { 50, 50 }));
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), nullptr);
}

TEST_F (FloatingPanelTest, TheCloseButtonClosesOnlyWhenItHasAnArea)
{
    Host host;
    auto* panel = open (host.anchor, { 0, 0, 10, 10 });
    auto centre = panel->closeButtonArea.getCentre();

    // The hover flag follows the pointer entering the close area and clears on exit.
    panel->mouseMove (test::mouseEventAt (*panel, centre));
    EXPECT_TRUE (panel->isCloseButtonHovered());
    panel->mouseExit (test::mouseEventAt (*panel, { -5, -5 }));
    EXPECT_FALSE (panel->isCloseButtonHovered());

    // A zero width makes the area empty, so a release at the old centre no longer closes the
    // panel.
    panel->closeButtonArea = { panel->closeButtonArea.getX(), panel->closeButtonArea.getY(), 0, 18 };
    panel->mouseUp (test::mouseEventAt (*panel, centre));
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), panel);

    panel->resized();
    panel->mouseUp (test::mouseEventAt (*panel, centre));
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), nullptr);
}

TEST_F (FloatingPanelTest, DeletingTheHostClosesThePanelOnTheNextTurn)
{
    auto host = std::make_unique<Host>();
    juce::Component::SafePointer<TestPanel> panel (open (host->anchor, { 0, 0, 10, 10 }));

    // Deleting the host removes the panel from its parent at once, but the panel itself is deleted
    // only after the pump.
    host.reset();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    test::pumpMessages (10);
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (openPanel(), nullptr);
}

TEST_F (FloatingPanelTest, CloseAsyncClosesOnlyThePanelThatAsked)
{
    Host host;
    auto* first = open (host.anchor, { 0, 0, 10, 10 });
    // The close request is posted for first. Opening second then deletes first, so when the
    // request runs it finds a different panel and leaves it open.
    FloatingPanel::closeAsync (first);
    auto* second = open (host.anchor, { 0, 0, 10, 10 });

    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), second) << "the request of a panel that has gone does nothing";

    FloatingPanel::closeAsync (second);
    test::pumpMessages (10);
    EXPECT_EQ (openPanel(), nullptr);
}

} // namespace corvane
