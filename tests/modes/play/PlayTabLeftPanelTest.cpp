/*
 * Tests the Play page's left panel against a real ProjectContext in both directions. Moving a
 * control must write its setting into the project with no undo step, leave the project unsaved,
 * and announce a change kind, which KindRecorder collects from the project's listener list. A
 * broadcast from the project must move the controls without marking anything unsaved. The layout
 * tests check fixed gaps and sizes at several heights, and how opening Cheats adds rows and raises
 * the preferred height. Each test gets a fresh panel sized 380 by 414, with the recorder attached
 * for its whole run.
 */
#include "model/ProjectContext.h"
#include "modes/play/PlayTabLeftPanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

// Keeps every announced kind in arrival order with no deduplication, so a test reads the latest
// with back() or compares the whole run after clearing it.
struct KindRecorder : ProjectChangeListener
{
    void projectChanged (int kind) override { kinds.push_back (kind); }
    std::vector<int> kinds;
};

class PlayTabLeftPanelTest : public ::testing::Test
{
protected:
    // The recorder is added only after the panel is built, so kinds holds only broadcasts made
    // from then on.
    void SetUp() override
    {
        panel = std::make_unique<PlayTabLeftPanel> (&project);
        project.listeners.add (&kinds);
        panel->setSize (380, 414);
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order, so kinds goes before project; removing it here
        // keeps the project's listener list from holding a dangling pointer.
        project.listeners.remove (&kinds);
        panel.reset();
    }

    ProjectContext project;
    KindRecorder kinds;
    std::unique_ptr<PlayTabLeftPanel> panel;
};

} // namespace

// The settings are no undo steps, but the file keeps them: each change leaves the project unsaved,
// so that quitting asks first.
TEST_F (PlayTabLeftPanelTest, ControlsWriteTheProjectWithoutUndoAndAnnounceTheirKind)
{
    // The count of actions in the open transaction is taken before any control moves, so the last
    // check can show that none of them added one.
    const auto undoBefore = project.undoHistory.getUndoManager().getNumActionsInCurrentTransaction();
    ASSERT_FALSE (project.undoHistory.hasUnsavedChanges());

    // Reads the unsaved flag and then marks the project saved, so each check sees only the change
    // made since the previous check.
    const auto leftUnsaved = [this]
    {
        const auto unsaved = project.undoHistory.hasUnsavedChanges();
        project.undoHistory.markSaved();
        return unsaved;
    };

    // sendNotificationSync runs the slider's listener before setValue returns, so the project
    // already holds 1.5 on the next line; speed is announced as kind 8, the other settings as kind
    // 11.
    panel->speedControl.getSlider().setValue (1.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (project.playingSongSpeed, 1.5);
    EXPECT_EQ (kinds.kinds.back(), 8);
    EXPECT_TRUE (leftUnsaved()) << "speed";

    // triggerClick delivers the click through the message loop, so pumpMessages must run before
    // the project is read.
    panel->lightToggle.triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (project.lightPressedButtons);
    EXPECT_EQ (kinds.kinds.back(), 11);
    EXPECT_TRUE (leftUnsaved()) << "light";

    // Calling onChange directly with 1 runs the switch's handler as a pick of source 1 would, with
    // no message loop involved.
    panel->colourSourceSwitch.onChange (1);
    EXPECT_EQ (project.pressedButtonColourSource, 1);
    EXPECT_TRUE (leftUnsaved()) << "colour source";

    panel->correctionSlider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (project.playHelperCorrectionMs, 50.0);
    EXPECT_EQ (kinds.kinds.back(), 11);
    EXPECT_TRUE (leftUnsaved()) << "correction";

    panel->dontAdvanceToggle.triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (project.dontAdvanceOnMistake);
    EXPECT_TRUE (leftUnsaved()) << "don't advance";

    // A control set to what the project already holds changes nothing.
    panel->colourSourceSwitch.onChange (1);
    // Source 1 is already stored, so the handler writes nothing and the flag cleared by the
    // previous check stays false.
    EXPECT_FALSE (leftUnsaved());

    // Clearing first makes the retry click's announcement the only entry: a single kind 12 and no
    // setting kind.
    kinds.kinds.clear();
    panel->retryButton.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (kinds.kinds, std::vector<int> { 12 });

    int stops = 0;
    // Stop-all reaches its owner through this callback rather than through a project broadcast, so
    // the count shows exactly one call per click.
    panel->onStopAllClips = [&stops] { ++stops; };
    panel->stopAllButton.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (stops, 1);
    EXPECT_FALSE (leftUnsaved()) << "retry and stop change no setting";

    // The picker's colour is stored opaque and at once.
    panel->applyPickedColour (juce::Colour (0x80123456));
    // The alpha byte is forced to 0xff while the colour bytes stay: 0x80123456 is stored as
    // 0xff123456, in the project and the swatch alike.
    EXPECT_EQ (project.pressedButtonColour, juce::Colour (0xff123456));
    EXPECT_EQ (panel->colourSwatch.colour, juce::Colour (0xff123456));
    EXPECT_TRUE (leftUnsaved()) << "colour";

    // Together these show nothing to undo and the transaction's action count unchanged from the
    // start.
    EXPECT_FALSE (project.undoHistory.getUndoManager().canUndo());
    EXPECT_EQ (project.undoHistory.getUndoManager().getNumActionsInCurrentTransaction(), undoBefore);
}

// The source switch shows only while the light toggle is on, and the swatch only while the source
// is 1 as well.
TEST_F (PlayTabLeftPanelTest, TheLightToggleShowsTheSourceSwitchAndCustomShowsTheSwatch)
{
    EXPECT_FALSE (panel->colourSourceSwitch.isVisible());
    EXPECT_FALSE (panel->colourSwatch.isVisible());

    panel->lightToggle.triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (panel->colourSourceSwitch.isVisible());
    EXPECT_FALSE (panel->colourSwatch.isVisible());
    EXPECT_GT (panel->colourSourceSwitch.getWidth(), 0);

    panel->colourSourceSwitch.onChange (1);
    EXPECT_TRUE (panel->colourSwatch.isVisible());
    EXPECT_EQ (panel->colourSwatch.getBounds().getWidth(), 22);
    // In the 380-wide panel the 22-wide swatch ends at 358, the column's right edge; the switch
    // stops 10 pixels left of the swatch, and the caption ends at least 10 before the switch.
    EXPECT_EQ (panel->colourSwatch.getBounds().getRight(), 22 + 336); // the column's right edge
    EXPECT_EQ (panel->colourSourceSwitch.getRight(), panel->colourSwatch.getX() - 10);
    EXPECT_LE (panel->getTextAreas().lightCaption.getRight() + 10, panel->colourSourceSwitch.getX());
    EXPECT_GE (panel->getTextAreas().lightCaption.getWidth() + 10, 88);

    panel->lightToggle.triggerClick();
    pumpMessages (5);
    EXPECT_FALSE (panel->colourSourceSwitch.isVisible());
    EXPECT_FALSE (panel->colourSwatch.isVisible());

    // A source from a damaged file is Track colour here: no swatch.
    project.lightPressedButtons = true;
    // 7 matches no source, and the panel shows it as Track colour, so the light being on still
    // brings no swatch.
    project.pressedButtonColourSource = 7;
    project.broadcastChange (11);
    EXPECT_FALSE (panel->colourSwatch.isVisible());
}

TEST_F (PlayTabLeftPanelTest, TheCorrectionSliderStepsByFiveAndNamesItsHelpLevel)
{
    EXPECT_DOUBLE_EQ (panel->correctionSlider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (panel->correctionSlider.getMaximum(), 200.0);
    EXPECT_DOUBLE_EQ (panel->correctionSlider.getInterval(), 5.0);
    panel->correctionSlider.setValue (47.0, juce::sendNotificationSync);
    // The slider snaps to steps of 5 before writing, so 47 reaches the project as 45.
    EXPECT_DOUBLE_EQ (project.playHelperCorrectionMs, 45.0);

    struct Case { double ms; const char* text; juce::uint32 colour; };
    // Points on both sides of each band edge: 20 is still Hard while 25 is Medium, 100 is still
    // Easy while 105 is Very easy, and a negative value falls back to No help with its colour.
    const Case cases[] = { { 0, "No help", 0xfff2f4f8 }, { 20, "Hard", 0xffe86b6b }, { 25, "Medium", 0xffffd23f },
                           { 50, "Medium", 0xffffd23f }, { 100, "Easy", 0xff4fc27a }, { 105, "Very easy", 0xff5b8def },
                           { -5, "No help", 0xfff2f4f8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ms);
        const auto level = PlayTabLeftPanel::getHelpLevel (c.ms);
        EXPECT_EQ (level.text, c.text);
        EXPECT_EQ (level.colour, juce::Colour (c.colour));
    }
}

TEST_F (PlayTabLeftPanelTest, ControlsFollowTheProjectAndClampWhatTheyCannotShow)
{
    project.playingSongSpeed = 8.0;
    project.broadcastChange (8);
    // 8 lies beyond the slider's range, so the control shows its maximum while the project keeps 8
    // until the user moves it.
    EXPECT_DOUBLE_EQ (panel->speedControl.getSpeed(), panel->speedControl.getSlider().getMaximum());
    EXPECT_DOUBLE_EQ (project.playingSongSpeed, 8.0); // kept until the control moves

    project.playHelperCorrectionMs = 80.0;
    project.dontAdvanceOnMistake = true;
    project.lightPressedButtons = true;
    project.pressedButtonColour = juce::Colour (0xff00ff00);
    // One kind 11 broadcast pushes all four settings into the controls; reading them must not
    // count as a change.
    project.broadcastChange (11);
    EXPECT_DOUBLE_EQ (panel->correctionSlider.getValue(), 80.0);
    EXPECT_TRUE (panel->dontAdvanceToggle.getToggleState());
    EXPECT_TRUE (panel->lightToggle.getToggleState());
    EXPECT_EQ (panel->colourSwatch.colour, juce::Colour (0xff00ff00));
    EXPECT_FALSE (project.undoHistory.hasUnsavedChanges()) << "showing the settings changes none";
}

TEST_F (PlayTabLeftPanelTest, LayoutShrinksItsGapsInOrderAndCheatsAddTheirRows)
{
    // 300 pixels, Cheats closed: every gap at 6, both buttons 38 high.
    panel->setSize (380, 300);
    const auto& areas = panel->getTextAreas();
    EXPECT_EQ (areas.title.getY(), 6);
    EXPECT_EQ (panel->retryButton.getY(), 51);
    EXPECT_EQ (panel->retryButton.getHeight(), 38);
    EXPECT_EQ (panel->stopAllButton.getHeight(), 38);
    // At 300 high every gap is 6: the speed caption starts at 51 + 38 + 6 = 95, and each following
    // row starts 6 below the bottom of the one before.
    EXPECT_EQ (areas.speedCaption.getY(), 51 + 38 + 6);
    EXPECT_EQ (panel->speedControl.getY(), areas.speedCaption.getBottom() + 6);
    EXPECT_EQ (panel->stopAllButton.getY(), panel->speedControl.getBottom() + 6);
    EXPECT_EQ (panel->lightToggle.getY(), panel->stopAllButton.getBottom() + 6);
    EXPECT_EQ (panel->cheatsButton.getY(), panel->lightToggle.getBottom() + 6);
    EXPECT_EQ (panel->retryButton.getWidth(), 380 - 44);

    // Full height: natural sizes, content centred below the title.
    panel->setSize (480, 414);
    // At 480 by 414 the buttons take their natural 54 height and run 400 wide from x 40, leaving
    // 40 on each side.
    EXPECT_EQ (panel->retryButton.getHeight(), 54);
    EXPECT_EQ (panel->retryButton.getWidth(), 400);
    EXPECT_EQ (panel->retryButton.getX(), 40);
    EXPECT_EQ (panel->getTextAreas().title.getY(), 14);

    // Opening Cheats asks for 546 pixels and shows the slider and the don't-advance toggle.
    EXPECT_EQ (panel->getPreferredHeight(), 414);
    EXPECT_FALSE (panel->correctionSlider.isVisible());
    panel->cheatsButton.triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (panel->isCheatsOpen());
    // 546 is the closed height 414 plus 132 for the helper caption, correction row and
    // don't-advance row.
    EXPECT_EQ (panel->getPreferredHeight(), 546);
    EXPECT_TRUE (panel->correctionSlider.isVisible());
    EXPECT_TRUE (panel->dontAdvanceToggle.isVisible());

    panel->setSize (480, 546);
    const auto& open = panel->getTextAreas();
    // Gaps in the open section run 16, 10, 6 and 14 downward; across the row the help level is 84
    // wide ending at 440, the value sits 8 left of it and the slider ends 12 left of the value.
    EXPECT_EQ (open.helperCaption.getY(), panel->cheatsButton.getBottom() + 16);
    EXPECT_EQ (open.correctionCaption.getY(), open.helperCaption.getBottom() + 10);
    EXPECT_EQ (panel->correctionSlider.getY(), open.correctionCaption.getBottom() + 6);
    EXPECT_EQ (open.helpLevel.getWidth(), 84);
    EXPECT_EQ (open.helpLevel.getRight(), 440);
    EXPECT_EQ (open.correctionValue.getRight(), open.helpLevel.getX() - 8);
    EXPECT_EQ (panel->correctionSlider.getRight(), open.correctionValue.getX() - 12);
    EXPECT_EQ (panel->dontAdvanceToggle.getY(), panel->correctionSlider.getBottom() + 14);
    // The don't-advance caption starts 10 right of the light toggle, so both toggles share one
    // column.
    EXPECT_EQ (open.dontAdvanceCaption.getX(), panel->lightToggle.getRight() + 10);
}

TEST_F (PlayTabLeftPanelTest, AColourCallOutOutlivingThePanelWritesNothing)
{
    // The call-out content is built on the panel at 220 by 230 and opens on the project's stored
    // colour.
    auto content = std::make_unique<PlayTabLeftPanel::PickerContent> (*panel);
    EXPECT_EQ (content->getWidth(), 220);
    EXPECT_EQ (content->getHeight(), 230);
    EXPECT_EQ (content->getPicker().getCurrentColour(), project.pressedButtonColour);

    content->getPicker().setCurrentColour (juce::Colour (0xff0000ff));
    // sendSynchronousChangeMessage delivers the picker's change at once, so the project holds blue
    // on the next line.
    content->getPicker().sendSynchronousChangeMessage();
    EXPECT_EQ (project.pressedButtonColour, juce::Colour (0xff0000ff));

    // Once the panel is gone the content must write nothing, so the project keeps the blue set
    // before.
    panel.reset();
    content->getPicker().setCurrentColour (juce::Colour (0xffff0000));
    content->getPicker().sendSynchronousChangeMessage();
    EXPECT_EQ (project.pressedButtonColour, juce::Colour (0xff0000ff));
}

} // namespace corvane::test
