/*
 * Finds what a lane x points at on a track, and whether a lane x lies near a cut marker. Edge
 * zones are compared in pixels using the unrounded scroll; bodies are compared in time through the
 * view.
 */
#include "timeline/TrackLaneHitTest.h"

#include "actions/CutTrimActions.h"

namespace corvane
{
LaneHit findLaneHit (const TrackViewState& view, const TrackBase& track, double x, bool edgeHandles)
{
    const float pps = (float) (view.getZoom() * 60.0);
    const float scroll = (float) view.getScrollX();
    const float fx = (float) x;
    const double time = view.xToTime (x);

    for (juce::int32 i = 0, n = track.getNumItems(); i < n; ++i)
    {
        auto* item = track.getItem (i);
        if (item == nullptr)
            continue;

        const double start = item->start;
        const double length = item->getLength();

        if (edgeHandles)
        {
            // Example: zoom 2 gives 120 pps. An item at 1 s lasting 2 s, with scroll 0, spans x
            // 120 to 360, so x 125 is its start edge and x 355 its end edge.
            const float xs = (float) start * pps - scroll;
            const float xe = (float) (start + length) * pps - scroll;

            if (xs <= fx && fx <= xs + 10.0f)
                return { TrackHitPart::startEdge, item };

            if (xe - 10.0f <= fx && fx <= xe)
                return { TrackHitPart::endEdge, item };
        }

        if (start <= time && time <= start + length)
            return { TrackHitPart::body, item };
    }

    return {};
}

bool hitsCutHandle (const TrackViewState& view, const std::vector<Cut>& cuts, double x)
{
    for (auto& cut : cuts)
    {
        const double cutX = view.timeToX (cut.time);
        if (cutX - 10.0 <= x && x <= cutX + 10.0)
            return true;
    }

    return false;
}
} // namespace corvane
