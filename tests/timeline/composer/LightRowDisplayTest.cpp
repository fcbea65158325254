/*
 * Tests the composer's light track rows and the display that holds them, through a
 * ComposerFixture: the blend dropdown, its layout, the row header actions and a library drop below
 * the tracks. Each test drives a row or the display the way the user would. It then checks both
 * the edited tracks and the step names on the undo history, so each action is seen to record the
 * expected steps and be reversed by undo.
 */
#include "ComposerTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::ComposerFixture;

TEST (LightRowDisplay, TheBlendDropdownChangesTheModeAsOneStepAndFollowsUndo)
{
    // Two tracks; row 0 starts in Overlay, which is index 3 of the eight entries checked below.
    ComposerFixture f (2);
    auto& dropdown = f.row (0).getBlendDropdown();

    // The labels come from the entries in this order, so the indices used later map as 1 =
    // Overtake grid, 3 = Overlay and 5 = Color Add.
    juce::StringArray labels;
    for (auto& entry : dropdown.getEntries())
        labels.add (entry.label);
    EXPECT_EQ (labels, juce::StringArray ({ "Overtake", "Overtake grid", "Overtake border", "Overlay", "Color Mix",
                                            "Color Add", "Color Multiply", "Color Burn" }));
    EXPECT_EQ (dropdown.items[dropdown.getSelectedIndex()], "Overlay");

    // Choosing the mode it has makes no step; another mode makes one.
    dropdown.setSelectedIndex (3, true);
    dropdown.setSelectedIndex (5, true);
    // Index 5 maps to colorAdd by the entry order above, and the single step name shows the pick
    // of the current index 3 recorded nothing.
    EXPECT_EQ (f.track (0)->blendMode, LightTrack::colorAdd);
    EXPECT_EQ (f.undoNames(), juce::StringArray ({ "Change Blend Mode" }));

    // Undo comes back to the row through the light effect change.
    f.project.undoHistory.undo();
    EXPECT_EQ (f.track (0)->blendMode, LightTrack::overlay);
    // The dropdown is fetched through a fresh row lookup, so the check holds whether the display
    // kept the row or rebuilt it.
    EXPECT_EQ (f.row (0).getBlendDropdown().items[f.row (0).getBlendDropdown().getSelectedIndex()], "Overlay");
}

TEST (LightRowDisplay, AModeWithoutAnOptionIsKeptUntilTheUserPicksOne)
{
    ComposerFixture f (1);
    // clear is a mode none of the eight entries offers; it is set directly and the change is
    // broadcast so the row refreshes against it.
    f.track (0)->blendMode = LightTrack::clear;
    f.project.broadcastChange (ProjectChangeKind::lightEffectChanged);
    // The refresh must neither coerce the track to an offered mode nor record an undo step.
    EXPECT_EQ (f.track (0)->blendMode, LightTrack::clear);
    EXPECT_TRUE (f.undoNames().isEmpty());

    // Index 1 is Overtake grid in the entry list.
    f.row (0).getBlendDropdown().setSelectedIndex (1, true);
    EXPECT_EQ (f.track (0)->blendMode, LightTrack::overtakeGrid);
}

TEST (LightRowDisplay, TheDropdownSitsUnderItsCaptionAtAnyRowHeight)
{
    ComposerFixture f (1);
    auto& row = f.row (0);
    // Each case is a row height and the dropdown's expected top. With the area at x 1000, y 100
    // and 84 px wide, x is 1000 + 6 and the width is 84 − 2 × 6 = 72. The top moves down as the
    // row grows: 106, 128 and 142 for heights 16, 60 and 88.
    const struct { int height, y; } cases[] = { { 16, 106 }, { 60, 128 }, { 88, 142 } };

    for (auto& c : cases)
    {
        row.layoutExtras ({ 1000, 100, 84, c.height });
        EXPECT_EQ (row.getBlendDropdown().getBounds(), juce::Rectangle<int> (1006, c.y, 72, 20)) << c.height;
    }

    // A 12 px wide area is used up by the two 6 px insets, so the dropdown gets zero width rather
    // than a negative one.
    row.layoutExtras ({ 1000, 100, 12, 60 });
    EXPECT_EQ (row.getBlendDropdown().getWidth(), 0);
}

TEST (LightRowDisplay, HeaderActionsGoThroughTheEditor)
{
    ComposerFixture f (3);
    // Track 2 is kept by pointer so that, after row 1 is removed, the test can check that the
    // surviving rows map to the right tracks.
    auto* kept = f.track (2);

    // Collapsing rebuilds the rows at the new height but makes no step.
    f.row (0).toggleCollapsed();
    EXPECT_TRUE (f.track (0)->collapsed);
    // 28 px is the collapsed height, against 88 px for an expanded composer row.
    EXPECT_EQ (f.row (0).getHeight(), 28);
    EXPECT_TRUE (f.undoNames().isEmpty());

    // Rename only when the name differs; recolour keeps one step for the picker session.
    f.row (1).rename (f.track (1)->name);
    f.row (1).rename ("Sparkles");
    f.row (1).previewColour (juce::Colours::orange);
    // Of the two commits only one records a step: the undo names hold a single Recolour step on
    // top of the Rename, and the first rename, passing the current name, made none.
    f.row (1).commitColour (juce::Colours::red, juce::Colours::orange);
    f.row (1).commitColour (juce::Colours::orange, juce::Colours::orange);
    EXPECT_EQ (f.track (1)->name, "Sparkles");
    // undoNames lists the newest step first, as this order and the [0] checks below show.
    EXPECT_EQ (f.undoNames(), juce::StringArray ({ "Recolour Light Track", "Rename Light Track" }));

    // Removing asks nothing and is one step; the display rebuilds its rows.
    f.row (1).removeTrack();
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 2);
    EXPECT_EQ (f.tab->getDisplay().getNumRows(), 2);
    // After row 1 is removed, the former track 2 sits at row 1.
    EXPECT_EQ (&f.row (1).getLightLane().getLightTrack(), kept);
    EXPECT_EQ (f.undoNames()[0], "Remove Light Track");

    // "Add Track" appends one.
    f.tab->getDisplay().getAddTrackButton().triggerClick();
    // triggerClick delivers the click through the message loop, so messages are pumped before the
    // tracks are counted.
    test::pumpMessages (30);
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 3);
    EXPECT_EQ (f.tab->getDisplay().getNumRows(), 3);
    EXPECT_EQ (f.undoNames()[0], "Add Light Track");
}

TEST (LightTrackDisplay, ADropBelowTheTracksAddsATrackWithTheEffectInOneStep)
{
    ComposerFixture f (2);
    auto* linked = f.songEffect();
    auto& display = f.tab->getDisplay();
    juce::Component source;
    using Details = juce::DragAndDropTarget::SourceDetails;

    // The payload carries one dragged item that refers to the song effect by its id in the
    // project's effect list and has the effect's own length.
    LightDraggedItem item;
    item.length = linked->duration;
    item.effectRef = LightEffectRef { linked->id, &f.project.lightEffects };
    std::vector<LightDraggedItem> items { item };
    f.payload.setClips (std::move (items));

    // 20 px below the last track is empty space, where a drop must add a new track rather than
    // land on an existing row.
    const int below = display.getTracksBottom() + 20;
    EXPECT_TRUE (display.isInterestedInDragSource (Details ("LIBRARY_EFFECT_DRAG", &source, { 400, below })));
    display.itemDragMove (Details ("LIBRARY_EFFECT_DRAG", &source, { 400, below }));
    EXPECT_TRUE (display.isDropHighlighted());
    display.itemDropped (Details ("LIBRARY_EFFECT_DRAG", &source, { 400, below }));

    EXPECT_EQ (f.edited->tracks.getNumTracks(), 3);
    ASSERT_EQ (f.track (2)->clips.size(), 1);
    EXPECT_EQ (f.track (2)->clips[0]->placement.content, linked);
    // Adding the track and placing the clip make one step, so a single undo removes both and the
    // display rebuilds back to two rows.
    EXPECT_EQ (f.undoNames(), juce::StringArray ({ "Place Light Effect" }));
    f.project.undoHistory.undo();
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 2);
    EXPECT_EQ (display.getNumRows(), 2);
}
} // namespace
} // namespace corvane
