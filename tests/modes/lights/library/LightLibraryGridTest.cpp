#include "modes/lights/library/LightLibraryGrid.h"

#include "modes/lights/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

using test::libraryMouse;

TEST (LightLibraryGridGeometry, ColumnsCellsAndPicturesByWidth)
{
    struct Case { int width, columns, cell, padSize, thumbnail; };
    const Case cases[] = {
        { 106, 1, 94, 7, 76 },
        { 200, 2, 90, 7, 76 },   // two tiles and one gap fill the width exactly
        { 293, 3, 88, 7, 76 },
        { 300, 3, 90, 7, 76 },
        { 100, 1, 88, 7, 76 },
        { 93, 1, 81, 6, 66 },
        { 0, 1, 1, 3, 36 },      // never below one column of one pixel
        { 1000, 10, 91, 7, 76 },
        { 12 + 94 * 4 - 8, 4, 86, 7, 76 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto g = LibraryGridGeometry::forContentWidth (c.width);
        EXPECT_EQ (g.columns, c.columns);
        EXPECT_EQ (g.cell, c.cell);
        EXPECT_EQ (g.getPadSize(), c.padSize);
        EXPECT_EQ (g.getThumbnailBounds (0).getWidth(), c.thumbnail);
    }

    // Width 300: tiles 8 apart from a 6 px margin, the picture centred in its tile.
    const auto g = LibraryGridGeometry::forContentWidth (300);
    EXPECT_EQ (g.getCellBounds (0), juce::Rectangle<int> (6, 6, 90, 90));
    EXPECT_EQ (g.getCellBounds (4), juce::Rectangle<int> (104, 104, 90, 90));
    EXPECT_EQ (g.getThumbnailBounds (4), juce::Rectangle<int> (111, 111, 76, 76));
    EXPECT_EQ (LibraryGridGeometry::getCaptionBounds ({ 111, 111, 76, 76 }), juce::Rectangle<int> (114, 168, 70, 16));
    EXPECT_EQ (LibraryGridGeometry::getCaptionBounds ({ 0, 0, 10, 10 }), juce::Rectangle<int> (3, 3, 4, 4));

    EXPECT_EQ (g.getContentHeight (0), 6);
    EXPECT_EQ (g.getContentHeight (1), 102);
    EXPECT_EQ (g.getContentHeight (8), 3 * 98 + 4);
}

class LightLibraryGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 7; ++i)
            effects.push_back (test::makeSimpleEffect ("Effect " + juce::String (i + 1)));

        // Content width 300: three columns of 90.
        grid.setBounds (0, 0, 300 + grid.getViewport().getScrollBarThickness(), 250);
        grid.onNewEffect = [this] { ++newEffectCalls; };
        grid.onOpenEffect = [this] (LightEffect* e) { opened.push_back (e); };
        grid.onContextMenu = [this] (juce::Rectangle<int> area) { menuAreas.push_back (area); };
        grid.onDragStart = [this] { ++dragStarts; };
        grid.onDelete = [this] { ++deletes; };
        grid.onRename = [this] { ++renames; };
    }

    std::vector<LightEffect*> all (int count = 7) const
    {
        std::vector<LightEffect*> list;
        for (int i = 0; i < count; ++i)
            list.push_back (effects[(size_t) i].get());
        return list;
    }

    LightEffect* e (int i) const { return effects[(size_t) i].get(); }
    LightLibraryGrid::Content& content() { return grid.getContent(); }
    juce::Point<int> centreOf (int tile) { return content().getCellBounds (tile).getCentre(); }

    std::vector<std::unique_ptr<LightEffect>> effects;
    LightLibraryGrid grid;
    int newEffectCalls = 0, dragStarts = 0, deletes = 0, renames = 0;
    std::vector<LightEffect*> opened;
    std::vector<juce::Rectangle<int>> menuAreas;
};

TEST_F (LightLibraryGridTest, ContentSizeFollowsTilesMessageAndView)
{
    ASSERT_EQ (content().getWidth(), 300);

    grid.setEffects (all(), true);
    EXPECT_EQ (content().getCellCount(), 8);
    EXPECT_EQ (content().getContentHeightForWidth (300), 298);
    EXPECT_EQ (content().getHeight(), 298);

    grid.setEmptyMessage ("Nothing has all the chosen tags");
    EXPECT_EQ (content().getHeight(), 298 + 48);

    // Without tiles the content is 6 px tall plus the message, but never shorter than the view.
    grid.setEffects ({}, false);
    EXPECT_EQ (content().getContentHeightForWidth (300), 6);
    EXPECT_EQ (content().getHeight(), 250);

    // The "New effect" tile alone makes one row.
    grid.setEffects ({}, true);
    EXPECT_EQ (content().getContentHeightForWidth (300), 102);
    EXPECT_EQ (content().getEffectAt (0), nullptr);
    EXPECT_EQ (content().indexAt ({ 50, 50 }), 0);
    EXPECT_EQ (content().indexAt ({ 150, 50 }), -1);
    EXPECT_EQ (content().indexAt ({ 100, 50 }), -1); // the gap between tiles

    // Scrolling moves by a fifth of a tile.
    EXPECT_EQ (grid.getViewport().getVerticalScrollBar().getSingleStepSize(), 22.0);
}

TEST_F (LightLibraryGridTest, TilesOfEffectsFollowTheNewEffectTile)
{
    grid.setEffects (all (3), true);
    EXPECT_EQ (content().getEffectAt (1), e (0));
    EXPECT_EQ (content().getEffectAt (3), e (2));
    EXPECT_EQ (content().getEffectAt (4), nullptr);
    EXPECT_EQ (grid.getTileBounds (e (0)), juce::Rectangle<int> (104, 6, 90, 90));

    grid.setEffects (all (3), false);
    EXPECT_EQ (content().getEffectAt (0), e (0));
    EXPECT_EQ (grid.getTileBounds (e (0)), juce::Rectangle<int> (6, 6, 90, 90));

    // An effect that is not listed has no tile and scrolls nothing.
    EXPECT_TRUE (grid.getTileBounds (e (5)).isEmpty());
    grid.scrollToEffect (e (5));
    EXPECT_EQ (grid.getViewport().getViewPositionY(), 0);
    EXPECT_TRUE (grid.getTileBounds (nullptr).isEmpty());
}

TEST_F (LightLibraryGridTest, ScrollToEffectBringsItsRowToTheTop)
{
    for (int i = 0; i < 20; ++i)
        effects.push_back (test::makeSimpleEffect ({}));

    grid.setEffects (all ((int) effects.size()), true);
    grid.scrollToEffect (e (10)); // tile 11: row 3
    EXPECT_EQ (grid.getViewport().getViewPositionY(), 3 * 98);
    EXPECT_EQ (grid.getTileBounds (e (10)).getY(), 6);
}

TEST_F (LightLibraryGridTest, ClicksSelectRangesAndToggles)
{
    grid.setEffects (all(), true);

    test::libraryClick (content(), centreOf (2));
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1) }));

    // Shift selects the range from the last plain click, in tile order.
    test::libraryClick (content(), centreOf (5), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1), e (2), e (3), e (4) }));

    // Ctrl takes one out and puts one at the end.
    test::libraryClick (content(), centreOf (3), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1), e (3), e (4) }));
    test::libraryClick (content(), centreOf (7), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1), e (3), e (4), e (6) }));

    // The shift range runs from the ctrl-clicked tile.
    test::libraryClick (content(), centreOf (1), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (0), e (1), e (2), e (3), e (4), e (5), e (6) }));

    // A click on the "New effect" tile keeps the selection; one on empty space clears it.
    test::libraryClick (content(), centreOf (0));
    EXPECT_EQ (grid.getSelection().size(), 7u);
    EXPECT_EQ (newEffectCalls, 1);
    test::libraryClick (content(), { 295, 200 });
    EXPECT_TRUE (grid.getSelection().empty());
}

TEST_F (LightLibraryGridTest, PressOnASelectedTileKeepsTheSelectionForADrag)
{
    grid.setEffects (all(), false);
    grid.setSelection ({ e (0), e (1), e (2) });
    auto& c = content();
    const auto start = centreOf (1);

    // A press keeps all three; a release without a drag selects only the pressed one.
    c.mouseDown (libraryMouse (c, start));
    EXPECT_EQ (grid.getSelection().size(), 3u);
    c.mouseUp (libraryMouse (c, start));
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1) }));

    // A drag of 4 px is no drag; 5 px starts one, once per press, and keeps the selection.
    grid.setSelection ({ e (0), e (1), e (2) });
    c.mouseDown (libraryMouse (c, start));
    c.mouseDrag (libraryMouse (c, start + juce::Point<int> (4, 0), {}, start));
    EXPECT_EQ (dragStarts, 0);
    c.mouseDrag (libraryMouse (c, start + juce::Point<int> (3, 4), {}, start));
    c.mouseDrag (libraryMouse (c, start + juce::Point<int> (30, 0), {}, start));
    EXPECT_EQ (dragStarts, 1);
    c.mouseUp (libraryMouse (c, start + juce::Point<int> (30, 0), {}, start));
    EXPECT_EQ (grid.getSelection().size(), 3u);

    // A drag from empty space starts nothing.
    c.mouseDown (libraryMouse (c, { 295, 200 }));
    c.mouseDrag (libraryMouse (c, { 200, 200 }, {}, juce::Point<int> (295, 200)));
    EXPECT_EQ (dragStarts, 1);
}

TEST_F (LightLibraryGridTest, RightPressSelectsAndAsksForTheMenu)
{
    grid.setEffects (all(), true);
    grid.setSelection ({ e (0), e (1) });
    auto& c = content();
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // On a selected tile the selection stays.
    c.mouseDown (libraryMouse (c, centreOf (2), right));
    EXPECT_EQ (grid.getSelection().size(), 2u);
    ASSERT_EQ (menuAreas.size(), 1u);
    EXPECT_EQ (menuAreas[0], c.localAreaToGlobal (c.getCellBounds (2)));

    // On an unselected tile it alone is selected first.
    c.mouseDown (libraryMouse (c, centreOf (5), right));
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (4) }));
    EXPECT_EQ (menuAreas.size(), 2u);

    // On empty space and on the "New effect" tile nothing happens.
    c.mouseDown (libraryMouse (c, { 295, 200 }, right));
    c.mouseDown (libraryMouse (c, centreOf (0), right));
    c.mouseUp (libraryMouse (c, centreOf (0), right));
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (4) }));
    EXPECT_EQ (menuAreas.size(), 2u);
    EXPECT_EQ (newEffectCalls, 0);
}

TEST_F (LightLibraryGridTest, DoubleClickOpensAndKeysReachTheOwner)
{
    grid.setEffects (all(), true);
    auto& c = content();

    c.mouseDoubleClick (libraryMouse (c, centreOf (3), {}, {}, 2));
    c.mouseDoubleClick (libraryMouse (c, centreOf (0), {}, {}, 2));
    EXPECT_EQ (opened, std::vector<LightEffect*> ({ e (2) }));

    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::F2Key)));
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::F2Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (deletes, 2);
    EXPECT_EQ (renames, 1);
}

TEST_F (LightLibraryGridTest, InPlaceRenameCommitsTrimmedTextOrNothing)
{
    grid.setEffects (all(), true);
    auto& c = content();
    std::vector<juce::String> names;
    auto record = [&names] (const juce::String& s) { names.push_back (s); };

    // The editor lies over the name strip of the tile, 2 px higher and 4 px taller.
    grid.startRename (e (0), record);
    EXPECT_EQ (c.getRenamingEffect(), e (0));
    EXPECT_TRUE (c.getRenameEditor().isVisible());
    EXPECT_EQ (c.getRenameEditor().getText(), "Effect 1");
    const auto caption = LibraryGridGeometry::getCaptionBounds (c.getThumbnailBounds (1));
    EXPECT_EQ (c.getRenameEditor().getBounds(), caption.withY (caption.getY() - 2).withHeight (caption.getHeight() + 4));

    c.getRenameEditor().setText ("  Sunrise  ");
    c.endRename (true);
    EXPECT_EQ (names, std::vector<juce::String> ({ "Sunrise" }));
    EXPECT_FALSE (c.getRenameEditor().isVisible());

    // Escape drops the edit; a press on the grid saves it; replacing the list drops it.
    grid.startRename (e (1), record);
    c.getRenameEditor().setText ("Dropped");
    c.endRename (false);
    grid.startRename (e (1), record);
    c.getRenameEditor().setText ("Saved by a click");
    test::libraryClick (c, centreOf (5));
    grid.startRename (e (2), record);
    c.getRenameEditor().setText ("Gone with the list");
    grid.setEffects (all(), true);
    EXPECT_EQ (c.getRenamingEffect(), nullptr);
    EXPECT_EQ (names, std::vector<juce::String> ({ "Sunrise", "Saved by a click" }));

    // An empty text is passed on; an effect that is not listed opens no editor.
    grid.startRename (e (3), record);
    c.getRenameEditor().setText ("   ");
    c.endRename (true);
    EXPECT_EQ (names.back(), "");
    grid.setEffects (all (2), true);
    grid.startRename (e (5), record);
    EXPECT_EQ (c.getRenamingEffect(), nullptr);
}

TEST_F (LightLibraryGridTest, SelectionAndPicturesKeepToListedEffects)
{
    grid.setEffects (all(), false);
    grid.setSelection ({ e (5), e (1), e (3) });

    auto& c = content();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (c.getThumbnail (*e (i), 7).isValid());
    EXPECT_EQ (c.getThumbnailCount(), 7u);

    // The same picture until the effect changes.
    const auto first = c.getThumbnail (*e (0), 7);
    EXPECT_EQ (c.getThumbnail (*e (0), 7).getPixelData(), first.getPixelData());
    e (0)->markChanged();
    EXPECT_NE (c.getThumbnail (*e (0), 7).getPixelData(), first.getPixelData());
    EXPECT_EQ (c.getThumbnail (*e (0), 5).getWidth(), 50);

    grid.setEffects ({ e (0), e (1), e (2) }, false);
    EXPECT_EQ (grid.getSelection(), std::vector<LightEffect*> ({ e (1) }));
    EXPECT_EQ (c.getThumbnailCount(), 3u);
    EXPECT_TRUE (grid.isSelected (e (1)));
    EXPECT_FALSE (grid.isSelected (e (5)));
}

} // namespace
} // namespace corvane
