#include "TimelineTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::TimelineFixture;
using Kind = TrackChangeKind;

// The Sample page's options: lanes between 180 px of headers and an 84 px right column.
constexpr int sampleInsets = 180 + 84;

TEST (TrackViewState, ContentLengthAndZoomFloorFollowTheItems)
{
    TimelineFixture f (1, 1000 + sampleInsets);
    EXPECT_EQ (f.view().getUsableWidth(), 1000);
    EXPECT_EQ (f.view().getLaneWidth(), 4000);
    EXPECT_DOUBLE_EQ (f.view().getZoomFloor(), 0.25);   // the empty 66.7 s fit at the floor

    f.addClip (0, 90.0, 10.0);   // ends at 100 s
    f.view().updateContentLength();
    EXPECT_EQ (f.view().getLaneWidth(), 8000);
    EXPECT_EQ (f.savedState.trackLaneWidth, 8000);
    EXPECT_DOUBLE_EQ (f.view().getZoomFloor(), 0.125);
    EXPECT_TRUE (f.takeEditorKinds().empty());   // no broadcast
}

TEST (TrackViewState, ZoomAndScrollClamps)
{
    TimelineFixture f (1, 1000 + sampleInsets);   // floor 0.25

    struct ZoomCase { double request, expected; };
    for (auto c : std::initializer_list<ZoomCase> { { 1000.0, 200.0 }, { 0.0, 0.25 }, { -3.0, 0.25 }, { std::nan (""), 0.25 }, { 2.0, 2.0 } })
    {
        f.view().setZoom (c.request);
        EXPECT_EQ (f.view().getZoom(), c.expected) << c.request;
        EXPECT_EQ (f.savedState.zoomLevel, c.expected);
    }

    // At zoom 2: from -600 (5 s before time 0) to 4000 x 2 - 1000.
    struct ScrollCase { double request, expected; };
    for (auto c : std::initializer_list<ScrollCase> { { -5000.0, -600.0 }, { -100.0, -100.0 }, { 6999.0, 6999.0 }, { 9000.0, 7000.0 },
                    { std::nan (""), -600.0 } })
    {
        f.view().setScrollX (c.request);
        EXPECT_EQ (f.view().getScrollX(), c.expected) << c.request;
        EXPECT_EQ (f.savedState.scrollX, c.expected);
    }

    // Content narrower than the lanes still scrolls between -300 x zoom and 0.
    f.view().setZoom (0.25);
    EXPECT_EQ (f.view().clampScrollX (50.0), 0.0);
    EXPECT_EQ (f.view().clampScrollX (-50.0), -50.0);
    EXPECT_EQ (f.view().clampScrollX (-500.0), -75.0);
}

TEST (TrackViewState, ScrollBroadcastsOnlyWhenThePixelChanges)
{
    TimelineFixture f (1, 1000 + sampleInsets);
    f.view().setScrollX (100.0);
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { (int) Kind::scrollChanged });

    f.view().setScrollX (100.3);   // still pixel 100
    EXPECT_EQ (f.view().getScrollX(), 100.3);
    EXPECT_EQ (f.savedState.scrollX, 100.3);
    EXPECT_TRUE (f.takeEditorKinds().empty());

    f.view().setScrollX (100.6);
    EXPECT_EQ (f.takeEditorKinds().size(), 1u);

    f.view().scrollByWheel (0.0f);   // the wheel always tells
    EXPECT_EQ (f.takeEditorKinds().size(), 1u);
}

TEST (TrackViewState, ZoomAboutAPointKeepsTheTimeUnderIt)
{
    TimelineFixture f (1, 1000 + sampleInsets);
    f.view().setScrollX (200.0);

    struct Case { int anchorX; float amount; };
    for (auto c : std::initializer_list<Case> { { 180, 1.0f }, { 180 + 500, -1.0f }, { 180 + 1000, 2.0f }, { 400, -0.5f } })
    {
        const double laneX = c.anchorX - 180;
        const double before = f.view().xToTime (laneX);
        f.view().zoomAround (c.anchorX, c.amount);
        EXPECT_NEAR (f.view().xToTime (laneX), before, 1e-9) << c.anchorX;
    }

    // In and out again is not where it started: 1.25 x 0.75.
    f.view().setZoom (1.0);
    f.view().zoomIn();
    f.view().zoomOut();
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 0.9375);

    // Zooming out at the floor stays at the floor.
    f.view().setZoom (0.25);
    f.view().zoomOut();
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 0.25);
}

TEST (TrackViewState, RangesIntoViewCentringAndZoomToRange)
{
    TimelineFixture f (1, 1000 + sampleInsets);   // zoom 1: 60 px a second, 16.7 s visible
    f.view().setScrollX (600.0);                  // 10 s to 26.7 s

    EXPECT_FALSE (f.view().ensureRangeVisible (12.0, 20.0, false).has_value());   // inside
    EXPECT_FALSE (f.view().ensureRangeVisible (30.0, 5.0, false).has_value());    // covers the view
    ASSERT_TRUE (f.view().ensureRangeVisible (12.0, 20.0, true).has_value());     // forced
    EXPECT_DOUBLE_EQ (*f.view().ensureRangeVisible (12.0, 20.0, true), 16.0 * 60.0 - 500.0);

    // Half outside on the right: the range's middle goes to the middle of the lanes.
    const auto scroll = f.view().ensureRangeVisible (25.0, 30.0, false);
    ASSERT_TRUE (scroll.has_value());
    EXPECT_DOUBLE_EQ (*scroll, 27.5 * 60.0 - 500.0);

    // Centring counts the headers: the time lands mid-viewport.
    EXPECT_DOUBLE_EQ (f.view().scrollXToCentre (20.0), 1200.0 - 500.0 + (180 - 84) / 2.0);

    // 1 s to 11 s fits 0.2 s to 11.8 s.
    f.view().zoomToRange (1.0, 11.0);
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 1000.0 / (11.6 * 60.0));
    EXPECT_NEAR (f.view().xToTime (0.0 - (180 - 84) / 2.0), 0.2, 1e-9);

    const auto zoom = f.view().getZoom();
    f.view().zoomToRange (5.0, 5.0);   // empty: nothing
    EXPECT_EQ (f.view().getZoom(), zoom);
}

TEST (TrackViewState, RowsStackAndScrollIntoView)
{
    TimelineFixture f (4, 1000 + sampleInsets);   // rows of 110 px, 3 px apart
    f.view().setViewportBounds ({ 0, 0, 1000 + sampleInsets, 54 + 22 + 200 });   // 200 px of lanes
    f.track (1).collapsed = true;                                                 // 28 px

    EXPECT_EQ (f.view().getRowOffset (0), 0);
    EXPECT_EQ (f.view().getRowOffset (2), 113 + 31);
    EXPECT_DOUBLE_EQ (f.view().getContentHeight(), 3 * 113 + 31 + 40);

    struct Case { double scrollBefore; int track; double scrollAfter; };
    const Case cases[] = {
        { 0.0, 0, 0.0 },          // visible: nothing
        { 0.0, 3, 257.0 + 110.0 - 200.0 },   // below: its bottom at the bottom
        { 200.0, 0, 0.0 },        // above: its top at the top
        { 0.0, 7, 0.0 },          // no such track
        { 0.0, -1, 0.0 },
    };

    for (auto& c : cases)
    {
        f.view().setScrollY (c.scrollBefore);
        f.takeEditorKinds();
        f.view().scrollToTrack (c.track);
        EXPECT_EQ (f.view().getScrollY(), c.scrollAfter) << c.track;
        EXPECT_EQ (f.takeEditorKinds().size(), c.scrollAfter != c.scrollBefore ? 1u : 0u);
    }

    // A row taller than the view: its top when it starts above, its bottom otherwise.
    f.view().setRowHeightFunction ([] (const TrackBase& t) { return t.index == 2 ? 500 : 50; });
    f.view().setScrollY (400.0);
    f.view().scrollToTrack (2);
    EXPECT_EQ (f.view().getScrollY(), 106.0);
    f.view().setScrollY (0.0);
    f.view().scrollToTrack (2);
    EXPECT_EQ (f.view().getScrollY(), 106.0 + 500.0 - 200.0);

    // Scroll clamps into [0, content - visible].
    for (auto [request, expected] : { std::pair (-50.0, 0.0), std::pair (1e6, 53.0 * 3 + 503.0 + 40.0 - 200.0) })
    {
        f.view().setScrollY (request);
        EXPECT_EQ (f.view().getScrollY(), expected);
        EXPECT_EQ (f.savedState.scrollY, expected);
    }
}

TEST (TrackViewState, StoredNonsenseLoadsClamped)
{
    struct Case { double zoom, scrollX, scrollY; double expectedZoom; };
    const Case cases[] = {
        { 0.0, -1e9, -40.0, 0.05 },
        { -2.0, std::nan (""), std::nan (""), 0.05 },
        { std::nan (""), 1e12, 1e12, 1.0 },
        { 1e9, 10.0, 0.0, 200.0 },
        { 0.0037, 0.0, 0.0, 0.0037 }, // a long song fitted to the lanes comes back as it was
        { 1e-300, 0.0, 0.0, TrackViewState::smallestStoredZoom },
    };

    for (auto& c : cases)
    {
        ProjectContext project;
        project.tracks.addTrack();
        SavedTrackEditorState saved;
        saved.zoomLevel = c.zoom;
        saved.scrollX = c.scrollX;
        saved.scrollY = c.scrollY;
        saved.trackLaneWidth = -7;
        DragPayload payload;
        const auto options = TrackTabOptions::forSamplePage();
        TrackEditor editor (project, saved, payload, 0, options);
        auto& view = editor.getView();

        EXPECT_EQ (view.getZoom(), c.expectedZoom);
        EXPECT_TRUE (std::isfinite (view.getScrollX()));
        EXPECT_GE (view.getScrollX(), view.getZoom() * -300.0);
        EXPECT_LE (view.getScrollX(), view.getLaneWidth() * view.getZoom());
        EXPECT_GE (view.getScrollY(), 0.0);
        EXPECT_LE (view.getScrollY(), view.getContentHeight());
        EXPECT_EQ (view.getLaneWidth(), 4000);
        EXPECT_NEAR (view.xToTime (view.timeToX (3.0)), 3.0, 1e-9);
    }
}
} // namespace
} // namespace corvane
