#pragma once

#include "model/LaunchpadButtonCode.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace corvane
{

class Clip;
class ClipIdRegistry;

/** One grid pad on one binding page. */
struct PageButton
{
    juce::int32 page = 0;
    juce::int32 x = 1;     // 1..8
    juce::int32 y = 1;     // 1..8, 1 at the bottom
    juce::int32 index = 11; // 10 * y + x

    PageButton() = default;
    PageButton (juce::int32 pageIndex, juce::int32 column, juce::int32 row) noexcept
        : page (pageIndex), x (column), y (row), index (10 * row + column) {}

    bool operator== (const PageButton& other) const noexcept
    {
        return page == other.page && x == other.x && y == other.y && index == other.index;
    }
    bool operator!= (const PageButton& other) const noexcept { return ! operator== (other); }
};

/** A border button and the page it selects. */
struct PageSelectButton
{
    LaunchpadButtonCode button;
    juce::int32 page = 0;

    /** Makes the page current when it is below numPages; false (and nothing changes) otherwise. */
    bool selectPage (int numPages, int& currentPage) const noexcept;
};

/** One pad of one page: the ids of the clips bound to it, in binding order. Stores ids only;
    the clips stay owned by their tracks. */
class PadBindingCell
{
public:
    PadBindingCell() = default;
    PadBindingCell (const PadBindingCell&) = delete;
    PadBindingCell& operator= (const PadBindingCell&) = delete;

    /** Ignores 0 and ids already bound. The first clip of an empty cell becomes its active clip. */
    void addClip (juce::int64 clipId);
    void addClip (Clip* clip);

    /** The clip forgets the cell; every occurrence of the id is erased. */
    void removeClip (juce::int64 clipId);

    /** Every resolvable clip forgets the cell; the list is emptied. */
    void clear();

    bool contains (juce::int64 clipId) const;
    Clip* findClip (juce::int64 clipId) const;

    /** The live clips sorted by start; ids of clips that are gone are dropped for good. */
    std::vector<Clip*> getClips();
    bool isEmpty();

    PageButton getPageButton() const noexcept { return { page, x, y }; }

    juce::int32 page = 0;
    juce::int32 x = 1;
    juce::int32 y = 1;
    juce::int32 index = 11;
    std::vector<juce::int64> clipIds;
    ClipIdRegistry* registry = nullptr; // not owned; may be null
};

/** The 64 cells of one page; cell (x, y) at (x - 1) * 8 + (y - 1). */
class PadBindingPage
{
public:
    PadBindingPage (juce::int32 pageIndex, ClipIdRegistry* idRegistry);

    /** Null unless x and y are 1..8. */
    PadBindingCell* getCell (int x, int y) noexcept;
    const PadBindingCell* getCell (int x, int y) const noexcept;

    std::array<PadBindingCell, 64> cells;
};

/** 1 to 32 binding pages (while a controller owns them) and the 32 page-select buttons.
    Pages and cells never move in memory while they exist, so clips may point at cells. */
class PadBindingPages
{
public:
    static constexpr int maxPages = 32;

    explicit PadBindingPages (ClipIdRegistry* idRegistry);

    /** False when 32 pages exist. */
    bool addPage();

    /** False for the only page or an index outside the pages. Clips active on the removed
        cells forget them before the page goes. */
    bool removePage (int pageIndex);

    int getNumPages() const noexcept { return (int) pages.size(); }
    PadBindingPage* getPage (int pageIndex) const noexcept;

    PadBindingCell* getCell (const PageButton& pad) const noexcept;
    PadBindingCell* getCell (int pageIndex, int x, int y) const noexcept;

    std::optional<LaunchpadButtonCode> getPageSelectButton (int pageIndex) const;
    const PageSelectButton* findPageSelectButton (const LaunchpadButtonCode& code) const noexcept;
    const std::vector<PageSelectButton>& getPageSelectButtons() const noexcept { return pageSelectButtons; }

    /** Every pad holding the id: page, then x, then y ascending. */
    std::vector<PageButton> findButtonsForClip (juce::int64 clipId) const;

    ClipIdRegistry* getRegistry() const noexcept { return registry; }

    static std::vector<PageSelectButton> makePageButtonList();
    static bool isBorderButton (const LaunchpadButtonCode& code) noexcept;

private:
    std::vector<std::unique_ptr<PadBindingPage>> pages;
    std::vector<PageSelectButton> pageSelectButtons;
    ClipIdRegistry* registry = nullptr;
};

/** The pads a removed clip was bound to, to bind it again on undo. */
struct ClipBindingMemo
{
    juce::int64 clipId = 0;
    std::vector<PageButton> pads;

    void unbindAndRemember (PadBindingPages& bindingPages, juce::int64 id);
    void rebind (PadBindingPages& bindingPages);
};

} // namespace corvane
