/*
 * Exercises the light-track operations on a LightEditFixture: removing, adding, renaming,
 * recolouring, changing blend mode and collapsing tracks. Each test performs one operation through
 * f.ops and then checks several things: the undo description, the model state, the project change
 * kinds drained with takeProjectKinds, and the focus requests drained with takeFocus after undo or
 * redo. A snapshot taken before the operation is compared after undo, to show the tree comes back
 * as it was. takeProjectKinds is called once before acting, so that kinds raised during setup stay
 * out of the assertions.
 */
#include "actions/light/LightTrackActions.h"
#include "LightEditingTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::LightEditFixture;
using test::kindsOf;
using K = ProjectChangeKind;

TEST (LightTrackActions, RemoveTrackUndoPutsItBackWithEverythingAndRenumbers)
{
    // Three tracks, so index 1 is the middle one and index 2 the last.
    LightEditFixture f (3);
    auto* middle = f.track (1);
    middle->setName ("Pulse");
    middle->colour = juce::Colours::green;
    middle->blendMode = LightTrack::colorAdd;
    auto* clip = f.place (1, f.addFrame(), 1.0, 2.0);
    auto* last = f.track (2);
    // The snapshot is taken after the custom name, colour, blend mode and clip are set, so undo
    // must bring all of them back.
    const auto before = f.snapshot();
    f.takeProjectKinds();

    f.ops.removeLightTrack (*middle);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Remove Light Track");
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 2);
    // Removing index 1 moves the last track down from index 2 to 1.
    EXPECT_EQ (last->index, 1);
    EXPECT_EQ (last->name, "Track 2"); // a default name follows its index
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::lightEffectChanged, K::lightTracksChanged }));

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    // Undo puts back the same object at its old index, not a rebuilt copy, so pointers held across
    // the step stay valid and the clip is still on it.
    EXPECT_EQ (f.track (1), middle);
    EXPECT_TRUE (middle->clips.contains (clip));
    EXPECT_EQ (last->name, "Track 3");
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::lightEffectChanged, K::lightTracksChanged }));
    // Undo asks for focus on the restored track inside the edited effect. Redo, below, asks only
    // for the lights mode with no track index, since the track is gone again.
    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].trackIndex, 1);
    EXPECT_EQ (focus[0].lightEffectId, f.edited->id);

    ASSERT_TRUE (f.project.undoHistory.redo());
    focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_FALSE (focus[0].trackIndex.has_value());
    EXPECT_EQ (focus[0].mode, AppMode::lights);
}

TEST (LightTrackActions, RedoOfAddTrackBringsBackTheSameTrack)
{
    // Two tracks to start, so the added one takes index 2 and the default name "Track 3".
    LightEditFixture f (2);
    const auto before = f.snapshot();
    f.takeProjectKinds();

    f.ops.addLightTrack();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Add Light Track");
    ASSERT_EQ (f.edited->tracks.getNumTracks(), 3);
    auto* added = f.track (2);
    EXPECT_EQ (added->name, "Track 3");
    EXPECT_EQ (added->blendMode, LightTrack::overlay);
    // Adding reports only lightTracksChanged, while removing also reports lightEffectChanged.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::lightTracksChanged }));
    const auto after = f.snapshot();

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    ASSERT_TRUE (f.project.undoHistory.redo());
    // Redo reuses the object the first perform created, checked by pointer identity, and the whole
    // tree matches the post-add snapshot.
    EXPECT_EQ (f.track (2), added);
    EXPECT_EQ (f.snapshot(), after);

    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 2u);
    EXPECT_FALSE (focus[0].trackIndex.has_value()); // after undo
    EXPECT_EQ (focus[1].trackIndex, 2);             // after redo
}

TEST (LightTrackActions, RenameFollowsTheDefaultNameRule)
{
    // Each case gives the starting name, the requested name, the name expected on screen, and
    // whether it then counts as custom. An empty name, or one equal to the index-0 default "Track
    // 1", clears the custom flag, so the track shows its default.
    struct Case { const char* from; const char* to; const char* shown; bool custom; };
    const Case cases[] = {
        { "Track 1", "Kick", "Kick", true },
        { "Kick", "", "Track 1", false },
        { "Kick", "Track 1", "Track 1", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + c.to);
        // A fresh one-track fixture per case keeps one case's undo history out of the next.
        LightEditFixture f (1);
        auto* t = f.track (0);
        t->setName (c.from);
        const auto before = f.snapshot();
        // hasCustomName is read after setName, so undo is checked against whatever setName
        // decided.
        const bool customBefore = t->hasCustomName;
        f.takeProjectKinds();

        f.ops.renameLightTrack (*t, c.to);
        EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Rename Light Track");
        EXPECT_EQ (t->name, c.shown);
        EXPECT_EQ (t->hasCustomName, c.custom);
        EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackNameChanged }));

        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (t->name, c.from);
        EXPECT_EQ (t->hasCustomName, customBefore);
        EXPECT_EQ (f.snapshot(), before);
        // Undo focuses track 0, the only track in the fixture.
        EXPECT_EQ (f.takeFocus().at (0).trackIndex, 0);
    }
}

TEST (LightTrackActions, UnchangedNamesAndBlendModesMakeNoUndoStep)
{
    LightEditFixture f (1);
    auto* t = f.track (0);
    // Passing back the current name and the current blend mode makes neither an undo step nor a
    // change notification.
    f.ops.renameLightTrack (*t, t->name);
    f.ops.setLightTrackBlendMode (*t, t->blendMode);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_TRUE (f.takeProjectKinds().empty());
}

TEST (LightTrackActions, BlendModeChangeNotifiesTheEffectAndUndoesToTheOldMode)
{
    LightEditFixture f (2);
    auto* t = f.track (1);
    f.takeProjectKinds();
    f.ops.setLightTrackBlendMode (*t, LightTrack::colorBurn);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Change Blend Mode");
    EXPECT_EQ (t->blendMode, LightTrack::colorBurn);
    // A blend-mode change reports lightEffectChanged, where a rename reports trackNameChanged.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::lightEffectChanged }));
    f.project.undoHistory.undo();
    // overlay is the mode a new track starts with, as the add-track test also checks.
    EXPECT_EQ (t->blendMode, LightTrack::overlay);
    EXPECT_EQ (f.takeFocus().at (0).trackIndex, 1);
}

TEST (LightTrackActions, LivePickingMakesNoStepAndClosingOnANewColourMakesOne)
{
    LightEditFixture f (1);
    auto* t = f.track (0);
    const auto start = t->colour;
    // changeCounter is recorded to show that previews do not mark the effect as changed.
    const auto counter = f.edited->changeCounter;
    f.takeProjectKinds();

    // Each preview sets the colour live and notifies once, but records no undo step.
    f.ops.previewLightTrackColour (*t, juce::Colours::red);
    f.ops.previewLightTrackColour (*t, juce::Colours::orange);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (f.edited->changeCounter, counter);
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackColourChanged, K::trackColourChanged }));

    // Back on the colour it started with: set directly.
    f.ops.recolourLightTrack (*t, start, start);
    // recolourLightTrack takes the colour from before picking and the final colour. When they
    // match, it sets the colour with no step.
    EXPECT_EQ (t->colour, start);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    f.ops.previewLightTrackColour (*t, juce::Colours::orange);
    f.takeProjectKinds();
    // The step runs from start to orange even though the track already shows orange from the
    // preview, so undo returns to start.
    f.ops.recolourLightTrack (*t, start, juce::Colours::orange);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Recolour Light Track");
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackColourChanged }));
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (t->colour, start);
    // Only the one recolour step exists. The previews and the same-colour close added none.
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (t->colour, juce::Colours::orange);
}

TEST (LightTrackActions, CollapsingMarksTheEffectChangedWithoutAnUndoStep)
{
    LightEditFixture f (1);
    auto* t = f.track (0);
    const auto counter = f.edited->changeCounter;
    f.takeProjectKinds();

    // Collapsing bumps changeCounter and notifies lightTracksChanged, but it is not undoable.
    f.ops.setLightTrackCollapsed (*t, true);
    EXPECT_TRUE (t->collapsed);
    EXPECT_NE (f.edited->changeCounter, counter);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::lightTracksChanged }));
    f.ops.setLightTrackCollapsed (*t, false);
    EXPECT_FALSE (t->collapsed);
}

} // namespace
} // namespace corvane
