#include "modes/create/CreateLaunchpadTab.h"
#include "modes/create/PadBindingFixture.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{
namespace
{

using DragSource = juce::DragAndDropTarget::SourceDetails;

juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> centre (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre.translated (dragged ? 20.0f : 0.0f, 0.0f),
                             mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre,
                             now, 1, dragged);
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

// The display inside a drag container, as the Create page holds it.
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    DragHost (LaunchpadBindingEditor& editor, const int* page) : display (editor, page)
    {
        addAndMakeVisible (display);
        setSize (600, 600);
        display.setBounds (getLocalBounds());
    }

    LaunchpadCreateDisplay display;
};

class CreateDisplayTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    void SetUp() override
    {
        host = std::make_unique<DragHost> (editor, &shownPage);
        editor.addListener (&events);
    }

    void TearDown() override
    {
        editor.removeListener (&events);
        host.reset();
    }

    LaunchpadCreateDisplay& display() { return host->display; }

    LaunchpadCreateGridButton& grid (int x, int y)
    {
        return *dynamic_cast<LaunchpadCreateGridButton*> (display().getButton (x, y));
    }

    LaunchpadCreateBorderButton& border (int x, int y)
    {
        return *dynamic_cast<LaunchpadCreateBorderButton*> (display().getButton (x, y));
    }

    void click (juce::Component& c, juce::ModifierKeys mods)
    {
        c.mouseDown (mouseAt (c, mods));
        c.mouseUp (mouseAt (c, mods));
    }

    DragSource soundClips() { return { DragDescriptions::soundClipDrag, nullptr, {} }; }
    DragSource pads()       { return { DragDescriptions::padDrag, nullptr, {} }; }

    bool isSelected (int x, int y) { return editor.isPadSelected (shownPage, { x, y }); }

    int shownPage = 0;
    std::unique_ptr<DragHost> host;
    test::EditorEvents events;
};

TEST_F (CreateDisplayTest, ClicksSelectAndDeferOnSelectedPads)
{
    // A plain click on an unselected pad selects it at mouse-down.
    grid (2, 2).mouseDown (mouseAt (grid (2, 2), left));
    EXPECT_TRUE (isSelected (2, 2));
    EXPECT_TRUE (grid (2, 2).isDown);
    grid (2, 2).mouseUp (mouseAt (grid (2, 2), left));
    EXPECT_FALSE (grid (2, 2).isDown);

    click (grid (3, 2), shiftLeft);
    EXPECT_TRUE (isSelected (2, 2) && isSelected (3, 2));

    // Shift-click on a selected pad: nothing on mouse-down, the pad leaves on mouse-up.
    grid (3, 2).mouseDown (mouseAt (grid (3, 2), shiftLeft));
    EXPECT_TRUE (isSelected (3, 2));
    grid (3, 2).mouseUp (mouseAt (grid (3, 2), shiftLeft));
    EXPECT_FALSE (isSelected (3, 2));
    EXPECT_TRUE (isSelected (2, 2));

    // The hardware-free border: a click selects it alone; a pad click clears it again.
    click (border (0, 4), left);
    EXPECT_TRUE (editor.isBorderButtonSelected ({ 0, 4 }));
    EXPECT_FALSE (editor.hasSelectedPads());
    EXPECT_TRUE (border (0, 4).getWantsKeyboardFocus() && grid (1, 1).getWantsKeyboardFocus());
    click (grid (5, 5), left);
    EXPECT_FALSE (editor.isBorderSelected());

    // Right-clicking a pad, a border button or the display clears the whole selection.
    for (juce::Component* target : { (juce::Component*) &grid (5, 5), (juce::Component*) &border (4, 9), (juce::Component*) &display() })
    {
        editor.setSelection ({ PadRef::at (0, 5, 5), PadRef::at (1, 1, 1) });
        target->mouseDown (mouseAt (*target, right));
        EXPECT_FALSE (editor.hasSelectedPads());
        EXPECT_FALSE (editor.isBorderSelected());
    }
    EXPECT_FALSE (grid (5, 5).isDown);
}

TEST_F (CreateDisplayTest, GrabbingASelectedPadDragsTheSelectionWithoutChangingIt)
{
    auto* a = addClip (1.0);
    bind (a, 0, 2, 2);
    editor.setSelection ({ PadRef::at (0, 2, 2), PadRef::at (0, 3, 2), PadRef::at (0, 4, 7) });

    auto& pad = grid (3, 2);
    pad.mouseDown (mouseAt (pad, left));
    pad.mouseDrag (mouseAt (pad, left, true));

    // The framework refuses a drag without a real mouse, so the editor's drag stays until the
    // lost-drag poll ends it.
    const auto& drag = editor.getDragState();
    ASSERT_TRUE (drag.active);
    EXPECT_EQ (drag.draggedPads.size(), 3u);
    EXPECT_TRUE (display().isPollingLostDrag());
    pad.mouseDrag (mouseAt (pad, left, true));   // once per press
    EXPECT_EQ (events.preview, 1);

    pad.mouseUp (mouseAt (pad, left));
    EXPECT_EQ (editor.getSelectedPads().size(), 3u);   // no deferred click after a drag

    display().timerCallback();
    EXPECT_FALSE (drag.active);
    EXPECT_FALSE (display().isPollingLostDrag());
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ a }));

    // Without a drag container the display ends the drag at once.
    LaunchpadCreateDisplay loose (editor, &shownPage);
    loose.setSize (600, 600);
    auto& loosePad = *dynamic_cast<LaunchpadCreateGridButton*> (loose.getButton (2, 2));
    loosePad.mouseDown (mouseAt (loosePad, left));
    loosePad.mouseDrag (mouseAt (loosePad, left, true));
    EXPECT_FALSE (editor.getDragState().active);
    EXPECT_EQ (editor.getSelectedPads().size(), 3u);

    EXPECT_EQ (LaunchpadCreateGridButton::dragLabelFor (1), "1 pad");
    EXPECT_EQ (LaunchpadCreateGridButton::dragLabelFor (3), "3 pads");
}

TEST_F (CreateDisplayTest, PadColoursFollowTheFirstStateThatApplies)
{
    struct Look { juce::uint32 fill, outline; };
    const auto lookOf = [this] (int x, int y) { return Look { grid (x, y).getPadColour().getARGB(), grid (x, y).getPadOutlineColour().getARGB() }; };
    const auto expectLook = [&] (int x, int y, Look expected, const char* what)
    {
        const auto look = lookOf (x, y);
        EXPECT_EQ (look.fill, expected.fill) << what;
        EXPECT_EQ (look.outline, expected.outline) << what;
    };

    const Look idle { 0xff777e8b, 0xff333a52 }, selected { 0xff2f4d8f, 0xff5b8def }, target { 0xff2a5a3a, 0xff4fc27a },
               blocked { 0x4ce86b6b, 0xffe86b6b }, dragged { 0x4c777e8b, 0x99333a52 };

    expectLook (1, 1, idle, "idle");
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    expectLook (1, 1, selected, "selected");

    // A clip drag over a selected pad lights every selected pad as a target.
    auto& hovered = grid (1, 1);
    EXPECT_TRUE (hovered.isInterestedInDragSource (soundClips()));
    EXPECT_FALSE (hovered.isInterestedInDragSource ({ "SOUNDCLIP_FILE_DRAG", nullptr, {} }));
    hovered.itemDragEnter (soundClips());
    expectLook (2, 1, target, "selected under the drop highlight");
    expectLook (3, 1, idle, "unselected while others are targets");
    hovered.itemDragExit (soundClips());
    expectLook (2, 1, selected, "highlight gone");
    grid (5, 5).itemDragEnter (soundClips());
    expectLook (5, 5, target, "drop hover");
    expectLook (1, 1, selected, "hover on an unselected pad highlights nothing else");
    grid (5, 5).itemDragExit (soundClips());

    // A pad drag: the sources dim; the preview is green where it fits and red where it does not.
    editor.beginPadDrag (0, { 1, 1 });
    expectLook (1, 1, dragged, "dragged");
    grid (2, 3).itemDragEnter (pads());
    expectLook (2, 3, target, "covered, fits");
    expectLook (3, 3, target, "covered, fits");
    expectLook (1, 1, dragged, "dragged, not covered");
    grid (2, 3).itemDragExit (pads());
    grid (8, 3).itemDragEnter (pads());
    expectLook (8, 3, blocked, "covered, off the grid");

    // Another page shows the preview but not the sources.
    shownPage = 1;
    expectLook (1, 1, idle, "source on another page");
    expectLook (8, 3, blocked, "preview shows on any page");
    shownPage = 0;
    editor.endPadDrag();

    editor.selectBorderButton ({ 9, 2 });
    EXPECT_EQ (border (9, 2).getPadColour().getARGB(), 0xff2f4d8fu);
    EXPECT_EQ (border (9, 3).getPadColour().getARGB(), 0xff777e8bu);
}

TEST_F (CreateDisplayTest, DropsBindClipsAndMovePads)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);
    DraggedClip dragged;
    dragged.item = a;
    payload.entries = { dragged };
    payload.active = true;

    // Dropped on an unselected pad while others are selected: that pad only.
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    grid (6, 6).itemDragEnter (soundClips());
    grid (6, 6).itemDropped (soundClips());
    EXPECT_EQ (idsOn (0, 6, 6), ids ({ a }));
    EXPECT_TRUE (idsOn (0, 1, 1).empty());
    EXPECT_FALSE (grid (6, 6).isDropHovered());
    EXPECT_EQ (editor.getSelectedPads().size(), 2u);

    // Dropped on a selected pad: every selected pad.
    grid (2, 1).itemDragEnter (soundClips());
    grid (2, 1).itemDropped (soundClips());
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a }));
    EXPECT_EQ (idsOn (0, 2, 1), ids ({ a }));
    EXPECT_FALSE (editor.isDropHighlighted());

    // Pad drag and drop through the pads' target slots.
    bind (b, 0, 4, 4);
    editor.clearSelection();
    editor.beginPadDrag (0, { 4, 4 });
    EXPECT_TRUE (grid (4, 5).isInterestedInDragSource (pads()));
    EXPECT_FALSE (dynamic_cast<juce::DragAndDropTarget*> (&border (9, 4)));
    grid (4, 5).itemDragEnter (pads());
    grid (4, 5).itemDropped (pads());
    EXPECT_TRUE (idsOn (0, 4, 4).empty());
    EXPECT_EQ (idsOn (0, 4, 5), ids ({ b }));
    EXPECT_FALSE (display().isPollingLostDrag());
}

TEST_F (CreateDisplayTest, BoundDotAndGlowArePainted)
{
    auto* a = addClip (1.0);
    bind (a, 0, 3, 3);
    bind (a, 1, 4, 4);

    auto& pad = grid (3, 3);
    const auto plain = test::renderOn (grid (2, 2), juce::Colours::black);
    const auto bound = test::renderOn (pad, juce::Colours::black);

    // The dot: centred 0.15 e from the top-right corner of the painted pad.
    const auto area = juce::Rectangle<float> (1.5f, 1.5f, pad.getWidth() - 3.0f, pad.getHeight() - 3.0f);
    const auto e = juce::jmin (area.getWidth(), area.getHeight());
    const juce::Point<int> dot (juce::roundToInt (area.getRight() - 0.15f * e), juce::roundToInt (area.getY() + 0.15f * e));
    EXPECT_TRUE (test::near (bound.getPixelAt (dot.x, dot.y), juce::Colour (0xffff8a2b), 12));
    EXPECT_FALSE (test::near (plain.getPixelAt (dot.x, dot.y), juce::Colour (0xffff8a2b), 40));

    // The glow shows only on the shown page, at full strength after 66 ms.
    editor.glowPadsOfClip (a);
    nowMs += 66;
    const auto glowing = test::renderOn (pad, juce::Colours::black);
    const auto centre = glowing.getPixelAt (pad.getWidth() / 2, pad.getHeight() / 2);
    const auto before = bound.getPixelAt (pad.getWidth() / 2, pad.getHeight() / 2);
    EXPECT_GT (centre.getRed(), before.getRed());
    EXPECT_GT (centre.getGreen(), before.getGreen());
    EXPECT_LT (centre.getBlue(), before.getBlue() + 1);
    EXPECT_EQ (test::renderOn (grid (4, 4), juce::Colours::black).getPixelAt (pad.getWidth() / 2, pad.getHeight() / 2),
               plain.getPixelAt (pad.getWidth() / 2, pad.getHeight() / 2));
    editor.getGlow().stop();
}

//==============================================================================
class CreateLaunchpadTabTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    void SetUp() override
    {
        tab = std::make_unique<CreateLaunchpadTab> (editor, project);
        tab->clock = [this] { return nowMs; };
        tab->pointerPosition = [this] { return pointer; };
        tab->setSize (800, 600);
    }

    void TearDown() override { tab.reset(); }

    juce::String selectionText() const { return tab->selectionLabel.getText(); }

    std::unique_ptr<CreateLaunchpadTab> tab;
    juce::Point<int> pointer;
};

TEST_F (CreateLaunchpadTabTest, PageLabelsArrowsAndCountButtons)
{
    EXPECT_EQ (tab->pageLabel.getText(), "Page 1");
    EXPECT_EQ (tab->pageCountLabel.getText(), "8");
    EXPECT_FALSE (tab->previousButton.isVisible());
    EXPECT_TRUE (tab->nextButton.isVisible());
    EXPECT_EQ (tab->removeButton.getTooltip(), "Remove last page");
    EXPECT_EQ (tab->addButton.getTooltip(), "Add page");
    EXPECT_EQ (tab->previousButton.getTooltip(), "Previous page");

    tab->nextButton.triggerClick();
    test::pumpMessages (5);
    EXPECT_EQ (tab->getShownPage(), 1);
    EXPECT_TRUE (tab->previousButton.isVisible());

    tab->setPage (7);
    EXPECT_FALSE (tab->nextButton.isVisible());
    tab->setPage (8);    // no such page
    tab->setPage (-1);
    EXPECT_EQ (tab->getShownPage(), 7);

    // Removing the last page while it is shown moves to the new last page; undo brings it back.
    tab->removeLastPage();
    EXPECT_EQ (tab->getShownPage(), 6);
    EXPECT_EQ (tab->pageCountLabel.getText(), "7");
    EXPECT_EQ (tab->pageLabel.getText(), "Page 7");
    undo();
    EXPECT_EQ (tab->pageCountLabel.getText(), "8");
    EXPECT_TRUE (tab->nextButton.isVisible());

    // An earlier page stays shown; a redo that takes the shown page away clamps the view.
    tab->setPage (2);
    tab->removeLastPage();
    EXPECT_EQ (tab->getShownPage(), 2);
    undo();
    tab->setPage (7);
    redo();
    EXPECT_EQ (tab->getShownPage(), 6);

    while (project.launchpad.getNumPages() < 32)
        tab->addPage();
    EXPECT_FALSE (tab->addButton.isEnabled());
    EXPECT_NEAR (tab->addButton.getAlpha(), 0.35f, 0.005f);
    EXPECT_TRUE (tab->removeButton.isEnabled());
    EXPECT_NEAR (tab->removeButton.getAlpha(), 1.0f, 0.005f);
    EXPECT_EQ (tab->getShownPage(), 6);   // adding keeps the shown page

    while (project.launchpad.getNumPages() > 1)
        tab->removeLastPage();
    EXPECT_FALSE (tab->removeButton.isEnabled());
    EXPECT_NEAR (tab->removeButton.getAlpha(), 0.35f, 0.005f);
    EXPECT_TRUE (tab->addButton.isEnabled());
    EXPECT_EQ (tab->getShownPage(), 0);
    EXPECT_FALSE (tab->previousButton.isVisible() || tab->nextButton.isVisible());
}

TEST_F (CreateLaunchpadTabTest, SelectionLabelCountsAllPagesAndThisPage)
{
    struct Case { std::vector<PadRef> pads; int shown; const char* text; };
    const Case cases[] = {
        { {}, 0, "" },
        { { PadRef::at (0, 1, 1) }, 0, "1 pad selected" },
        { { PadRef::at (0, 1, 1) }, 1, "1 pad selected - 0 on this page" },
        { { PadRef::at (0, 1, 1), PadRef::at (0, 2, 1), PadRef::at (0, 3, 1), PadRef::at (1, 1, 1), PadRef::at (1, 2, 2) }, 1,
          "5 pads selected - 2 on this page" },
        { { PadRef::at (0, 1, 1), PadRef::at (0, 9, 1) }, 0, "2 pads selected - 1 on this page" },
    };

    for (const auto& c : cases)
    {
        tab->setPage (c.shown);
        editor.setSelection (c.pads);
        EXPECT_EQ (selectionText(), c.text);
    }

    // The commands act on the shown page.
    tab->setPage (3);
    tab->selectAll();
    EXPECT_EQ (editor.countSelectedGridPads (3), 64);
    EXPECT_TRUE (tab->hasSelectedPadsOnPage());
    tab->setPage (2);
    EXPECT_FALSE (tab->hasSelectedPadsOnPage());
    EXPECT_TRUE (tab->hasSelection());
    tab->deselectAll();
    EXPECT_FALSE (tab->hasSelection());
}

TEST_F (CreateLaunchpadTabTest, HoldingAPadDragOverAnArrowFlipsPages)
{
    auto* a = addClip (1.0);
    bind (a, 0, 1, 1);
    editor.beginPadDrag (0, { 1, 1 });
    ASSERT_TRUE (tab->isPollingPageFlip());

    const auto tickFor = [this] (int ms)
    {
        for (int t = 0; t < ms; t += CreateLaunchpadTab::pageFlipPollMs)
        {
            nowMs += CreateLaunchpadTab::pageFlipPollMs;
            tab->timerCallback();
        }
    };

    // Over "next" for 1.1 s: two pages on.
    pointer = tab->nextButton.getBounds().getCentre();
    tab->timerCallback();
    EXPECT_TRUE (tab->nextButton.isHighlighted());
    tickFor (1100);
    EXPECT_EQ (tab->getShownPage(), 2);

    // Leaving the arrow and coming back restarts the wait.
    pointer = {};
    tab->timerCallback();
    EXPECT_FALSE (tab->nextButton.isHighlighted());
    pointer = tab->nextButton.getBounds().getCentre();
    tab->timerCallback();
    tickFor (480);
    EXPECT_EQ (tab->getShownPage(), 2);
    tickFor (120);
    EXPECT_EQ (tab->getShownPage(), 3);

    pointer = tab->previousButton.getBounds().getCentre();
    tab->timerCallback();
    tickFor (600);
    EXPECT_EQ (tab->getShownPage(), 2);

    // The drag ends: no more flips, no highlight.
    editor.endPadDrag();
    EXPECT_FALSE (tab->isPollingPageFlip());
    EXPECT_FALSE (tab->previousButton.isHighlighted());
}

TEST_F (CreateLaunchpadTabTest, LayoutAtTwoWidths)
{
    // 300 px: l = 84, g = min(300 - 84 - 196, (300 - 84 - 76) / 2) = 20: too narrow for the
    // selection label; at 280 px g < 13 and the navigator starts at 12.
    tab->setSize (300, 400);
    EXPECT_EQ (tab->getHeaderHeight(), 60);
    EXPECT_EQ (tab->pageLabel.getWidth(), 84);
    EXPECT_EQ (tab->previousButton.getX(), 20);
    EXPECT_EQ (tab->selectionLabel.getWidth(), 0);
    tab->setSize (280, 400);
    EXPECT_EQ (tab->previousButton.getX(), 12);
    tab->setSize (300, 400);
    EXPECT_EQ (tab->getDisplay().getBounds(), juce::Rectangle<int> (0, 60, 300, 340));

    tab->setSize (800, 600);
    // header 72, hh 13; l 132; g = min(800 - 132 - 196, (800 - 132 - 76) / 2) = 296
    EXPECT_EQ (tab->getHeaderHeight(), 72);
    EXPECT_EQ (tab->getPageCountBox(), juce::Rectangle<int> (688, 26, 100, 32));
    EXPECT_EQ (tab->removeButton.getBounds(), juce::Rectangle<int> (727, 29, 26, 26));
    EXPECT_EQ (tab->addButton.getBounds(), juce::Rectangle<int> (756, 29, 26, 26));
    EXPECT_EQ (tab->previousButton.getBounds(), juce::Rectangle<int> (296, 27, 30, 30));
    EXPECT_EQ (tab->pageLabel.getBounds(), juce::Rectangle<int> (334, 23, 132, 38));
    EXPECT_EQ (tab->nextButton.getBounds(), juce::Rectangle<int> (474, 27, 30, 30));
    EXPECT_EQ (tab->selectionLabel.getBounds(), juce::Rectangle<int> (12, 23, 272, 38));
}

//==============================================================================
// Pictures of the Create Launchpad view for a look by eye, saved in "corvane-shots" under the
// temp folder: a selection with bound pads, a pad drag preview (fitting and blocked) and a glow.
TEST_F (CreateLaunchpadTabTest, Screenshots)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();

    struct Window : juce::Component, juce::DragAndDropContainer {} window;
    window.setSize (900, 700);
    window.addAndMakeVisible (*tab);
    tab->setBounds (window.getLocalBounds());
    window.addToDesktop (0);
    window.setVisible (true);

    // While a pad drag shows, no messages are pumped: without a real mouse drag the display's
    // lost-drag poll would end it.
    const auto save = [&] (const char* name, bool pump = true)
    {
        if (pump)
            test::pumpMessages (30);

        EXPECT_TRUE (test::saveImageAsPng (window.createComponentSnapshot (window.getLocalBounds()), folder.getChildFile (name)));
    };

    for (int i = 0; i < 6; ++i)
        bind (addClip (i * 1.0), 0, 2 + i % 3, 6 - i / 3);
    auto* pressed = addClip (9.0);
    bind (pressed, 0, 7, 2);

    editor.setSelection ({ PadRef::at (0, 2, 6), PadRef::at (0, 3, 6), PadRef::at (0, 3, 5), PadRef::at (1, 1, 1) });
    save ("create-launchpad-selection.png");

    editor.beginPadDrag (0, { 3, 6 });
    editor.updatePadDragPreview ({ 5, 3 });
    tab->getDisplay().repaintAllButtons();
    save ("create-launchpad-drag-fits.png", false);
    editor.updatePadDragPreview ({ 8, 1 });   // the block's lower row would leave the grid
    EXPECT_FALSE (editor.getDragState().previewFits);
    save ("create-launchpad-drag-blocked.png", false);
    editor.endPadDrag();

    editor.clearSelection();
    editor.glowPadsOfClip (pressed);
    nowMs += 66;
    tab->getDisplay().repaintAllButtons();
    save ("create-launchpad-glow.png");
    editor.getGlow().stop();

    window.removeChildComponent (tab.get());
}

} // namespace
} // namespace corvane
