#pragma once

#include "launchpad/LaunchpadButtonCode.h"

#include <juce_graphics/juce_graphics.h>

namespace corvane
{

/** One LED update for a model's message builder. An unlit LED carries opaque black. */
struct LedChange
{
    int x = 0;
    int y = 0;
    int index = 0;
    juce::Colour colour { 0xff000000 };

    static LedChange forButton (LaunchpadButtonCode code, juce::Colour c) { return { code.x, code.y, code.index, c }; }

    bool operator== (const LedChange& other) const
    {
        return x == other.x && y == other.y && index == other.index && colour == other.colour;
    }
};

} // namespace corvane
