#include "modes/create/PadBindingFixture.h"

namespace corvane
{
namespace
{

class PadBindingActionsTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    void perform (std::unique_ptr<CorvaneUndoableAction> action)
    {
        project.undoHistory.beginNewTransaction();
        ASSERT_TRUE (project.undoHistory.perform (std::move (action), {}));
    }

    std::unique_ptr<BindClipsToButtonsAction> bindAction (std::vector<PadRef> pads, std::vector<Clip*> clips)
    {
        return std::make_unique<BindClipsToButtonsAction> (project, std::move (pads), clips, [this] { ++callbacks; });
    }

    std::unique_ptr<RemoveClipsFromButtonsAction> removeAction (std::vector<PadRef> pads, std::vector<Clip*> clips)
    {
        return std::make_unique<RemoveClipsFromButtonsAction> (project, std::move (pads), clips, [this] { ++callbacks; });
    }

    int callbacks = 0;
};

TEST_F (PadBindingActionsTest, BindAddsOnlyWhatIsMissingAndUndoTakesOnlyThatAway)
{
    auto* a = addClip (1.0);
    auto* b = addClip (3.0);
    auto* c = addClip (0.5);

    // A pad that already holds A and B: nothing is added, undo removes nothing.
    bind (a, 0, 1, 1);
    bind (b, 0, 1, 1);
    perform (bindAction ({ PadRef::at (0, 1, 1) }, { a }));
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a, b }));
    undo();
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a, b }));

    // A and C on an empty pad: A, bound first, is what the pad plays next although C starts
    // earlier; undo empties the pad.
    perform (bindAction ({ PadRef::at (0, 2, 2) }, { a, c }));
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ c, a }));
    EXPECT_EQ (activeOn (0, 2, 2), a->id);
    undo();
    EXPECT_TRUE (idsOn (0, 2, 2).empty());
    EXPECT_EQ (std::count (a->activePads.begin(), a->activePads.end(), cell (0, 2, 2)), 0);
    redo();
    EXPECT_EQ (activeOn (0, 2, 2), a->id);

    // Three pads of which one already holds the clip: undo takes it off the other two only.
    bind (c, 1, 5, 5);
    perform (bindAction ({ PadRef::at (1, 4, 4), PadRef::at (1, 5, 5), PadRef::at (1, 6, 6) }, { c }));
    undo();
    EXPECT_TRUE (idsOn (1, 4, 4).empty());
    EXPECT_EQ (idsOn (1, 5, 5), ids ({ c }));
    EXPECT_TRUE (idsOn (1, 6, 6).empty());
    EXPECT_GT (callbacks, 0);
}

TEST_F (PadBindingActionsTest, BindingAnEarlierClipKeepsWhatThePadPlaysNext)
{
    auto* a = addClip (1.0);
    auto* b = addClip (5.0);
    auto* c = addClip (3.0);
    bind (a, 0, 3, 3);
    bind (b, 0, 3, 3);
    makeActive (b, 0, 3, 3);

    perform (bindAction ({ PadRef::at (0, 3, 3) }, { c }));   // lands between A and B in start order
    EXPECT_EQ (idsOn (0, 3, 3), ids ({ a, c, b }));
    EXPECT_EQ (activeOn (0, 3, 3), b->id);

    undo();
    EXPECT_EQ (activeOn (0, 3, 3), b->id);
}

TEST_F (PadBindingActionsTest, RemoveTakesOnlyBoundClipsAndUndoLeavesTheActiveClipToTheRestore)
{
    auto* a = addClip (1.0);
    auto* b = addClip (5.0);
    auto* c = addClip (3.0);
    bind (a, 0, 1, 8);
    bind (b, 0, 1, 8);
    makeActive (b, 0, 1, 8);

    // Bound on one of the two pads only: undo puts it back on that pad only. The restored clip
    // joins a pad that still has clips, so the one active since the removal stays active.
    perform (removeAction ({ PadRef::at (0, 1, 8), PadRef::at (0, 2, 8) }, { b }));
    EXPECT_EQ (idsOn (0, 1, 8), ids ({ a }));
    EXPECT_EQ (activeOn (0, 1, 8), a->id);

    undo();
    EXPECT_EQ (idsOn (0, 1, 8), ids ({ a, b }));
    EXPECT_TRUE (idsOn (0, 2, 8).empty());
    EXPECT_EQ (activeOn (0, 1, 8), a->id);
    EXPECT_TRUE (b->activePads.empty());

    redo();
    EXPECT_EQ (idsOn (0, 1, 8), ids ({ a }));

    // A pad emptied by the removal: the first restored clip becomes active, whichever was
    // active before.
    undo();
    makeActive (b, 0, 1, 8);
    perform (removeAction ({ PadRef::at (0, 1, 8) }, { a, b }));
    EXPECT_TRUE (cell (0, 1, 8)->isEmpty());
    EXPECT_TRUE (b->activePads.empty());
    undo();
    EXPECT_EQ (idsOn (0, 1, 8), ids ({ a, b }));
    EXPECT_EQ (activeOn (0, 1, 8), a->id);
    EXPECT_EQ (a->activePads.size(), 1u);
    EXPECT_TRUE (b->activePads.empty());

    // The active clip removed from a pad that keeps others: after undo it is back, but not active.
    bind (c, 0, 1, 8);
    makeActive (c, 0, 1, 8);
    perform (removeAction ({ PadRef::at (0, 1, 8) }, { c }));
    const auto activeAfterRemoval = activeOn (0, 1, 8);
    EXPECT_NE (activeAfterRemoval, c->id);
    undo();
    EXPECT_EQ (idsOn (0, 1, 8), ids ({ a, c, b }));
    EXPECT_EQ (activeOn (0, 1, 8), activeAfterRemoval);
    EXPECT_TRUE (c->activePads.empty());
}

TEST_F (PadBindingActionsTest, SetBindingsReplacesListsAndUndoRestoresContentWithTheEarliestClipActive)
{
    auto* a = addClip (1.0);
    auto* b = addClip (5.0);
    auto* c = addClip (2.0);
    bind (b, 0, 4, 4);
    bind (a, 0, 4, 4);
    makeActive (b, 0, 4, 4);
    bind (c, 0, 5, 4);

    // A move to the right that overlaps its source: both old contents come back on undo.
    std::vector<PadBinding> bindings { { PadRef::at (0, 4, 4), {} },
                                       { PadRef::at (0, 5, 4), ids ({ a, b }) },
                                       { PadRef::at (0, 6, 4), ids ({ c }) } };
    perform (std::make_unique<SetPadBindingsAction> (project, bindings, std::vector<PadRef> { PadRef::at (0, 4, 4) },
                                                     std::vector<PadRef> { PadRef::at (0, 5, 4) }, [this] { ++callbacks; }));
    EXPECT_TRUE (idsOn (0, 4, 4).empty());
    EXPECT_EQ (idsOn (0, 5, 4), ids ({ a, b }));
    EXPECT_EQ (activeOn (0, 5, 4), a->id);
    EXPECT_EQ (idsOn (0, 6, 4), ids ({ c }));
    EXPECT_TRUE (b->activePads.empty());

    for (int round = 0; round < 2; ++round)
    {
        undo();
        EXPECT_EQ (idsOn (0, 4, 4), ids ({ a, b }));
        EXPECT_EQ (activeOn (0, 4, 4), a->id) << "the earliest restored clip, though B was active before";
        EXPECT_TRUE (b->activePads.empty());
        EXPECT_EQ (idsOn (0, 5, 4), ids ({ c }));
        EXPECT_TRUE (idsOn (0, 6, 4).empty());
        EXPECT_EQ (focus.mode, AppMode::create);
        ASSERT_EQ (focus.pads.size(), 1u);
        EXPECT_EQ (PadRef::of (focus.pads[0]), PadRef::at (0, 4, 4));

        redo();
        EXPECT_EQ (idsOn (0, 5, 4), ids ({ a, b }));
        ASSERT_EQ (focus.pads.size(), 1u);
        EXPECT_EQ (PadRef::of (focus.pads[0]), PadRef::at (0, 5, 4));
    }

    EXPECT_EQ (callbacks, 5);
}

TEST_F (PadBindingActionsTest, PadsWithoutCellsAreSkippedAndGoneClipsPruned)
{
    auto* a = addClip (1.0);
    auto* gone = addClip (0.5);
    const auto goneId = gone->id;
    const std::vector<PadRef> pads { PadRef::at (40, 1, 1), PadRef::at (-1, 1, 1), PadRef::at (0, 0, 4),
                                     PadRef::at (0, 9, 4), PadRef::at (0, 2, 2) };

    perform (bindAction (pads, { a, nullptr, gone }));
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ gone, a }));
    undo();
    EXPECT_EQ (std::vector<juce::int64> (focus.clipIds.begin(), focus.clipIds.end()), ids ({ a, gone }));
    EXPECT_EQ (focus.pads.size(), pads.size());
    redo();

    destroyClip (gone);
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ a }));
    EXPECT_FALSE (cell (0, 2, 2)->contains (goneId));
    EXPECT_EQ (activeOn (0, 2, 2), a->id);

    perform (std::make_unique<SetPadBindingsAction> (project, std::vector<PadBinding> { { PadRef::at (33, 1, 1), ids ({ a }) } },
                                                     std::vector<PadRef>(), std::vector<PadRef>(), nullptr));
    undo();
    EXPECT_EQ (project.launchpad.getNumPages(), 8);
}

//==============================================================================
TEST_F (PadBindingActionsTest, RemovingTheLastPageIsOneStepThatUndoRestoresWithItsBindings)
{
    auto* a = addClip (1.0);
    auto* b = addClip (4.0);
    bind (a, 7, 2, 3);
    bind (b, 7, 2, 3);
    makeActive (b, 7, 2, 3);
    bind (a, 0, 1, 1);
    project.launchpad.setCurrentPage (7);

    perform (std::make_unique<RemoveLastBindingPageAction> (project, [this] { ++callbacks; }));
    EXPECT_EQ (project.launchpad.getNumPages(), 7);
    EXPECT_EQ (project.launchpad.getCurrentPage(), 6);   // the page it showed went
    EXPECT_EQ (project.launchpad.findButtonsForClip (a->id).size(), 1u);
    EXPECT_TRUE (b->activePads.empty());

    undo();
    EXPECT_EQ (project.launchpad.getNumPages(), 8);
    EXPECT_EQ (idsOn (7, 2, 3), ids ({ a, b }));
    EXPECT_EQ (activeOn (7, 2, 3), b->id);
    EXPECT_EQ (project.launchpad.getState().padClipState.getNumPages(), 8);

    redo();
    EXPECT_EQ (project.launchpad.getNumPages(), 7);
    EXPECT_EQ (callbacks, 3);

    // One page left: nothing to remove and no step recorded.
    while (project.launchpad.getNumPages() > 1)
        project.launchpad.removePage (project.launchpad.getNumPages() - 1);

    const auto steps = undoSteps();
    project.undoHistory.beginNewTransaction();
    EXPECT_FALSE (project.undoHistory.perform (std::make_unique<RemoveLastBindingPageAction> (project, nullptr), {}));
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (PadBindingActionsTest, NoOlderStepEditsAPageAddedAgainUnderTheSameIndex)
{
    auto* x = addClip (1.0);
    auto* y = addClip (2.0);

    perform (bindAction ({ PadRef::at (7, 1, 1) }, { x }));
    perform (std::make_unique<RemoveLastBindingPageAction> (project, nullptr));
    perform (std::make_unique<AddBindingPageAction> (project, nullptr));
    EXPECT_TRUE (idsOn (7, 1, 1).empty());   // a new, empty page
    perform (bindAction ({ PadRef::at (7, 1, 1) }, { y }));

    const std::vector<std::pair<int, std::vector<juce::int64>>> expectedAfterEachUndo {
        { 8, {} },                  // the second bind undone
        { 7, {} },                  // the added page gone again
        { 8, ids ({ x }) },         // the removed page back with its binding
        { 8, {} },                  // the first bind undone
    };

    for (const auto& [pages, content] : expectedAfterEachUndo)
    {
        ASSERT_TRUE (undo());
        EXPECT_EQ (project.launchpad.getNumPages(), pages);
        EXPECT_EQ (idsOn (7, 1, 1), content);
    }

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (redo());

    EXPECT_EQ (project.launchpad.getNumPages(), 8);
    EXPECT_EQ (idsOn (7, 1, 1), ids ({ y }));

    // At 32 pages adding fails and records nothing.
    while (project.launchpad.addPage()) {}
    const auto steps = undoSteps();
    project.undoHistory.beginNewTransaction();
    EXPECT_FALSE (project.undoHistory.perform (std::make_unique<AddBindingPageAction> (project, nullptr), {}));
    EXPECT_EQ (undoSteps(), steps);
}

TEST (LaunchpadControllerPages, CurrentPageFollowsItsPageAndStaysInRange)
{
    struct Case { int pages, current, removed, expected; };
    const Case cases[] = {
        { 8, 7, 7, 6 },   // the shown last page goes
        { 8, 5, 2, 4 },   // an earlier page goes: the same page stays current
        { 8, 2, 5, 2 },   // a later page goes
        { 8, 3, 3, 3 },   // the current page goes: its successor takes the index
        { 1, 0, 0, 0 },   // the only page stays
        { 8, 4, 9, 4 },   // no such page
    };

    for (const auto& c : cases)
    {
        ClipIdRegistry registry;
        LaunchpadController controller (registry);
        while (controller.getNumPages() > c.pages)
            controller.removePage (controller.getNumPages() - 1);

        controller.setCurrentPage (c.current);
        controller.removePage (c.removed);
        EXPECT_EQ (controller.getCurrentPage(), c.expected) << c.pages << " " << c.current << " " << c.removed;
        EXPECT_LT (controller.getCurrentPage(), controller.getNumPages());
    }
}

} // namespace
} // namespace corvane
