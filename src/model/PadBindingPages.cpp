/*
 * Binds clips to the pads of a controller grid: pages of 8 by 8 cells that keep the ids of the
 * clips bound to each pad, and a fixed list of 32 border buttons that each select one page. Cells
 * resolve ids through the shared ClipIdRegistry, and getClips drops ids that no longer resolve. A
 * cell calls addActivePad on its first live clip, and removeActivePad when that clip is unbound,
 * the cell is cleared or its page is removed. ClipBindingMemo finds every pad of a clip before
 * unbinding it, so rebind can restore the same pads.
 */
#include "model/PadBindingPages.h"

#include "model/Clip.h"
#include "model/ClipIdRegistry.h"

#include <algorithm>

namespace corvane
{

namespace
{
// Grid pads use 1 to 8 on each axis; 0 and 9 are the border columns and rows that isBorderButton
// and makePageButtonList use.
bool isGridCoordinate (int v) noexcept { return v >= 1 && v <= 8; }
}

bool PageSelectButton::selectPage (int numPages, int& currentPage) const noexcept
{
    // There are always 32 select buttons but possibly fewer pages, so a button whose page does not
    // exist yet is refused here.
    if (page < 0 || page >= numPages)
        return false;

    currentPage = page;
    return true;
}

//==============================================================================
void PadBindingCell::addClip (juce::int64 clipId)
{
    if (clipId == 0 || contains (clipId))
        return;

    // Ids of clips that are gone do not count: the first live clip must still take the mark.
    const auto wasEmpty = std::none_of (clipIds.begin(), clipIds.end(),
                                        [this] (juce::int64 existing) { return findClip (existing) != nullptr; });
    clipIds.push_back (clipId);

    // Only a cell that had no live clip before this one marks the new clip active; e.g. with ids
    // {5} where clip 5 is gone, adding 7 calls addActivePad on clip 7, while with a live clip 5 it
    // does not.
    if (wasEmpty)
        if (auto* clip = findClip (clipId))
            clip->addActivePad (this);
}

void PadBindingCell::addClip (Clip* clip)
{
    if (clip != nullptr)
        addClip (clip->id);
}

void PadBindingCell::removeClip (juce::int64 clipId)
{
    // The clip is told while its id still resolves, and the id is erased from the list even when
    // no clip is found.
    if (auto* clip = findClip (clipId))
        clip->removeActivePad (this);

    clipIds.erase (std::remove (clipIds.begin(), clipIds.end(), clipId), clipIds.end());
}

void PadBindingCell::clear()
{
    for (auto clipId : clipIds)
        if (auto* clip = findClip (clipId))
            clip->removeActivePad (this);

    clipIds.clear();
}

bool PadBindingCell::contains (juce::int64 clipId) const
{
    return std::find (clipIds.begin(), clipIds.end(), clipId) != clipIds.end();
}

Clip* PadBindingCell::findClip (juce::int64 clipId) const
{
    return registry != nullptr ? registry->findClip (clipId) : nullptr;
}

std::vector<Clip*> PadBindingCell::getClips()
{
    std::vector<Clip*> clips;
    std::vector<juce::int64> surviving;

    for (auto clipId : clipIds)
    {
        if (auto* clip = findClip (clipId))
        {
            clips.push_back (clip);
            surviving.push_back (clipId);
        }
    }

    // Dead ids are written out of clipIds here, which is why getClips and isEmpty are not const.
    clipIds = std::move (surviving);

    // Stable, so clips that start together keep their binding order from one read to the next.
    std::stable_sort (clips.begin(), clips.end(), [] (const Clip* a, const Clip* b) { return a->start < b->start; });
    return clips;
}

bool PadBindingCell::isEmpty()
{
    return getClips().empty();
}

//==============================================================================
PadBindingPage::PadBindingPage (juce::int32 pageIndex, ClipIdRegistry* idRegistry)
{
    for (int x = 1; x <= 8; ++x)
    {
        for (int y = 1; y <= 8; ++y)
        {
            // Cells run column by column: pad (3, 2) sits at 2 * 8 + 1 = 17, and its index is 10 *
            // 2 + 3 = 23, matching PageButton.
            auto& cell = cells[(size_t) ((x - 1) * 8 + (y - 1))];
            cell.page = pageIndex;
            cell.x = x;
            cell.y = y;
            cell.index = 10 * y + x;
            cell.registry = idRegistry;
        }
    }
}

PadBindingCell* PadBindingPage::getCell (int x, int y) noexcept
{
    if (! isGridCoordinate (x) || ! isGridCoordinate (y))
        return nullptr;

    return &cells[(size_t) ((x - 1) * 8 + (y - 1))];
}

const PadBindingCell* PadBindingPage::getCell (int x, int y) const noexcept
{
    // The cast only lets both overloads share one bounds check; the non-const overload changes
    // nothing.
    return const_cast<PadBindingPage*> (this)->getCell (x, y);
}

//==============================================================================
PadBindingPages::PadBindingPages (ClipIdRegistry* idRegistry)
    : pageSelectButtons (makePageButtonList()), registry (idRegistry)
{
}

bool PadBindingPages::addPage()
{
    if (getNumPages() >= maxPages)
        return false;

    // The new page takes the count before the push as its index, so pages stay numbered 0 to count
    // - 1.
    pages.push_back (std::make_unique<PadBindingPage> (getNumPages(), registry));
    return true;
}

bool PadBindingPages::removePage (int pageIndex)
{
    // A single remaining page is never removed.
    if (getNumPages() < 2 || pageIndex < 0 || pageIndex >= getNumPages())
        return false;

    // No clip may keep pointing at a cell that is about to go.
    for (auto& cell : pages[(size_t) pageIndex]->cells)
        cell.clear();

    pages.erase (pages.begin() + pageIndex);

    // Only matters when a page other than the last goes: cells name their page by position.
    for (int i = pageIndex; i < getNumPages(); ++i)
        for (auto& cell : pages[(size_t) i]->cells)
            cell.page = i;

    return true;
}

PadBindingPage* PadBindingPages::getPage (int pageIndex) const noexcept
{
    if (pageIndex < 0 || pageIndex >= getNumPages())
        return nullptr;

    return pages[(size_t) pageIndex].get();
}

PadBindingCell* PadBindingPages::getCell (const PageButton& pad) const noexcept
{
    return getCell (pad.page, pad.x, pad.y);
}

PadBindingCell* PadBindingPages::getCell (int pageIndex, int x, int y) const noexcept
{
    auto* page = getPage (pageIndex);
    return page != nullptr ? page->getCell (x, y) : nullptr;
}

std::optional<LaunchpadButtonCode> PadBindingPages::getPageSelectButton (int pageIndex) const
{
    // Indexes of 32 and up have no select button, whatever the number of pages.
    if (pageIndex < 0 || pageIndex >= (int) pageSelectButtons.size())
        return std::nullopt;

    return pageSelectButtons[(size_t) pageIndex].button;
}

const PageSelectButton* PadBindingPages::findPageSelectButton (const LaunchpadButtonCode& code) const noexcept
{
    for (auto& entry : pageSelectButtons)
        if (entry.button.index == code.index)
            return &entry;

    return nullptr;
}

std::vector<PageButton> PadBindingPages::findButtonsForClip (juce::int64 clipId) const
{
    std::vector<PageButton> found;

    for (int p = 0; p < getNumPages(); ++p)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (pages[(size_t) p]->getCell (x, y)->contains (clipId))
                    found.emplace_back (p, x, y);

    return found;
}

std::vector<PageSelectButton> PadBindingPages::makePageButtonList()
{
    std::vector<PageSelectButton> list;
    // Each button's page is its position when it is added, so the right column top to bottom
    // selects pages 0 to 7, the top row 8 to 15, the left column 16 to 23 and the bottom row 24 to
    // 31.
    const auto add = [&list] (int x, int y) { list.push_back ({ LaunchpadButtonCode (x, y), (juce::int32) list.size() }); };

    for (int y = 8; y >= 1; --y) add (9, y); // right column, top to bottom
    for (int x = 1; x <= 8; ++x) add (x, 9); // top row, left to right
    for (int y = 8; y >= 1; --y) add (0, y); // left column, top to bottom
    for (int x = 1; x <= 8; ++x) add (x, 0); // bottom row, left to right

    return list;
}

bool PadBindingPages::isBorderButton (const LaunchpadButtonCode& code) noexcept
{
    // Corners such as (0, 0) and (9, 9) are not border buttons, because each test needs the other
    // coordinate on the grid.
    return (isGridCoordinate (code.x) && (code.y == 0 || code.y == 9))
        || (isGridCoordinate (code.y) && (code.x == 0 || code.x == 9));
}

//==============================================================================
void ClipBindingMemo::unbindAndRemember (PadBindingPages& bindingPages, juce::int64 id)
{
    clipId = id;
    // The pads are looked up before any removal, since afterwards findButtonsForClip would find
    // none.
    pads = bindingPages.findButtonsForClip (id);

    for (const auto& pad : pads)
        if (auto* cell = bindingPages.getCell (pad))
            cell->removeClip (id);
}

void ClipBindingMemo::rebind (PadBindingPages& bindingPages)
{
    for (const auto& pad : pads)
        if (auto* cell = bindingPages.getCell (pad))
            cell->addClip (clipId);

    pads.clear();
}

} // namespace corvane
