#include "TimelineTestHelpers.h"
#include "timeline/TrackRulerDisplay.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::TimelineFixture;

struct RulerFixture : TimelineFixture
{
    RulerFixture() : TimelineFixture (1, 1000 + 180 + 84)   // Sample page: 180 px headers, 84 px right column
    {
        ruler.setBounds (0, 0, 1000 + 180 + 84, TrackRulerDisplay::height);
    }

    void setView (double zoom, double scroll)
    {
        view().setZoom (zoom);
        view().setScrollX (scroll);
    }

    const TrackRulerDisplay::Mark* markAt (const TrackRulerDisplay::Layout& layout, int x)
    {
        for (auto& m : layout.marks)
            if (m.x == x)
                return &m;
        return nullptr;
    }

    TrackRulerDisplay ruler { editor };
};

TEST (TrackRulerDisplay, StepIsTheFirstTableEntryAtLeast56PixelsWide)
{
    struct Case { double pps, step; };
    for (auto c : std::initializer_list<Case> { { 30.0, 2.0 },            // 1 s would be 30 px apart
                                                { 56.0, 1.0 }, { 55.9, 2.0 },
                                                { 12000.0, 0.01 }, { 5600.0, 0.01 }, { 5599.0, 0.02 },
                                                { 3.74, 15.0 }, { 3.73, 30.0 }, { 1.0, 60.0 },
                                                { 56.0 / 3600.0, 3600.0 }, { 0.001, 3600.0 } })
        EXPECT_EQ (TrackRulerDisplay::chooseStep (c.pps), c.step) << c.pps;
}

TEST (TrackRulerDisplay, LabelsReadMinutesSecondsAndHundredths)
{
    struct Case { double t; bool sub; const char* text; };
    for (auto c : std::initializer_list<Case> { { 0.0, false, "0:00" }, { 75.5, true, "1:15.50" }, { 3600.0, false, "60:00" },
                                                { -5.0, false, "-0:05" }, { -0.004, false, "0:00" }, { 0.01, true, "0:00.01" },
                                                { 59.999, false, "1:00" }, { -0.006, true, "-0:00.01" }, { 125.0, false, "2:05" },
                                                { 6000.0, false, "100:00" } })
        EXPECT_EQ (formatRulerTime (c.t, c.sub), juce::String (c.text)) << c.t;
}

TEST (TrackRulerDisplay, TicksAndLabelsFollowZoomScrollAndInsets)
{
    RulerFixture f;

    // 30 px per second: labels every 2 s (60 px) from the lanes' left edge, minors every 0.4 s.
    f.setView (0.5, 0.0);
    auto layout = f.ruler.computeLayout();
    EXPECT_EQ (layout.step, 2.0);
    ASSERT_NE (f.markAt (layout, 180), nullptr);
    EXPECT_EQ (f.markAt (layout, 180)->label, "0:00");
    EXPECT_EQ (f.markAt (layout, 240)->label, "0:02");
    EXPECT_FALSE (f.markAt (layout, 192)->major);
    EXPECT_EQ (layout.songStartX, std::optional<int> (180));
    for (auto& m : layout.marks)
    {
        EXPECT_GE (m.x, 180);
        EXPECT_LE (m.x, 1180) << "nothing over the right column";
    }

    // Highest zoom: a step of 0.01 s with hundredths, minor ticks 24 px apart.
    f.setView (200.0, 0.0);
    layout = f.ruler.computeLayout();
    EXPECT_EQ (layout.step, 0.01);
    EXPECT_EQ (f.markAt (layout, 300)->label, "0:00.01");
    EXPECT_FALSE (f.markAt (layout, 204)->major);
    EXPECT_FALSE (f.markAt (layout, 228)->major);

    // Scrolled left of the song start: negative labels, the start line where 0 falls.
    f.setView (0.5, -60.0);
    layout = f.ruler.computeLayout();
    EXPECT_EQ (f.markAt (layout, 180)->label, "-0:02");
    EXPECT_EQ (layout.songStartX, std::optional<int> (240));
}

TEST (TrackRulerDisplay, AMajorTickFarLeftOfTheLanesTakesItsMinorsAlong)
{
    RulerFixture f;

    // Time 0 at x 140, exactly 40 px left of the lanes: its minors reach into them.
    f.setView (0.5, 40.0);
    auto layout = f.ruler.computeLayout();
    EXPECT_NE (f.markAt (layout, 188), nullptr);
    EXPECT_EQ (f.markAt (layout, 140), nullptr) << "a major tick left of the lanes gets no tick or label";

    // One pixel further the whole entry goes, its minor at 187 included.
    f.setView (0.5, 41.0);
    layout = f.ruler.computeLayout();
    EXPECT_EQ (f.markAt (layout, 187), nullptr);
    EXPECT_EQ (f.markAt (layout, 199)->label, "0:02");
    EXPECT_FALSE (layout.songStartX.has_value());
}

TEST (TrackRulerDisplay, PaintsTicksLabelsStartLineAndFrame)
{
    RulerFixture f;
    f.setView (0.5, 0.0);
    auto image = test::paintComponent (f.ruler);

    EXPECT_EQ (image.getPixelAt (100, 5), Theme::ruler::background);
    EXPECT_EQ (image.getPixelAt (180, 5), Theme::ruler::songStart);
    EXPECT_EQ (image.getPixelAt (240, 20), Theme::ruler::ticks);   // major tick
    EXPECT_EQ (image.getPixelAt (252, 20), Theme::ruler::ticks);   // minor tick
    EXPECT_EQ (image.getPixelAt (252, 15), Theme::ruler::background);
    EXPECT_EQ (image.getPixelAt (0, 10), Theme::ruler::frame);

    bool labelInk = false;
    for (int x = 243; x < 270; ++x)
        for (int y = 1; y < 13; ++y)
            labelInk = labelInk || image.getPixelAt (x, y) != Theme::ruler::background;
    EXPECT_TRUE (labelInk);
}

// A view following the playhead scrolls the ruler a pixel or two a frame: the ruler moves what it
// painted and paints only the columns that came into view and the marks that came, went or
// changed. It must show what a ruler painting everything shows, as labels cross the lanes' left
// edge and the right inset, across the song start, jumps, steps below a pixel and zooms.
TEST (TrackRulerDisplay, ScrollingShowsWhatAWholePaintShows)
{
    const struct
    {
        const char* name;
        double zoom, scroll;
    } views[] = {
        { "song start in view", 0.5, -150.0 },
        { "a label every second", 1.0, 30.0 },
        { "labels in hundredths", 20.0, 1234.4 },
    };

    struct Step
    {
        double scrollBy, zoom = 0.0;   // a zoom other than 0 is set before the scroll
    };
    std::vector<Step> steps { { 1.0 }, { 2.0 }, { 0.4 }, { 0.3 }, { 0.6 }, { 3.0 }, { 57.0 }, { -5.0 }, { 120.0 },
                              { 2000.0 }, { -1990.0 }, { 4.0, 0.7 }, { 1.0 }, { -300.0 }, { 2.0 } };
    for (int frame = 0; frame < 80; ++frame)
        steps.push_back ({ 0.5 + frame % 4 });

    for (const auto& view : views)
    {
        RulerFixture f;
        f.setView (view.zoom, view.scroll);
        const auto freshPaint = [&f]
        {
            TrackRulerDisplay fresh (f.editor);
            fresh.setBounds (f.ruler.getBounds());
            return test::paintComponent (fresh);
        };
        EXPECT_EQ (test::largestDifference (test::paintComponent (f.ruler), freshPaint()), 0) << view.name;

        int index = 0;
        for (const auto& step : steps)
        {
            if (step.zoom > 0.0)
                f.view().setZoom (step.zoom);
            f.view().setScrollX (f.view().getScrollX() + step.scrollBy);
            EXPECT_EQ (test::largestDifference (test::paintComponent (f.ruler), freshPaint()), 0)
                << view.name << ", step " << index;
            ++index;
        }
    }
}

TEST (TrackRulerDisplay, ListensToTheEditorForItsLifetime)
{
    RulerFixture f;
    EXPECT_EQ (f.editor.getListeners().size(), 2);   // the fixture's recorder and the ruler
    {
        TrackRulerDisplay second (f.editor);
        EXPECT_EQ (f.editor.getListeners().size(), 3);
    }
    EXPECT_EQ (f.editor.getListeners().size(), 2);
}
} // namespace
} // namespace corvane
