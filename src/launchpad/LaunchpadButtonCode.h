#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

namespace corvane
{

/** One button of the 10 x 10 layout: x 0 (left border) to 9 (right border), y 0 (bottom border)
    to 9 (top row), index = 10 * y + x; 1..8 is the grid. The corners 0, 9, 90 and 99 are never
    buttons. */
struct LaunchpadButtonCode
{
    juce::int32 x = 0;
    juce::int32 y = 0;
    juce::int32 index = 0;

    constexpr LaunchpadButtonCode() noexcept = default;
    constexpr LaunchpadButtonCode (juce::int32 column, juce::int32 row) noexcept
        : x (column), y (row), index (10 * row + column) {}
    constexpr LaunchpadButtonCode (juce::int32 column, juce::int32 row, juce::int32 buttonIndex) noexcept
        : x (column), y (row), index (buttonIndex) {}

    static constexpr LaunchpadButtonCode fromXY (juce::int32 column, juce::int32 row) noexcept  { return { column, row }; }
    static constexpr LaunchpadButtonCode fromIndex (juce::int32 buttonIndex) noexcept
    {
        return { buttonIndex % 10, buttonIndex / 10, buttonIndex };
    }

    constexpr bool isGrid() const noexcept { return x >= 1 && x <= 8 && y >= 1 && y <= 8; }

    constexpr bool operator== (const LaunchpadButtonCode& other) const noexcept
    {
        return x == other.x && y == other.y && index == other.index;
    }
    constexpr bool operator!= (const LaunchpadButtonCode& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane

template <>
struct std::hash<corvane::LaunchpadButtonCode>
{
    std::size_t operator() (const corvane::LaunchpadButtonCode& code) const noexcept { return std::hash<int>() (code.index); }
};
