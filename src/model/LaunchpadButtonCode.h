#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** One button of the 10 x 10 Launchpad layout. x 0 is the left border, 9 the right one; y 0 the
    bottom border, 9 the top row; 1..8 is the grid. The corners are no buttons. */
struct LaunchpadButtonCode
{
    juce::int32 x = 0;
    juce::int32 y = 0;
    juce::int32 index = 0; // 10 * y + x

    constexpr LaunchpadButtonCode() noexcept = default;
    constexpr LaunchpadButtonCode (juce::int32 column, juce::int32 row) noexcept
        : x (column), y (row), index (10 * row + column) {}

    static constexpr LaunchpadButtonCode fromIndex (juce::int32 buttonIndex) noexcept
    {
        return { buttonIndex % 10, buttonIndex / 10 };
    }

    constexpr bool isGrid() const noexcept { return x >= 1 && x <= 8 && y >= 1 && y <= 8; }

    constexpr bool operator== (const LaunchpadButtonCode& other) const noexcept
    {
        return x == other.x && y == other.y && index == other.index;
    }
    constexpr bool operator!= (const LaunchpadButtonCode& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane
