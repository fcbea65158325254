/*
 * Keeps the project's copy buffers. Storing copied clips or light placements replaces that list
 * and sets its paste count back to zero. Both span getters share one helper that groups entries by
 * track index, widens each track's range to its earliest start and latest end, and returns the
 * largest width.
 */
#include "model/ProjectClipboards.h"

#include <algorithm>
#include <map>

namespace corvane
{

namespace
{
// Per track the earliest start and latest end; the widest track wins.
template <typename Entries, typename GetTrack, typename GetStart, typename GetEnd>
double widestTrackSpan (const Entries& entries, GetTrack getTrack, GetStart getStart, GetEnd getEnd)
{
    // Keyed by track index, so entries on one track merge: placements on track 2 at 1–3 and 6–7
    // give the range 1–7, a width of 6.
    std::map<juce::int32, std::pair<double, double>> spans;

    for (const auto& entry : entries)
    {
        const auto start = getStart (entry);
        // An end before its start counts as the start, so such an entry adds zero length instead
        // of shrinking the range.
        const auto end = std::max (start, getEnd (entry));
        auto [it, inserted] = spans.try_emplace (getTrack (entry), start, end);

        if (! inserted)
        {
            it->second.first = std::min (it->second.first, start);
            it->second.second = std::max (it->second.second, end);
        }
    }

    // An empty buffer, or one whose entries all have zero length, gives 0.
    double widest = 0.0;
    for (const auto& [track, span] : spans)
        widest = std::max (widest, span.second - span.first);

    return widest;
}
} // namespace

void ProjectClipboards::setCopiedClips (std::vector<CopiedClip> entries)
{
    copiedClips = std::move (entries);
    clipPasteCount = 0;
}

void ProjectClipboards::setCopiedLightPlacements (std::vector<CopiedLightPlacement> entries)
{
    copiedLightPlacements = std::move (entries);
    lightPlacementPasteCount = 0;
}

double ProjectClipboards::getCopiedClipsSpan() const
{
    return widestTrackSpan (copiedClips,
                            [] (const CopiedClip& c) { return c.trackIndex; },
                            [] (const CopiedClip& c) { return c.startPosition; },
                            [] (const CopiedClip& c) { return c.startPosition + (c.trimEnd - c.trimStart); });
}

double ProjectClipboards::getCopiedLightPlacementsSpan() const
{
    return widestTrackSpan (copiedLightPlacements,
                            [] (const CopiedLightPlacement& c) { return c.trackIndex; },
                            [] (const CopiedLightPlacement& c) { return c.start; },
                            [] (const CopiedLightPlacement& c) { return c.start + c.length; });
}

} // namespace corvane
