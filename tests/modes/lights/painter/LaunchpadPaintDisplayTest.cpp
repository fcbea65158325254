/*
 * Tests the Launchpad paint display through the shared painter fixture: drags, erasing,
 * shift-click fills, fallback between the canvas and the side layer, off-layout pixels, origin
 * marking and palette colours. Each stroke is expected to become at most one undo step named
 * Paint, recorded in strokes as one change per pad with the pad's state before the stroke and
 * after it. shown gives what a pad displays, and pixelAt gives the stored pixel on the canvas or
 * the side layer.
 */
#include "PainterTestFixture.h"

namespace corvane
{
namespace
{
using P = juce::Point<int>;

struct PaintDisplayTest : public ::testing::Test, public test::PainterFixture {};

TEST_F (PaintDisplayTest, ADragIsOneStepWithOneChangePerPadAndTheStrokesFirstBeforeState)
{
    // Blue is already on (2, 1) before the stroke, red is the brush, and refreshPixels makes the
    // pads show the draft.
    draft().setPixel (2, 1, blue, false);
    painter->refreshPixels();

    // Back and forth: (2, 1) is crossed twice.
    stroke ({ P (1, 1), P (2, 1), P (3, 1), P (2, 1), P (1, 1) });

    ASSERT_EQ (strokes.size(), 1u);
    const auto& changes = strokes[0];
    // Five positions but three distinct pads give three changes; (2, 1) keeps blue as its before,
    // although it was already red when the drag crossed it again.
    ASSERT_EQ (changes.size(), 3u);
    EXPECT_EQ (changes[1].x, 2);
    EXPECT_TRUE (changes[1].before.present);
    EXPECT_EQ (changes[1].before.slotId, blue);
    EXPECT_TRUE (changes[1].after.present);
    EXPECT_EQ (changes[1].after.slotId, red);
    EXPECT_FALSE (changes[0].before.present);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Paint");
    EXPECT_EQ (shown (3, 1), test::paintRed);

    // Undo leaves only the blue pixel; redo brings back all three painted pads.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (draft().pixels.size(), 1);
    EXPECT_EQ (pixelAt (2, 1, false)->slotId, blue);
    EXPECT_EQ (shown (2, 1), test::paintBlue) << "undo repaints the pads";
    EXPECT_FALSE (shown (1, 1).has_value());

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (draft().pixels.size(), 3);
    EXPECT_EQ (shown (2, 1), test::paintRed);
}

TEST_F (PaintDisplayTest, StrokesThatChangeNothingMakeNoStep)
{
    const auto erase = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    stroke ({ P (4, 4), P (5, 4) }, erase);   // erasing empty pads
    EXPECT_TRUE (strokes.empty());

    draft().setPixel (4, 4, red, false);
    stroke ({ P (4, 4) });                     // the colour it already has
    EXPECT_TRUE (strokes.empty());

    // A fresh juce::Uuid matches no palette slot, so painting with it changes nothing.
    select (juce::Uuid());                     // a slot that is not in the palette
    display().setSelectedSlot (juce::Uuid());
    stroke ({ P (6, 6) });
    EXPECT_TRUE (strokes.empty());
    EXPECT_FALSE (project.undoHistory.canUndo());
}

TEST_F (PaintDisplayTest, ARightButtonDragErasesPaintedPads)
{
    stroke ({ P (1, 8), P (2, 8), P (3, 8) });
    // The right button erases: (1, 8) and (2, 8) are cleared, (3, 8) stays, and (4, 8) was never
    // painted.
    stroke ({ P (1, 8), P (2, 8), P (4, 8) }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));

    ASSERT_EQ (strokes.size(), 2u);
    ASSERT_EQ (strokes[1].size(), 2u) << "the empty pad (4, 8) is not recorded";
    EXPECT_FALSE (strokes[1][0].after.present);
    EXPECT_EQ (draft().pixels.size(), 1);
    EXPECT_TRUE (shown (3, 8).has_value());
    EXPECT_FALSE (shown (1, 8).has_value());
}

TEST_F (PaintDisplayTest, ShiftClickFills)
{
    struct Case
    {
        const char* name;
        bool linked;
        P clicked;
        // Points to one of the fixture's slot ids, read for each case through this->*selected.
        juce::Uuid PaintDisplayTest::*selected;
        int expectedPixels, expectedRed, expectedBlue;
    };

    // Before each case: red at (1, 1) and (2, 2), blue at (3, 3), red on the side layer at (0, 4).
    const Case cases[] = {
        { "empty grid pad, unlinked: the empty grid pads", false, P (5, 5), &PaintDisplayTest::green, 4 + 61, 3, 1 },
        { "empty grid pad, linked: every empty pad", true, P (5, 5), &PaintDisplayTest::green, 4 + 92, 3, 1 },
        { "red pad with blue: red turns blue on its layer", false, P (1, 1), &PaintDisplayTest::blue, 4, 1, 3 },
        { "blue pad with blue: blue is removed", false, P (3, 3), &PaintDisplayTest::blue, 3, 3, 0 },
        { "red side pad with blue, unlinked: only the side layer", false, P (0, 4), &PaintDisplayTest::blue, 4, 2, 2 },
    };

    // Traced: unlinked, the empty grid pads are 64 minus the three painted ones, so 61 new green
    // pixels; linked, 92 pads are empty. Filling red with blue leaves the side red, so red 1 and
    // blue 3; filling blue with blue removes it; a side-pad fill while unlinked touches only the
    // side layer, so red 2 and blue 2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        effect->sideButtonsLinked = c.linked;
        draft().setPixels (test::pixelList ({ { 1, 1, red, false }, { 2, 2, red, false }, { 3, 3, blue, false }, { 0, 4, red, true } }));
        // Each case resets the draft, the brush and the recorded strokes, and undoes its fill at
        // the end, so no case depends on another.
        display().setSelectedSlot (this->*c.selected);
        painter->refreshPixels();
        strokes.clear();

        stroke ({ c.clicked }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));

        ASSERT_EQ (strokes.size(), 1u) << "a fill is one step";
        EXPECT_EQ (draft().pixels.size(), c.expectedPixels);
        int reds = 0, blues = 0;
        for (const auto& p : draft().pixels)
        {
            reds += p.slotId == red ? 1 : 0;
            blues += p.slotId == blue ? 1 : 0;
        }
        EXPECT_EQ (reds, c.expectedRed);
        EXPECT_EQ (blues, c.expectedBlue);
        EXPECT_EQ (project.undoHistory.getUndoDescription(), "Paint");
        ASSERT_TRUE (project.undoHistory.undo());
        EXPECT_EQ (draft().pixels.size(), 4) << "undo takes the whole fill back";
    }
}

TEST_F (PaintDisplayTest, APixelOfADeletedSlotShowsNothingAndIsEmptyToAFill)
{
    // This id matches no palette slot.
    const juce::Uuid gone;
    draft().setPixels (test::pixelList ({ { 2, 2, gone, false } }));
    painter->refreshPixels();
    EXPECT_FALSE (shown (2, 2).has_value());

    stroke ({ P (2, 2) }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (pixelAt (2, 2, false)->slotId, red) << "the fill replaced it";
    // The pixel counts as empty, so the fill covers all 64 grid pads including (2, 2), and that
    // pad's change still records the old id as its before.
    EXPECT_EQ (draft().pixels.size(), 64);
    const auto it = std::find_if (strokes[0].begin(), strokes[0].end(), [] (const auto& c) { return c.x == 2 && c.y == 2; });
    ASSERT_NE (it, strokes[0].end());
    EXPECT_EQ (it->before.slotId, gone);
}

TEST_F (PaintDisplayTest, TheBorderLayerStaysVisibleWhenTheBorderJoinsTheCanvas)
{
    stroke ({ P (0, 5) });
    ASSERT_NE (pixelAt (0, 5, true), nullptr) << "unlinked: the side layer";
    EXPECT_EQ (pixelAt (0, 5, false), nullptr);

    // Linking makes the border part of the canvas; the side-layer pixel painted while unlinked is
    // kept.
    effect->sideButtonsLinked = true;
    painter->refreshPixels();
    EXPECT_EQ (shown (0, 5), test::paintRed) << "falls back to the side layer";

    // Erasing the canvas cell finds nothing: only the side-layer pixel is there.
    stroke ({ P (0, 5) }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    // The erase changes nothing, so no second step is recorded.
    EXPECT_EQ (strokes.size(), 1u);
    EXPECT_NE (pixelAt (0, 5, true), nullptr);

    select (blue);
    stroke ({ P (0, 5) });
    EXPECT_EQ (pixelAt (0, 5, false)->slotId, blue) << "a canvas pixel now";
    EXPECT_EQ (pixelAt (0, 5, true)->slotId, red);
    EXPECT_EQ (shown (0, 5), test::paintBlue) << "the canvas pixel hides the side one";
}

TEST_F (PaintDisplayTest, OffLayoutPixelsLightNoPad)
{
    // (10, 4) and (-1, 5) would be pads (0, 5) and (9, 4) if the place were read from 10 y + x.
    draft().setPixels (test::pixelList ({ { 10, 4, red, false }, { -1, 5, blue, false }, { 3, 10, green, false } }));
    painter->refreshPixels();

    // Checks every position in the 0 to 9 range that has a button.
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y)
            if (display().getButton (x, y) != nullptr)
                EXPECT_FALSE (shown (x, y).has_value()) << x << ", " << y;

    // A fill leaves them where they are.
    stroke ({ P (5, 5) }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (std::as_const (draft()).findPixel (10, 4, false)->slotId, red);

    // A hardware code off the layout paints nothing.
    strokes.clear();
    // 10 y + x is 50 for both (10, 4) and (0, 5), so pad (0, 5) must stay empty afterwards.
    display().paintFromLaunchpad (LaunchpadButtonCode (10, 4, 50), false);
    EXPECT_TRUE (strokes.empty());
    EXPECT_EQ (pixelAt (0, 5, false), nullptr);
}

TEST_F (PaintDisplayTest, TheOriginIsMarkedOnlyWhileRelativeToPressAndNeverOnTheBorder)
{
    auto origin = [this] (int x, int y) { return dynamic_cast<LaunchpadPaintDisplayButton*> (display().getButton (x, y))->isOrigin; };

    painter->refreshPixels();
    // Not relative to press, so no pad is marked, not even at the origin.
    EXPECT_FALSE (origin (5, 5));

    effect->relativeToPress = true;
    painter->refreshPixels();
    EXPECT_TRUE (origin (5, 5));

    effect->pressOriginX = 0;   // as a damaged file could hold it
    painter->refreshPixels();
    // An origin on the border column marks no pad, neither the border pad nor the earlier place.
    EXPECT_FALSE (origin (0, 5));
    EXPECT_FALSE (origin (5, 5));
}

TEST_F (PaintDisplayTest, APaintedPadShowsTheSlotsColourAndFollowsAPaletteChange)
{
    stroke ({ P (7, 7) });
    EXPECT_EQ (shown (7, 7), test::paintRed);

    ColourEffect rainbow (test::paintRed, true);
    rainbow.source = ColourEffect::rainbow;
    // The display is not refreshed by hand here, so it has to pick up the slot change itself.
    painter->palette.setSlotColourEffect (red, rainbow);
    const auto middle = effect->getPaletteSlotEffect (red).getShadedColourAt (0.5, 0.5).toColour();
    EXPECT_NE (middle, test::paintRed);
    EXPECT_EQ (shown (7, 7), middle) << "an effect shows its middle colour";
}

} // namespace
} // namespace corvane
