/*
 * Tests that track-level edits made through the Sample page editor send the expected project
 * change kinds and make the expected undo steps. The edits covered are removing, adding, renaming,
 * recolouring, collapsing, dragging the volume fader and dropping clips below the tracks. Most
 * tests compare the fixture's snapshot taken before an edit with the one taken after undo. They
 * also compare track or clip pointers to show that redo brings back the same objects rather than
 * new ones. Collapse is expected never to make an undo step.
 */
#include "actions/SoundTrackActions.h"
#include "SoundEditTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::SoundEditFixture;
using test::kindsOf;
using K = ProjectChangeKind;

TEST (SoundTrackActions, RemoveTrackUnbindsAndUndoRestoresIndexNamesAndBindings)
{
    SoundEditFixture f (3);
    auto* middle = f.project.tracks.getTrack (1);
    auto* clip = f.addClip (1, 1.0, 2.0);
    f.bind (*clip, 0, 2, 3);
    f.bind (*clip, 0, 4, 4);
    const auto before = f.snapshot();
    const auto objects = f.clipObjects();

    f.editor.removeTrack (*middle);
    EXPECT_EQ (f.project.tracks.getNumTracks(), 2);
    EXPECT_EQ (f.project.tracks.getTrack (1)->name, "Track 2"); // the old third renumbered
    EXPECT_TRUE (f.padsOf (*clip).empty());
    // The clip removal is reported before the track change; undo reports the reverse as
    // clipsAdded, then tracksChanged.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::clipsRemoved, K::tracksChanged }));

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (f.project.tracks.getTrack (1), middle);
    EXPECT_EQ (f.padsOf (*clip).size(), 2u);
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::clipsAdded, K::tracksChanged }));

    // A redo followed by a second undo must still match the first snapshot and the same clip
    // objects, so redo does not rebuild the clips.
    ASSERT_TRUE (f.project.undoHistory.redo());
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (f.clipObjects(), objects);
}

TEST (SoundTrackActions, RemovingAnEmptyTrackSendsOnlyTracksChanged)
{
    SoundEditFixture f (2);
    f.editor.removeTrack (*f.project.tracks.getTrack (0));
    // With no clips on the track, neither the removal nor its undo is expected to send
    // clipsRemoved or clipsAdded.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::tracksChanged }));
    f.project.undoHistory.undo();
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::tracksChanged }));
}

TEST (SoundTrackActions, AddTrackUndoRedoKeepsTheSameTrack)
{
    SoundEditFixture f (2);
    f.editor.addTrack();
    ASSERT_EQ (f.project.tracks.getNumTracks(), 3);
    auto* added = f.project.tracks.getTrack (2);
    EXPECT_EQ (added->name, "Track 3");

    f.project.undoHistory.undo();
    EXPECT_EQ (f.project.tracks.getNumTracks(), 2);
    f.project.undoHistory.redo();
    EXPECT_EQ (f.project.tracks.getTrack (2), added);
    // One tracksChanged kind each for the add, the undo and the redo.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::tracksChanged, K::tracksChanged, K::tracksChanged }));
}

TEST (SoundTrackActions, RenameAndColourMakeStepsOnlyForRealChanges)
{
    SoundEditFixture f (1);
    auto& track = *f.project.tracks.getTrack (0);
    auto& history = f.project.undoHistory;

    // Renaming a track to the name it already shows makes no step.
    f.editor.renameTrack (track, "Track 1");
    EXPECT_FALSE (history.canUndo());

    f.editor.renameTrack (track, "Drums");
    EXPECT_EQ (track.name, "Drums");
    // An empty name falls back to the numbered default and clears the custom-name flag; the two
    // undos then walk back through Drums to Track 1.
    f.editor.renameTrack (track, "");
    EXPECT_EQ (track.name, "Track 1");
    EXPECT_FALSE (track.hasCustomName);
    history.undo();
    EXPECT_EQ (track.name, "Drums");
    history.undo();
    EXPECT_EQ (track.name, "Track 1");
    // Four kinds: two from the renames and two from the undos; the rename to the same name sent
    // none.
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackNameChanged, K::trackNameChanged, K::trackNameChanged,
                                              K::trackNameChanged }));

    // A preview of other colours, then closing on the opening colour: no step.
    SoundEditFixture g (1);
    auto& t = *g.project.tracks.getTrack (0);
    const auto opened = t.colour;
    g.editor.previewTrackColour (t, juce::Colours::red);
    g.editor.previewTrackColour (t, juce::Colours::blue);
    // setTrackColour gets both the colour the picker opened on and the chosen one; when they are
    // equal no step is made, but the colour is still put back after the previews.
    g.editor.setTrackColour (t, opened, opened);
    EXPECT_EQ (t.colour, opened);
    EXPECT_FALSE (g.project.undoHistory.canUndo());

    g.editor.previewTrackColour (t, juce::Colours::green);
    g.editor.setTrackColour (t, opened, juce::Colours::green);
    ASSERT_TRUE (g.project.undoHistory.undo());
    EXPECT_EQ (t.colour, opened);
    ASSERT_TRUE (g.project.undoHistory.redo());
    EXPECT_EQ (t.colour, juce::Colours::green);
    EXPECT_EQ (g.takeProjectKinds().size(), 7u); // 3 previews + close + set + undo + redo, all colour
}

TEST (SoundTrackActions, CollapseIsNotUndoable)
{
    SoundEditFixture f (1);
    f.editor.setTrackCollapsed (*f.project.tracks.getTrack (0), true);
    EXPECT_TRUE (f.project.tracks.getTrack (0)->collapsed);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackLayoutChanged }));
}

TEST (SoundTrackActions, AFaderDragIsOneUndoStep)
{
    SoundEditFixture f (1);
    auto& track = *f.project.tracks.getTrack (0);
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    b->setVolume (0.3); // undo gives every clip the old track volume regardless

    // Starting the drag groups the volume sets that follow into one step, so a single undo returns
    // to the volume before the drag, 1.0, and leaves nothing more to undo.
    f.editor.beginVolumeDrag();
    f.editor.setTrackVolume (track, 0.8);
    f.editor.setTrackVolume (track, 0.6);
    EXPECT_DOUBLE_EQ (track.volume, 0.6);
    // Setting the track volume writes it to every clip on the track, overriding b's own 0.3.
    EXPECT_DOUBLE_EQ (a->volume, 0.6);
    EXPECT_DOUBLE_EQ (b->volume, 0.6);
    EXPECT_EQ (f.takeProjectKinds(), kindsOf ({ K::trackMixChanged, K::trackMixChanged }));

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_DOUBLE_EQ (track.volume, 1.0);
    EXPECT_DOUBLE_EQ (a->volume, 1.0);
    EXPECT_DOUBLE_EQ (b->volume, 1.0);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_DOUBLE_EQ (track.volume, 0.6);
}

TEST (SoundTrackActions, UndoFocusNamesTheTrack)
{
    SoundEditFixture f (3);
    auto* track = f.project.tracks.getTrack (2);
    // The action is driven directly, outside the undo history, so the test calls perform and undo
    // itself.
    RemoveTrackAction remove (*track, f.project, AppMode::sample);
    remove.perform();
    UndoFocusRequest request;
    // After the removal the track is no longer in the list, yet the focus request still names its
    // old index, 2.
    remove.getUndoFocus (request, true);
    EXPECT_EQ (request.trackIndex, 2);
    remove.undo();

    // The rename is built but never performed; its focus request comes from the track it was
    // given.
    SetTrackNameAction rename (*track, track->name, "x", f.project, AppMode::sample);
    request.reset();
    rename.getUndoFocus (request, false);
    EXPECT_EQ (request.trackIndex, 2);
    EXPECT_EQ (request.mode, AppMode::sample);
}

TEST (SoundTrackActions, DropBelowTheTracksMakesOneTrackInOneStep)
{
    SoundEditFixture f (1);
    auto* a = f.addClip (0, 4.0, 1.0);
    auto* b = f.addClip (0, 7.0, 1.0);
    // Both clips are dragged from track 0, where they sit at 4.0 and 7.0.
    f.payload.entries = { { {}, 0.0, a, f.project.tracks.getTrack (0), 2.0, 0 },
                          { {}, 0.0, b, f.project.tracks.getTrack (0), 5.0, 0 } };

    const auto before = f.snapshot();
    f.editor.dropAsNewTrack();
    ASSERT_EQ (f.project.tracks.getNumTracks(), 2);
    auto* added = f.project.tracks.getTrack (1);
    ASSERT_EQ (added->clips.size(), 2);
    EXPECT_DOUBLE_EQ (a->start, 0.0);
    // The dropped clips start at 0.0 and 3.0, keeping the 3.0 gap they had on track 0.
    EXPECT_DOUBLE_EQ (b->start, 3.0);
    EXPECT_EQ (f.project.tracks.getTrack (0)->clips.size(), 0);

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    // Creating the new track and moving both clips onto it undo as a single step.
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // Nothing dragged: nothing happens.
    f.payload.entries.clear();
    f.editor.dropAsNewTrack();
    EXPECT_EQ (f.project.tracks.getNumTracks(), 1);
}
} // namespace
} // namespace corvane
