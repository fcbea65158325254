#include "TrackViewTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::DisplayFixture;
using test::MouseDriver;
using R = juce::Rectangle<int>;

TEST (TrackRowDisplay, FaderLayoutDropsWhatDoesNotFit)
{
    struct Case { R area; R label, value, fader; };
    const Case cases[] {
        // Sample page row: margin 4, "VOL" 12, percentage 14.
        { { 1116, 0, 84, 110 }, { 1116, 4, 84, 12 }, { 1116, 92, 84, 14 }, { 1146, 16, 24, 76 } },
        // Create page row: the same candidate in a 56 px column.
        { { 0, 0, 56, 84 }, { 0, 4, 56, 12 }, { 0, 66, 56, 14 }, { 16, 16, 24, 50 } },
        // 56 px high: label 10 and value 12 without margin.
        { { 10, 100, 84, 56 }, { 10, 100, 84, 10 }, { 10, 144, 84, 12 }, { 40, 110, 24, 34 } },
        // 46 px: only the percentage.
        { { 0, 0, 84, 46 }, {}, { 0, 34, 84, 12 }, { 30, 0, 24, 34 } },
        // 45 px: nothing but the fader, which takes the whole height.
        { { 0, 0, 84, 45 }, {}, {}, { 30, 0, 24, 45 } },
        { { 0, 0, 84, 28 }, {}, {}, { 30, 0, 24, 28 } },
        // Degenerate areas keep a fader of at least 1 px, centred on the column.
        { { 0, 0, 84, 0 }, {}, {}, { 30, 0, 24, 1 } },
        { { 0, 0, 10, 60 }, { 0, 0, 10, 10 }, { 0, 48, 10, 12 }, { -7, 10, 24, 38 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto layout = computeFaderLayout (c.area);
        EXPECT_EQ (layout.label, c.label);
        EXPECT_EQ (layout.value, c.value);
        EXPECT_EQ (layout.fader, c.fader);
    }
}

TEST (TrackRowDisplay, AFaderDragIsOneUndoStepAndReadsAsTravel)
{
    DisplayFixture f (2);
    auto& row = f.row (0);
    auto& fader = row.getVolumeFader();
    ASSERT_TRUE (fader.isVisible());
    EXPECT_EQ (fader.getBounds(), R (1146, 16, 24, 76));

    // The percentage is of the skewed travel: 0.25 sits at the middle.
    f.track (0).volume = 0.25;
    EXPECT_EQ (row.getVolumeText(), "50%");
    f.track (0).volume = 1.0;
    EXPECT_EQ (row.getVolumeText(), "100%");

    // A drag over several steps, driven on the fader itself (its travel is y 6..70).
    MouseDriver mouse (fader);
    mouse.press (12, 20);
    mouse.drag (12, 38);
    mouse.drag (12, 55);
    mouse.drag (12, 62);
    mouse.release (12, 62);
    const double dragged = f.track (0).volume;
    EXPECT_LT (dragged, 0.25);
    EXPECT_DOUBLE_EQ (f.track (1).volume, 1.0);
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);

    // Every row hears the change; each fader shows its own track.
    EXPECT_DOUBLE_EQ (f.row (1).getVolumeFader().getValue(), 1.0);

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_DOUBLE_EQ (f.track (0).volume, 1.0);
    EXPECT_DOUBLE_EQ (fader.getValue(), 1.0);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // Near the top the fader snaps to 1.0 while dragged.
    mouse.press (12, 40);
    mouse.drag (12, 7);
    mouse.release (12, 7);
    EXPECT_DOUBLE_EQ (f.track (0).volume, 1.0);
}

TEST (TrackRowDisplay, RenamesGoThroughTheEditorAndTheLabelShowsTheModel)
{
    DisplayFixture f (2);
    auto& label = f.row (1).getNameLabel();
    EXPECT_EQ (label.getText(), "Track 2");
    EXPECT_TRUE (label.isEditableOnSingleClick());

    label.setText ("Bass", juce::sendNotificationSync);
    EXPECT_EQ (f.track (1).name, "Bass");
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);

    label.setText ("Bass", juce::sendNotificationSync);   // unchanged: no step
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);

    label.setText ("", juce::sendNotificationSync);       // an empty name brings back the default
    EXPECT_EQ (f.track (1).name, "Track 2");
    EXPECT_EQ (label.getText(), "Track 2");

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (label.getText(), "Bass");   // the row follows the name change
}

TEST (TrackRowDisplay, HeaderWidgetsFollowTheOptionsAndTheCollapsedState)
{
    {
        DisplayFixture f (2);
        auto& row = f.row (0);
        EXPECT_EQ (row.getLane()->getBounds(), R (180, 0, 936, 110));
        EXPECT_EQ (row.getNameLabel().getBounds(), R (17, 4, 133, 22));
        EXPECT_EQ (row.getCollapseButton().getBounds(), R (154, 4, 22, 22));
        EXPECT_EQ (row.getDeleteButton().getBounds(), R (154, 84, 22, 22));
        EXPECT_EQ (row.getColourButton().getBounds(), R (13, 88, 18, 18));

        // Collapsing from the button rebuilds every row: the collapsed one keeps its name and
        // collapse button and hides the rest.
        f.row (1).getCollapseButton().triggerClick();
        test::pumpUntil ([&] { return f.track (1).collapsed; });
        ASSERT_TRUE (f.track (1).collapsed);
        auto& collapsed = f.row (1);
        EXPECT_EQ (collapsed.getHeight(), 28);
        EXPECT_TRUE (collapsed.getNameLabel().isVisible());
        EXPECT_TRUE (collapsed.getCollapseButton().isVisible());
        EXPECT_FALSE (collapsed.getDeleteButton().isVisible());
        EXPECT_FALSE (collapsed.getColourButton().isVisible());
        EXPECT_FALSE (collapsed.getVolumeFader().isVisible());
        EXPECT_TRUE (f.row (0).getVolumeFader().isVisible());
        EXPECT_FALSE (f.project.undoHistory.canUndo());   // collapsing is not an edit
    }
    {
        // Without headers nothing of them shows and the lane starts at 0.
        DisplayFixture f (1);
        f.options.useLeftInset = false;
        f.options.useRightInset = false;
        f.display->rebuildRows();
        auto& row = f.row (0);
        EXPECT_EQ (row.getLane()->getBounds(), R (0, 0, DisplayFixture::width, 110));
        EXPECT_FALSE (row.getNameLabel().isVisible());
        EXPECT_FALSE (row.getCollapseButton().isVisible());
        EXPECT_FALSE (row.getDeleteButton().isVisible());
        EXPECT_FALSE (row.getColourButton().isVisible());
        EXPECT_FALSE (row.getVolumeFader().isVisible());
    }
}

TEST (TrackRowDisplay, DeleteButtonRemovesItsOwnTrackAndRowAsOneStep)
{
    DisplayFixture f (3);
    f.track (1).setName ("Keys");
    f.row (1).getDeleteButton().triggerClick();
    test::pumpUntil ([&] { return f.project.tracks.getNumTracks() == 2; });

    ASSERT_EQ (f.display->getNumRows(), 2);
    EXPECT_EQ (f.row (1).getNameLabel().getText(), "Track 2");   // the third track, renumbered
    ASSERT_TRUE (f.project.undoHistory.undo());
    ASSERT_EQ (f.display->getNumRows(), 3);
    EXPECT_EQ (f.row (1).getNameLabel().getText(), "Keys");
}
} // namespace
} // namespace corvane
