/*
 * Tests the track editor by calling its press, drag, drop and clipboard methods directly on a
 * TimelineFixture, with no mouse events. Each test builds clips with addAudioClip or addClip,
 * which take the track, the start, then lengths. It calls the gesture methods in lane order
 * (itemPressed, dragStarted, dragMoved, dragEnded), then checks clip geometry, selection, cursor,
 * payload and the change kinds the editor and project report. The undo history shows that a live
 * drag makes no step until release, and that the release makes exactly one. snapshot() compares
 * the project before an edit with its state after the undo.
 */
#include "TimelineTestHelpers.h"
#include "model/media/MediaTestSupport.h"
#include "timeline/TrackLaneHitTest.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::TimelineFixture;
using Kind = TrackChangeKind;
using Hit = TrackHitPart;

// Raw juce modifier bits, passed as the int mods argument of the editor's press and drag calls.
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;

// The fixture hands back change kinds as ints, so the enum is cast before the search.
bool contains (const std::vector<int>& kinds, Kind kind)
{
    return std::find (kinds.begin(), kinds.end(), (int) kind) != kinds.end();
}

// Two clips cut from one 4 s audio: L plays [0, 2] at 0 s, R plays [2, 4] at 2 s.
struct CutPair : TimelineFixture
{
    // One track, with snapping off so each drag lands exactly at the time asked for.
    CutPair() : TimelineFixture (1)
    {
        savedState.snapToClips = false;
        left = addAudioClip (0, 0.0, 0.0, 2.0, 4.0, media);
        rightClip = addAudioClip (0, 2.0, 2.0, 2.0, 4.0, media);
        // Both clips get the same audio, so they count as pieces of one audio; the cut tool finds
        // its single cut at 2 s from that.
        rightClip->getSoundClip()->audio = left->getSoundClip()->audio;
    }

    // A default juce::Uuid is a fresh random id, which both clips take as their media.
    juce::Uuid media;
    Clip* left = nullptr;
    Clip* rightClip = nullptr;
};

TEST (TrackEditor, APressOnABoundaryActsOnTheClipWhoseHandleWasHit)
{
    CutPair f;
    f.view().setViewportBounds ({ 0, 0, 1264, 600 });
    f.editor.setTool (TrackEditorBase::trimTool);

    // The lanes' hit test at the shared pixel finds L's end handle first.
    const auto hit = findLaneHit (f.view(), f.track (0), f.view().timeToX (2.0), true);
    EXPECT_EQ (hit.part, Hit::endEdge);
    EXPECT_EQ (hit.item, f.left);
    EXPECT_EQ (f.track (0).findClipAt (2.0), f.rightClip);   // the time alone names R

    // The hit carries L, so press and drag act on L even though the time 2.0 alone would name R.
    f.editor.itemPressed (f.track (0), hit, 2.0, 0);
    f.editor.dragStarted (f.track (0), hit, 2.0, 0);
    // L's end follows the drag to 1.5 while R's start stays at 2.0, so only the hit clip is
    // trimmed.
    f.editor.dragMoved (f.track (0), 1.5);
    EXPECT_DOUBLE_EQ (f.left->getEnd(), 1.5);
    EXPECT_DOUBLE_EQ (f.rightClip->start, 2.0);
    f.editor.dragEnded (f.track (0), 1.5);
    EXPECT_DOUBLE_EQ (f.rightClip->getLength(), 2.0);

    // A body press carries its item the same way.
    f.editor.itemPressed (f.track (0), { Hit::body, f.left }, 1.5, 0);
    EXPECT_TRUE (f.editor.getSelection().isSelected (f.left));
    EXPECT_FALSE (f.editor.getSelection().isSelected (f.rightClip));

    // Without an item the clip under the time is taken.
    f.editor.itemPressed (f.track (0), { Hit::body }, 2.5, 0);
    EXPECT_TRUE (f.editor.getSelection().isSelected (f.rightClip));
}

TEST (TrackEditor, TrimsClampToTheAudioTimeZeroAndTheMinimumLength)
{
    // edge 0 trims the start and 1 the end. start, sif and eif are the expected clip start and
    // audio start and end. By default the clip sits at 2.0 playing audio [1, 3] of 5 s.
    struct Case { int edge; double dragBy; double start, sif, eif; double clipStart = 2.0, clipSif = 1.0; };
    const Case cases[] = {
        { 0, -10.0, 1.0, 0.0, 3.0 },              // start: back to the audio's beginning
        { 0, -10.0, 0.0, 1.5, 4.0, 0.5, 2.0 },    // ... or to time 0, whichever comes first
        { 0, +10.0, 3.97, 2.97, 3.0 },            // 0.03 s before its end
        { 0, +0.5, 2.5, 1.5, 3.0 },
        { 1, +10.0, 2.0, 1.0, 5.0 },              // end: to the audio's end
        { 1, -10.0, 2.0, 1.0, 1.03 },             // 0.03 s after its start
        { 1, -0.5, 2.0, 1.0, 2.5 },
    };

    for (auto& c : cases)
    {
        TimelineFixture f (1);
        f.savedState.snapToClips = false;
        auto* clip = f.addAudioClip (0, c.clipStart, c.clipSif, 2.0, 5.0);
        const auto before = f.snapshot();
        // The drag starts at the edge itself, so dragBy is the whole offset. For example, the
        // second case pulls the start from 0.5 by −10. The clip start stops at 0, a move of −0.5,
        // so sif goes 2.0 → 1.5.
        const auto pressTime = c.edge == 0 ? clip->start : clip->getEnd();

        // dragStarted works without a prior itemPressed; the edge part picks which side is
        // trimmed.
        f.editor.dragStarted (f.track (0), { c.edge == 0 ? Hit::startEdge : Hit::endEdge, clip }, pressTime, 0);
        f.editor.dragMoved (f.track (0), pressTime + c.dragBy);
        EXPECT_NEAR (clip->start, c.start, 1e-9) << c.edge << " " << c.dragBy;
        EXPECT_NEAR (clip->getSoundClip()->start, c.sif, 1e-9);
        EXPECT_NEAR (clip->getSoundClip()->end, c.eif, 1e-9);
        EXPECT_FALSE (f.project.undoHistory.canUndo());   // live: no step yet
        EXPECT_TRUE (contains (f.takeEditorKinds(), Kind::itemGeometryChanged));

        f.editor.dragEnded (f.track (0), pressTime + c.dragBy);
        EXPECT_FALSE (f.editor.isTrimming());
        // The release reports the edit to the project, and clipsChanged comes last.
        EXPECT_EQ (f.takeProjectKinds().back(), (int) ProjectChangeKind::clipsChanged);

        // Undoing once restores the exact pre-drag state and leaves nothing more to undo.
        f.project.undoHistory.undo();
        EXPECT_EQ (f.snapshot(), before);
        EXPECT_FALSE (f.project.undoHistory.canUndo());   // one step
    }
}

TEST (TrackEditor, TrimSnapsToOtherClipsAndTakesOffWhatItCovers)
{
    // Snapping to clips stays on here, unlike in the other trim tests.
    TimelineFixture f (2);
    auto* clip = f.addAudioClip (0, 0.0, 0.0, 2.0, 10.0);
    auto* neighbour = f.addClip (0, 3.0, 1.0);
    f.addClip (1, 6.1, 1.0);   // an edge on another track at 6.1

    f.editor.dragStarted (f.track (0), { Hit::endEdge, clip }, 2.0, 0);
    f.editor.dragMoved (f.track (0), 6.0);   // end at 6.0, 0.1 s from 6.1
    EXPECT_DOUBLE_EQ (clip->getEnd(), 6.1);
    f.editor.dragEnded (f.track (0), 6.0);

    EXPECT_EQ (f.track (0).clips.size(), 1);   // the neighbour it covered is gone
    f.project.undoHistory.undo();
    EXPECT_EQ (f.track (0).clips.size(), 2);
    EXPECT_DOUBLE_EQ (clip->getEnd(), 2.0);
    EXPECT_TRUE (f.track (0).clips.contains (neighbour));

    // A release without moving still makes a step.
    f.editor.dragStarted (f.track (0), { Hit::startEdge, clip }, 0.0, 0);
    f.editor.dragEnded (f.track (0), 0.0);
    EXPECT_TRUE (f.project.undoHistory.canUndo());
}

TEST (TrackEditor, CutBoundaryDragKeepsBothClipsAndIsOneStep)
{
    struct Case { double dragTo; double leftLength, rightLength; };
    // Both clips share 4 s, and neither goes below 0.03 s. A drag to −50 therefore leaves 0.03 +
    // 3.97, a drag to 50 leaves 3.97 + 0.03, and a drag to 2.5 splits it 2.5 + 1.5.
    for (auto c : std::initializer_list<Case> { { -50.0, 0.03, 3.97 }, { 50.0, 3.97, 0.03 }, { 2.5, 2.5, 1.5 } })
    {
        CutPair f;
        f.editor.setTool (TrackEditorBase::cutTool);   // builds the cuts
        ASSERT_EQ (f.editor.getCutIndex().getCuts (f.track (0)).size(), 1u);
        const auto before = f.snapshot();

        // A cut handle hit carries no item, only the time of the cut.
        f.editor.dragStarted (f.track (0), { Hit::cutHandle }, 2.0, 0);
        ASSERT_TRUE (f.editor.isDraggingCutHandle());
        f.editor.dragMoved (f.track (0), c.dragTo);
        EXPECT_NEAR (f.left->getLength(), c.leftLength, 1e-9);
        EXPECT_NEAR (f.rightClip->getLength(), c.rightLength, 1e-9);
        // The boundary stays shared: L's end always equals R's start.
        EXPECT_NEAR (f.left->getEnd(), f.rightClip->start, 1e-9);
        // The cut being dragged moves with R's start.
        EXPECT_DOUBLE_EQ (f.editor.getOperations().getCutHandleDrag().cut.time, f.rightClip->start);
        EXPECT_TRUE (contains (f.takeEditorKinds(), Kind::itemGeometryChanged));

        f.editor.dragEnded (f.track (0), c.dragTo);
        EXPECT_FALSE (f.editor.isDraggingCutHandle());
        f.project.undoHistory.undo();
        EXPECT_EQ (f.snapshot(), before);
        EXPECT_FALSE (f.project.undoHistory.canUndo());
    }

    // Without the option the handle does not move.
    CutPair g;
    // With editCutHandles off, a press on the handle starts no cut drag.
    g.options.editCutHandles = false;
    g.editor.setTool (TrackEditorBase::cutTool);
    g.editor.dragStarted (g.track (0), { Hit::cutHandle }, 2.0, 0);
    EXPECT_FALSE (g.editor.isDraggingCutHandle());
}

TEST (TrackEditor, CutToolSplitsAndARightPressOnACutJoins)
{
    TimelineFixture f (1);
    auto* clip = f.addAudioClip (0, 0.0, 0.0, 4.0, 4.0);
    f.editor.setTool (TrackEditorBase::cutTool);

    // A cut-tool press on the body splits the clip at 1.5, and the original clip keeps the left
    // piece.
    f.editor.itemPressed (f.track (0), { Hit::body, clip }, 1.5, 0);
    ASSERT_EQ (f.track (0).clips.size(), 2);
    EXPECT_DOUBLE_EQ (clip->getLength(), 1.5);
    ASSERT_EQ (f.editor.getCutIndex().getCuts (f.track (0)).size(), 1u);

    // A right press 0.1 s from the cut at 1.5 still joins the two pieces, and the original clip
    // grows back to 4 s.
    f.editor.itemPressed (f.track (0), { Hit::cutHandle }, 1.6, right);
    EXPECT_EQ (f.track (0).clips.size(), 1);
    EXPECT_DOUBLE_EQ (clip->getLength(), 4.0);

    // Each is one step.
    f.project.undoHistory.undo();
    EXPECT_EQ (f.track (0).clips.size(), 2);
    f.project.undoHistory.undo();
    EXPECT_EQ (f.track (0).clips.size(), 1);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // Cut at the cursor does the same as a cut-tool press there.
    f.editor.setCursor (f.track (0), 3.0);
    // The cursor at 3.0 splits the clip there, as a cut-tool press would.
    f.editor.cutAtCursor();
    EXPECT_EQ (f.track (0).clips.size(), 2);
}

TEST (TrackEditor, PressesFollowTheOptionsToolAndModifiers)
{
    struct Case
    {
        const char* name;
        std::function<void (TrackTabOptions&)> options;
        int tool;
        Hit part;
        int mods;
        bool selects;
        // The track index the cursor should be on after the press; −1 means no cursor.
        int cursorTrack;
    };

    const Case cases[] = {
        { "plain press", [] (auto&) {}, 0, Hit::body, 0, true, 0 },
        { "select tool keeps the cursor", [] (auto&) {}, 1, Hit::body, 0, true, -1 },
        { "trim tool", [] (auto&) {}, 3, Hit::body, 0, true, 0 },
        { "shift adds without the cursor", [] (auto&) {}, 0, Hit::body, shift, true, -1 },
        { "ctrl is for the marquee", [] (auto&) {}, 0, Hit::body, ctrl, false, -1 },
        { "right button clears the cursor", [] (auto&) {}, 0, Hit::body, right, false, -1 },
        { "no item handling", [] (auto& o) { o.itemInteraction = false; }, 0, Hit::body, 0, false, -1 },
        { "Learn page: cursor only", [] (auto& o) { o = TrackTabOptions::forLearnPage(); }, 0, Hit::body, 0, false, 0 },
        { "empty lane places the cursor", [] (auto&) {}, 0, Hit::none, 0, false, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimelineFixture f (1);
        c.options (f.options);
        auto* clip = f.addClip (0, 1.0, 2.0);
        f.editor.setTool (c.tool);
        // The cursor is set and then cleared, so each case starts with none. A cursorTrack of 0
        // therefore shows that the press placed the cursor.
        f.editor.setCursor (f.track (0), 9.0);
        f.editor.clearCursor();

        // Only body presses carry the clip; the other parts press with no item.
        f.editor.itemPressed (f.track (0), { c.part, c.part == Hit::body ? clip : nullptr }, 2.0, c.mods);
        EXPECT_EQ (f.editor.getSelection().isSelected (clip), c.selects);
        EXPECT_EQ (f.editor.getCursorTrack(), c.cursorTrack);
    }

    // A press on the empty lane deselects unless Shift is held.
    TimelineFixture f (1);
    auto* clip = f.addClip (0, 1.0, 2.0);
    f.editor.getSelection().select (clip, &f.track (0), false);
    f.editor.itemPressed (f.track (0), {}, 5.0, shift);
    EXPECT_FALSE (f.editor.getSelection().isEmpty());
    f.editor.itemPressed (f.track (0), {}, 5.0, 0);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
}

TEST (TrackEditor, DraggingClipsFillsThePayloadAndDropsSnapAsAGroup)
{
    TimelineFixture f (3);
    f.savedState.snapToClips = false;
    auto* a = f.addClip (0, 2.0, 1.0);
    auto* b = f.addClip (1, 5.0, 2.0);
    auto* c = f.addClip (2, 8.0, 1.0);

    // A press on an unselected clip drags it alone.
    f.editor.getSelection().select (c, &f.track (2), false);
    f.editor.dragStarted (f.track (0), { Hit::body, a }, 2.5, 0);
    ASSERT_EQ (f.payload.entries.size(), 1u);
    EXPECT_EQ (f.payload.entries[0].item, a);
    EXPECT_TRUE (f.payload.active);

    // A press on one of several selected clips drags them all with their offsets.
    f.editor.getSelection().select (b, &f.track (1), true);
    f.editor.dragStarted (f.track (1), { Hit::body, b }, 5.5, 0);
    ASSERT_EQ (f.payload.entries.size(), 2u);
    EXPECT_DOUBLE_EQ (f.payload.entries[0].timeOffset, -3.5);
    EXPECT_EQ (f.payload.entries[0].trackOffset, -1);
    EXPECT_DOUBLE_EQ (f.payload.entries[1].timeOffset, -0.5);
    EXPECT_EQ (f.payload.entries[1].trackOffset, 0);

    // The earliest entry never lands before 0.
    EXPECT_DOUBLE_EQ (f.editor.snapDropTime (1.0), 3.5);
    f.editor.updateDropPreview (f.track (1), 10.0);
    EXPECT_TRUE (f.payload.previewShown);
    EXPECT_EQ (f.payload.previewTrackIndex, 1);
    EXPECT_EQ (f.takeEditorKinds().back(), (int) Kind::dropPreviewChanged);

    // Dropping at 1.0 places a at 0.0 and b 3 s after it, at 3.0, with one undo step for both.
    f.editor.dropOntoTrack (f.track (1), 1.0);
    EXPECT_FALSE (f.payload.previewShown);
    EXPECT_DOUBLE_EQ (a->start, 0.0);
    EXPECT_TRUE (f.track (0).clips.contains (a));
    EXPECT_DOUBLE_EQ (b->start, 3.0);
    const auto projectKinds = f.takeProjectKinds();
    EXPECT_EQ (projectKinds.back(), (int) ProjectChangeKind::clipsAdded);
    EXPECT_EQ (f.takeEditorKinds().back(), (int) Kind::dropPreviewChanged);

    f.project.undoHistory.undo();
    EXPECT_DOUBLE_EQ (a->start, 2.0);
    EXPECT_DOUBLE_EQ (b->start, 5.0);
}

TEST (TrackEditor, DropBelowTheTracksMakesATrackInOneStepAndUnreadableFilesAreSkipped)
{
    TimelineFixture f (1);
    f.savedState.snapToClips = false;

    // A drop leaves out files that cannot be read: the good one is a real 2 s take.
    const auto take = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-good", ".wav");
    test::writeTestWav (take, 16000, 1, 8000.0);
    // The guard deletes the temporary WAV when the test leaves scope.
    const juce::ScopeGuard removeTake { [&take] { take.deleteFile(); } };

    DraggedClip good;
    good.text = take.getFullPathName();
    good.length = 2.0;
    good.timeOffset = 3.0;
    good.trackOffset = 4;
    DraggedClip unreadable = good;
    unreadable.text = "/nonexistent/broken.wav";
    unreadable.length = 0.0;
    unreadable.timeOffset = 5.0;
    // The payload holds one readable file and one path that does not exist.
    f.payload.setClips ({ good, unreadable });

    // Only the readable file becomes a clip on the new track. It is placed at 0 despite its 3 s
    // time offset.
    f.editor.dropAsNewTrack();
    ASSERT_EQ (f.project.tracks.getNumTracks(), 2);
    ASSERT_EQ (f.track (1).clips.size(), 1);   // the broken file made nothing
    EXPECT_DOUBLE_EQ (f.track (1).getClip (0)->start, 0.0);

    // Adding the track and its clip is one step, so a single undo removes the track again.
    f.project.undoHistory.undo();
    EXPECT_EQ (f.project.tracks.getNumTracks(), 1);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // Nothing dragged: nothing happens.
    f.payload.clear();
    f.editor.dropAsNewTrack();
    EXPECT_EQ (f.project.tracks.getNumTracks(), 1);
    EXPECT_FALSE (f.payload.active);
    EXPECT_EQ (f.payload.previewTrackIndex, -1);
}

TEST (TrackEditor, CopyCutPasteAndDelete)
{
    TimelineFixture f (3);
    auto* a = f.addClip (1, 2.0, 1.0);   // track 1: 2..3
    auto* b = f.addClip (2, 2.5, 2.0);   // track 2: 2.5..4.5 (span 2)
    // Nothing has been copied yet, so there is nothing to paste.
    EXPECT_FALSE (f.editor.canPaste());

    f.editor.getSelection().select (a, &f.track (1), false);
    f.editor.getSelection().select (b, &f.track (2), true);
    f.editor.copySelection();
    ASSERT_TRUE (f.editor.canPaste());

    // Without a cursor each paste lands one span further.
    f.editor.paste();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Paste");
    EXPECT_NE (f.track (1).findClipAt (4.5), nullptr);
    EXPECT_NE (f.track (2).findClipAt (5.0), nullptr);
    EXPECT_EQ (f.editor.getSelection().size(), 2u);   // the pasted clips
    f.editor.paste();
    EXPECT_NE (f.track (1).findClipAt (6.5), nullptr);
    // clipPasteCount counts pastes since the last copy, and a new copy sets it back to 0.
    EXPECT_EQ (f.project.clipboards.clipPasteCount, 2);
    f.editor.copySelection();
    EXPECT_EQ (f.project.clipboards.clipPasteCount, 0);

    // With the cursor: the earliest at the cursor time, the lowest track on the cursor's.
    f.editor.getSelection().select (a, &f.track (1), false);
    f.editor.getSelection().select (b, &f.track (2), true);
    f.editor.copySelection();
    // With a cursor on track 0 at 10, a (earliest, on the lowest track) lands at 10 on track 0. b
    // keeps its 0.5 s and one-track offset, landing at 10.5 on track 1.
    f.editor.setCursor (f.track (0), 10.0);
    f.editor.paste();
    EXPECT_NE (f.track (0).findClipAt (10.0), nullptr);
    EXPECT_NE (f.track (1).findClipAt (10.5), nullptr);
    EXPECT_EQ (f.project.clipboards.clipPasteCount, 0);

    // Cut copies, then deletes in one step.
    const auto before = f.snapshot();
    f.editor.getSelection().select (a, &f.track (1), false);
    f.editor.cutSelection();
    EXPECT_FALSE (f.track (1).clips.contains (a));
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
    EXPECT_EQ (f.project.clipboards.copiedClips.size(), 1u);
    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);

    // The callbacks take the clipboard over.
    int copies = 0, pastes = 0, deletes = 0;
    f.editor.onCopySelection = [&] { ++copies; };
    f.editor.onPaste = [&] { ++pastes; };
    f.editor.onCanPaste = [] { return false; };
    f.editor.onDeleteSelection = [&] { ++deletes; };
    f.editor.copySelection();
    f.editor.paste();
    f.editor.deleteSelection();
    EXPECT_EQ (std::tie (copies, pastes, deletes), std::make_tuple (1, 0, 1));
    f.editor.onCanPaste = [] { return true; };
    f.editor.paste();
    EXPECT_EQ (pastes, 1);
}

TEST (TrackEditor, TrackColourPreviewAndPickerCloseWithoutChange)
{
    TimelineFixture f (1);
    const auto original = f.track (0).colour;
    // The preview changes the colour live, without making an undo step.
    f.editor.previewTrackColour (f.track (0), juce::Colours::red);
    // Confirming with the old colour as the new one restores it and records nothing.
    f.editor.setTrackColour (f.track (0), original, original);
    EXPECT_EQ (f.track (0).colour, original);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // A real change of colour is a single undoable step.
    f.editor.setTrackColour (f.track (0), original, juce::Colours::blue);
    EXPECT_EQ (f.track (0).colour, juce::Colours::blue);
    f.project.undoHistory.undo();
    EXPECT_EQ (f.track (0).colour, original);
}
} // namespace
} // namespace corvane
