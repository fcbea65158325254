#pragma once
#include "timeline/TrackEditorBase.h"

#include <vector>

namespace corvane
{
struct Cut;

/** The lanes' hit test at a lane x: edge handles (when shown) before bodies, items in track
    order, the first match wins; edge handles reach 10 px into an item. */
LaneHit findLaneHit (const TrackViewState& view, const TrackBase& track, double x, bool edgeHandles);

/** The first cut whose marker lies within 10 px of the lane x. */
bool hitsCutHandle (const TrackViewState& view, const std::vector<Cut>& cuts, double x);
} // namespace corvane
