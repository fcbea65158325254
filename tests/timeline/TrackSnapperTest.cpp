#include "TimelineTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::TimelineFixture;

struct SnapFixture : TimelineFixture
{
    SnapFixture (bool clips, bool grid) : TimelineFixture (2)
    {
        savedState.snapToClips = clips;
        editor.gridSnap = grid;
        editor.getView().setZoom (1.0);   // 15 px = 0.25 s
    }

    double snap (double t, TrackSnapper::ItemSet excluded = {}) { return editor.getSnapper().snapTime (t, std::move (excluded)); }
};

TEST (TrackSnapper, ReachIsFifteenPixelsAtTheCurrentZoom)
{
    SnapFixture f (false, true);
    for (auto [zoom, reach] : { std::pair (1.0, 0.25), std::pair (200.0, 0.00125), std::pair (0.05, 5.0) })
    {
        f.editor.getView().setZoom (zoom);
        EXPECT_DOUBLE_EQ (f.editor.getSnapper().getThreshold(), reach) << zoom;
    }
}

TEST (TrackSnapper, BeatGridRoundsToTheNearerLineHalvesAway)
{
    SnapFixture f (false, true);   // 120 BPM: lines every 0.5 s
    struct Case { double t, expected; };
    for (auto c : std::initializer_list<Case> { { 1.26, 1.5 }, { 1.24, 1.0 }, { 1.25, 1.5 }, { -0.25, -0.5 }, { 3.0, 3.0 } })
        EXPECT_DOUBLE_EQ (f.snap (c.t), c.expected) << c.t;

    f.project.bpm = 60.0;   // lines every second: 1.4 is 0.4 s from both, out of reach
    EXPECT_DOUBLE_EQ (f.snap (1.4), 1.4);
    EXPECT_DOUBLE_EQ (f.editor.getSnapper().snapToGrid (1.2), 1.0);

    f.editor.gridSnap = false;
    EXPECT_DOUBLE_EQ (f.snap (1.2), 1.2);
    EXPECT_DOUBLE_EQ (f.editor.getSnapper().snapToGrid (1.2), 1.2);
}

TEST (TrackSnapper, ItemEdgesAttractOnEveryTrackButNeverExcludedItems)
{
    SnapFixture f (true, false);
    auto* a = f.addClip (0, 2.0, 1.0);   // edges 2 and 3
    auto* b = f.addClip (1, 5.0, 1.0);   // edges 5 and 6, on another track

    struct Case { double t, expected; };
    for (auto c : std::initializer_list<Case> { { 3.2, 3.0 }, { 4.8, 5.0 }, { 6.25, 6.0 }, { 6.26, 6.26 }, { 4.0, 4.0 } })
        EXPECT_DOUBLE_EQ (f.snap (c.t), c.expected) << c.t;

    EXPECT_DOUBLE_EQ (f.snap (3.2, { a }), 3.2);
    EXPECT_DOUBLE_EQ (f.snap (4.8, { a, b }), 4.8);

    f.savedState.snapToClips = false;   // both switches off: unchanged
    EXPECT_DOUBLE_EQ (f.snap (3.2), 3.2);
}

TEST (TrackSnapper, ItemEdgesWinTiesWithTheGridAndTheFirstFoundWinsAmongEdges)
{
    SnapFixture f (true, true);
    f.addClip (0, 0.0, 1.4);   // ends at 1.4

    // The moving start at 1.5 is 0.1 s from the clip end and on a grid line: delta 0 wins.
    EXPECT_DOUBLE_EQ (f.snap (1.5), 1.5);
    // 1.6: the end is 0.2 s back, the line 1.5 only 0.1: the grid wins.
    EXPECT_DOUBLE_EQ (f.snap (1.6), 1.5);

    // Equal distances: the clip end 0.05 back and a line 0.05 ahead; the edge wins.
    SnapFixture g (true, true);
    g.addClip (0, 0.0, 1.4);
    EXPECT_DOUBLE_EQ (g.snap (1.45), 1.4);

    // Two edges at the same distance either side: the first in track and item order.
    SnapFixture h (true, false);
    h.addClip (1, 3.1, 1.0);   // start 3.1, on track 1
    h.addClip (0, 0.0, 2.9);   // end 2.9, on track 0: found first
    EXPECT_DOUBLE_EQ (h.snap (3.0), 2.9);
}

TEST (TrackSnapper, GroupsSnapByTheirNearestEdgeAndExtraTimesAttract)
{
    SnapFixture f (true, false);
    f.addClip (0, 10.0, 1.0);   // edges 10 and 11

    // Two spans moving together: the second span's end (x + 3 + 2) meets 10 first.
    const std::vector<TrackSnapper::Span> spans { { 0.0, 1.0 }, { 3.0, 2.0 } };
    EXPECT_DOUBLE_EQ (f.editor.getSnapper().snapOffset (5.1, spans, {}), 5.0);
    // The first span's start meets 11.
    EXPECT_DOUBLE_EQ (f.editor.getSnapper().snapOffset (10.85, spans, {}), 11.0);

    // An extra time attracts like an edge, only while snapping to clips is on.
    f.editor.getSnapper().setExtraSnapTimes ([] { return std::vector<double> { 20.0 }; });
    EXPECT_DOUBLE_EQ (f.snap (19.9), 20.0);
    f.savedState.snapToClips = false;
    EXPECT_DOUBLE_EQ (f.snap (19.9), 19.9);
}
} // namespace
} // namespace corvane
