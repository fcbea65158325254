#include "ComposerTestHelpers.h"

#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane
{
namespace
{
using test::ComposerFixture;

// The same lane painted with every fill drawn on its own, as lanes without the strip do.
struct PlainFilledLane : LightLaneDisplay
{
    using LightLaneDisplay::LightLaneDisplay;
    bool drawsBackgroundStrip() const override { return false; }
};

struct StripCase
{
    const char* name;
    std::function<void (ComposerFixture&)> arrange;
};
} // namespace

// The lane's background, grid, shade past the end and box fills come from one cached picture;
// what it paints must not differ from drawing each of them, whatever lies where.
TEST (LightLaneStrip, PaintsWhatTheSeparateFillsPaint)
{
    const StripCase cases[] = {
        { "boxes end to end", [] (ComposerFixture& f)
          {
              auto* frame = f.frame();
              for (int i = 0; i < 6; ++i)
                  f.place (0, frame, i * 1.37, 1.37);
          } },
        { "overlapping boxes", [] (ComposerFixture& f)
          {
              auto* frame = f.frame();
              f.place (0, frame, 0.5, 3.0);
              f.place (0, frame, 2.0, 3.0);
              f.place (0, frame, 2.1, 0.05);
          } },
        { "a box across the pinned end, with the synced length shown", [] (ComposerFixture& f)
          {
              f.place (0, f.frame(), 1.0, 6.0);
              f.place (0, f.subEffect(), 7.5, 2.0);
              f.edited->pinnedEnd = 5.3;
              f.edited->updateDuration();
              f.editor().syncedClipLength = 4.21;
          } },
        { "selected and narrow boxes, scrolled and zoomed", [] (ComposerFixture& f)
          {
              auto* frame = f.frame();
              auto* selected = f.place (0, frame, 2.0, 2.5);
              f.place (0, frame, 4.6, 0.04);
              f.place (0, f.songEffect(), 5.0, 9.0);
              f.editor().getSelection().select (selected, f.track (0), false);
              f.view().setZoom (1.7);
              f.view().setScrollX (131.4);
          } },
        { "while dragging the end short", [] (ComposerFixture& f)
          {
              f.place (0, f.frame(), 0.0, 8.0);
              f.editor().draggedEnd = 2.77;
          } },
    };

    for (const auto& c : cases)
    {
        ComposerFixture f (1);
        c.arrange (f);

        auto& lane = f.lane (0);
        lane.setSize (ComposerFixture::laneWidth, 88);
        PlainFilledLane plain (*f.track (0), f.editor(), f.tab->getTabOptions());
        plain.setSize (lane.getWidth(), lane.getHeight());

        const auto withStrip = test::paintComponent (lane);
        EXPECT_EQ (test::largestDifference (withStrip, test::paintComponent (plain)), 0) << c.name;

        // The cached picture is kept only while it still shows what lies under the boxes.
        f.track (0)->createClip (f.frame ("Later"), 0.2, 0.9);
        f.edited->updateDuration();
        EXPECT_EQ (test::largestDifference (test::paintComponent (lane), test::paintComponent (plain)), 0) << c.name;
    }
}

// Tiles are kept by what their picture shows: after an edit the lane shows the new picture of the
// edited frame and the kept pictures of the others, as a lane drawing everything afresh does.
TEST (LightLaneStrip, AfterAnEditTheLaneShowsWhatAFreshLaneShows)
{
    ComposerFixture f (1);
    auto* edited = f.frame ("Edited");
    auto* kept = f.addFrame (*f.edited, "Kept", { LightPixel { 1, 1, f.red, false } });
    f.place (0, edited, 0.0, 3.0);
    f.place (0, kept, 3.0, 3.0);
    f.place (0, edited, 6.0, 3.0);

    auto& lane = f.lane (0);
    lane.setSize (ComposerFixture::laneWidth, 88);
    const auto before = test::paintComponent (lane);

    const auto fresh = [&f, &lane]
    {
        PlainFilledLane plain (*f.track (0), f.editor(), f.tab->getTabOptions());
        plain.setSize (lane.getWidth(), lane.getHeight());
        return test::paintComponent (plain);
    };
    EXPECT_EQ (test::largestDifference (before, fresh()), 0);

    edited->setPixels ({ LightPixel { 8, 8, f.red, false } });
    f.project.broadcastChange (ProjectChangeKind::lightEffectChanged);
    const auto after = test::paintComponent (lane);

    EXPECT_GT (test::largestDifference (before, after), 0);
    EXPECT_EQ (test::largestDifference (after, fresh()), 0);
}
} // namespace corvane
