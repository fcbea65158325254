/*
 * Checks the launcher component: its fixed layout, the recent-project list that fills a scrolling
 * viewport, how rows open their files, and the optional intro splash that covers the launcher.
 * Tests drive the rows with hand-made mouse events and paint the component to images. Some of
 * those images are saved for viewing and one is sampled for pixel brightness.
 */
#include "app/startup/EntryComponent.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{
// The files need not exist. Each entry gets a numbered name and artist so that rows can be told
// apart.
std::vector<RecentProject> makeRecent (int count)
{
    std::vector<RecentProject> list;
    for (int i = 0; i < count; ++i)
        list.push_back ({ juce::File ("/music/covers/Song " + juce::String (i) + ".corvproj"),
                          "Song " + juce::String (i), "Artist " + juce::String (i) });
    return list;
}

TEST (EntryComponent, LaysOutTheSidebarAndTheEmptyState)
{
    EntryComponent entry (false);
    EXPECT_EQ (entry.getBounds(), juce::Rectangle<int> (0, 0, 860, 560));
    EXPECT_EQ (entry.getSplash(), nullptr);   // no intro asked for
    EXPECT_EQ (entry.getNewProjectButton().getBounds(), juce::Rectangle<int> (22, 116, 200, 46));
    EXPECT_EQ (entry.getOpenProjectButton().getBounds(), juce::Rectangle<int> (22, 174, 200, 46));
    EXPECT_EQ (entry.getNewProjectButton().getName(), "new");
    EXPECT_EQ (entry.getOpenProjectButton().getName(), "open");
    EXPECT_EQ (entry.getViewport().getBounds(), juce::Rectangle<int> (270, 71, 572, 475));
    EXPECT_FALSE (entry.getViewport().isVisible());
    EXPECT_FALSE (entry.hasRecentProjects());

    entry.setRecentProjects (makeRecent (1));
    EXPECT_TRUE (entry.getViewport().isVisible());
    ASSERT_EQ (entry.getNumRows(), 1);
    // A row spans the 572-pixel viewport less the scroll bar and a 12-pixel margin. For example,
    // an 8-pixel scroll bar would leave rows 552 wide.
    const auto rowWidth = 572 - entry.getViewport().getScrollBarThickness() - 12;
    EXPECT_EQ (entry.getRow (0)->getBounds(), juce::Rectangle<int> (0, 0, rowWidth, 66));
    EXPECT_EQ (entry.getRowContainer().getHeight(), 66);

    entry.setRecentProjects ({});
    EXPECT_FALSE (entry.getViewport().isVisible());
    EXPECT_EQ (entry.getNumRows(), 0);
    // With no rows the container keeps a height of 1, not 0.
    EXPECT_EQ (entry.getRowContainer().getHeight(), 1);
}

TEST (EntryComponent, EightRowsScrollAndEveryRowOpensItsFile)
{
    EntryComponent entry (false);
    juce::Array<juce::File> opened;
    entry.onOpenProject = [&] (const juce::File& f) { opened.add (f); };

    auto list = makeRecent (9);
    entry.setRecentProjects (list);
    ASSERT_EQ (entry.getNumRows(), 9);
    // Rows stack 66 pixels apart, so row 8 starts at 528. Nine rows overflow the viewport, which
    // is why it can scroll.
    EXPECT_EQ (entry.getRow (8)->getY(), 66 * 8);
    EXPECT_GT (entry.getRowContainer().getHeight(), entry.getViewport().getHeight());
    EXPECT_TRUE (entry.getViewport().canScrollVertically());

    auto* row = entry.getRow (3);
    // A single-click event whose source and target component are both row 3.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  row, row, juce::Time(), {}, juce::Time(), 1, false);
    // Both releases open the file, the one before hovering and the one during it. The two entries
    // checked below confirm this.
    row->mouseUp (event);           // not hovered
    row->mouseEnter (event);
    EXPECT_TRUE (row->isHovered());
    row->mouseUp (event);           // hovered
    row->mouseExit (event);
    EXPECT_FALSE (row->isHovered());

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], list[3].file);
    EXPECT_EQ (opened[1], list[3].file);
    EXPECT_EQ (row->getTooltip(), list[3].file.getFullPathName());

    bool created = false;
    entry.onNewProject = [&] { created = true; };
    entry.getNewProjectButton().triggerClick();
    // The button's click is handled through the message loop, so the test pumps for up to a second
    // until the callback has run.
    test::pumpUntil ([&] { return created; }, 1000);
    EXPECT_TRUE (created);
}

TEST (EntryComponent, RowsFallBackToTheFileNameAndFolder)
{
    // With no name or artist, the title falls back to the file name without its extension, and the
    // subtitle to the parent folder's path.
    RecentProjectRow bare ({ juce::File ("/music/covers/Night Drive.corvproj"), {}, {} });
    EXPECT_EQ (bare.getTitle(), "Night Drive");
    EXPECT_EQ (bare.getSubtitle(), "/music/covers");

    RecentProjectRow titled ({ juce::File ("/music/covers/x.corvproj"), "Night Drive", "The Band" });
    EXPECT_EQ (titled.getTitle(), "Night Drive");
    EXPECT_EQ (titled.getSubtitle(), "The Band");
}

TEST (EntryComponent, TheIntroCoversTheLauncherUntilItFinishes)
{
    EntryComponent entry (true);
    ASSERT_NE (entry.getSplash(), nullptr);
    EXPECT_EQ (entry.getSplash()->getBounds(), entry.getLocalBounds());
    EXPECT_TRUE (entry.getSplash()->isVisible());

    // Finishing hides the splash at once. Its deletion comes later through the message loop, hence
    // the pump before the null check.
    entry.getSplash()->onFinished();
    EXPECT_FALSE (entry.getSplash()->isVisible());   // hidden at once, destroyed later
    test::pumpUntil ([&] { return entry.getSplash() == nullptr; }, 1000);
    EXPECT_EQ (entry.getSplash(), nullptr);
}

TEST (EntryComponent, PaintsTheEmptyAndTheFilledLauncher)
{
    EntryComponent entry (false);
    test::saveImageAsPng (test::paintComponent (entry), juce::File ("/tmp/corvane-startup/launcher-empty.png"));

    auto list = makeRecent (3);
    // Row 1 is left without a name or artist, so the fallback text is also painted.
    list[1].name = {};
    list[1].artist = {};
    entry.setRecentProjects (list);
    entry.getRow (0)->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                                    0.0f, 0.0f, 0.0f, entry.getRow (0), entry.getRow (0), juce::Time(), {},
                                                    juce::Time(), 1, false));
    const auto image = test::paintComponent (entry);
    test::saveImageAsPng (image, juce::File ("/tmp/corvane-startup/launcher-recent.png"));

    // The hovered card is lighter than the plain ones.
    const auto hovered = image.getPixelAt (270 + 8, 71 + 30);
    const auto plain = image.getPixelAt (270 + 8, 71 + 66 + 30);
    EXPECT_GT (hovered.getBrightness(), plain.getBrightness());
}

} // namespace
} // namespace corvane
