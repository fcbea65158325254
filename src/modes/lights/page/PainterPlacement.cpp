/*
 * Works out where painter frames sit on an effect's light tracks: the length a new frame should
 * take at a time, a free span to place one in, and the frame placement under a given row and time.
 */
#include "modes/lights/page/PainterPlacement.h"

#include "model/LightEffect.h"
#include "model/LightTrack.h"

namespace corvane::painterplacement
{

double getFrameLengthAt (const LightTrack& track, double t)
{
    const LightClip* chosen = nullptr;

    for (auto* clip : track.clips)
    {
        if (clip->start <= t && t < clip->getEnd())
        {
            chosen = clip;
            break;
        }
    }

    // No clip covers t, so take the clip that ends latest at or before t; a frame's length carries
    // over from it.
    if (chosen == nullptr)
        for (auto* clip : track.clips)
            if (clip->getEnd() <= t && (chosen == nullptr || clip->getEnd() > chosen->getEnd()))
                chosen = clip;

    if (chosen != nullptr && dynamic_cast<const LightFrame*> (chosen->placement.content) != nullptr)
        return chosen->getLength();

    return defaultFrameLength;
}

Slot findFreeSlot (const LightTrack& track, double a, double b)
{
    // Every pass moves a past the end of a placement that starts at or after the old a, so the
    // scan ends; the bound only guards against lengths that are not positive.
    for (int pass = 0; pass <= 2 * track.clips.size() + 1; ++pass)
    {
        const LightClip* covering = nullptr;
        const LightClip* next = nullptr;

        for (auto* clip : track.clips)
        {
            if (clip->start <= a && a < clip->getEnd())
                covering = clip;
            else if (clip->start > a && (next == nullptr || clip->start < next->start))
                next = clip;
        }

        if (covering != nullptr)
        {
            a = covering->getEnd();
            continue;
        }

        if (next == nullptr)
            break;

        const auto gap = next->start - a;

        // Example: clips [0,2) and [3,5), a=1, b=2: a moves to 2, the gap is 1, so b shrinks to 1
        // if 1 is at least smallestGap; otherwise a jumps to 5.
        if (b <= gap)
            break;

        if (gap >= smallestGap)
        {
            b = gap;
            break;
        }

        a = next->getEnd();
    }

    return { a, b };
}

std::optional<FramePlacement> findFrameAt (const LightEffect* effect, int row, double time)
{
    // Yields nothing for a null effect, a negative or missing row, an empty time, or a placement
    // whose content is not a frame.
    if (effect == nullptr || row < 0)
        return std::nullopt;

    auto* track = effect->tracks.getTrack (row);
    auto* placement = track != nullptr ? track->findClipAt (time) : nullptr;

    if (placement == nullptr || dynamic_cast<LightFrame*> (placement->placement.content) == nullptr)
        return std::nullopt;

    return FramePlacement { track, placement };
}

} // namespace corvane::painterplacement
