/*
 * Finds the smallest shift that brings any edge of a moving group within snapping reach of a
 * target, and returns the time moved by that shift. Item edges and extra times compete in one
 * Best, beats in another, and the closer of the two winners applies. The snapper holds references,
 * so each call reads the current zoom, saved flags, tempo and grid flag, and those objects must
 * outlive it.
 */
#include "actions/editor/TrackSnapper.h"

#include <cmath>
#include <optional>

namespace corvane
{
namespace
{
struct Best
{
    std::optional<double> delta;

    // Keeps the offered shift with the smallest magnitude within the threshold; on a tie the one
    // offered first stays.
    void offer (double d, double threshold)
    {
        if (std::abs (d) <= threshold && (! delta.has_value() || std::abs (d) < std::abs (*delta)))
            delta = d;
    }
};
} // namespace

TrackSnapper::TrackSnapper (const TrackViewState& v, const SavedTrackEditorState& s, const TrackListBase& tracks,
                            const double& projectBpm, const bool& gridSnapFlag)
    : view (v), saved (s), trackList (tracks), bpm (projectBpm), gridSnap (gridSnapFlag)
{
}

double TrackSnapper::getThreshold() const
{
    // One second spans zoom * 60 pixels, so at zoom 1 the reach is 15 / 60 = 0.25 s.
    return snapPixels / (view.getZoom() * 60.0);
}

double TrackSnapper::snapOffset (double x, const std::vector<Span>& spans, ItemSet excluded) const
{
    if (spans.empty())
        return x;

    const double thr = getThreshold();
    Best edge, grid;

    if (saved.snapToClips)
    {
        // lo and hi bound the whole moving group, so items far from every moving edge can be
        // skipped below.
        double lo = x + spans.front().offset;
        double hi = x + spans.front().offset + spans.front().length;

        for (auto& span : spans)
        {
            lo = juce::jmin (lo, x + span.offset);
            hi = juce::jmax (hi, x + span.offset + span.length);
        }

        auto offerTarget = [&] (double target)
        {
            for (auto& span : spans)
            {
                const double start = x + span.offset;
                edge.offer (target - start, thr);
                edge.offer (target - (start + span.length), thr);
            }
        };

        for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        {
            auto* track = trackList.getTrack (t);
            if (track == nullptr)
                continue;

            for (juce::int32 i = 0, n = track->getNumItems(); i < n; ++i)
            {
                auto* item = track->getItem (i);
                if (item == nullptr)
                    continue;

                const double start = item->start;
                const double end = start + item->getLength();

                // Outside the window first: that test is cheaper than the exclusion lookup.
                if (start > hi + thr || end < lo - thr || excluded.count (item) > 0)
                    continue;

                for (auto& span : spans)
                {
                    const double movingStart = x + span.offset;
                    const double movingEnd = movingStart + span.length;
                    // Every pairing of a target edge with a moving edge counts, so a clip can butt
                    // against a neighbour from either side or line up with it.
                    edge.offer (start - movingStart, thr);
                    edge.offer (start - movingEnd, thr);
                    edge.offer (end - movingStart, thr);
                    edge.offer (end - movingEnd, thr);
                }
            }
        }

        if (extraSnapTimes)
            for (auto h : extraSnapTimes())
                offerTarget (h);
    }

    if (gridSnap && bpm > 0.0)
    {
        // Seconds per beat: at 120 bpm a step is 0.5 s, so an edge at 1.2 s rounds to 1.0 s and
        // offers -0.2, inside a 0.25 s reach.
        const double step = 60.0 / bpm;

        for (auto& span : spans)
            for (double e : { x + span.offset, x + span.offset + span.length })
                grid.offer (std::round (e / step) * step - e, thr);   // halves away from zero
    }

    // The grid wins only when strictly closer; equal distances go to the edge snap.
    if (edge.delta.has_value() && grid.delta.has_value())
        return x + (std::abs (*edge.delta) > std::abs (*grid.delta) ? *grid.delta : *edge.delta);

    if (edge.delta.has_value())
        return x + *edge.delta;

    if (grid.delta.has_value())
        return x + *grid.delta;

    return x;
}

double TrackSnapper::snapTime (double t, ItemSet excluded) const
{
    // A single zero-length span at offset 0 makes the time itself the only moving edge.
    return snapOffset (t, { Span {} }, std::move (excluded));
}

double TrackSnapper::snapToGrid (double t) const
{
    // Unlike snapOffset, this ignores snapToClips and item edges; a NaN tempo fails the test and
    // leaves t alone.
    if (! gridSnap || ! (bpm > 0.0))
        return t;

    const double step = 60.0 / bpm;
    const double line = std::round (t / step) * step;
    return std::abs (line - t) <= getThreshold() ? line : t;
}
} // namespace corvane
