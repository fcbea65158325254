#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane
{
class Clip;
class LightEffect;
class Track;

/** Where the light bar of each clip of one sound track sits in its lane, and how tall the lane
    must be. Overlapping lights fan downwards 10 px at a time; consecutive clips with the same
    effect step down as a staircase; a light that wholly covers a later one moves to its own
    row under its group. A value, rebuilt whenever the clips change. */
struct ClipLightLayout
{
    static constexpr int barHeight = 40;
    static constexpr int firstRowY = 70;
    static constexpr int rowStep = 10;
    static constexpr int enclosingStep = 46;
    static constexpr int minimumBottom = 110;
    static constexpr int maxStaircaseRow = 4;
    static constexpr double tolerance = 1.0e-6;

    struct Entry
    {
        Clip* clip = nullptr;
        double start = 0.0;
        double end = 0.0;
        double lightEnd = 0.0;
        bool hasEffect = false;
        bool hasMissingEffect = false;
        bool enclosesLater = false;
        int enclosingRow = 0;
        int row = 0;
        int group = 0;
        int y = 0;

        bool hasLight() const noexcept { return hasEffect || hasMissingEffect; }
        LightEffect* getEffect() const;
    };

    std::vector<Entry> entries; // by start
    std::vector<int> groupRowCounts { 1 };
    int groupCount = 0;
    int bottom = minimumBottom;

    static ClipLightLayout build (const Track& track);

    int getRowHeight() const noexcept { return bottom + 8; }
    const Entry* findEntry (const Clip* clip) const;
    /** The index of the clip's entry, or -1. */
    int indexOf (const Clip* clip) const;
};
} // namespace corvane
