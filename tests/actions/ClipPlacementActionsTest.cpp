/*
 * Tests the actions that place clips: drop, paste, delete and marquee selection, all driven
 * through the fixture's editor. snapshot() and clipObjects() let a test compare the state and the
 * clip object identities before and after. takeProjectKinds() and takeEditorKinds() drain the
 * recorded notifications, so each check sees only what the last step reported.
 */
#include "actions/ClipPlacementActions.h"
#include "SoundEditTestHelpers.h"
#include "model/media/MediaTestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::SoundEditFixture;
using K = ProjectChangeKind;

// Builds a drag entry for an existing clip. The offsets place it relative to the drop time and the
// target track.
DraggedClip dragOf (Clip* clip, Track* from, double timeOffset = 0.0, int trackOffset = 0)
{
    DraggedClip d;
    d.item = clip;
    d.track = from;
    d.timeOffset = timeOffset;
    d.trackOffset = trackOffset;
    return d;
}

// A readable take of 2 s: a drop leaves out files that cannot be read.
struct TakeFile
{
    // Writes the wave file when the object is built; the destructor deletes it.
    TakeFile() { test::writeTestWav (file, 16000, 1, 8000.0); }
    ~TakeFile() { file.deleteFile(); }
    // getNonexistentChildFile picks a name that is not yet taken, so no existing file in the temp
    // directory is overwritten.
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-take", ".wav");
};

// A file drag has no clip item, only the path as text and an explicit length. The static take is
// written on the first call and shared by every call after it.
DraggedClip fileDrag (double timeOffset, double length)
{
    static const TakeFile take;
    DraggedClip d;
    d.text = take.file.getFullPathName();
    d.length = length;
    d.timeOffset = timeOffset;
    return d;
}

TEST (ClipPlacementActions, DropOverAClipTakesItOffWholeAndUndoRestoresItsPads)
{
    SoundEditFixture f (1);
    auto* track = f.project.tracks.getTrack (0);
    auto* moving = f.addClip (0, 0.0, 2.0);
    auto* covered = f.addClip (0, 5.0, 4.0);
    // Two pads are bound, so the undo has bindings to restore.
    f.bind (*covered, 0, 1, 1);
    f.bind (*covered, 0, 8, 8);
    const auto before = f.snapshot();
    const auto objects = f.clipObjects();
    const auto coveredId = covered->id;

    f.payload.entries = { dragOf (moving, track) };
    // The moving clip lands on 6..8, inside the covered clip's 5..9, and the whole covered clip is
    // removed.
    f.editor.dropOntoTrack (*track, 6.0);
    EXPECT_DOUBLE_EQ (moving->start, 6.0);
    ASSERT_EQ (track->clips.size(), 1);
    EXPECT_TRUE (f.padsOf (*covered).empty());
    // A single clipsAdded is reported, even though a clip was also removed.
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsAdded) });
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { (int) TrackChangeKind::dropPreviewChanged });

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    // Equal clipObjects means the same objects are back under their ids, not new ones.
    EXPECT_EQ (f.clipObjects(), objects);
    EXPECT_EQ (f.padsOf (*covered).size(), 2u);
    // Undo reports exactly what perform does.
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsAdded) });
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { (int) TrackChangeKind::dropPreviewChanged });

    ASSERT_TRUE (f.project.undoHistory.redo());
    // A redo followed by another undo must again restore the very same covered object.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (f.clipObjects().at (coveredId), covered);
}

TEST (ClipPlacementActions, OverlapKeepsClipsTouchingWithinAMicrosecond)
{
    struct Case { double otherStart, otherLength; bool stays; };
    // The dropped clip covers 10..12. An overlap of 0.5 µs (8.0 + 2.0000005) still counts as
    // touching. A start at 11.9 overlaps by 0.1 s, and that clip is removed.
    const Case cases[] = {
        { 8.0, 2.0, true },          // ends exactly at the drop start
        { 8.0, 2.0000005, true },    // less than a microsecond over
        { 8.0, 2.01, false },
        { 12.0, 1.0, true },         // starts exactly at the dropped clip's end
        { 11.9, 1.0, false },
    };

    for (auto& c : cases)
    {
        SoundEditFixture f (1);
        // With snapping on, the drop could move to the other clip's edge and change the overlap
        // under test.
        f.savedState.snapToClips = false;   // the drop lands where it is let go
        auto* track = f.project.tracks.getTrack (0);
        auto* moving = f.addClip (0, 20.0, 2.0);
        auto* other = f.addClip (0, c.otherStart, c.otherLength);
        f.payload.entries = { dragOf (moving, track) };
        f.editor.dropOntoTrack (*track, 10.0);
        EXPECT_EQ (f.clipObjects().count (other->id) > 0, c.stays) << c.otherStart << " + " << c.otherLength;
    }
}

TEST (ClipPlacementActions, ClipsDroppedTogetherNeverRemoveEachOther)
{
    SoundEditFixture f (1);
    auto* track = f.project.tracks.getTrack (0);
    auto* a = f.addClip (0, 0.0, 3.0);
    auto* b = f.addClip (0, 10.0, 3.0);
    // B's offset of 1.0 puts it on 21..24, overlapping A's 20..23, yet both clips stay.
    f.payload.entries = { dragOf (a, track, 0.0), dragOf (b, track, 1.0) };
    f.editor.dropOntoTrack (*track, 20.0);
    EXPECT_EQ (track->clips.size(), 2);
    EXPECT_DOUBLE_EQ (a->start, 20.0);
    EXPECT_DOUBLE_EQ (b->start, 21.0);
}

TEST (ClipPlacementActions, ClipMovedToAnotherTrackKeepsIdAndPadsAndGoesBackOnUndo)
{
    SoundEditFixture f (2);
    auto* from = f.project.tracks.getTrack (0);
    auto* to = f.project.tracks.getTrack (1);
    auto* clip = f.addClip (0, 1.0, 1.0);
    auto* stays = f.addClip (0, 5.0, 1.0);
    f.bind (*clip, 0, 3, 3);
    const auto id = clip->id;

    f.payload.entries = { dragOf (clip, from) };
    f.editor.dropOntoTrack (*to, 4.0);
    ASSERT_EQ (to->clips.size(), 1);
    EXPECT_EQ (to->getClip (0), clip);
    EXPECT_EQ (clip->id, id);
    EXPECT_EQ (f.padsOf (*clip).size(), 1u);

    f.project.undoHistory.undo();
    ASSERT_EQ (from->clips.size(), 2);
    EXPECT_EQ (from->getClip (0), stays);
    // Undo appends the clip at the end of the list, after `stays`, even though it starts earlier.
    EXPECT_EQ (from->getClip (1), clip); // back at the end of the list
    EXPECT_DOUBLE_EQ (clip->start, 1.0);


    // Undo focus: the target track, the moved clip at its old place, selected.
    std::vector<DraggedClip> items { dragOf (clip, from) };
    // The action is built and run directly, outside the undo history. It takes the entries out of
    // `items`, and 1 is the target track index.
    DropClipsAction action (items, 4.0, 1, f.editor.getEnvironment(), f.project);
    EXPECT_TRUE (items.empty());
    action.perform();
    UndoFocusRequest request;
    // The request is filled for the undo side. It names the target track and the clip at its old
    // place, 1..2.
    action.getUndoFocus (request, true);
    EXPECT_EQ (request.trackIndex, 1);
    EXPECT_EQ (request.clipIds, std::vector<std::int64_t> { id });
    ASSERT_TRUE (request.timeRange.has_value());
    EXPECT_DOUBLE_EQ (request.timeRange->first, 1.0);
    EXPECT_DOUBLE_EQ (request.timeRange->second, 2.0);
    // Undoes the direct perform so the project is left as it was.
    action.undo();
}

TEST (ClipPlacementActions, FilesDropEndToEndAndRedoBringsTheSameClips)
{
    SoundEditFixture f (3);
    auto* target = f.project.tracks.getTrack (1);
    auto* covered = f.addClip (1, 11.0, 1.0);
    const auto before = f.snapshot();

    // The last item reaches past the last track and is skipped.
    f.payload.entries = { fileDrag (0.0, 2.0), fileDrag (2.0, 2.0), fileDrag (4.0, 2.0) };
    auto beyond = fileDrag (0.0, 2.0);
    // Track 1 plus 5 is past the three tracks, so this entry is skipped.
    beyond.trackOffset = 5;
    f.payload.entries.push_back (beyond);

    f.editor.dropOntoTrack (*target, 10.0);
    ASSERT_EQ (target->clips.size(), 3);
    EXPECT_EQ (f.clipObjects().count (covered->id), 0u);
    const double starts[] = { 10.0, 12.0, 14.0 };
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ (target->getClip (i)->start, starts[i]);
    const auto afterDrop = f.snapshot();
    const auto dropped = f.clipObjects();
    // Recorded so the redo can be checked to add nothing to the media pool.
    const auto poolSize = f.project.mediaCache.getPool().size();

    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    f.project.undoHistory.redo();
    EXPECT_EQ (f.snapshot(), afterDrop);
    EXPECT_EQ (f.clipObjects(), dropped);
    EXPECT_EQ (f.project.mediaCache.getPool().size(), poolSize); // replayed, not re-created
}

TEST (ClipPlacementActions, PasteReplacesOverlappedClipsUnderTheNamePaste)
{
    SoundEditFixture f (2);
    auto* source = f.addClip (0, 0.0, 2.0);
    source->setVolume (0.5);
    f.bind (*source, 0, 5, 5);
    auto* covered = f.addClip (1, 10.5, 1.0);
    f.bind (*covered, 0, 6, 6);
    // The copied clip carries the source's volume and its pad binding.
    f.project.clipboards.setCopiedClips ({ makeCopiedClip (*source, 0, f.project.launchpad.getBindingPages()) });
    const auto before = f.snapshot();

    // Pastes at 10.0 on track 1. The pasted 10..12 covers the clip at 10.5..11.5, which is
    // removed.
    f.editor.getOperations().pasteClips (10.0, 1);
    auto* track = f.project.tracks.getTrack (1);
    ASSERT_EQ (track->clips.size(), 1);
    auto* pasted = track->getClip (0);
    EXPECT_NE (pasted->id, source->id);
    EXPECT_DOUBLE_EQ (pasted->start, 10.0);
    EXPECT_DOUBLE_EQ (pasted->volume, 0.5);
    EXPECT_EQ (f.padsOf (*pasted).size(), 1u);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Paste");
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsAdded) });
    const auto afterPaste = f.snapshot();

    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    // Unlike the drop, undoing a paste reports clipsRemoved.
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsRemoved) });
    f.project.undoHistory.redo();
    EXPECT_EQ (f.snapshot(), afterPaste);
    EXPECT_EQ (track->getClip (0), pasted);
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsAdded) });
    EXPECT_TRUE (f.takeEditorKinds().empty());
}

TEST (ClipPlacementActions, DeleteRebindsOnlyPadsThatStillExist)
{
    SoundEditFixture f (1);
    auto& pages = f.project.launchpad.getBindingPages();
    // The ASSERT_GT makes sure there are at least two pages, so removing the last one still leaves
    // page 0.
    const int lastPage = pages.getNumPages() - 1;
    ASSERT_GT (lastPage, 0);
    auto* clip = f.addClip (0, 1.0, 1.0);
    f.bind (*clip, 0, 1, 2);
    f.bind (*clip, lastPage, 3, 4);

    f.editor.getSelection().select (clip, f.project.tracks.getTrack (0), false);
    // Drains the notification from the select call, so only the delete's notifications are
    // checked.
    f.takeEditorKinds();
    f.editor.deleteSelection();
    EXPECT_EQ (f.project.tracks.getTrack (0)->clips.size(), 0);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
    // Once when the removal prunes the selection, once when the editor empties it.
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> (2, (int) TrackChangeKind::selectionChanged));
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsRemoved) });

    // The page is removed before the undo, so only the binding on page 0 can come back.
    ASSERT_TRUE (pages.removePage (lastPage));
    f.project.undoHistory.undo();
    const auto pads = f.padsOf (*clip);
    ASSERT_EQ (pads.size(), 1u);
    EXPECT_EQ (pads[0], PageButton (0, 1, 2));
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsAdded) });

    // An empty selection makes no step.
    f.project.undoHistory.redo();
    f.project.undoHistory.undo();
    ASSERT_TRUE (f.project.undoHistory.canRedo());
    f.editor.deleteSelection();
    EXPECT_TRUE (f.project.undoHistory.canRedo()); // a new step would have dropped the redo
}

TEST (ClipPlacementActions, MarqueeSelectsOverlappedClipsOnTheBandsTracks)
{
    SoundEditFixture f (3);
    auto* a = f.addClip (0, 1.0, 1.0);
    auto* b = f.addClip (1, 3.0, 1.0);
    auto* c = f.addClip (2, 1.0, 1.0);
    auto* kept = f.addClip (2, 9.0, 1.0);
    auto* outside = f.addClip (1, 5.0, 1.0);

    f.editor.getSelection().select (kept, f.project.tracks.getTrack (2), false);
    // The band spans tracks 0 and 1 over 1.5..3.5. It overlaps A (1..2) and B (3..4), but not
    // `outside` (5..6) or C on track 2. With the true argument, `kept` stays selected and the new
    // clips follow it in the list.
    f.editor.beginMarqueeSelection (*f.project.tracks.getTrack (1), 3.5, true);
    f.editor.updateMarqueeSelection (*f.project.tracks.getTrack (0), 1.5);

    std::vector<const TrackItemBase*> selected;
    for (auto& [item, owner] : f.editor.getSelection().getPairs())
        selected.push_back (item);
    EXPECT_EQ (selected, (std::vector<const TrackItemBase*> { kept, a, b }));
    EXPECT_FALSE (f.editor.getSelection().isSelected (c));
    EXPECT_FALSE (f.editor.getSelection().isSelected (outside));
    EXPECT_EQ (f.takeEditorKinds().back(), (int) TrackChangeKind::marqueeChanged);
}
} // namespace
} // namespace corvane
