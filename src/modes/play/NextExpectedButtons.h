#pragma once

#include "launchpad/LaunchpadButtonCode.h"

#include <limits>
#include <unordered_set>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;

/** How far a practice or a performance has come: clips starting before time are done, and the
    listed clips are done wherever they start. */
struct LearnProgress
{
    double time = std::numeric_limits<double>::lowest();
    std::unordered_set<juce::int64> playedClipIds;
};

/** The next beat of the cover: its time, the buttons that play it and its clips. */
struct NextExpectedButtons
{
    bool found = false;
    double time = 0.0;
    /** The current page's pads column by column, then at most one page-select button. */
    std::vector<LaunchpadButtonCode> buttons;
    /** Each clip of the beat once, in the order its first pad was met. */
    std::vector<Clip*> clips;
};

/** Starts closer than this are one beat. */
constexpr double sameBeatTolerance = 1e-6;

/** The earliest unplayed clip start at or after the progress time over every pad of every page,
    with the current page's pads holding it and the select button of the first other page that
    holds it too. Reads the bindings only. */
NextExpectedButtons findNextExpectedButtons (const LaunchpadController& controller, int currentPage,
                                             const LearnProgress& progress);

} // namespace corvane
