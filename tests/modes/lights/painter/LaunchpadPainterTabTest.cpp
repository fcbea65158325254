/*
 * Tests the Launchpad painter tab built by the shared fixture: frame transforms, nudging, layout
 * at several widths, the Paint and Preview modes, locking, control enabling, origin fields,
 * switches, and how the draft frame is taken and tied to its effect. Edits that change the draft
 * or the palette are expected to land on the project's undo history as one named step each, while
 * edits that change nothing add no step.
 */
#include "PainterTestFixture.h"

namespace corvane
{
namespace
{
using Mode = LaunchpadPainterTab::Mode;
using T = LaunchpadPainterTab::DraftTransform;

struct PainterTabTest : public ::testing::Test, public test::PainterFixture {};

TEST (LaunchpadPainterTabTransforms, EachTransformMapsTheLayoutOntoItself)
{
    struct Case
    {
        T transform;
        LightPixel from, to;
    };

    const juce::Uuid slot;
    // The cases fit rotateRight mapping (x, y) to (y, 9 - x), rotateLeft to (9 - y, x), mirrorX to
    // (9 - x, y) and mirrorY to (x, 9 - y); so (1, 8) turns right to (8, 8), and (10, 4) turns
    // left to (5, 10), still off the layout.
    const Case cases[] = {
        { T::rotateRight, { 1, 8, slot, false }, { 8, 8, slot, false } },
        { T::rotateLeft,  { 1, 8, slot, false }, { 1, 1, slot, false } },
        { T::rotateRight, { 0, 3, slot, true },  { 3, 9, slot, true } },
        { T::rotateRight, { 0, 5, slot, false }, { 5, 9, slot, false } },
        { T::mirrorX,     { 2, 7, slot, false }, { 7, 7, slot, false } },
        { T::mirrorY,     { 2, 7, slot, false }, { 2, 2, slot, false } },
        { T::rotateLeft,  { 10, 4, slot, false }, { 5, 10, slot, false } },   // off the layout it stays off
    };

    for (const auto& c : cases)
    {
        const auto result = LaunchpadPainterTab::transformPixels ({ c.from }, c.transform);
        ASSERT_EQ (result.size(), 1);
        EXPECT_EQ (result[0], c.to) << (int) c.transform << " of " << c.from.x << ", " << c.from.y;
    }

    // Four quarter turns, or two flips, give the picture back.
    juce::Array<LightPixel> picture;
    // A full 10 x 10 picture with the side flag set on its outer ring.
    for (int i = 0; i < 100; ++i)
        picture.add ({ i % 10, i / 10, slot, (i % 10) == 0 || (i % 10) == 9 || i < 10 || i >= 90 });
    auto turned = picture;
    for (int i = 0; i < 4; ++i)
        turned = LaunchpadPainterTab::transformPixels (turned, T::rotateRight);
    EXPECT_EQ (turned, picture);
    for (auto t : { T::mirrorX, T::mirrorY })
        EXPECT_EQ (LaunchpadPainterTab::transformPixels (LaunchpadPainterTab::transformPixels (picture, t), t), picture);
}

TEST_F (PainterTabTest, TurningIsOneStepAndAnEmptyDraftMakesNone)
{
    draft().setPixels (test::pixelList ({ { 1, 8, red, false }, { 0, 3, blue, true } }));
    // triggerClick is delivered through the message loop, so the test pumps until the undo step
    // exists.
    painter->rotateRightButton.triggerClick();
    test::pumpUntil ([this] { return project.undoHistory.canUndo(); });
    EXPECT_EQ (draft().pixels[0], (LightPixel { 8, 8, red, false }));
    EXPECT_EQ (draft().pixels[1], (LightPixel { 3, 9, blue, true }));
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Turn Frame");

    project.undoHistory.getUndoManager().clearUndoHistory();
    draft().setPixels ({});
    // With no pixels, a turn and a clear both leave the history untouched.
    painter->onTransform (T::rotateLeft);
    painter->onClearFrame();
    EXPECT_FALSE (project.undoHistory.canUndo()) << "an empty draft stays as it is";
}

TEST_F (PainterTabTest, NudgingMovesTheCanvasOnlyAndNothingIsLostOffTheEdge)
{
    // Unlinked, the pixel at (0, 5) lives on the side layer, which nudging leaves alone.
    effect->sideButtonsLinked = false;
    draft().setPixels (test::pixelList ({ { 8, 4, red, false }, { 0, 5, blue, true } }));

    struct Step
    {
        juce::Point<int> offset;
        int x, y;
    };
    // Traced: the canvas pixel goes from (8, 4) to x 9, then to x 10 off the layout, and comes
    // back to 9 instead of being dropped; then y goes to 5 and back to 4.
    const Step steps[] = { { { 1, 0 }, 9, 4 }, { { 1, 0 }, 10, 4 }, { { -1, 0 }, 9, 4 }, { { 0, 1 }, 9, 5 }, { { 0, -1 }, 9, 4 } };

    for (const auto& s : steps)
    {
        painter->nudgeArrows.onNudge (s.offset);
        EXPECT_EQ (draft().pixels[0].x, s.x);
        EXPECT_EQ (draft().pixels[0].y, s.y);
        EXPECT_EQ (draft().pixels[1], (LightPixel { 0, 5, blue, true })) << "the side layer stays";
    }

    // Three undos pass back through (9, 5) and (9, 4) to (10, 4).
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (draft().pixels[0].x, 10) << "undo nudges back";
}

TEST_F (PainterTabTest, TheArrowsStandForTheirOffsetsAndAReleaseOutsideDoesNothing)
{
    std::vector<juce::Point<int>> nudges;
    painter->onNudge = [&] (juce::Point<int> offset) { nudges.push_back (offset); };

    struct Case
    {
        int arrow;
        juce::Point<int> offset;
        const char* tooltip;
        juce::Point<int> position;   // in the 102 x 102 block
    };
    const Case cases[] = {
        { 0, { 0, 1 }, "Move frame up", { 34, 0 } },
        { 1, { 0, -1 }, "Move frame down", { 34, 68 } },
        { 2, { -1, 0 }, "Move frame left", { 0, 34 } },
        { 3, { 1, 0 }, "Move frame right", { 68, 34 } },
    };

    PixelNudgeArrows arrows;
    // The 102 x 102 block is centred at (9, 4) because (120 - 102) / 2 = 9 and (110 - 102) / 2 =
    // 4; each arrow is 34 x 34 at its place in the block.
    arrows.setBounds (0, 0, 120, 110);   // centred: 9, 4
    for (const auto& c : cases)
    {
        // Offsets, tooltips and clicks use the painter's own arrows; bounds come from the separate
        // set sized above.
        auto& arrow = *painter->nudgeArrows.arrows[c.arrow];
        EXPECT_EQ (arrow.offset, c.offset);
        EXPECT_EQ (arrow.getTooltip(), c.tooltip);
        EXPECT_EQ (arrows.arrows[c.arrow]->getBounds(), juce::Rectangle<int> (9, 4, 34, 34) + c.position);

        arrow.mouseDown (test::mouseEventAt (arrow, { 5, 5 }));
        // The release at y 40 lies below the 34-pixel arrow, so this press and release send no
        // nudge; only the next pair counts.
        arrow.mouseUp (test::mouseEventAt (arrow, { 5, 40 }));   // dragged off first
        arrow.mouseDown (test::mouseEventAt (arrow, { 5, 5 }));
        arrow.mouseUp (test::mouseEventAt (arrow, { 5, 5 }));
    }

    ASSERT_EQ (nudges.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (nudges[i], cases[i].offset);
}

TEST_F (PainterTabTest, TheColumnsNarrowWithThePanel)
{
    struct Case
    {
        int width, left, right;
    };
    // (int) (W x 0.38): 400 -> d = 32; 340 -> d = 88; 460 -> d = 0.
    const Case cases[] = { { 1053, 156, 244 }, { 895, 128, 216 }, { 1211, 156, 276 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // Traced at 1053 wide: the mode switch is 156 - 16 = 140 wide, and the palette runs from
        // 1053 - 244 + 8 + 134 = 951 to 1045, so it is 94 wide and 8 from the right edge.
        painter->setBounds (0, 0, c.width, 600);
        EXPECT_EQ (painter->modeSwitch.getBounds(), juce::Rectangle<int> (8, 8, c.left - 16, 26));
        EXPECT_EQ (painter->palette.getRight(), c.width - 8);
        EXPECT_EQ (painter->palette.getX(), c.width - c.right + 8 + (c.right - 16 - 94));
        EXPECT_EQ (painter->subEffectButton.getBottom(), 600 - 8);
        EXPECT_EQ (painter->linkSideButtonsSwitch.getBounds().getCentreX(), c.left / 2);

        // The display is square and keeps clear of the side columns.
        const auto d = painter->paintDisplay.getBounds();
        EXPECT_EQ (d.getWidth(), d.getHeight());
        EXPECT_GE (d.getX(), c.left);
        EXPECT_LE (d.getRight(), painter->palette.getX());
        EXPECT_EQ (painter->previewDisplay.getBounds(), d);

        // The tools sit between the display and the palette, Add Frame at the bottom.
        EXPECT_GE (painter->nudgeArrows.getX(), d.getRight());
        EXPECT_EQ (painter->addFrameButton.getBottom(), 600 - 8);
        // Replace ends 48 + 10 above the bottom margin that Add Frame ends on.
        EXPECT_EQ (painter->replaceButton.getBottom(), 600 - 8 - 48 - 10);
    }
}

TEST_F (PainterTabTest, PreviewHidesTheSeventeenPaintControls)
{
    std::vector<Mode> reported;
    painter->onModeChanged = [&] (Mode m) { reported.push_back (m); };
    effect->relativeToPress = true;
    // relativeToPress is on, so the origin fields would be shown in Paint mode.
    painter->refreshEffectControls();

    auto controls = painter->getPaintControls();
    ASSERT_EQ (controls.size(), 17);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible());

    // Calling the switch's onChange directly acts as the user picking index 1.
    painter->modeSwitch.onChange (1);
    EXPECT_EQ (painter->getMode(), Mode::preview);
    for (auto* c : controls)
        EXPECT_FALSE (c->isVisible());
    EXPECT_FALSE (painter->paintDisplay.isVisible());
    EXPECT_TRUE (painter->previewDisplay.isVisible());
    EXPECT_TRUE (painter->modeSwitch.isVisible());

    painter->refreshEffectControls();   // the page does this on every effect change
    EXPECT_FALSE (painter->originXField.isVisible()) << "nothing of Paint shows in Preview";

    // setMode moves the switch back to index 0 as well, and onModeChanged is expected for both
    // changes.
    painter->setMode (Mode::paint);
    EXPECT_EQ (painter->modeSwitch.getSelectedIndex(), 0);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible());
    EXPECT_EQ (reported, (std::vector<Mode> { Mode::preview, Mode::paint }));
}

TEST_F (PainterTabTest, ALockedEffectIsPreviewOnly)
{
    // Locking forces Preview and puts the switch on index 1.
    painter->setLocked (true);
    EXPECT_EQ (painter->getMode(), Mode::preview);
    EXPECT_EQ (painter->modeSwitch.getSelectedIndex(), 1);

    painter->modeSwitch.setSelectedIndex (0);
    // A user pick of Paint is refused: the mode stays Preview and the switch goes back to 1,
    // though the switch itself stays enabled.
    painter->modeSwitch.onChange (0);
    EXPECT_EQ (painter->getMode(), Mode::preview);
    EXPECT_EQ (painter->modeSwitch.getSelectedIndex(), 1) << "the switch snaps back";
    painter->setMode (Mode::paint);
    EXPECT_EQ (painter->getMode(), Mode::preview);
    EXPECT_TRUE (painter->modeSwitch.isEnabled());
    EXPECT_FALSE (painter->addFrameButton.isEnabled());
}

TEST_F (PainterTabTest, ControlsAreEnabledOnlyWithAnEffectAndReplaceOnlyOnAFrame)
{
    // This tab never gets an effect, so every paint control and the switch start disabled.
    LaunchpadPainterTab empty (project);
    for (auto* c : empty.getPaintControls())
        EXPECT_FALSE (c->isEnabled());
    EXPECT_FALSE (empty.modeSwitch.isEnabled());
    EXPECT_FALSE (empty.originXField.isVisible());

    EXPECT_TRUE (painter->addFrameButton.isEnabled());
    EXPECT_TRUE (painter->paintDisplay.isEnabled());
    EXPECT_FALSE (painter->replaceButton.isEnabled());
    // Replace needs both a frame at the cursor and Paint mode; losing either disables it.
    painter->setFrameAtCursor (true);
    EXPECT_TRUE (painter->replaceButton.isEnabled());
    painter->setMode (Mode::preview);
    EXPECT_FALSE (painter->replaceButton.isEnabled());
}

TEST_F (PainterTabTest, TheOriginFieldsClampAndReportOnlyAChange)
{
    std::vector<juce::Point<int>> origins;
    painter->onOriginChanged = [&] (juce::Point<int> p) { origins.push_back (p); };
    effect->relativeToPress = true;
    effect->pressOriginX = 3;
    effect->pressOriginY = 4;
    painter->refreshEffectControls();
    EXPECT_TRUE (painter->originXField.isVisible());
    EXPECT_EQ (painter->originXField.getText(), "3");

    // Types through the field's own text editor and closes it with hideEditor (false), the path a
    // user edit takes.
    auto type = [] (NumberField& field, const juce::String& text)
    {
        field.showEditor();
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        field.getCurrentTextEditor()->setText (text);
        field.hideEditor (false);
    };

    // 9 is clamped to 8, and the clamped value is what gets reported.
    type (painter->originXField, "9");
    EXPECT_EQ (painter->originXField.getText(), "8");
    type (painter->originYField, "4");   // the value it has: nothing to report

    ASSERT_EQ (origins.size(), 1u);
    EXPECT_EQ (origins[0], juce::Point<int> (8, 4));

    effect->relativeToPress = false;
    painter->refreshEffectControls();
    EXPECT_FALSE (painter->originXField.isVisible());
}

TEST_F (PainterTabTest, TheSwitchesReportTheirNewState)
{
    std::vector<bool> linked, relative;
    painter->onSideButtonsLinkedChanged = [&] (bool v) { linked.push_back (v); };
    painter->onRelativeToPressChanged = [&] (bool v) { relative.push_back (v); };

    painter->linkSideButtonsSwitch.triggerClick();
    painter->relativeToPressSwitch.triggerClick();
    // triggerClick goes through the message loop, so the test waits for both reports.
    test::pumpUntil ([&] { return linked.size() == 1 && relative.size() == 1; });
    EXPECT_EQ (linked, (std::vector<bool> { true }));
    EXPECT_EQ (relative, (std::vector<bool> { true }));
}

TEST_F (PainterTabTest, TakingTheDraftLeavesAnIdenticalCopyOnTheSameSerial)
{
    draft().setPixel (2, 3, red, false);
    const auto serial = painter->getDraftSerial();
    auto* original = &draft();

    // takeDraftFrame hands over the draft object itself and puts an identical copy with a new id
    // in its place, keeping the serial and pointing the display at the copy.
    auto taken = painter->takeDraftFrame();
    ASSERT_EQ (taken.get(), original);
    EXPECT_NE (&draft(), original);
    EXPECT_NE (draft().id, taken->id);
    EXPECT_EQ (draft().name, "Frame");
    EXPECT_EQ (draft().pixels, taken->pixels);
    EXPECT_EQ (painter->getDraftSerial(), serial);
    EXPECT_EQ (painter->paintDisplay.getDraft(), &draft());
    EXPECT_EQ (shown (2, 3), test::paintRed);
}

TEST_F (PainterTabTest, OpeningAnotherEffectStartsAnEmptyDraftOnANewSerial)
{
    draft().setPixel (2, 3, red, false);
    const auto serial = painter->getDraftSerial();

    // setEffect with the current effect keeps the draft as it is.
    painter->setEffect (effect);   // the same effect: the draft stays
    EXPECT_EQ (draft().pixels.size(), 1);

    auto* other = addEffect ("Other");
    painter->setEffect (other);
    EXPECT_TRUE (draft().pixels.isEmpty());
    // A different effect gets an empty draft, and the serial goes up by one.
    EXPECT_EQ (painter->getDraftSerial(), serial + 1);
    EXPECT_EQ (painter->getLastDraftSerial(), serial + 1);
    EXPECT_EQ (painter->palette.getEffect(), other);
    EXPECT_EQ (painter->paintDisplay.getEffect(), other);
    // The strip selects the new effect's first slot, and the display's brush takes the same slot.
    EXPECT_EQ (painter->palette.selectedSlotId, other->palette[0].slotId);
    EXPECT_EQ (painter->paintDisplay.getSelectedSlot(), other->palette[0].slotId) << "the brush follows the strip";
}

TEST_F (PainterTabTest, APaletteSessionInThePainterIsOneChangePaletteStep)
{
    const auto before = effect->palette;
    auto& strip = painter->palette;

    // Two colour changes to one slot inside a single session.
    strip.beginEditing();
    strip.setSlotColourEffect (blue, ColourEffect (juce::Colour (0xff123456), true));
    strip.setSlotColourEffect (blue, ColourEffect (juce::Colour (0xff654321), true));
    strip.finishEditing();

    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Change Palette");
    const auto after = effect->palette;
    // A single undo restores the palette from before the session and leaves nothing more to undo;
    // redo brings back the last colour.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (effect->palette, before);
    EXPECT_FALSE (project.undoHistory.canUndo()) << "one step for the whole session";
    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (effect->palette, after);
}

} // namespace
} // namespace corvane
