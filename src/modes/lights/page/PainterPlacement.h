#pragma once

#include "model/LightFrame.h"

#include <optional>

namespace corvane
{

class LightClip;
class LightEffect;
class LightTrack;

/** Where new frames and sub-effects go on a light track, and which frame the composer's cursor
    stands on. Stateless; the Lights page's painter commands build on them. */
namespace painterplacement
{
    constexpr double defaultFrameLength = 0.2;
    constexpr double smallestGap = 0.001;
    constexpr double subEffectLength = 1.0;

    /** The length a new frame at t takes after its neighbour: the frame covering t, else the one
        ending last at or before t; 0.2 s when that is no frame or there is none. */
    double getFrameLengthAt (const LightTrack& track, double t);

    struct Slot
    {
        double start = 0.0;
        double length = 0.0;
    };

    /** The wanted start, or right after the placements covering it, shortened to the gap before the
        next placement; gaps under 1 ms are jumped over. */
    Slot findFreeSlot (const LightTrack& track, double start, double length);

    struct FramePlacement
    {
        LightTrack* track = nullptr;
        LightClip* placement = nullptr;
    };

    /** The frame placement under the composer's cursor on the effect's track at the row; none for a
        negative row, a missing track, empty space or a placement of a sub-effect. */
    std::optional<FramePlacement> findFrameAt (const LightEffect* effect, int row, double time);
} // namespace painterplacement

} // namespace corvane
