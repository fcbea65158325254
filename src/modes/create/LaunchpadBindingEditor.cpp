/*
 * Holds the Create page's pad and border selection, drop highlight, pad drag and glow, and turns
 * every binding or page edit into an action performed as its own undo transaction. Grid pads
 * convert between PadRef x,y (1 to 8) and block cells with column = x-1 and row = 8-y, so y=8 is
 * row 0, the top; PlacedPad::toPad reverses this. Copy, cut, paste and drag all build a PadBlock
 * of the selected grid pads and place it again at a new origin. Actions get callbacks holding a
 * shared Link, which the destructor nulls so undo or redo after the editor is gone notifies no
 * one.
 */
#include "modes/create/LaunchpadBindingEditor.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <climits>

namespace corvane
{

// link is shared so actions in the history can hold it past the editor's lifetime; it points back
// here until the destructor clears it.
LaunchpadBindingEditor::LaunchpadBindingEditor (ProjectContext& p, DragPayload& payload, PadGlow::Clock glowClock)
    : project (p), dragPayload (payload), glow (std::move (glowClock)), link (std::make_shared<Link>())
{
    link->editor = this;
    glow.onChange = [this] { notifyHighlightedPadsChanged(); };
}

LaunchpadBindingEditor::~LaunchpadBindingEditor()
{
    // Cleared first so callbacks from actions still in the undo history, and any late glow change,
    // find no editor to call into.
    link->editor = nullptr;
    glow.onChange = nullptr;
}

void LaunchpadBindingEditor::addListener (Listener* l)    { listeners.add (l); }
void LaunchpadBindingEditor::removeListener (Listener* l) { listeners.remove (l); }

int LaunchpadBindingEditor::getNumPages() const noexcept { return project.launchpad.getNumPages(); }

void LaunchpadBindingEditor::notifySelectionChanged()       { listeners.call ([] (Listener& l) { l.selectionChanged(); }); }
void LaunchpadBindingEditor::notifyDragPreviewChanged()     { listeners.call ([] (Listener& l) { l.padDragPreviewChanged(); }); }
void LaunchpadBindingEditor::notifyHighlightedPadsChanged() { listeners.call ([] (Listener& l) { l.highlightedPadsChanged(); }); }
void LaunchpadBindingEditor::notifyPagesChanged()           { listeners.call ([] (Listener& l) { l.pagesChanged(); }); }

//==============================================================================
void LaunchpadBindingEditor::clickPad (int page, LaunchpadButtonCode code, bool add)
{
    borderSelected = false;
    const auto pad = PadRef::of (page, code);
    // Read before the clear below, which would otherwise make every pad look unselected.
    const auto wasSelected = selectedPads.count (pad) > 0;

    if (! add)
        selectedPads.clear();

    if (wasSelected)
        selectedPads.erase (pad);
    else
        selectedPads.insert (pad);

    notifySelectionChanged();
}

void LaunchpadBindingEditor::selectBorderButton (LaunchpadButtonCode code)
{
    // Pad and border selections exclude each other: this drops all pads, and every pad selection
    // change sets borderSelected back to false.
    selectedPads.clear();
    selectedBorderButton = code;
    borderSelected = true;
    notifySelectionChanged();
}

void LaunchpadBindingEditor::setSelection (const std::vector<PadRef>& pads)
{
    borderSelected = false;
    selectedPads = PadRefSet (pads.begin(), pads.end());
    notifySelectionChanged();
}

void LaunchpadBindingEditor::clearSelection()
{
    borderSelected = false;
    selectedPads.clear();
    notifySelectionChanged();
}

void LaunchpadBindingEditor::selectAllOnPage (int page)
{
    selectedPads.clear();

    // Fills all 64 grid pads, x and y each from 1 to 8.
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            selectedPads.insert (PadRef::at (page, x, y));

    borderSelected = false;
    notifySelectionChanged();
}

bool LaunchpadBindingEditor::isPadSelected (int page, LaunchpadButtonCode code) const
{
    return selectedPads.count (PadRef::of (page, code)) > 0;
}

bool LaunchpadBindingEditor::isBorderButtonSelected (LaunchpadButtonCode code) const
{
    // Codes are compared by index alone, and only while a border button is the active selection.
    return borderSelected && selectedBorderButton.index == code.index;
}

int LaunchpadBindingEditor::countSelectedGridPads (int page) const
{
    return (int) std::count_if (selectedPads.begin(), selectedPads.end(),
                                [page] (const PadRef& p) { return p.page == page && p.isGrid(); });
}

void LaunchpadBindingEditor::setDropHighlight (bool on)
{
    // Listeners hear only real changes of the highlight.
    if (dropHighlight == on)
        return;

    dropHighlight = on;
    notifySelectionChanged();
}

std::vector<PadRef> LaunchpadBindingEditor::selectedPadList() const
{
    return { selectedPads.begin(), selectedPads.end() };
}

//==============================================================================
PadBlock LaunchpadBindingEditor::buildPadBlock (PadBindingPages& pages, const PadRefSet& pads, int page)
{
    // Only grid pads of the asked page take part; pads of other pages and border buttons in the
    // set are ignored.
    std::vector<PadRef> onPage;

    for (const auto& pad : pads)
        if (pad.page == page && pad.isGrid())
            onPage.push_back (pad);

    PadBlock block;
    if (onPage.empty())
        return block;

    // Bounding box in block cells. Example: pads at x=2,y=7 and x=4,y=6 give columns 1 and 3 and
    // rows 1 and 2, so the origin is (1,1), width 3, height 2, and the entries sit at (0,0) and
    // (2,1).
    int minColumn = INT_MAX, minRow = INT_MAX, maxColumn = INT_MIN, maxRow = INT_MIN;

    for (const auto& pad : onPage)
    {
        minColumn = std::min (minColumn, pad.x - 1);
        maxColumn = std::max (maxColumn, pad.x - 1);
        minRow = std::min (minRow, 8 - pad.y);
        maxRow = std::max (maxRow, 8 - pad.y);
    }

    block.originColumn = minColumn;
    block.originRow = minRow;
    block.width = maxColumn - minColumn + 1;
    block.height = maxRow - minRow + 1;

    for (const auto& pad : onPage)
    {
        PadBlock::Entry entry;
        entry.column = pad.x - 1 - minColumn;
        entry.row = 8 - pad.y - minRow;

        // A pad without a cell keeps its place in the block, with an empty clip list.
        if (auto* cell = pages.getCell (pad.page, pad.x, pad.y))
            for (auto* clip : cell->getClips())
                entry.clipIds.push_back (clip->id);

        block.entries.push_back (std::move (entry));
    }

    return block;
}

std::pair<int, int> LaunchpadBindingEditor::findPasteOrigin (int page, const PadBlock& block) const
{
    // Column and row minima are taken separately, so the origin is the selection's top-left
    // bounding corner even when no selected pad sits there.
    int column = INT_MAX, row = INT_MAX;

    for (const auto& pad : selectedPads)
    {
        if (pad.page != page || ! pad.isGrid())
            continue;

        column = std::min (column, pad.x - 1);
        row = std::min (row, 8 - pad.y);
    }

    // With no grid pad of this page selected, the block goes back to the place it was copied from.
    if (column == INT_MAX)
        return { block.originColumn, block.originRow };

    return { column, row };
}

std::vector<LaunchpadBindingEditor::PlacedPad> LaunchpadBindingEditor::placePadBlock (const PadBlock& block, int column, int row)
{
    std::vector<PlacedPad> placed;
    placed.reserve (block.entries.size());

    for (const auto& entry : block.entries)
        placed.push_back ({ column + entry.column, row + entry.row, entry.clipIds });

    return placed;
}

bool LaunchpadBindingEditor::padBlockFitsAt (const PadBlock& block, int column, int row) noexcept
{
    // Example: origin column 6 with width 3 would end at 9 and fails. An empty block never fits,
    // which also stops pastes and drags of nothing.
    return ! block.isEmpty() && column >= 0 && row >= 0 && column + block.width <= 8 && row + block.height <= 8;
}

void LaunchpadBindingEditor::copyPads (int page, bool cut)
{
    // The block stores clip ids taken now, so later edits to these pads do not change what gets
    // pasted.
    auto block = buildPadBlock (project.launchpad.getBindingPages(), selectedPads, page);

    if (block.isEmpty())
        return;

    project.clipboards.copiedPads = std::move (block);

    if (! cut)
        return;

    // A cut clears each selected grid pad of the page in one step and shows those pads after undo
    // and redo; the selection stays as it was.
    std::vector<PadBinding> bindings;
    std::vector<PadRef> cutPads;

    for (const auto& pad : selectedPads)
    {
        if (pad.page == page && pad.isGrid())
        {
            bindings.push_back ({ pad, {} });
            cutPads.push_back (pad);
        }
    }

    performPadBindings (std::move (bindings), cutPads, cutPads, {}, {});
}

bool LaunchpadBindingEditor::canPastePads (int page) const
{
    const auto& block = project.clipboards.copiedPads;

    if (block.isEmpty())
        return false;

    const auto [column, row] = findPasteOrigin (page, block);
    return padBlockFitsAt (block, column, row);
}

void LaunchpadBindingEditor::pastePads (int page)
{
    // All or nothing: a block that would leave the grid places no pad at all.
    if (! canPastePads (page))
        return;

    // Copied out of the clipboard and placed at the same origin canPastePads just approved.
    const auto block = project.clipboards.copiedPads;
    const auto [column, row] = findPasteOrigin (page, block);

    std::vector<PadBinding> bindings;
    std::vector<PadRef> targets;

    for (auto& item : placePadBlock (block, column, row))
    {
        const auto pad = item.toPad (page);
        targets.push_back (pad);
        bindings.push_back ({ pad, std::move (item.clipIds) });
    }

    // The pasted pads join the selection; nothing already selected is dropped.
    performPadBindings (std::move (bindings), targets, targets, {}, targets);
}

//==============================================================================
std::function<void()> LaunchpadBindingEditor::makeBindingsCallback() const
{
    // Captures the shared Link rather than this, so a callback run after the editor is gone does
    // nothing.
    return [l = link]
    {
        if (l->editor != nullptr)
            l->editor->notifySelectionChanged();
    };
}

bool LaunchpadBindingEditor::performStep (std::unique_ptr<CorvaneUndoableAction> action)
{
    // Every binding edit is its own unnamed step.
    project.undoHistory.getUndoManager().beginNewTransaction();
    // Returns whether the history performed the action; the page methods pass this on to their
    // callers.
    return project.undoHistory.perform (std::move (action), {});
}

void LaunchpadBindingEditor::performPadBindings (std::vector<PadBinding> bindings, std::vector<PadRef> showAfterUndo,
                                                 std::vector<PadRef> showAfterRedo, const std::vector<PadRef>& deselect,
                                                 const std::vector<PadRef>& select)
{
    // No bindings means no step and no change to the selection.
    if (bindings.empty())
        return;

    performStep (std::make_unique<SetPadBindingsAction> (project, std::move (bindings), std::move (showAfterUndo),
                                                         std::move (showAfterRedo), makeBindingsCallback()));

    // The selection changes after the action has run; deselect goes before select, so a pad in
    // both lists ends up selected.
    for (const auto& pad : deselect)
        selectedPads.erase (pad);

    for (const auto& pad : select)
        selectedPads.insert (pad);

    notifySelectionChanged();
}

//==============================================================================
void LaunchpadBindingEditor::resetDrag()
{
    // Drops block, pads and preview at once by assigning a fresh DragState.
    drag = DragState();
}

void LaunchpadBindingEditor::beginPadDrag (int page, LaunchpadButtonCode grabbed)
{
    if (! grabbed.isGrid())
        return;

    const auto grabbedPad = PadRef::of (page, grabbed);
    auto set = selectedPads;

    // Grabbing an unselected pad drags that pad alone; grabbing a selected one drags every
    // selected grid pad of the page.
    if (set.count (grabbedPad) == 0)
        set = { grabbedPad };

    auto block = buildPadBlock (project.launchpad.getBindingPages(), set, page);
    if (block.isEmpty())
        return;

    resetDrag();
    drag.block = std::move (block);

    for (const auto& pad : set)
        if (pad.page == page && pad.isGrid())
            drag.draggedPads.push_back (pad);

    drag.sourcePage = page;
    // Offset of the grabbed pad inside the block. Example: origin (1,1) and grabbed x=4,y=6 give
    // grabColumn 2 and grabRow 1.
    drag.grabColumn = grabbed.x - drag.block.originColumn - 1;
    drag.grabRow = 8 - grabbed.y - drag.block.originRow;
    drag.active = true;
    notifyDragPreviewChanged();
}

void LaunchpadBindingEditor::updatePadDragPreview (LaunchpadButtonCode under)
{
    if (! drag.active || ! under.isGrid())
        return;

    drag.previewValid = true;
    // The origin is placed so the grabbed pad sits under the pointer. Example: grab offset (2,1)
    // over x=8,y=8 gives column 5 and row -1, so previewFits is false while the preview stays
    // valid.
    drag.previewColumn = under.x - drag.grabColumn - 1;
    drag.previewRow = 8 - under.y - drag.grabRow;
    drag.previewFits = padBlockFitsAt (drag.block, drag.previewColumn, drag.previewRow);
    notifyDragPreviewChanged();
}

void LaunchpadBindingEditor::clearPadDragPreview (LaunchpadButtonCode left)
{
    if (! drag.active || ! drag.previewValid || ! left.isGrid())
        return;

    // Only the pad that made the current preview clears it; leaving an older pad does not.
    if (left.x - drag.grabColumn != drag.previewColumn + 1 || drag.previewRow != 8 - left.y - drag.grabRow)
        return;

    drag.previewValid = drag.previewFits = false;
    drag.previewColumn = drag.previewRow = 0;
    notifyDragPreviewChanged();
}

bool LaunchpadBindingEditor::isCoveredByDragPreview (LaunchpadButtonCode code) const
{
    if (! drag.active || ! drag.previewValid)
        return false;

    // The page is not checked, and an origin partly off the grid still covers the pads that land
    // on it.
    return std::any_of (drag.block.entries.begin(), drag.block.entries.end(), [&] (const PadBlock::Entry& e)
    {
        return code.x == drag.previewColumn + e.column + 1 && 8 - code.y == drag.previewRow + e.row;
    });
}

void LaunchpadBindingEditor::endPadDrag()
{
    if (! drag.active)
        return;

    resetDrag();
    notifyDragPreviewChanged();
}

void LaunchpadBindingEditor::dropPads (int page, LaunchpadButtonCode target)
{
    if (! drag.active)
        return;

    if (! target.isGrid())
    {
        endPadDrag();
        return;
    }

    // Copied out because resetDrag below wipes the drag state.
    const auto block = drag.block;
    const auto dragged = drag.draggedPads;
    const auto sourcePage = drag.sourcePage;
    const auto column = target.x - drag.grabColumn - 1;
    const auto row = 8 - target.y - drag.grabRow;
    resetDrag();
    notifyDragPreviewChanged();

    // A drop on another page counts as a move even at the same origin. A drop back onto the source
    // place, or one that leaves the grid, ends the drag without a step.
    const auto moved = page != sourcePage || column != block.originColumn || row != block.originRow;

    if (! padBlockFitsAt (block, column, row) || ! moved)
        return;

    // Every source pad is first set empty; a target that is also a source then takes its new clips
    // instead. Example: shifting pads at x=2 and x=3 one column right clears x=2, gives x=3 the
    // clips from x=2 and gives x=4 those from x=3.
    std::vector<PadBinding> bindings;
    for (const auto& pad : dragged)
        bindings.push_back ({ pad, {} });

    std::vector<PadRef> targets;

    for (auto& item : placePadBlock (block, column, row))
    {
        const auto pad = item.toPad (page);
        targets.push_back (pad);

        auto existing = std::find_if (bindings.begin(), bindings.end(), [&pad] (const PadBinding& b) { return b.pad == pad; });

        if (existing != bindings.end())
            existing->clipIds = std::move (item.clipIds);
        else
            bindings.push_back ({ pad, std::move (item.clipIds) });
    }

    // Undo shows the source pads and redo the targets; the selection moves from the sources to the
    // targets.
    performPadBindings (std::move (bindings), dragged, targets, dragged, targets);
}

//==============================================================================
std::vector<Clip*> LaunchpadBindingEditor::getClipsOnAllSelectedPads() const
{
    // An intersection: starts from the first selected pad's clips and keeps those every later
    // pad's cell also contains. A selected pad without a cell, or an empty selection, gives an
    // empty result.
    std::vector<Clip*> result;
    bool first = true;

    for (const auto& pad : selectedPads)
    {
        auto* cell = findPadCell (project.launchpad, pad);
        if (cell == nullptr)
            return {};

        const auto clips = cell->getClips();

        if (first)
        {
            result = clips;
            first = false;
            continue;
        }

        result.erase (std::remove_if (result.begin(), result.end(), [cell] (const Clip* c) { return ! cell->contains (c->id); }),
                      result.end());
    }

    // Ordered by start, with ties keeping the first pad's clip order.
    std::stable_sort (result.begin(), result.end(), [] (const Clip* a, const Clip* b) { return a->start < b->start; });
    return result;
}

std::vector<Clip*> LaunchpadBindingEditor::getClipsOnAnySelectedPad() const
{
    std::vector<Clip*> result;

    for (const auto& pad : selectedPads)
    {
        auto* cell = findPadCell (project.launchpad, pad);
        if (cell == nullptr)
            continue;

        // A union without duplicate ids, in the order the clips are first met; pads without a cell
        // are skipped.
        for (auto* clip : cell->getClips())
            if (std::none_of (result.begin(), result.end(), [clip] (const Clip* c) { return c->id == clip->id; }))
                result.push_back (clip);
    }

    return result;
}

std::vector<Clip*> LaunchpadBindingEditor::getDraggedClips() const
{
    std::vector<Clip*> clips;

    // Payload entries without a clip are skipped.
    for (const auto& item : dragPayload.entries)
        if (item.item != nullptr)
            clips.push_back (item.item);

    return clips;
}

void LaunchpadBindingEditor::bindClipsToSelectedPads (const std::vector<Clip*>& clips)
{
    if (clips.empty() || selectedPads.empty())
        return;

    // All selected pads of every page go to the action, border buttons included.
    performStep (std::make_unique<BindClipsToButtonsAction> (project, selectedPadList(), clips, makeBindingsCallback()));
}

void LaunchpadBindingEditor::bindDraggedClipsToSelectedPads()
{
    bindClipsToSelectedPads (getDraggedClips());
}

void LaunchpadBindingEditor::bindDraggedClipsToPad (int page, LaunchpadButtonCode code)
{
    const auto clips = getDraggedClips();
    // Unlike the selection variant, this needs no selection and does not check that the code is a
    // grid pad.
    if (clips.empty())
        return;

    performStep (std::make_unique<BindClipsToButtonsAction> (project, std::vector<PadRef> { PadRef::of (page, code) },
                                                             clips, makeBindingsCallback()));
}

void LaunchpadBindingEditor::removeClipsFromSelectedPads (const std::vector<Clip*>& clips)
{
    removeClipsFromPads (selectedPadList(), clips);
}

void LaunchpadBindingEditor::removeClipsFromPads (const std::vector<PadRef>& pads, const std::vector<Clip*>& clips)
{
    if (clips.empty() || pads.empty())
        return;

    performStep (std::make_unique<RemoveClipsFromButtonsAction> (project, pads, clips, makeBindingsCallback()));
}

void LaunchpadBindingEditor::clearSelectedPads()
{
    // Every clip found on any selected pad is removed from all selected pads in one step.
    removeClipsFromSelectedPads (getClipsOnAnySelectedPad());
}

//==============================================================================
bool LaunchpadBindingEditor::addPage()
{
    // Checked here so no action is created at the page limit.
    if (getNumPages() >= PadBindingPages::maxPages)
        return false;

    auto callback = [l = link]
    {
        if (l->editor != nullptr)
            l->editor->notifyPagesChanged();
    };

    return performStep (std::make_unique<AddBindingPageAction> (project, std::move (callback)));
}

bool LaunchpadBindingEditor::removeLastPage()
{
    // The only remaining page is never removed here.
    if (getNumPages() < 2)
        return false;

    auto callback = [l = link]
    {
        if (l->editor != nullptr)
        {
            l->editor->notifyPagesChanged();
            l->editor->notifySelectionChanged();   // the pads of the page resolve again, or no longer
        }
    };

    return performStep (std::make_unique<RemoveLastBindingPageAction> (project, std::move (callback)));
}

//==============================================================================
void LaunchpadBindingEditor::glowPadsOfClip (const Clip* clip)
{
    // A null clip stops any glow instead of starting one.
    if (clip == nullptr)
    {
        glow.stop();
        return;
    }

    std::vector<PadRef> pads;
    // Every pad on every page bound to the clip glows together.
    for (const auto& button : project.launchpad.findButtonsForClip (clip->id))
        pads.push_back (PadRef::at (button.page, button.x, button.y));

    glow.start (pads);
}

} // namespace corvane
