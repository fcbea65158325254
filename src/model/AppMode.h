#pragma once

#include <cstdint>

namespace corvane
{

// The five modes, numbered as the mode bar shows them. Stored in actions and focus requests.
enum class AppMode : std::int32_t
{
    sample = 0,
    lights = 1,
    create = 2,
    learn  = 3,
    play   = 4
};

constexpr int numAppModes = 5;

} // namespace corvane
