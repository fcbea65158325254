/*
 * Tests LaunchpadBindingEditor, which keeps a selection of pads across pages and border buttons
 * and edits the clip bindings of those pads in the project. Each test drives the editor through
 * clicks, copy, cut and paste of pad blocks, drags, dragged clips and page changes. It then reads
 * the bindings back with helpers from test::PadBindingFixture such as idsOn, activeOn and cell.
 * Edits are checked to form single undo steps that undo() and redo() reverse. The events listener,
 * added in SetUp and removed in TearDown, counts the selection, preview, page and glow notices
 * each action sends.
 */
#include "modes/create/PadBindingFixture.h"

#include <set>

namespace corvane
{
namespace
{

using Pads = std::set<std::pair<int, int>>;   // (page, index)

class LaunchpadBindingEditorTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    void SetUp() override    { editor.addListener (&events); }
    void TearDown() override { editor.removeListener (&events); }

    // Turns the editor's selection into (page, index) pairs, so cases can list the pads they
    // expect by index.
    Pads selected() const
    {
        Pads s;
        for (const auto& p : editor.getSelectedPads())
            s.insert ({ p.page, p.index });
        return s;
    }

    void select (std::initializer_list<PadRef> pads) { editor.setSelection (pads); }

    // pad() builds a PadRef from a page and x, y. code() builds the button code for the same x, y
    // without a page.
    static PadRef pad (int page, int x, int y) { return PadRef::at (page, x, y); }
    static LaunchpadButtonCode code (int x, int y) { return { x, y }; }

    test::EditorEvents events;
};

TEST_F (LaunchpadBindingEditorTest, SelectionRules)
{
    // A press at x, y on a page. add is true for a press that adds to the selection instead of
    // replacing it.
    struct Click { int page, x, y; bool add; };
    struct Case { const char* name; std::vector<Click> clicks; Pads expected; };

    // Expected indices follow y * 10 + x, so (1, 1) is 11 and the border code (9, 4) is 49. A
    // plain click on the only selected pad, or on one of several, clears the selection. An added
    // click on a selected pad removes just that pad.
    const Case cases[] = {
        { "plain click selects one pad",           { { 0, 1, 1, false } },                                     { { 0, 11 } } },
        { "plain click replaces",                  { { 0, 1, 1, false }, { 0, 2, 1, false } },                 { { 0, 12 } } },
        { "plain click on the only selected pad",  { { 0, 1, 1, false }, { 0, 1, 1, false } },                 {} },
        { "plain click on one of several",         { { 0, 1, 1, false }, { 0, 2, 1, true }, { 0, 2, 1, false } }, {} },
        { "add toggles one pad off",               { { 0, 1, 1, false }, { 0, 2, 1, true }, { 0, 1, 1, true } }, { { 0, 12 } } },
        { "pads of several pages",                 { { 0, 1, 1, false }, { 3, 1, 1, true } },                  { { 0, 11 }, { 3, 11 } } },
        { "a border code becomes a selected pad",  { { 0, 9, 4, true } },                                      { { 0, 49 } } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty selection.
        editor.clearSelection();
        for (const auto& click : c.clicks)
            editor.clickPad (click.page, code (click.x, click.y), click.add);

        EXPECT_EQ (selected(), c.expected) << c.name;
    }
}

TEST_F (LaunchpadBindingEditorTest, BorderSelectionAndCounts)
{
    // pad (0, 0, 5) has x 0, a border code, so no page counts it as a grid pad. Page 0 therefore
    // reports 2, not 3.
    select ({ pad (0, 1, 1), pad (0, 2, 2), pad (1, 3, 3), pad (0, 0, 5) });
    EXPECT_EQ (editor.countSelectedGridPads (0), 2);
    EXPECT_EQ (editor.countSelectedGridPads (1), 1);
    EXPECT_EQ (editor.countSelectedGridPads (2), 0);

    const auto before = events.selection;
    editor.selectBorderButton (code (9, 8));
    EXPECT_TRUE (selected().empty());
    EXPECT_TRUE (editor.isBorderButtonSelected (code (9, 8)));
    EXPECT_FALSE (editor.isBorderButtonSelected (code (9, 7)));
    editor.selectBorderButton (code (9, 8));   // no toggle
    EXPECT_TRUE (editor.isBorderButtonSelected (code (9, 8)));

    editor.clickPad (0, code (4, 4), false);
    EXPECT_FALSE (editor.isBorderSelected());
    // Three selection notices since `before`: both border selections, the repeat included, and the
    // pad click, which also clears the border selection.
    EXPECT_EQ (events.selection, before + 3);

    // selectAllOnPage replaces the whole selection with the 64 grid pads of page 2.
    editor.selectAllOnPage (2);
    EXPECT_EQ (editor.countSelectedGridPads (2), 64);
    EXPECT_EQ (editor.getSelectedPads().size(), 64u);

    // The drop highlight tells only on a change.
    const auto n = events.selection;
    editor.setDropHighlight (true);
    editor.setDropHighlight (true);
    editor.setDropHighlight (false);
    // Three calls make two changes, off to on and on to off, so two notices.
    EXPECT_EQ (events.selection, n + 2);

    // Listeners are told in order of adding, once each.
    std::vector<int> order;
    struct Ordered : LaunchpadBindingEditor::Listener
    {
        Ordered (std::vector<int>& o, int t) : out (o), tag (t) {}
        void selectionChanged() override { out.push_back (tag); }
        std::vector<int>& out;
        int tag;
    } first (order, 1), second (order, 2);
    // first is added twice but is told once.
    editor.addListener (&first);
    editor.addListener (&second);
    editor.addListener (&first);
    editor.clearSelection();
    editor.removeListener (&first);
    editor.removeListener (&second);
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
}

TEST_F (LaunchpadBindingEditorTest, BlockGeometryAndPasteTargets)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);
    auto* c = addClip (3.0);
    bind (a, 0, 3, 6);
    bind (b, 0, 5, 6);
    bind (c, 0, 4, 4);

    // The selection mixes page 0 pads with a page 1 pad and a border pad. buildPadBlock for page 0
    // keeps only page 0's grid pads.
    select ({ pad (0, 3, 6), pad (0, 5, 6), pad (0, 4, 4), pad (1, 1, 1), pad (0, 9, 6) });
    const auto block = LaunchpadBindingEditor::buildPadBlock (project.launchpad.getBindingPages(), editor.getSelectedPads(), 0);
    // In these numbers column is x - 1 and row is 8 - y. x from 3 to 5 gives origin column 2 and
    // width 3, and y from 6 down to 4 gives rows 2 to 4, so origin row 2 and height 3. Entries are
    // relative to the origin, so c at (4, 4) is column 1, row 2.
    EXPECT_EQ (block.originColumn, 2);
    EXPECT_EQ (block.originRow, 2);
    EXPECT_EQ (block.width, 3);
    EXPECT_EQ (block.height, 3);

    std::set<std::tuple<int, int, std::vector<juce::int64>>> entries;
    for (const auto& e : block.entries)
        entries.insert ({ e.column, e.row, e.clipIds });
    EXPECT_EQ (entries, (std::set<std::tuple<int, int, std::vector<juce::int64>>> {
                            { 0, 0, ids ({ a }) }, { 2, 0, ids ({ b }) }, { 1, 2, ids ({ c }) } }));

    // A copy (false means not a cut) of page 0 fills the project clipboard with the three entries.
    editor.copyPads (0, false);
    EXPECT_EQ (project.clipboards.copiedPads.entries.size(), 3u);

    struct Case { const char* name; std::vector<PadRef> selection; int page; std::vector<PadRef> landed; };
    // The target is the top-left selected pad on the paste page. (6, 8) is column 5, so a lands at
    // (6, 8), b at (8, 8) and c at (7, 6). (7, 8) is column 6, and width 3 would reach column 8,
    // past the grid. (1, 2) is row 6, and height 3 would pass row 7. With no selected pad on the
    // page, the block goes back to its copied place.
    const Case cases[] = {
        { "origin column 6 does not fit", { pad (2, 7, 8) }, 2, {} },
        { "top-left pad fits",            { pad (2, 6, 8) }, 2, { pad (2, 6, 8), pad (2, 8, 8), pad (2, 7, 6) } },
        { "selection's bounding corner",  { pad (7, 2, 7), pad (7, 1, 5) }, 7, { pad (7, 1, 7), pad (7, 3, 7), pad (7, 2, 5) } },
        { "nothing selected: back home",  {}, 3, { pad (3, 3, 6), pad (3, 5, 6), pad (3, 4, 4) } },
        { "only other pages selected",    { pad (5, 1, 1) }, 4, { pad (4, 3, 6), pad (4, 5, 6), pad (4, 4, 4) } },
        { "off the bottom",               { pad (6, 1, 2) }, 6, {} },
    };

    for (const auto& c : cases)
    {
        editor.setSelection (c.selection);
        // canPastePads agrees with whether pastePads changes anything, and each paste that lands
        // is exactly one undo step.
        EXPECT_EQ (editor.canPastePads (c.page), ! c.landed.empty()) << c.name;

        const auto steps = undoSteps();
        editor.pastePads (c.page);
        EXPECT_EQ (undoSteps(), steps + (c.landed.empty() ? 0 : 1)) << c.name;

        // Counts the bound grid pads on the page, so nothing may land outside the expected places.
        int bound = 0;
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                bound += idsOn (c.page, x, y).empty() ? 0 : 1;
        EXPECT_EQ (bound, (int) c.landed.size()) << c.name;

        for (const auto& target : c.landed)
        {
            EXPECT_EQ (idsOn (target.page, target.x, target.y).size(), 1u) << c.name;
            EXPECT_TRUE (editor.getSelectedPads().count (target)) << c.name;   // pasted pads join the selection
        }

        // The selection from before the paste is kept as well.
        for (const auto& p : c.selection)
            EXPECT_TRUE (editor.getSelectedPads().count (p)) << c.name;
    }

    // Page 2 still holds the "top-left pad fits" paste after the later cases.
    EXPECT_EQ (idsOn (2, 6, 8), ids ({ a }));
    EXPECT_EQ (idsOn (2, 8, 8), ids ({ b }));
    EXPECT_EQ (idsOn (2, 7, 6), ids ({ c }));
}

TEST_F (LaunchpadBindingEditorTest, PasteReplacesListsLeavesHolesAndUndoesAsOneStep)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);
    auto* old = addClip (0.5);
    auto* hole = addClip (0.2);
    bind (a, 0, 1, 8);
    bind (b, 0, 3, 8);
    bind (old, 1, 1, 8);
    bind (hole, 1, 2, 8);   // inside the block's rectangle but no entry of it
    bind (a, 1, 3, 8);      // a target that later also holds old

    // Copies a and b with an empty column between them, so the block's rectangle is three pads
    // wide.
    select ({ pad (0, 1, 8), pad (0, 3, 8) });
    editor.copyPads (0, false);
    editor.setSelection ({ pad (1, 1, 8) });

    // Pasting at (1, 8) on page 1 replaces whole lists. old gives way to a, and a gives way to b.
    // The hole pad, which no entry covers, keeps its clip.
    editor.pastePads (1);
    EXPECT_EQ (idsOn (1, 1, 8), ids ({ a }));
    EXPECT_EQ (idsOn (1, 2, 8), ids ({ hole }));
    EXPECT_EQ (idsOn (1, 3, 8), ids ({ b }));

    // Two undo and redo rounds check that redo restores a state that undo can reverse again.
    for (int round = 0; round < 2; ++round)
    {
        undo();
        EXPECT_EQ (idsOn (1, 1, 8), ids ({ old }));
        // Undo also makes old the active clip of its pad again.
        EXPECT_EQ (activeOn (1, 1, 8), old->id);
        EXPECT_EQ (idsOn (1, 3, 8), ids ({ a }));
        redo();
    }

    // The clipboard stays: the same block can go elsewhere again.
    editor.setSelection ({ pad (2, 1, 1) });
    EXPECT_TRUE (editor.canPastePads (2));
    editor.pastePads (2);
    EXPECT_EQ (idsOn (2, 3, 1), ids ({ b }));
}

TEST_F (LaunchpadBindingEditorTest, CutEmptiesPadsInOneStepAndCopyOfNothingKeepsTheClipboard)
{
    auto* a = addClip (1.0);
    auto* b = addClip (5.0);
    // (2, 2) holds b, then a, with b made active. (3, 2) holds a.
    bind (b, 0, 2, 2);
    bind (a, 0, 2, 2);
    bind (a, 0, 3, 2);
    makeActive (b, 0, 2, 2);

    select ({ pad (0, 2, 2), pad (0, 3, 2), pad (1, 4, 4) });
    const auto steps = undoSteps();
    // A cut (true) copies the two bound page 0 pads and empties them in one step. It keeps the
    // whole selection, including the page 1 pad.
    editor.copyPads (0, true);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_TRUE (cell (0, 2, 2)->isEmpty());
    EXPECT_TRUE (cell (0, 3, 2)->isEmpty());
    EXPECT_EQ (project.clipboards.copiedPads.entries.size(), 2u);
    EXPECT_EQ (editor.getSelectedPads().size(), 3u);

    // The selection is moved away before undo, so focus.pads shows only what the undo reports.
    editor.setSelection ({ pad (0, 8, 8) });
    undo();
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ a, b }));
    EXPECT_EQ (activeOn (0, 2, 2), a->id);   // the earliest restored clip, though B was active before
    ASSERT_EQ (focus.pads.size(), 2u);
    EXPECT_EQ (PadRef::of (focus.pads[0]), pad (0, 2, 2));   // selection order: page, then index
    EXPECT_EQ (PadRef::of (focus.pads[1]), pad (0, 3, 2));

    // Nothing selected on the page: copy and cut change nothing.
    editor.setSelection ({ pad (1, 1, 1) });
    editor.copyPads (0, true);
    EXPECT_EQ (project.clipboards.copiedPads.entries.size(), 2u);
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ a, b }));
}

TEST_F (LaunchpadBindingEditorTest, DraggingPadsMovesTheirBindings)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);
    auto* c = addClip (3.0);
    bind (a, 0, 2, 5);
    bind (b, 0, 3, 5);
    bind (c, 0, 6, 6);

    // A selected block moves one column right, overlapping itself.
    select ({ pad (0, 2, 5), pad (0, 3, 5) });
    // Grabbing at (2, 5), the block's top-left pad, gives a grab offset of 0, 0.
    editor.beginPadDrag (0, code (2, 5));
    auto drag = editor.getDragState();
    ASSERT_TRUE (drag.active);
    EXPECT_EQ (drag.grabColumn, 0);
    EXPECT_EQ (drag.grabRow, 0);
    EXPECT_EQ (drag.draggedPads.size(), 2u);

    // Hovering over (3, 5) puts the block's origin at column 2, row 3 (x - 1, 8 - y). The block
    // then covers (3, 5) and (4, 5) but not (2, 5).
    editor.updatePadDragPreview (code (3, 5));
    drag = editor.getDragState();
    EXPECT_TRUE (drag.previewValid);
    EXPECT_TRUE (drag.previewFits);
    EXPECT_EQ (drag.previewColumn, 2);
    EXPECT_EQ (drag.previewRow, 3);
    EXPECT_TRUE (editor.isCoveredByDragPreview (code (4, 5)));
    EXPECT_FALSE (editor.isCoveredByDragPreview (code (2, 5)));

    // Leaving an older pad does not clear a newer preview; leaving the producing pad does.
    editor.clearPadDragPreview (code (2, 5));
    EXPECT_TRUE (editor.getDragState().previewValid);
    editor.updatePadDragPreview (code (8, 5));
    EXPECT_FALSE (editor.getDragState().previewFits);   // the block would leave the grid
    editor.clearPadDragPreview (code (8, 5));
    EXPECT_FALSE (editor.getDragState().previewValid);

    // The block lands one column right, overlapping its old place by one pad. a goes to (3, 5), b
    // to (4, 5), and the selection follows to indices 53 and 54.
    editor.dropPads (0, code (3, 5));
    EXPECT_FALSE (editor.getDragState().active);
    EXPECT_TRUE (idsOn (0, 2, 5).empty());
    EXPECT_EQ (idsOn (0, 3, 5), ids ({ a }));
    EXPECT_EQ (idsOn (0, 4, 5), ids ({ b }));
    EXPECT_EQ (selected(), (Pads { { 0, 53 }, { 0, 54 } }));

    undo();
    EXPECT_EQ (idsOn (0, 2, 5), ids ({ a }));
    EXPECT_EQ (idsOn (0, 3, 5), ids ({ b }));
    EXPECT_TRUE (idsOn (0, 4, 5).empty());
    // Undo focuses the restored pads, the first being (2, 5).
    ASSERT_EQ (focus.pads.size(), 2u);
    EXPECT_EQ (PadRef::of (focus.pads[0]), pad (0, 2, 5));

    // An unselected pad moves alone onto another page; the selection only gains the target.
    select ({ pad (0, 1, 1) });
    // (6, 6) is not selected, so only it is dragged, even though (1, 1) is selected.
    editor.beginPadDrag (0, code (6, 6));
    editor.dropPads (4, code (8, 1));
    EXPECT_TRUE (idsOn (0, 6, 6).empty());
    EXPECT_EQ (idsOn (4, 8, 1), ids ({ c }));
    EXPECT_EQ (selected(), (Pads { { 0, 11 }, { 4, 18 } }));

    // Dropping on its own place, off the grid or where it does not fit records nothing.
    const auto steps = undoSteps();
    const auto events0 = events.preview;
    // Three drops: onto its own place, onto border code (9, 1), and a two-pad block at (8, 5) that
    // would leave the grid. None adds an undo step, and the three drags raise six preview notices.
    editor.beginPadDrag (4, code (8, 1));
    editor.dropPads (4, code (8, 1));
    editor.beginPadDrag (4, code (8, 1));
    editor.dropPads (4, code (9, 1));
    select ({ pad (0, 3, 5), pad (0, 4, 5) });
    editor.beginPadDrag (0, code (3, 5));
    editor.dropPads (0, code (8, 5));
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (editor.getDragState().active);
    EXPECT_EQ (events.preview, events0 + 6);

    // Border buttons and empty blocks start no drag; ending an idle drag tells nobody.
    editor.beginPadDrag (0, code (9, 5));
    EXPECT_FALSE (editor.getDragState().active);
    editor.endPadDrag();
    EXPECT_EQ (events.preview, events0 + 6);
}

TEST_F (LaunchpadBindingEditorTest, ReadingTheClipsOfTheSelectedPads)
{
    auto* a = addClip (3.0);
    auto* b = addClip (1.0);
    auto* c = addClip (2.0);
    bind (a, 0, 1, 1);
    bind (b, 0, 1, 1);
    bind (c, 0, 1, 1);
    bind (a, 2, 5, 5);
    bind (b, 2, 5, 5);

    // Clip ids in the order the editor returned the clips.
    const auto idsOf = [] (const std::vector<Clip*>& clips)
    {
        std::vector<juce::int64> r;
        for (auto* clip : clips)
            r.push_back (clip->id);
        return r;
    };

    // With nothing selected there is nothing in common.
    EXPECT_TRUE (editor.getClipsOnAllSelectedPads().empty());

    select ({ pad (0, 1, 1), pad (2, 5, 5) });   // intersects across pages, in start order
    // "All" gives only the clips on every selected pad, b and a. "Any" gives the union, b, c, a.
    // Both are ordered by the value given to addClip.
    EXPECT_EQ (idsOf (editor.getClipsOnAllSelectedPads()), ids ({ b, a }));
    EXPECT_EQ (idsOf (editor.getClipsOnAnySelectedPad()), ids ({ b, c, a }));

    // Adding border code (0, 3) empties the intersection, while the union stays the same.
    editor.clickPad (0, code (0, 3), true);      // a hardware border press in the selection
    EXPECT_TRUE (editor.getClipsOnAllSelectedPads().empty());
    EXPECT_EQ (idsOf (editor.getClipsOnAnySelectedPad()), ids ({ b, c, a }));

    select ({ pad (0, 1, 1), pad (40, 1, 1) });  // a page that does not exist
    EXPECT_TRUE (editor.getClipsOnAllSelectedPads().empty());

    // Clearing removes every clip of any selected pad from every selected pad, in one step.
    select ({ pad (0, 1, 1), pad (2, 5, 5), pad (3, 3, 3) });
    const auto steps = undoSteps();
    editor.clearSelectedPads();
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_TRUE (cell (0, 1, 1)->isEmpty());
    EXPECT_TRUE (cell (2, 5, 5)->isEmpty());
    undo();
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ b, c, a }));
    EXPECT_EQ (idsOn (2, 5, 5), ids ({ b, a }));
    EXPECT_TRUE (idsOn (3, 3, 3).empty());
    EXPECT_EQ (focus.clipIds.size(), 3u);
}

TEST_F (LaunchpadBindingEditorTest, DraggedClipsBindToTheSelectionOrToOnePad)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);

    // fileOnly has no item, so getDraggedClips skips it and returns a and b in payload order.
    DraggedClip first, other, fileOnly;
    first.item = a;
    other.item = b;
    payload.entries = { first, fileOnly, other };
    payload.active = true;

    EXPECT_EQ (editor.getDraggedClips(), (std::vector<Clip*> { a, b }));

    select ({ pad (0, 1, 1), pad (1, 2, 2) });
    editor.bindDraggedClipsToSelectedPads();
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a, b }));
    EXPECT_EQ (idsOn (1, 2, 2), ids ({ a, b }));

    // Binding to a single pad leaves the selection unchanged.
    editor.bindDraggedClipsToPad (0, code (7, 7));
    EXPECT_EQ (idsOn (0, 7, 7), ids ({ a, b }));
    EXPECT_EQ (editor.getSelectedPads().size(), 2u);

    // No clips or no selection: no step.
    const auto steps = undoSteps();
    // With an empty payload, and then an empty selection, each of these calls does nothing.
    payload.clear();
    editor.bindDraggedClipsToSelectedPads();
    editor.bindDraggedClipsToPad (0, code (6, 6));
    editor.clearSelection();
    editor.bindClipsToSelectedPads ({ a });
    editor.removeClipsFromSelectedPads ({ a });
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (LaunchpadBindingEditorTest, PagesComeAndGoAsUndoableSteps)
{
    auto* a = addClip (1.0);
    bind (a, 7, 4, 4);
    select ({ pad (7, 4, 4) });

    // Page 8 holds the only binding. After removal the selected pad refers to a page that is gone.
    EXPECT_TRUE (editor.removeLastPage());
    EXPECT_EQ (editor.getNumPages(), 7);
    EXPECT_EQ (events.pages, 1);
    EXPECT_EQ (editor.getSelectedPads().size(), 1u);   // the pad stays selected, resolving to nothing
    EXPECT_TRUE (editor.getClipsOnAllSelectedPads().empty());

    undo();
    EXPECT_EQ (editor.getNumPages(), 8);
    EXPECT_EQ (events.pages, 2);
    EXPECT_EQ (editor.getClipsOnAllSelectedPads().size(), 1u);

    // Pages grow to at most 32 and shrink to at least 1. Past either limit, addPage and
    // removeLastPage return false.
    while (editor.getNumPages() < 32)
        ASSERT_TRUE (editor.addPage());
    EXPECT_FALSE (editor.addPage());

    while (editor.getNumPages() > 1)
        ASSERT_TRUE (editor.removeLastPage());
    EXPECT_FALSE (editor.removeLastPage());

    // Every page change is its own undo step, so undoing them all returns to 8 pages.
    while (project.undoHistory.canUndo())
        undo();
    EXPECT_EQ (editor.getNumPages(), 8);
    EXPECT_EQ (idsOn (7, 4, 4), ids ({ a }));   // page 8 came back through 31 removals with its binding
}

TEST_F (LaunchpadBindingEditorTest, PadsOfAPressedClipGlowAndFade)
{
    auto* a = addClip (1.0);
    auto* b = addClip (2.0);
    bind (a, 0, 1, 1);
    bind (a, 3, 8, 8);
    bind (b, 0, 2, 2);

    // The glow covers every pad that a is bound to, on every page.
    editor.glowPadsOfClip (a);
    EXPECT_EQ (editor.getGlow().getGlowingPads(), (PadRefSet { pad (0, 1, 1), pad (3, 8, 8) }));
    EXPECT_EQ (events.glow, 1);

    // 33 ms after the start, the level is close to 0.5.
    nowMs += 33;
    EXPECT_NEAR (editor.getGlowLevel (pad (3, 8, 8)), 0.5f, 0.01f);
    EXPECT_EQ (editor.getGlowLevel (pad (0, 2, 2)), 0.0f);

    // A new clip restarts the glow with its own pads only.
    editor.glowPadsOfClip (b);
    EXPECT_EQ (editor.getGlowLevel (pad (0, 1, 1)), 0.0f);
    EXPECT_EQ (editor.getGlowLevel (pad (0, 2, 2)), 0.0f);   // from level 0 again
    // Restarting the glow raises two notices, taking the count from 1 to 3.
    EXPECT_EQ (events.glow, 3);

    // No clip (empty track space) ends it.
    editor.glowPadsOfClip (nullptr);
    EXPECT_FALSE (editor.getGlow().isGlowing());
    EXPECT_EQ (events.glow, 4);
    // Stopping a glow that is not running sends no notice.
    editor.glowPadsOfClip (nullptr);
    EXPECT_EQ (events.glow, 4);
}

} // namespace
} // namespace corvane
