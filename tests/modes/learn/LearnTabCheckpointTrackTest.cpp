/*
 * Tests the checkpoint lane that sits over a Learn-page track editor: its geometry, clicks that
 * add, select or deselect checkpoints, drags that move them, right-clicks that delete them, and
 * the arrows that jump to checkpoints out of view. The fixture builds the editor, then a shown
 * LearnTabState, then the lane on both, and tears them down in the reverse order. Mouse events go
 * straight to the lane's handlers at y = 20, and jumps asked for by the arrows are collected from
 * onJumpToTime. Undo behaviour is read from the project's undo history edit count.
 */
#include "actions/editor/TrackTabOptions.h"
#include "engine/FakeAudioDevice.h"
#include "model/ProjectContext.h"
#include "modes/learn/LearnTabCheckpointTrack.h"
#include "modes/learn/LearnTabState.h"
#include "timeline/TrackEditor.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

/** The lane over a Learn editor 1000 px wide (insets 180 and 84) at 60 px a second, unscrolled:
    a checkpoint at t seconds sits at x = 180 + 60 t, and 0..12.27 s is in view. */
class LearnTabCheckpointTrackTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        // The editor works over the project's Learn editor state with the Learn page options; the
        // lane takes its time-to-x mapping from this editor's view.
        editor = std::make_unique<TrackEditor> (project, project.learnEditorState, payload, (int) AppMode::learn, options);
        editor->getView().setViewportBounds ({ 0, 0, 1000, 300 });
        editor->getView().setZoom (1.0);
        // Made active so that clicks on the lane move the practice position, which the tests read
        // back through getPosition.
        state = std::make_unique<LearnTabState> (project, project.launchpad);
        state->setActive (true);
        lane = std::make_unique<LearnTabCheckpointTrack> (project, *editor, *state);
        lane->setBounds (0, 0, 1000, LearnTabCheckpointTrack::laneHeight);
        // The arrows do not move anything themselves; they only report a time here, so the tests
        // can check the jump without any edit.
        lane->onJumpToTime = [this] (double t) { jumps.push_back (t); };
    }

    void TearDown() override
    {
        // The lane holds references to the state and the editor, so it goes first, and the state
        // goes before the editor.
        lane.reset();
        state.reset();
        editor.reset();
        AudioServicesTest::TearDown();
    }

    // Mirrors the geometry of the class comment, rounded to whole pixels: 2 s gives 180 + 120 =
    // 300.
    static int xOf (double seconds) { return 180 + (int) std::lround (seconds * 60.0); }

    // The same modifiers go to both the press and the release, so a right-button click arrives as
    // a right-button press and release.
    void click (int x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        lane->mouseDown (mouseEventAt (*lane, { x, 20 }, mods));
        lane->mouseUp (mouseEventAt (*lane, { x, 20 }, mods));
    }

    void drag (int fromX, std::initializer_list<int> throughX)
    {
        lane->mouseDown (mouseEventAt (*lane, { fromX, 20 }));
        for (auto x : throughX)
            lane->mouseDrag (mouseEventAt (*lane, { x, 20 }));
        // The release lands on the last drag point, or on the press point when no drag points are
        // given.
        lane->mouseUp (mouseEventAt (*lane, { throughX.size() > 0 ? *(throughX.end() - 1) : fromX, 20 }));
    }

    // A move with no buttons held, which drives the hover status text, the tooltip and the arrow
    // hover state.
    void hover (int x) { lane->mouseMove (mouseEventAt (*lane, { x, 20 }, {})); }

    int undoSteps() const { return project.undoHistory.getEditCount(); }

    using Times = std::vector<double>;

    ProjectContext project;
    DragPayload payload;
    TrackTabOptions options = TrackTabOptions::forLearnPage();
    std::unique_ptr<TrackEditor> editor;
    std::unique_ptr<LearnTabState> state;
    std::unique_ptr<LearnTabCheckpointTrack> lane;
    std::vector<double> jumps;
};

TEST_F (LearnTabCheckpointTrackTest, GeometryFollowsTheViewAndItsInsets)
{
    // 2 s at 60 px a second past the 180 px inset: 180 + 120 = 300.
    EXPECT_FLOAT_EQ (lane->timeToX (2.0), 300.0f);
    EXPECT_DOUBLE_EQ (lane->xToTime (300.0f), 2.0);
    // The left arrow spans x 138..174, ending 6 px short of the 180 inset; the right one spans
    // 922..958, starting 6 px past 1000 - 84 = 916.
    EXPECT_EQ (lane->leftArrowBounds(), juce::Rectangle<int> (138, 9, 36, 22));
    EXPECT_EQ (lane->rightArrowBounds(), juce::Rectangle<int> (922, 9, 36, 22));

    // With a scroll of 120.4 px, the drawn x is 300 - 120 = 180, while the hit test maps 180 px
    // back to 120.4 / 60 s.
    editor->getView().setScrollX (120.4);
    EXPECT_FLOAT_EQ (lane->timeToX (2.0), 180.0f) << "the drawn x uses the rounded scroll";
    EXPECT_NEAR (lane->xToTime (180.0f), 120.4 / 60.0, 1e-12) << "the hit test does not";
}

TEST_F (LearnTabCheckpointTrackTest, ClicksOnTheEmptyLaneAddCheckpointsAndPractiseFromThere)
{
    for (auto t : { 3.0, 1.0, 2.0 })
        click (xOf (t));

    // The list keeps the order of the clicks, not the order in time.
    EXPECT_EQ (project.learningCheckpoints, (Times { 3.0, 1.0, 2.0 }));
    EXPECT_EQ (undoSteps(), 3);
    EXPECT_EQ (project.activeCheckpointIndex, -1) << "a new checkpoint is not made active";
    // Practice moves to the most recently added checkpoint even though it is not made active.
    EXPECT_DOUBLE_EQ (state->getPosition(), 2.0);

    struct Case { int index; int number; };
    // Numbers follow time order, not list order: the checkpoint at 3 s, first in the list, is
    // number 3.
    for (const auto& c : { Case { 0, 3 }, Case { 1, 1 }, Case { 2, 2 } })
        EXPECT_EQ (lane->checkpointNumber (c.index), c.number);

    // Presses on the insets, outside the arrows, do nothing.
    click (100);
    // 950 lies inside rightArrowBounds, but with every checkpoint in view no arrow is there, so
    // the press falls on the inset.
    click (950);
    EXPECT_EQ (project.learningCheckpoints.size(), 3u);
}

TEST_F (LearnTabCheckpointTrackTest, ClickingSelectsTheActiveCheckpointAndClickingItAgainDeselects)
{
    project.learningCheckpoints = { 4.0, 8.0 };

    click (xOf (8.0) + 20);   // within reach
    EXPECT_EQ (project.activeCheckpointIndex, 1);
    EXPECT_DOUBLE_EQ (state->getPosition(), 8.0);
    // The status text numbers checkpoints from 1, so index 1 reads as 2.
    EXPECT_EQ (lane->getStatusText(), "Active Checkpoint: 2");

    click (xOf (4.0) - 3);
    EXPECT_EQ (project.activeCheckpointIndex, 0);
    EXPECT_DOUBLE_EQ (state->getPosition(), 4.0);

    // A click on the checkpoint that is already active clears the selection.
    click (xOf (4.0));
    EXPECT_EQ (project.activeCheckpointIndex, -1);
    EXPECT_DOUBLE_EQ (state->getPosition(), 0.0) << "deselecting practises from the start";
    EXPECT_EQ (undoSteps(), 0) << "choosing the active checkpoint is no undo step";
    EXPECT_EQ (lane->getStatusText(), "Select a checkpoint by clicking it");
}

TEST_F (LearnTabCheckpointTrackTest, TheHitTestPicksTheFirstAddedOfEqualTimes)
{
    project.learningCheckpoints = { 6.0, 2.0, 6.0 };
    // Index 0 and index 2 are both at 6 s; the hit test reaches 21 px to the right and no further.
    EXPECT_EQ (lane->checkpointAt ((float) xOf (6.0)), 0);
    EXPECT_EQ (lane->checkpointAt ((float) xOf (6.0) + 21), 0);
    EXPECT_EQ (lane->checkpointAt ((float) xOf (6.0) + 22), -1);
    // Equal times share one number.
    EXPECT_EQ (lane->checkpointNumber (0), lane->checkpointNumber (2));

    hover (xOf (6.0));
    // The hovered 6 s checkpoints are number 2 because the one at 2 s is number 1.
    EXPECT_EQ (lane->getStatusText(), "Checkpoint 2");
    EXPECT_EQ (lane->getTooltip(), "Click to select\nDrag to move\nRight-click to delete");
    hover (xOf (10.0));
    EXPECT_EQ (lane->getTooltip(), "");
}

TEST_F (LearnTabCheckpointTrackTest, DraggingTheActiveCheckpointMovesPracticeAndIsOneUndoStep)
{
    project.learningCheckpoints = { 2.0, 5.0 };
    project.activeCheckpointIndex = 1;

    // The first step is only 2 px; the later ones pass the drag threshold and carry the checkpoint
    // to 7 s.
    drag (xOf (5.0), { xOf (5.0) + 2, xOf (6.0), xOf (7.0) });
    EXPECT_DOUBLE_EQ (project.learningCheckpoints[1], 7.0);
    EXPECT_DOUBLE_EQ (state->getPosition(), 7.0) << "the position followed the drag";
    EXPECT_EQ (project.activeCheckpointIndex, 1) << "a drag is no click";
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.learningCheckpoints, (Times { 2.0, 5.0 }));
    EXPECT_DOUBLE_EQ (state->getPosition(), 7.0) << "undo leaves the position where the drag left it";

    // Clamped to the lane; a drag back to where it began leaves no step.
    drag (xOf (2.0), { 0, xOf (2.0) });
    // The drag runs to x 0 and back to where it began, so the net move is zero.
    EXPECT_DOUBLE_EQ (project.learningCheckpoints[0], 2.0);
    EXPECT_EQ (undoSteps(), 0);

    drag (xOf (2.0), { 5000 });
    // x 5000 is clamped to the right inset edge at 916 px, which is about 12.27 s.
    EXPECT_DOUBLE_EQ (project.learningCheckpoints[0], lane->xToTime (1000.0f - 84.0f));
}

TEST_F (LearnTabCheckpointTrackTest, LessThanFourPixelsOfMovementIsAClick)
{
    project.learningCheckpoints = { 3.0 };
    // Both points stay under 4 px from the press, so the release counts as a click and selects
    // index 0.
    drag (xOf (3.0), { xOf (3.0) + 3, xOf (3.0) - 2 });
    EXPECT_DOUBLE_EQ (project.learningCheckpoints[0], 3.0);
    EXPECT_EQ (project.activeCheckpointIndex, 0);
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (LearnTabCheckpointTrackTest, TheRightButtonDeletesAndUndoBringsBackTheActiveCheckpoint)
{
    project.learningCheckpoints = { 1.0, 3.0, 5.0 };
    project.activeCheckpointIndex = 2;

    click (xOf (1.0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (project.learningCheckpoints, (Times { 3.0, 5.0 }));
    // Removing the checkpoint before the active one shifts the active index down from 2 to 1.
    EXPECT_EQ (project.activeCheckpointIndex, 1) << "the same checkpoint stays active";

    click (xOf (5.0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (project.activeCheckpointIndex, -1);
    click (xOf (9.0), juce::ModifierKeys::rightButtonModifier);   // empty lane: nothing
    // The press on the empty lane adds no step, so only the two deletions count.
    EXPECT_EQ (undoSteps(), 2);

    ASSERT_TRUE (project.undoHistory.undo());
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.learningCheckpoints, (Times { 1.0, 3.0, 5.0 }));
    // Undo restores the active index as well as the times.
    EXPECT_EQ (project.activeCheckpointIndex, 2);
}

TEST_F (LearnTabCheckpointTrackTest, ArrowsCountHiddenCheckpointsAndJumpToTheNearest)
{
    project.learningCheckpoints = { 1.0, 30.0, 4.0, 25.0, 40.0, 25.0 };
    editor->getView().setScrollX (10.0 * 60.0);   // 10 s .. 22.27 s in view

    const auto hidden = lane->countHiddenCheckpoints();
    // With 10..22.27 s in view, 1 and 4 are hidden on the left, and 30, 25, 40 and 25 on the
    // right.
    EXPECT_EQ (hidden.left, 2);
    EXPECT_EQ (hidden.right, 4);
    EXPECT_EQ (lane->nearestHiddenCheckpoint (true), 2);
    EXPECT_EQ (lane->nearestHiddenCheckpoint (false), 3) << "equal times: the first in the list";

    hover (lane->leftArrowBounds().getCentreX());
    EXPECT_TRUE (lane->isLeftArrowHovered());
    click (lane->leftArrowBounds().getCentreX());
    click (lane->rightArrowBounds().getCentreX());
    // The arrows jump to the nearest hidden checkpoints, 4 s and 25 s, without editing the list.
    EXPECT_EQ (jumps, (Times { 4.0, 25.0 }));
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (project.learningCheckpoints.size(), 6u);

    // Without hidden checkpoints there is no arrow: the press lands on the inset and does nothing.
    editor->getView().setScrollX (0.0);
    project.learningCheckpoints = { 1.0 };
    click (lane->leftArrowBounds().getCentreX());
    EXPECT_EQ (jumps.size(), 2u);
    EXPECT_EQ (project.learningCheckpoints.size(), 1u);
}

TEST_F (LearnTabCheckpointTrackTest, AnUndoDuringADragLeavesNothingBehind)
{
    // The click adds a checkpoint at 2 s as one undo step; the press then grabs it, and the undo
    // removes it while still pressed. The drag and release that follow must neither bring it back
    // nor record a move.
    click (xOf (2.0));
    lane->mouseDown (mouseEventAt (*lane, { xOf (2.0), 20 }));
    ASSERT_TRUE (project.undoHistory.undo());   // the add, by keyboard, mid-press
    lane->mouseDrag (mouseEventAt (*lane, { xOf (4.0), 20 }));
    lane->mouseUp (mouseEventAt (*lane, { xOf (4.0), 20 }));
    EXPECT_TRUE (project.learningCheckpoints.empty());
    EXPECT_FALSE (project.undoHistory.canUndo());
}

} // namespace
} // namespace corvane::test
