/*
 * Works out where each clip's light bar sits in one track's lane and how tall the lane must be.
 * build gathers one entry per non-null clip and sorts the entries by start. It then makes a series
 * of passes over the same entries, and each pass reads fields that earlier passes set, so their
 * order matters. The passes mark lights that enclose a later light and split the entries into
 * groups of overlapping spans. They then give the other entries fan rows, stack the enclosing ones
 * below their group, and finally derive each y and the lane's bottom.
 */
#include "timeline/cliplights/ClipLightLayout.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/Track.h"

#include <algorithm>
#include <map>

namespace corvane
{
// A clip whose effect id does not resolve has hasEffect false, so its entry gives null here.
LightEffect* ClipLightLayout::Entry::getEffect() const
{
    return hasEffect && clip != nullptr ? clip->getLightEffect() : nullptr;
}

ClipLightLayout ClipLightLayout::build (const Track& track)
{
    ClipLightLayout layout;
    constexpr double eps = tolerance;

    for (auto* clip : track.clips)
    {
        if (clip == nullptr)
            continue;

        Entry e;
        e.clip = clip;
        e.start = clip->start;
        e.end = clip->start + clip->getLength();
        e.hasEffect = clip->getLightEffect() != nullptr;
        // A light whose effect id is set but does not resolve still counts for hasLight and is
        // laid out like any other light.
        e.hasMissingEffect = ! e.hasEffect && ! clip->getLightEffectId().isNull();
        // A clip without a light uses its own end, so it still takes part in grouping and in the
        // fan.
        e.lightEnd = e.hasLight() ? clip->start + clip->getLightLength() : e.end;
        layout.entries.push_back (e);
    }

    auto& entries = layout.entries;
    // Stable, so clips with equal starts keep their track order; the scan below relies on start
    // order to stop early.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.start < b.start; });
    const auto n = entries.size();

    // The mark goes on the outer, longer light.
    for (size_t a = 0; a < n; ++a)
    {
        auto& outer = entries[a];
        if (! outer.hasLight())
            continue;

        // Only entries that start before the outer light ends can lie inside it. Ends equal within
        // eps count as enclosed, so of 0..10 and 3..10 the first gets the mark.
        for (size_t b = a + 1; b < n && entries[b].start < outer.lightEnd; ++b)
        {
            if (entries[b].hasLight() && entries[b].lightEnd <= outer.lightEnd + eps)
            {
                outer.enclosesLater = true;
                break;
            }
        }
    }

    // Groups of overlapping spans; clips without a light take part with their own span.
    double groupEnd = 0.0;
    int group = -1;
    for (auto& e : entries)
    {
        // Example: spans 0..5, 3..8 and 8..9 form groups 0, 0 and 1, because 8 + eps >= 8.
        if (group < 0 || e.start + eps >= groupEnd)
        {
            ++group;
            groupEnd = e.lightEnd;
        }
        else
        {
            groupEnd = std::max (groupEnd, e.lightEnd);
        }

        e.group = group;
    }

    layout.groupCount = group + 1;
    // Every group starts at one row, and a track without clips still gets groupRowCounts[0].
    layout.groupRowCounts.assign ((size_t) std::max (layout.groupCount, 1), 1);

    // The fan of stacking rows.
    std::vector<Entry*> active;
    Entry* previous = nullptr;
    const auto rowTaken = [&active] (int row)
    {
        return std::any_of (active.begin(), active.end(), [row] (const Entry* a) { return a->row == row; });
    };

    for (auto& e : entries)
    {
        // Enclosing lights never take a fan row and never block one.
        if (e.enclosesLater)
            continue;

        // Lights that end by this start free their rows.
        active.erase (std::remove_if (active.begin(), active.end(),
                                      [&e] (const Entry* a) { return a->lightEnd <= e.start + eps; }),
                      active.end());

        int row = -1;
        // Steps down only when the previous fanned entry has the same effect and its light is
        // still running.
        const bool staircase = e.hasEffect && previous != nullptr && previous->hasEffect
                               && previous->getEffect() == e.getEffect()
                               && std::find (active.begin(), active.end(), previous) != active.end();
        if (staircase)
        {
            int candidate = previous->row + 1;
            while (rowTaken (candidate))
                ++candidate;

            // A staircase deeper than maxStaircaseRow falls back to the lowest free row.
            if (candidate <= maxStaircaseRow)
                row = candidate;
        }

        if (row < 0)
        {
            row = 0;
            while (rowTaken (row))
                ++row;
        }

        e.row = row;
        // Highest row used + 1, which decides how far below the fan this group's enclosing lights
        // go.
        auto& count = layout.groupRowCounts[(size_t) e.group];
        count = std::max (count, row + 1);
        active.push_back (&e);
        previous = &e;
    }

    // Rows of the enclosing lights under their group; one effect keeps its row while it is free.
    int currentGroup = -1;
    std::vector<double> rowEnds;
    std::map<const LightEffect*, int> rowOfEffect;

    for (auto& e : entries)
    {
        if (! e.enclosesLater)
            continue;

        // Enclosing rows and effect memory are counted per group.
        if (e.group != currentGroup)
        {
            currentGroup = e.group;
            rowEnds.clear();
            rowOfEffect.clear();
        }

        const LightEffect* effect = e.getEffect();
        int row = -1;

        // The same effect keeps its earlier row if the last light in that row has ended.
        if (auto it = rowOfEffect.find (effect); it != rowOfEffect.end())
        {
            const auto r = (size_t) it->second;
            if (r >= rowEnds.size() || rowEnds[r] <= e.start + eps)
                row = it->second;
        }

        if (row < 0)
        {
            // Otherwise the first row that is free by this start is used, or a new row is opened.
            for (size_t i = 0; i < rowEnds.size(); ++i)
                if (rowEnds[i] <= e.start + eps)
                {
                    row = (int) i;
                    break;
                }

            if (row < 0)
                row = (int) rowEnds.size();
        }

        if ((size_t) row >= rowEnds.size())
            rowEnds.resize ((size_t) row + 1, 0.0);

        rowEnds[(size_t) row] = e.lightEnd;
        rowOfEffect[effect] = row;
        e.enclosingRow = row;
    }

    layout.bottom = minimumBottom;
    for (auto& e : entries)
    {
        // Example: a group with 2 fan rows and enclosingRow 1 gives 46 + 20 + 108 = 174; a fan
        // entry in row 2 gives 10 * 2 + 70 = 90.
        if (e.enclosesLater)
            e.y = enclosingStep * e.enclosingRow + rowStep * layout.groupRowCounts[(size_t) e.group] + 108;
        else
            e.y = rowStep * e.row + firstRowY;

        layout.bottom = std::max (layout.bottom, e.y + barHeight);
    }

    return layout;
}

const ClipLightLayout::Entry* ClipLightLayout::findEntry (const Clip* clip) const
{
    const auto index = indexOf (clip);
    return index >= 0 ? &entries[(size_t) index] : nullptr;
}

// Linear search; the index is the position in start order, not in track.clips.
int ClipLightLayout::indexOf (const Clip* clip) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].clip == clip)
            return (int) i;

    return -1;
}
} // namespace corvane
