#pragma once

#include "model/LaunchpadButtonCode.h"
#include "model/PadBindingPages.h"
#include "model/UndoFocusRequest.h"

#include <set>
#include <tuple>
#include <vector>

namespace corvane
{

/** One pad on one binding page: x and y as the button code has them (1..8 on the grid, 0 and 9 on
    the border) and the button index 10 y + x. Equal when page and index are; ordered by page, then
    index. The index always comes from LaunchpadButtonCode, never from a hand-written formula, so it
    cannot be confused with the LED state's column-major 10 x + y. */
struct PadRef
{
    juce::int32 page = 0;
    juce::int32 x = 0;
    juce::int32 y = 0;
    juce::int32 index = 0;

    static PadRef of (int pageIndex, LaunchpadButtonCode code) noexcept
    {
        return { (juce::int32) pageIndex, code.x, code.y, code.index };
    }

    static PadRef at (int pageIndex, int column, int row) noexcept
    {
        return of (pageIndex, LaunchpadButtonCode (column, row));
    }

    static PadRef of (const UndoFocusRequest::Pad& pad) noexcept { return { pad.page, pad.x, pad.y, pad.index }; }

    LaunchpadButtonCode code() const noexcept { return { x, y, index }; }
    bool isGrid() const noexcept { return x >= 1 && x <= 8 && y >= 1 && y <= 8; }
    PageButton toPageButton() const noexcept { return { page, x, y }; }
    UndoFocusRequest::Pad toFocusPad() const noexcept { return { page, x, y, index }; }

    bool operator== (const PadRef& other) const noexcept { return page == other.page && index == other.index; }
    bool operator!= (const PadRef& other) const noexcept { return ! operator== (other); }
    bool operator< (const PadRef& other) const noexcept
    {
        return std::tie (page, index) < std::tie (other.page, other.index);
    }
};

using PadRefSet = std::set<PadRef>;

} // namespace corvane
