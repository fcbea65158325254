#pragma once

#include "model/PadBindingPages.h"

#include <array>
#include <vector>

namespace corvane
{

/** For every binding page and pad, which of the pad's bound clips (in start order) plays next.
    Entries are column-major, x * 10 + y; only the grid pads are used. */
class PadClipState
{
public:
    using StatePage = std::array<juce::int32, 100>;

    explicit PadClipState (PadBindingPages& binding) : bindingPages (binding) {}

    void addPage();
    void removePage (int pageIndex);
    int getNumPages() const noexcept { return (int) pages.size(); }

    /** The stored index clamped into the pad's clips (and stored back); 0 when there is none. */
    int getActiveClipIndex (const PageButton& pad);

    /** Moves the active mark to the clip at that position of the pad's clips. */
    void setActiveClipIndex (const PageButton& pad, int clipIndex);

    /** The next clip, wrapping to the first. */
    void advance (const PageButton& pad);

    /** The first clip starting at or after the time, else the last. */
    void syncPadToTime (const PageButton& pad, double time);
    void syncAllToTime (double time);

    PadBindingPages& getBindingPages() const noexcept { return bindingPages; }

    static int entryIndex (int x, int y) noexcept { return x * 10 + y; }

    std::vector<StatePage> pages;

private:
    PadBindingPages& bindingPages;
};

} // namespace corvane
