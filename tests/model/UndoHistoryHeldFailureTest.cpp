/*
 * Tests how UndoHistory handles an undo or redo that fails without changing anything. ShelfAction
 * adds its item to a shared Shelf on perform and removes it on undo, failing when the Shelf's
 * block field names its item (perform fails only on a redo), and reports through
 * keepsHistoryOnFailure whether the history may keep its steps. Shelf.live counts the actions
 * still alive, showing whether the history deleted them. The first test expects a kept step to
 * stay undoable or redoable; the second expects the whole history to be dropped when the action
 * does not keep it or when another action of the step was already undone.
 */
#include "model/UndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace corvane
{
namespace
{

struct Shelf
{
    std::vector<int> items;
    // Raised and lowered by ShelfAction's constructor and destructor, so it counts the actions the
    // history still owns.
    int live = 0;
    // Item whose undo or redo fails; 0 blocks nothing, since the items used here start at 1.
    int blockUndoOf = 0, blockRedoOf = 0;
};

// An action that may fail without changing anything and asks the history to keep its steps.
class ShelfAction : public CorvaneUndoableAction
{
public:
    ShelfAction (Shelf& s, int i, bool keeps = true) : CorvaneUndoableAction (AppMode::create), shelf (s), item (i), keepsHistory (keeps)
    {
        ++shelf.live;
    }

    ~ShelfAction() override { --shelf.live; }

    bool perform() override
    {
        // done separates the first perform from a redo, so the block only refuses redoing.
        if (done && shelf.blockRedoOf == item)
            return false;
        done = true;
        shelf.items.push_back (item);
        return true;
    }

    bool undo() override
    {
        if (shelf.blockUndoOf == item)
            return false;
        shelf.items.erase (std::find (shelf.items.begin(), shelf.items.end(), item));
        return true;
    }

    bool keepsHistoryOnFailure() const override { return keepsHistory; }

private:
    Shelf& shelf;
    int item;
    bool keepsHistory;
    bool done = false;
};

TEST (UndoHistoryHeldFailure, AFailedStepThatKeepsTheHistoryStaysWhereItWas)
{
    Shelf shelf;
    UndoHistory history;
    int focusCalls = 0;
    history.setFocusCallback ([&] (const UndoFocusRequest&) { ++focusCalls; });

    ASSERT_TRUE (history.perform (std::make_unique<ShelfAction> (shelf, 1), "One"));
    ASSERT_TRUE (history.perform (std::make_unique<ShelfAction> (shelf, 2), "Two"));
    history.markSaved();

    // Undo of step Two fails: the items, both live actions, the undo description and the saved
    // state are unchanged, and no focus request is shown.
    shelf.blockUndoOf = 2;
    EXPECT_FALSE (history.undo());
    EXPECT_EQ (shelf.items, std::vector<int> ({ 1, 2 }));
    EXPECT_EQ (shelf.live, 2);
    EXPECT_EQ (history.getUndoDescription(), "Two");
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.isUnsaved());
    EXPECT_EQ (focusCalls, 0);

    shelf.blockUndoOf = 0;
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (shelf.items, std::vector<int> ({ 1 }));

    shelf.blockRedoOf = 2;
    // A failed redo leaves Two on the redo side and One on the undo side, with the items
    // untouched.
    EXPECT_FALSE (history.redo());
    EXPECT_TRUE (history.canRedo());
    EXPECT_EQ (history.getRedoDescription(), "Two");
    EXPECT_EQ (history.getUndoDescription(), "One");
    EXPECT_EQ (shelf.items, std::vector<int> ({ 1 }));

    shelf.blockRedoOf = 0;
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (shelf.items, std::vector<int> ({ 1, 2 }));
    // Redoing back to the state saved after Two reads as saved again.
    EXPECT_FALSE (history.isUnsaved());
}

TEST (UndoHistoryHeldFailure, OtherFailuresStillDropTheHistoryAndSayWhy)
{
    struct Case { const char* what; bool keeps; bool secondInTransaction; };
    const Case cases[] = {
        { "an action that does not keep the history", false, false },
        // Once another action of the step has run, going back is not clean.
        { "a keeping action after another one ran",   true,  true },
    };

    for (auto& c : cases)
    {
        Shelf shelf;
        UndoHistory history;
        bool droppingSeen = false;

        // Watcher sits in the older step so it is destroyed when the history is dropped; its
        // destructor records whether the history reported itself as discarding at that moment.
        struct Watcher : CorvaneUndoableAction
        {
            Watcher (UndoHistory& h, bool& s) : CorvaneUndoableAction (AppMode::create), history (h), seen (s) {}
            ~Watcher() override { seen = history.isDiscardingAfterFailure(); }
            bool perform() override { return true; }
            bool undo() override { return true; }
            UndoHistory& history;
            bool& seen;
        };

        ASSERT_TRUE (history.perform (std::make_unique<Watcher> (history, droppingSeen), "Older"));
        history.beginNewTransaction ("Step");

        if (c.secondInTransaction)
        {
            ASSERT_TRUE (history.perform (std::make_unique<ShelfAction> (shelf, 1, c.keeps), {}));
            ASSERT_TRUE (history.perform (std::make_unique<ShelfAction> (shelf, 2, true), {}));
            // Item 2's undo has already run when item 1 fails, so the history cannot stay where it
            // was even though item 1 asks to keep it.
            shelf.blockUndoOf = 1;   // undone after item 2
        }
        else
        {
            ASSERT_TRUE (history.perform (std::make_unique<ShelfAction> (shelf, 1, c.keeps), {}));
            shelf.blockUndoOf = 1;
        }

        // The failure drops every step, Older included, and the discarding flag is set only while
        // that happens.
        EXPECT_FALSE (history.undo()) << c.what;
        EXPECT_FALSE (history.canUndo()) << c.what;
        EXPECT_TRUE (droppingSeen) << c.what;
        EXPECT_FALSE (history.isDiscardingAfterFailure());
    }
}

} // namespace
} // namespace corvane
