#pragma once

#include <cstddef>
#include <functional>

namespace corvane
{

/** One button of the 10 x 10 layout: x 0 (left border) to 9 (right border), y 0 (bottom border)
    to 9 (top row), index = 10 * y + x. The corners 0, 9, 90 and 99 are never buttons. */
struct LaunchpadButtonCode
{
    int x = 0;
    int y = 0;
    int index = 0;

    static constexpr LaunchpadButtonCode fromXY (int x, int y) noexcept     { return { x, y, 10 * y + x }; }
    static constexpr LaunchpadButtonCode fromIndex (int index) noexcept     { return { index % 10, index / 10, index }; }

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
