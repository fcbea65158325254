/*
 * Tests the checkpoint actions: each one runs through the project's undo history in its own
 * transaction, and the fixture counts checkpoint notifications and keeps the last undo focus
 * request. The cases check list order, how the active index follows a removal, which time each
 * undo and redo focuses, and that indexes outside the list change nothing.
 */
#include "actions/CheckpointActions.h"
#include "model/ProjectContext.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Counts only checkpointsChanged notifications and ignores every other kind, so `count` shows how
// many actions really changed the list.
struct CheckpointChanges : ProjectChangeListener
{
    void projectChanged (int kind) override
    {
        if (kind == toInt (ProjectChangeKind::checkpointsChanged))
            ++count;
    }
    int count = 0;
};

class CheckpointActionsTest : public ::testing::Test
{
protected:
    CheckpointActionsTest()
    {
        // Registered before any action runs, so every perform, undo and redo is counted.
        project.listeners.add (&changes);
        // Keeps only the latest request, so a test reads the focus of the undo or redo it just
        // made.
        project.undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { focus = r; });
    }

    // The destructor body runs before the members are destroyed, so the listener leaves the
    // project's list before `changes` is gone.
    ~CheckpointActionsTest() override { project.listeners.remove (&changes); }

    // Starts a new transaction first, so each call is its own undo step. The ASSERT_TRUE only
    // leaves this helper when it fails, not the test. Every action is built for AppMode::learn,
    // which is the mode the focus checks expect.
    template <typename Action, typename... Args>
    void perform (Args&&... args)
    {
        project.undoHistory.beginNewTransaction();
        ASSERT_TRUE (project.undoHistory.perform (std::make_unique<Action> (AppMode::learn, project, std::forward<Args> (args)...), {}));
    }

    using Times = std::vector<double>;
    const Times& times() const { return project.learningCheckpoints; }

    ProjectContext project;
    CheckpointChanges changes;
    UndoFocusRequest focus;
};

TEST (CheckpointNumberTest, CountsEarlierCheckpointsAndSharesEqualTimes)
{
    const std::vector<double> list { 30.0, 10.0, 20.0, 10.0 };
    struct Case { int index; int number; };
    // The number is one plus the count of strictly earlier times. For example, 30.0 has three
    // smaller times, so it is 4, and both 10.0 entries are 1. Indexes outside the list give 0.
    for (const auto& c : { Case { 0, 4 }, Case { 1, 1 }, Case { 2, 3 }, Case { 3, 1 }, Case { -1, 0 }, Case { 4, 0 } })
        EXPECT_EQ (checkpointNumber (list, c.index), c.number) << c.index;
}

TEST_F (CheckpointActionsTest, AddingKeepsTheOrderOfAddingAndEachIsOneUndoStep)
{
    for (auto t : { 30.0, 10.0, 20.0 })
        perform<AddCheckpointAction> (t);

    EXPECT_EQ (times(), (Times { 30.0, 10.0, 20.0 }));
    EXPECT_EQ (changes.count, 3);

    // Index 2 is the 20.0 checkpoint, the one the undo below takes away.
    project.activeCheckpointIndex = 2;
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (times(), (Times { 30.0, 10.0 }));
    EXPECT_EQ (project.activeCheckpointIndex, -1) << "the undone checkpoint was the active one";
    EXPECT_EQ (focus.mode, AppMode::learn);
    // The focus is a zero-length range at the time of the undone checkpoint.
    EXPECT_EQ (focus.timeRange, std::make_pair (20.0, 20.0));

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (times(), (Times { 30.0, 10.0, 20.0 }));
}

TEST_F (CheckpointActionsTest, RemovingKeepsTheSameCheckpointActiveAndUndoRestoresBoth)
{
    project.learningCheckpoints = { 5.0, 10.0, 15.0, 20.0 };

    struct Case { int active; int removed; int activeAfter; };
    const Case cases[] = {
        { 2, 0, 1 },   // before the active one: its index drops
        { 2, 2, -1 },  // the active one: none
        { 1, 3, 1 },   // after it: unchanged
        { -1, 1, -1 },
    };

    // Each case ends with an undo, so every case starts from the same four checkpoints.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.removed);
        project.activeCheckpointIndex = c.active;
        perform<RemoveCheckpointAction> (c.removed);
        EXPECT_EQ (times().size(), 3u);
        EXPECT_EQ (project.activeCheckpointIndex, c.activeAfter);

        ASSERT_TRUE (project.undoHistory.undo());
        EXPECT_EQ (times(), (Times { 5.0, 10.0, 15.0, 20.0 }));
        EXPECT_EQ (project.activeCheckpointIndex, c.active);
        // After the undo, times()[removed] is the restored time, so this checks that the focus
        // lands on the checkpoint that came back.
        EXPECT_EQ (focus.timeRange, std::make_pair (times()[(size_t) c.removed], times()[(size_t) c.removed]));
    }
}

TEST_F (CheckpointActionsTest, MovingFocusesTheNewTimeAfterRedoAndTheOldAfterUndo)
{
    project.learningCheckpoints = { 5.0, 10.0 };
    // The arguments are the index, its current time, and the new time.
    perform<MoveCheckpointAction> (1, 10.0, 12.5);
    EXPECT_EQ (times(), (Times { 5.0, 12.5 }));

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (times(), (Times { 5.0, 10.0 }));
    EXPECT_EQ (focus.timeRange, std::make_pair (10.0, 10.0));

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (times(), (Times { 5.0, 12.5 }));
    EXPECT_EQ (focus.timeRange, std::make_pair (12.5, 12.5));
}

TEST_F (CheckpointActionsTest, IndexesOutsideTheListChangeNothingAndStillSucceed)
{
    project.learningCheckpoints = { 5.0, 10.0 };
    project.activeCheckpointIndex = 1;
    const auto before = changes.count;

    // Each call still succeeds and records an undo step, which is why the three undos below
    // succeed.
    perform<MoveCheckpointAction> (7, 1.0, 2.0);
    perform<RemoveCheckpointAction> (2);   // one past the end
    perform<RemoveCheckpointAction> (-1);
    EXPECT_EQ (times(), (Times { 5.0, 10.0 }));
    EXPECT_EQ (changes.count, before);

    // Undoing a removal that removed nothing must not invent a checkpoint at 0 s.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (times(), (Times { 5.0, 10.0 }));
    EXPECT_EQ (project.activeCheckpointIndex, 1);
}

} // namespace
} // namespace corvane
