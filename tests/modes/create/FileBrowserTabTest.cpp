/*
 * Tests the read-only FileBrowserTab through RecordingBrowser, a subclass whose hook overrides
 * filter files and count or record drags, selection changes, double-clicks and right-clicks. The
 * tests cover listing order and filtering, symbolic links, folders that vanish while shown, scroll
 * position on opening, reveal, the breadcrumb bar and its overflow, badges and row painting, and
 * keys and mouse gestures. The tab writes each folder it opens into the memory string passed at
 * construction. A last test checks the slim scrollbar look's thumb geometry and drawing.
 */
#include "FileTreeTestSupport.h"
#include "modes/create/FileBrowserTab.h"
#include "ui/SlimScrollbarLookAndFeel.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{
namespace
{

using test::makeFile;
using test::makeFolder;

// Records what the hooks were told.
class RecordingBrowser : public FileBrowserTab
{
public:
    using FileBrowserTab::FileBrowserTab;

    // With onlyWav set, an entry passes this filter only if its extension is wav; otherwise
    // everything passes.
    bool isFileShown (const juce::File& f) override { return ! onlyWav || f.hasFileExtension ("wav"); }
    void startDrag() override { ++drags; }
    void selectionChanged() override { ++selectionChanges; }
    void fileDoubleClicked (int row) override { doubleClicked.push_back (row); }
    void rowRightClicked (int row, const juce::MouseEvent&) override { rightClicked.push_back (row); }

    bool onlyWav = false;
    int drags = 0, selectionChanges = 0;
    std::vector<int> doubleClicked, rightClicked;
};

class FileBrowserTabTest : public test::FileTreeTest
{
protected:
    RecordingBrowser& make (int width = 420, int height = 400)
    {
        // Each call replaces the browser with a fresh one of the given size.
        browser = std::make_unique<RecordingBrowser> (&memory);
        browser->setSize (width, height);
        return *browser;
    }

    juce::StringArray listed() const
    {
        juce::StringArray names;
        for (auto& f : browser->getEntries())
            names.add (f.getFileName());
        return names;
    }

    juce::String memory;
    std::unique_ptr<RecordingBrowser> browser;
};

TEST_F (FileBrowserTabTest, FoldersThenFilesSortedWithoutCaseHiddenEntriesLeftOut)
{
    // Eleven entries are made: folders A, b, c and "Loops.wav", six files, and a hidden folder.
    // The two dot-named entries are left out, which leaves 9.
    for (auto* folder : { "b", "A", "c", "Loops.wav" })
        makeFolder (root, folder);
    for (auto* file : { "Z.wav", "a.wav", "take.WAV", "Take.WAV", ".hidden.wav", "notes.txt" })
        makeFile (root, file);
    makeFolder (root, ".hiddenFolder");

    auto& tab = make();
    // Before any folder is opened there are no entries and no crumbs.
    EXPECT_TRUE (tab.getEntries().isEmpty());
    EXPECT_TRUE (tab.getBreadcrumbBar().getCrumbs().empty());

    tab.openFolder (root);
    auto names = listed();
    EXPECT_EQ (names.size(), 9);
    EXPECT_EQ (juce::StringArray (names.begin(), 4), juce::StringArray ({ "A", "b", "c", "Loops.wav" }));
    EXPECT_EQ (names[4], "a.wav");
    EXPECT_EQ (names[5], "notes.txt");
    // Two names that differ only by case are two files, in no fixed order.
    EXPECT_TRUE (juce::StringArray (names[6], names[7]).contains ("take.WAV"));
    EXPECT_TRUE (juce::StringArray (names[6], names[7]).contains ("Take.WAV"));
    EXPECT_EQ (names[8], "Z.wav");
    // Row 3 is the last folder, "Loops.wav"; row 4 is the first file, a.wav.
    EXPECT_TRUE (tab.isFolderRow (3));
    EXPECT_FALSE (tab.isFolderRow (4));
    EXPECT_EQ (memory, root.getFullPathName());

    // The filter applies only when the folder is listed again.
    tab.onlyWav = true;
    tab.openFolder (root);
    EXPECT_FALSE (listed().contains ("notes.txt"));
    EXPECT_TRUE (listed().contains ("Loops.wav")) << "a folder named like a file is still a folder";
}

TEST_F (FileBrowserTabTest, LinksThatLeadBackUpAreNeverFolders)
{
    const auto band = makeFolder (root, "Band");
    const auto elsewhere = makeFolder (tempFolder, "elsewhere");
    // createSymbolicLink makes the given file a link to this one: self leads to band, up to root,
    // away outside the tree, and loopA and loopB to each other.
    ASSERT_TRUE (band.createSymbolicLink (band.getChildFile ("self"), false));
    ASSERT_TRUE (root.createSymbolicLink (band.getChildFile ("up"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (band.getChildFile ("away"), false));
    ASSERT_TRUE (band.getChildFile ("loopB").createSymbolicLink (band.getChildFile ("loopA"), false));
    ASSERT_TRUE (band.getChildFile ("loopA").createSymbolicLink (band.getChildFile ("loopB"), false));

    auto& tab = make();
    tab.openFolder (band);
    EXPECT_EQ (listed(), juce::StringArray ({ "away", "loopA", "loopB", "self", "up" }));
    // Only row 0, "away", which leads outside, counts as a folder. The loop and the links back up
    // do not.
    EXPECT_TRUE (tab.isFolderRow (0));
    EXPECT_FALSE (tab.isFolderRow (1));

    // Double-clicking a link that leads back up is a file double-click, not an open.
    tab.listBoxItemDoubleClicked (4, test::mouseEventAt (tab, {}));
    EXPECT_EQ (tab.getCurrentFolder(), band);
    EXPECT_EQ (tab.doubleClicked, std::vector<int> ({ 4 }));
    // Double-clicking "away" opens it as a folder.
    tab.listBoxItemDoubleClicked (0, test::mouseEventAt (tab, {}));
    EXPECT_EQ (tab.getCurrentFolder(), band.getChildFile ("away"));
}

// A folder that is gone (moved, renamed, removed while shown) leads to the nearest folder above
// it that is still there, by every way the browser moves: never to no folder at all. A file is no
// folder to open.
TEST_F (FileBrowserTabTest, MissingAndVanishingFoldersLeadToTheNearestFolderStillThere)
{
    const auto gone = makeFolder (root, "Gone");
    makeFile (gone, "a.wav");
    auto& tab = make();

    // A file is not opened, and with no earlier folder the tab has none.
    tab.openFolder (makeFile (root, "file.wav"));
    EXPECT_EQ (tab.getCurrentFolder(), juce::File());
    // "Moved/Away" does not exist, so its nearest existing ancestor, root, opens instead.
    tab.openFolder (root.getChildFile ("Moved/Away"));
    EXPECT_EQ (tab.getCurrentFolder(), root);
    EXPECT_EQ (memory, root.getFullPathName());
    EXPECT_EQ (listed(), juce::StringArray ({ "Gone", "file.wav" }));

    // Each way out starts in a folder of the tree that then goes: "Gone/Inner", or "Gone" itself
    // for the double-click on the "Inner" still listed in it.
    struct Case { const char* what; const char* shown; std::function<void()> move; };
    const Case cases[] = {
        { "a refresh", "Gone/Inner", [&] { tab.revealEntry ({}); } },
        { "a reveal of an entry that went with it", "Gone/Inner", [&] { tab.revealEntry (gone.getChildFile ("Inner/b.wav")); } },
        { "the back button", "Gone/Inner", [&] { tab.goUp(); } },
        { "its own crumb", "Gone/Inner", [&] { tab.getBreadcrumbBar().onFolderClicked (tab.getBreadcrumbBar().getCrumbs().back().folder); } },
        { "a double-click on a folder listed before it went", "Gone", [&] { tab.listBoxItemDoubleClicked (0, test::mouseEventAt (tab, {})); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each round recreates Gone/Inner/b.wav, because the round before deleted Gone.
        makeFile (gone, "Inner/b.wav");
        tab.openFolder (root.getChildFile (c.shown));
        ASSERT_EQ (tab.getCurrentFolder(), root.getChildFile (c.shown));
        // The tree is removed while the tab still shows a folder inside it.
        ASSERT_TRUE (gone.deleteRecursively());

        c.move();
        // Every way out lands on root: memory, the listing and the last crumb agree, and the back
        // button shows.
        EXPECT_EQ (tab.getCurrentFolder(), root);
        EXPECT_EQ (memory, root.getFullPathName());
        EXPECT_EQ (listed(), juce::StringArray ({ "file.wav" }));
        ASSERT_FALSE (tab.getBreadcrumbBar().getCrumbs().empty());
        EXPECT_EQ (tab.getBreadcrumbBar().getCrumbs().back().folder, root);
        EXPECT_TRUE (tab.getBackButton().isVisible());
    }

    const auto empty = makeFolder (root, "Empty");
    tab.openFolder (empty);
    const auto image = test::renderOn (tab, juce::Colours::black);
    EXPECT_TRUE (tab.getEntries().isEmpty());
    // An empty folder still paints something at the centre of the list area, which stays
    // non-black.
    EXPECT_NE (image.getPixelAt (tab.getListArea().getCentreX(), tab.getListArea().getCentreY()), juce::Colours::black);
}

// A page opening with its remembered folder opens it before the list has a size: the list still
// starts at its first row, however many follow.
TEST_F (FileBrowserTabTest, AFolderOpenedBeforeTheListHasASizeStartsAtItsFirstRow)
{
    // 40 files, more rows than fit in 400 px.
    for (int i = 0; i < 40; ++i)
        makeFile (root, juce::String::formatted ("f%02d.wav", i));

    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (420, 400) })
    {
        SCOPED_TRACE (size.toString());
        auto& tab = make (size.x, size.y);
        // The list is scrolled down before the folder opens, with the tab either sized or at zero
        // size.
        tab.getListBox().getViewport()->setViewPosition (0, 200);
        tab.openFolder (root);
        tab.setSize (420, 400);
        // Either way the view starts at the top, with row 0 under y = 1.
        EXPECT_EQ (tab.getListBox().getViewport()->getViewPositionY(), 0);
        EXPECT_EQ (tab.getListBox().getRowContainingPosition (10, 1), 0);
    }
}

TEST_F (FileBrowserTabTest, RevealOpensTheParentAndSelectsTheEntry)
{
    const auto sub = makeFolder (root, "Sub");
    const auto song = makeFile (sub, "song.wav");
    makeFile (sub, "other.wav");
    auto& tab = make();
    tab.openFolder (root);

    // Revealing a file opens its parent folder and selects just that file.
    tab.revealEntry (song);
    EXPECT_EQ (tab.getCurrentFolder(), sub);
    EXPECT_EQ (tab.getSelectedPaths(), juce::StringArray (song.getFullPathName()));

    makeFile (sub, "new.wav");
    // An empty File re-lists the current folder, picking up new.wav and clearing the selection.
    tab.revealEntry ({});
    EXPECT_TRUE (listed().contains ("new.wav"));
    EXPECT_TRUE (tab.getSelectedPaths().isEmpty());
}

TEST_F (FileBrowserTabTest, TheTopOfTheFileSystemHasNoBackButtonAndOneCrumb)
{
    auto& tab = make();
    // "/" has no parent: no back button and a single crumb, with the bar moved left to x = 6.
    tab.openFolder (juce::File ("/"));
    EXPECT_FALSE (tab.canGoUp());
    EXPECT_FALSE (tab.getBackButton().isVisible());
    ASSERT_EQ (tab.getBreadcrumbBar().getCrumbs().size(), 1u);
    EXPECT_EQ (tab.getBreadcrumbBar().getCrumbs()[0].label, "/");
    EXPECT_EQ (tab.getBreadcrumbBar().getX(), 6);

    tab.openFolder (root);
    EXPECT_TRUE (tab.getBackButton().isVisible());
    // Layout at width 420: back button 26 × 26 at (6, 8); crumbs from 36 = 6 + 26 + 4 with width
    // 380; list area from y 42 with height 352 = 400 - 42 - 6.
    EXPECT_EQ (tab.getBackButton().getBounds(), juce::Rectangle<int> (6, 8, 26, 26));
    EXPECT_EQ (tab.getBreadcrumbBar().getBounds(), juce::Rectangle<int> (36, 6, 420 - 40, 30));
    EXPECT_EQ (tab.getListArea(), juce::Rectangle<int> (6, 42, 410, 352));
    EXPECT_EQ (tab.getBreadcrumbBar().getCrumbs().back().label, "files");
    EXPECT_EQ (tab.getBreadcrumbBar().getCrumbs().front().label, "/");
}

TEST_F (FileBrowserTabTest, NarrowBreadcrumbsShowTheDeepestCrumbsThatFit)
{
    const auto deep = makeFolder (root, "Very Long Folder Name One/Very Long Folder Name Two/Last");
    FileBrowserBreadcrumbBar bar;
    bar.setSize (1000, 30);
    bar.setFolder (deep);
    // At 1000 px every crumb fits, and the first starts at x = 2.
    EXPECT_FALSE (bar.hasOverflow());
    EXPECT_EQ (bar.getCrumbs().front().x, 2);

    // At 200 px the deepest crumbs that fit are shown. The last starts at or past 24 and ends
    // within 200, and hidden crumbs get x = -1.
    bar.setSize (200, 30);
    EXPECT_TRUE (bar.hasOverflow());
    const auto& crumbs = bar.getCrumbs();
    EXPECT_EQ (crumbs.back().label, "Last");
    EXPECT_GE (crumbs.back().x, 24);
    EXPECT_LE (crumbs.back().rightEdge, 200);
    EXPECT_EQ (crumbs.front().x, -1);

    // At 10 px only the current folder's crumb shows, at x = 24.
    bar.setSize (10, 30);
    for (size_t i = 0; i + 1 < crumbs.size(); ++i)
        EXPECT_EQ (bar.getCrumbs()[i].x, -1);
    EXPECT_EQ (bar.getCrumbs().back().x, 24) << "the current folder always shows";

    juce::File clicked;
    bar.onFolderClicked = [&] (const juce::File& f) { clicked = f; };
    // A click at x = 30 lands on that crumb and reports its folder.
    bar.mouseUp (test::mouseEventAt (bar, { 30, 15 }));
    EXPECT_EQ (clicked, deep);
}

TEST_F (FileBrowserTabTest, BadgesAndRowPainting)
{
    struct Case { const char* name; const char* badge; };
    const Case cases[] = {
        { "mix.final.aiff", "AIFF" }, { ".flac", "FLAC" }, { "noext", "" }, { "a.wavpack", "WAVP" }, { "x.Ogg", "OGG" },
    };

    for (auto& c : cases)
        EXPECT_EQ (FileBrowserTab::getBadgeText (root.getChildFile (c.name)), c.badge) << c.name;

    makeFile (root, "song.aiff");
    auto& tab = make();
    tab.openFolder (root);

    auto paintRow = [&] (int width)
    {
        // Paints row 0 ("song.aiff", the only entry) onto black at the given width.
        juce::Image image (juce::Image::RGB, width, FileBrowserTab::rowHeight, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        tab.paintListBoxItem (0, g, width, FileBrowserTab::rowHeight, false);
        return image;
    };

    // The badge sits at the right edge of a wide row and is gone from a narrow one.
    auto wide = paintRow (300);
    bool badgeDrawn = false;
    for (int x = 240; x < 294; ++x)
        badgeDrawn = badgeDrawn || wide.getPixelAt (x, 11) != juce::Colours::black;
    EXPECT_TRUE (badgeDrawn);

    auto narrow = paintRow (149);
    bool rightEdgeBlank = true;
    // In a 149 px row, x 130 to 148 stay black, so no badge is drawn.
    for (int x = 130; x < 149; ++x)
        rightEdgeBlank = rightEdgeBlank && narrow.getPixelAt (x, 4) == juce::Colours::black;
    EXPECT_TRUE (rightEdgeBlank);
}

TEST_F (FileBrowserTabTest, KeysClicksAndDragGestures)
{
    const auto sub = makeFolder (root, "Sub");
    makeFile (root, "a.wav");
    auto& tab = make();
    tab.openFolder (root);
    auto& list = tab.getListBox();
    list.selectRow (1);

    // Neither Delete nor Backspace is handled by this list, and the selection stays on row 1.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (list.getSelectedRow(), 0);

    tab.listBoxItemClicked (1, test::mouseEventAt (tab, {}, juce::ModifierKeys::rightButtonModifier));
    // Row 5 is past the two entries, so its right-click is not reported.
    tab.listBoxItemClicked (5, test::mouseEventAt (tab, {}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (tab.rightClicked, std::vector<int> ({ 1 }));
    EXPECT_EQ (tab.getTooltipForRow (1), root.getChildFile ("a.wav").getFullPathName());
    // Row 2 has no entry, so its tooltip is empty.
    EXPECT_EQ (tab.getTooltipForRow (2), juce::String());

    tab.listBoxItemDoubleClicked (1, test::mouseEventAt (tab, {}));
    EXPECT_EQ (tab.doubleClicked, std::vector<int> ({ 1 }));
    // A folder double-click opens it and clears the selection.
    tab.listBoxItemDoubleClicked (0, test::mouseEventAt (tab, {}));
    EXPECT_EQ (tab.getCurrentFolder(), sub);
    EXPECT_EQ (list.getNumSelectedRows(), 0);

    auto drag = [&] (int distance)
    {
        const auto now = juce::Time::getCurrentTime();
        // The drag is `distance` px to the right of a mouse-down at (10, 10).
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f + (float) distance, 10.0f },
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, now, { 10.0f, 10.0f }, now, 1, false);
        list.trackMouseDrag (e);
    };

    // 5 px starts no drag; 6 and 9 px each start one.
    drag (5);
    EXPECT_EQ (tab.drags, 0);
    drag (6);
    drag (9);
    EXPECT_EQ (tab.drags, 2);
}

// Several files dragged out by a press on one of them stay selected once the drag ends, so that
// a second drag carries them all again; a plain click on one still selects it alone.
TEST_F (FileBrowserTabTest, RowsDraggedOutStaySelected)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    for (auto name : { "a.wav", "b.wav", "c.wav" })
        makeFile (root, name);

    auto& tab = make();
    tab.openFolder (root);
    tab.addToDesktop (0);
    tab.setVisible (true);
    test::pumpMessages (50);
    auto& list = tab.getListBox();
    auto* peer = tab.getPeer();
    ASSERT_NE (peer, nullptr);

    // Presses are spaced 1000 ms apart so none is taken as a double-click.
    juce::int64 time = juce::Time::currentTimeMillis() + 1000; // far from any earlier click
    // Sends move, press, move by dragBy and release to the window's peer, as a real mouse would.
    const auto press = [&] (int row, int dragBy)
    {
        const auto at = tab.getLocalPoint (&list, juce::Point<int> (40, row * list.getRowHeight() + list.getRowHeight() / 2)).toFloat();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto left = juce::ModifierKeys::leftButtonModifier;
        time += 1000;
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (source, at, left, 1.0f, 0.0f, ++time);
        peer->handleMouseEvent (source, at.translated (0.0f, (float) dragBy), left, 1.0f, 0.0f, ++time);
        peer->handleMouseEvent (source, at.translated (0.0f, (float) dragBy), {}, 0.0f, 0.0f, ++time);
        test::pumpMessages (10);
    };

    // Rows 0 and 1 are selected, then row 1 is dragged down by 12 px.
    list.selectRangeOfRows (0, 1);
    press (1, 12);
    EXPECT_GT (tab.drags, 0);
    EXPECT_EQ (list.getNumSelectedRows(), 2) << "after a drag";

    // A press and release without moving selects only row 1.
    press (1, 0);
    EXPECT_EQ (list.getNumSelectedRows(), 1) << "after a click";
    EXPECT_EQ (list.getSelectedRow(), 1);
    tab.removeFromDesktop();
}

TEST (SlimScrollbarLook, ThinThumbsAndNoTrack)
{
    using L = SlimScrollbarLookAndFeel;
    // Vertical bar 8 × 100 with the thumb at 20 and size 30: the thumb is inset 2 px on every
    // side, giving (2, 22, 4, 26). Horizontal is the same turned round.
    EXPECT_EQ (L::getThumbArea (0, 0, 8, 100, true, 20, 30), juce::Rectangle<float> (2, 22, 4, 26));
    EXPECT_EQ (L::getThumbArea (0, 0, 100, 8, false, 20, 30), juce::Rectangle<float> (22, 2, 26, 4));
    // A thumb 3 px long loses 4 to the insets, so its height comes out as 0.
    EXPECT_EQ (L::getThumbArea (0, 0, 8, 100, true, 20, 3).getHeight(), 0.0f);

    L look;
    juce::ScrollBar bar (true);
    juce::Image image (juce::Image::ARGB, 8, 100, true);
    {
        juce::Graphics g (image);
        // A thumb of size 0 draws nothing, and there is no track either.
        look.drawScrollbar (g, bar, 0, 0, 8, 100, true, 20, 0, false, false);
    }
    bool blank = true;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 8; ++x)
            blank = blank && image.getPixelAt (x, y).getAlpha() == 0;
    EXPECT_TRUE (blank);

    {
        juce::Graphics g (image);
        look.drawScrollbar (g, bar, 0, 0, 8, 100, true, 20, 40, false, false);
    }
    // A pixel inside the thumb from 20 to 60 has alpha 0x24; one above it stays transparent.
    EXPECT_EQ (image.getPixelAt (4, 40).getAlpha(), 0x24);
    EXPECT_EQ (image.getPixelAt (4, 5).getAlpha(), 0);
}

} // namespace
} // namespace corvane
