/*
 * Checks the helpers that decide where a painted frame goes on an effect's track. getFrameLengthAt
 * picks a length from the frame placement under or before the cursor, findFreeSlot uses that
 * length to find a free gap at or after the cursor, and findFrameAt returns the frame placement
 * under a time on a given track. Each case builds a fresh one-track effect from its list of
 * placements, so no case sees another's track.
 */
#include "model/LightEffect.h"
#include "modes/lights/page/PainterPlacement.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
using namespace painterplacement;

// One placement to put on the track: start and length in seconds, and whether it places the shared
// frame or the shared sub-effect.
struct Placed
{
    double start, length;
    bool isFrame = true;
};

/** An effect whose first track holds frames and sub-effect placements, in the given order. */
struct PlacedTrack
{
    // Every frame placement reuses the same frame and every other placement the same sub-effect,
    // so cases differ only in times and kinds; placements go onto the track in list order.
    explicit PlacedTrack (std::vector<Placed> placed)
    {
        auto* track = effect.tracks.addNewTrack();
        auto* frame = effect.addFrame (std::make_unique<LightFrame> ("F"));
        auto* sub = effect.addSubEffect (std::make_unique<LightEffect> ("sub"));

        for (const auto& p : placed)
            track->createClip (p.isFrame ? (LightClipContent*) frame : sub, p.start, p.length);
    }

    LightTrack& track() { return *effect.tracks.getTrack (0); }

    LightEffect effect { "effect" };
};
} // namespace

TEST (PainterPlacement, NewFramesTakeTheFreeSlotAtTheCursorWithTheNeighbouringFramesLength)
{
    struct Case
    {
        const char* what;
        std::vector<Placed> placed;
        double cursor;
        double start, length;
    };

    // Traced: in the 0.1 s case the cursor sits on the first frame's end, the neighbouring length
    // is 0.5, but the next frame starts at 0.6, so the slot shrinks to 0.1. In the 0.5 ms case
    // that gap is expected to be refused, and the slot moves to 1.0005, the next frame's end, at
    // the full 0.5. 0.2 is the length used when no frame gives one.
    const Case cases[] = {
        { "empty track", {}, 2.0, 2.0, 0.2 },
        { "inside a frame: right after it, as long", { { 1.0, 0.5 } }, 1.2, 1.5, 0.5 },
        { "after a frame: its length", { { 0.0, 0.3 } }, 1.0, 1.0, 0.3 },
        { "after a sub-effect: the default", { { 0.0, 0.3, false } }, 1.0, 1.0, 0.2 },
        { "next placement 0.1 s on: shortened", { { 0.0, 0.5 }, { 0.6, 0.5 } }, 0.5, 0.5, 0.1 },
        { "next placement 0.5 ms on: behind it", { { 0.0, 0.5 }, { 0.5005, 0.5 } }, 0.5, 1.0005, 0.5 },
        { "a run of touching frames is crossed", { { 0.0, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.25 } }, 0.1, 1.25, 0.5 },
        { "covered by an overlap: the later end", { { 0.0, 1.0 }, { 0.5, 1.0 } }, 0.7, 1.5, 1.0 },
        { "the gap fits exactly", { { 0.0, 0.2 }, { 0.4, 0.2 } }, 0.2, 0.2, 0.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PlacedTrack placed (c.placed);
        // The length passed in comes from getFrameLengthAt at the same cursor, so each case tests
        // both helpers working together.
        const auto slot = findFreeSlot (placed.track(), c.cursor, getFrameLengthAt (placed.track(), c.cursor));
        EXPECT_NEAR (slot.start, c.start, 1.0e-9);
        EXPECT_NEAR (slot.length, c.length, 1.0e-9);
    }
}

TEST (PainterPlacement, FrameLengthComesFromTheCoveringOrTheLatestEndingFrame)
{
    // The placements are out of time order, so the lookup cannot rely on the track's order; 3.0 to
    // 3.25 is a sub-effect.
    PlacedTrack placed ({ { 0.0, 0.4 }, { 1.0, 0.7 }, { 0.5, 0.1 }, { 3.0, 0.25, false } });

    EXPECT_DOUBLE_EQ (getFrameLengthAt (placed.track(), 0.2), 0.4);
    EXPECT_DOUBLE_EQ (getFrameLengthAt (placed.track(), 0.62), 0.1);   // 0.6 ends after 0.4
    // Nothing covers 2.0, and the frame ending last before it, 1.0 to 1.7, gives 0.7.
    EXPECT_DOUBLE_EQ (getFrameLengthAt (placed.track(), 2.0), 0.7);
    EXPECT_DOUBLE_EQ (getFrameLengthAt (placed.track(), 3.1), 0.2);    // a sub-effect covers it
    EXPECT_DOUBLE_EQ (getFrameLengthAt (placed.track(), 5.0), 0.2);    // the sub-effect ends last
}

TEST (PainterPlacement, OnlyAFramePlacementUnderTheCursorCounts)
{
    // One frame from 0 to 1 and one sub-effect from 2 to 3, both on track 0.
    PlacedTrack placed ({ { 0.0, 1.0 }, { 2.0, 1.0, false } });
    auto* effect = &placed.effect;

    const auto onFrame = findFrameAt (effect, 0, 0.5);
    ASSERT_TRUE (onFrame.has_value());
    EXPECT_EQ (onFrame->track, &placed.track());
    EXPECT_EQ (onFrame->placement, placed.track().clips[0]);

    EXPECT_FALSE (findFrameAt (effect, 0, 2.5).has_value());   // a sub-effect
    EXPECT_FALSE (findFrameAt (effect, 0, 1.5).has_value());   // empty space
    EXPECT_FALSE (findFrameAt (effect, 0, 1.0).has_value());   // the frame's end is outside it
    // Track indices -1 and 1 are both out of range for the one-track effect, and a null effect
    // gives no result either.
    EXPECT_FALSE (findFrameAt (effect, -1, 0.5).has_value());
    EXPECT_FALSE (findFrameAt (effect, 1, 0.5).has_value());
    EXPECT_FALSE (findFrameAt (nullptr, 0, 0.5).has_value());
}

} // namespace corvane::test
