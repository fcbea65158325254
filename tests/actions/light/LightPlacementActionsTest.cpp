/*
 * Tests for the light placement edits: dropping and moving placements, pasting copied placements,
 * deleting, replacing content, stretching, committing parameters and copying a palette. Each test
 * builds a LightEditFixture and edits through the editor's operations object `f.ops`, or performs
 * an action straight on the undo history. It then checks the tracks, the undo step's description,
 * the change kinds heard, and the focus requests that undo and redo send. The helpers build drag
 * entries and check that undo restores the snapshot taken before the edit and that redo restores
 * the same placement objects.
 */
#include "actions/light/LightPlacementActions.h"
#include "LightEditingTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::LightEditFixture;
using K = ProjectChangeKind;

// The project change kinds that one placement edit is expected to report: a single
// lightEffectChanged.
const std::vector<int> effectChanged { toInt (K::lightEffectChanged) };

LightDraggedItem effectItem (const LightEffect& e, LightEffectCollection& collection, double relStart = 0.0,
                             int relTrack = 0)
{
    LightDraggedItem item;
    item.effectRef = LightEffectRef { e.id, &collection };
    item.length = e.duration;
    item.relativeStart = relStart;
    item.relativeTrack = relTrack;
    return item;
}

// Builds a drag entry that moves an existing placement. No length is set, so the placement keeps
// its own length. relativeStart is measured from the drop time, not from the placement's old
// start: b at 2.0 with relStart 2.0 dropped at 1.0 lands at 3.0.
LightDraggedItem moveItem (LightClip& clip, LightTrack& track, double relStart = 0.0, int relTrack = 0)
{
    LightDraggedItem item;
    item.sourcePlacement = &clip;
    item.sourceTrack = &track;
    item.relativeStart = relStart;
    item.relativeTrack = relTrack;
    return item;
}

// Expects exactly one fresh undo step on top of the state in `before`, and leaves the state as it
// was after the edit. Comparing clipObjects after redo checks that redo restores the same
// placement objects, not equal copies.
void checkUndoRedoRoundTrip (LightEditFixture& f, const juce::String& before)
{
    const auto after = f.snapshot();
    const auto objectsAfter = f.clipObjects();

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);

    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (f.snapshot(), after);
    EXPECT_EQ (f.clipObjects(), objectsAfter);
}

//==============================================================================
TEST (LightPlacementActions, DropRemovesOverlappedPlacementsWholeAndUndoPutsThemBack)
{
    // One placement already on track 0, given by start and length, and whether the drop should
    // take it off.
    struct Case { double start, length; bool removed; };
    // The dropped effect spans [2, 4].
    const Case cases[] = {
        { 0.0, 2.0, false },          // ends where the drop starts
        { 4.0, 1.0, false },          // starts where it ends
        { 0.0, 2.0 + 1e-7, false },   // overlaps by less than a microsecond
        { 4.0 - 1e-7, 1.0, false },
        { 1.0, 1.5, true },           // overlaps the start: removed whole, not trimmed
        { 3.5, 2.0, true },
        { 2.5, 0.5, true },           // inside
        { 1.0, 5.0, true },           // spans it
    };

    // Each case gets a fresh fixture, so the undo history holds only that case's drop and one undo
    // returns to `before`.
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " + " + juce::String (c.length));
        LightEditFixture f;
        // A 2 s song effect, so the drop at 2.0 covers [2, 4] in every case.
        auto* song = f.addSongEffect ("Song", 2.0);
        auto* frame = f.addFrame();
        auto* existing = f.place (0, frame, c.start, c.length);
        auto* other = f.place (1, frame, 2.0, 2.0); // another track is never cleared
        const auto before = f.snapshot();
        const auto objectsBefore = f.clipObjects();

        // Drops one entry for the song effect onto track 0 at 2.0.
        f.payload.entries = { effectItem (*song, f.project.lightEffects) };
        f.ops.dropOntoTrack (*f.track (0), 2.0);

        EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Place Light Effect");
        EXPECT_EQ (f.track (0)->clips.contains (existing), ! c.removed);
        EXPECT_TRUE (f.track (1)->clips.contains (other));
        // With the old placement removed only the new one is left; otherwise the new one comes
        // after it, which is why getLast is the added placement.
        ASSERT_EQ (f.track (0)->clips.size(), c.removed ? 1 : 2);
        auto* added = f.track (0)->clips.getLast();
        EXPECT_EQ (added->placement.content, song);
        EXPECT_DOUBLE_EQ (added->start, 2.0);
        EXPECT_DOUBLE_EQ (added->getLength(), 2.0);
        // The drop reports a single effect change, even when it also removes a placement.
        EXPECT_EQ (f.takeProjectKinds(), effectChanged);

        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (f.snapshot(), before);
        EXPECT_EQ (f.clipObjects(), objectsBefore);
        // The overlapped placement keeps its old start after undo, so it was taken off whole and
        // never moved or trimmed.
        EXPECT_DOUBLE_EQ (existing->start, c.start);

        ASSERT_TRUE (f.project.undoHistory.redo());
        EXPECT_TRUE (f.track (0)->clips.contains (added)); // the same placement comes back
        EXPECT_EQ (f.track (0)->clips.contains (existing), ! c.removed);
    }
}

TEST (LightPlacementActions, MovedPlacementsNeverClearEachOther)
{
    LightEditFixture f;
    auto* frame = f.addFrame();
    auto* a = f.place (0, frame, 0.0, 2.0);
    auto* b = f.place (0, frame, 2.0, 2.0);
    auto* bystander = f.place (1, frame, 3.5, 1.0);
    const auto before = f.snapshot();

    // Both move 1 s later; b also moves to track 1. Each new span overlaps an old one of the
    // other (a moves onto b's old place) and b lands on the bystander.
    f.payload.entries = { moveItem (*a, *f.track (0)), moveItem (*b, *f.track (0), 2.0, 1) };
    // Traced: a (relStart 0) goes to [1, 3] on track 0, and b (relStart 2, relTrack 1) goes to [3,
    // 5] on track 1. a's new span covers b's old [2, 4] and b's covers nothing of a's old [0, 2],
    // yet both survive. The bystander at [3.5, 4.5] overlaps b's new span, so it is removed.
    f.ops.dropOntoTrack (*f.track (0), 1.0);

    EXPECT_TRUE (f.track (0)->clips.contains (a));
    EXPECT_TRUE (f.track (1)->clips.contains (b));
    EXPECT_FALSE (f.track (1)->clips.contains (bystander));
    EXPECT_DOUBLE_EQ (a->start, 1.0);
    EXPECT_DOUBLE_EQ (b->start, 3.0);
    EXPECT_FALSE (f.track (0)->clips.contains (b));

    checkUndoRedoRoundTrip (f, before);

    // Clears the requests made by the round trip, so only the next undo's request is read.
    f.takeFocus();
    ASSERT_TRUE (f.project.undoHistory.undo());
    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].trackIndex, 0);
    ASSERT_TRUE (focus[0].timeRange.has_value());
    // The moved placements at their old places and the restored bystander.
    EXPECT_DOUBLE_EQ (focus[0].timeRange->first, 0.0);
    // The span of everything undo touches: a's old [0, 2], b's old [2, 4] and the bystander's
    // [3.5, 4.5] give 0 to 4.5.
    EXPECT_DOUBLE_EQ (focus[0].timeRange->second, 4.5);
}

TEST (LightPlacementActions, ItemsOutsideTheTracksTakeNoPartAndDroppedItemsKeepEachOther)
{
    LightEditFixture f;
    auto* song = f.addSongEffect ("Song", 2.0);
    auto* frame = f.addFrame();
    auto* underMissing = f.place (0, frame, 10.0, 1.0);
    const auto before = f.snapshot();

    // Relative track -1 from track 0 and +2 from track 0 lie outside; the two on track 0 overlap.
    f.payload.entries = { effectItem (*song, f.project.lightEffects, 0.0),
                        effectItem (*song, f.project.lightEffects, 1.0),
                        effectItem (*song, f.project.lightEffects, 10.0, -1),
                        effectItem (*song, f.project.lightEffects, 10.0, 2) };
    // The entries at relStart 10 would cover underMissing's [10, 11] if they landed on a track.
    f.ops.dropOntoTrack (*f.track (0), 0.0);

    // underMissing plus the two in-range entries at [0, 2] and [1, 3], which stay together
    // although they overlap.
    EXPECT_EQ (f.track (0)->clips.size(), 3);
    EXPECT_TRUE (f.track (0)->clips.contains (underMissing));
    EXPECT_EQ (f.track (1)->clips.size(), 0);
    checkUndoRedoRoundTrip (f, before);
}

TEST (LightPlacementActions, UndoOfADropThatOnlyAddedGivesNoTimeRange)
{
    LightEditFixture f;
    auto* song = f.addSongEffect ("Song", 2.0);
    f.payload.entries = { effectItem (*song, f.project.lightEffects) };
    // Drops the 2 s effect onto track 1 at 3.0, where nothing is in the way.
    f.ops.dropOntoTrack (*f.track (1), 3.0);

    ASSERT_TRUE (f.project.undoHistory.undo());
    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].mode, AppMode::lights);
    EXPECT_EQ (focus[0].lightEffectId, f.edited->id);
    EXPECT_EQ (focus[0].trackIndex, 1);
    // Undo restores nothing here, so the request names the mode, the edited effect and the track
    // but gives no time range.
    EXPECT_FALSE (focus[0].timeRange.has_value());

    ASSERT_TRUE (f.project.undoHistory.redo());
    focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    ASSERT_TRUE (focus[0].timeRange.has_value());
    // Redo brings back the drop's own span: 3.0 plus the 2 s duration.
    EXPECT_EQ (*focus[0].timeRange, std::make_pair (3.0, 5.0));
}

//==============================================================================
TEST (LightPlacementActions, PastedFramePlacesOnlyIntoTheEffectThatOwnsIt)
{
    LightEditFixture f;
    auto* frame = f.addFrame();
    CopiedLightPlacement copy;
    copy.frameId = frame->id;
    copy.start = 5.0;
    copy.length = 1.5;
    copy.parameters.brightness = 0.5f;
    copy.parameters.repeatTimes = 1000; // out of range: brought into range when placed
    f.project.clipboards.setCopiedLightPlacements ({ copy });

    // Pastes at time 2.0 onto track 1. The single copy lands at the paste time, not at its own
    // start of 5.0.
    f.ops.paste (2.0, 1);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Paste");
    ASSERT_EQ (f.track (1)->clips.size(), 1);
    auto* placed = f.track (1)->clips[0];
    EXPECT_EQ (placed->placement.content, frame);
    EXPECT_DOUBLE_EQ (placed->start, 2.0);
    EXPECT_DOUBLE_EQ (placed->getLength(), 1.5);
    EXPECT_FLOAT_EQ (placed->placement.parameters.brightness, 0.5f);
    EXPECT_EQ (placed->placement.parameters.repeatTimes, LightParameters::maxRepeatTimes);

    // Another effect has no frame with that id.
    auto* other = f.addSongEffect ("Other", 2.0);
    // A second editor over the other effect, with its own payload, saved state and tab options, so
    // its paste targets that effect.
    LightDragPayload otherPayload;
    SavedTrackEditorState otherState;
    TrackTabOptions otherOptions;
    LightTrackEditor otherEditor (*other, f.project, otherState, otherOptions, otherPayload);
    auto& otherOps = otherEditor.getOperations();
    // The edit count before the paste, to show below that no undo step was added.
    const auto steps = f.project.undoHistory.getEditCount();
    otherOps.paste (0.0, 0);
    EXPECT_EQ (other->tracks.getTrack (0)->clips.size(), 0);
    EXPECT_EQ (f.project.undoHistory.getEditCount(), steps); // nothing to place: no undo step
}

TEST (LightPlacementActions, PastedCopiesOfOnePrivateSubEffectShareOneCopy)
{
    LightEditFixture f;

    // A sub-effect of another song effect, copied twice.
    auto* source = f.addSongEffect ("Source", 2.0);
    // A sub-effect owned by the source effect, with one track and its end pinned at 1.0.
    auto sub = std::make_unique<LightEffect> ("Private");
    sub->tracks.addNewTrack();
    sub->setPinnedEnd (1.0);
    auto* privateSub = source->addSubEffect (std::move (sub));
    // Starts empty here, and is cleared before it is passed again below.
    std::unordered_set<const LightEffect*> beingWritten;
    const auto tree = lightEffectToTreeWithDependencies (*privateSub, beingWritten);
    ASSERT_TRUE (tree.isValid());

    CopiedLightPlacement copy;
    copy.effectId = privateSub->id;
    copy.sourceEffectId = source->id;
    copy.effectTree = tree;
    copy.length = 1.0;
    // A second copy of the same sub-effect, 3 s later. Both copies name the same effect id and
    // source.
    auto second = copy;
    second.start = 3.0;
    f.project.clipboards.setCopiedLightPlacements ({ copy, second });
    const auto before = f.snapshot();

    // Pasting copies the private sub-effect into the edited effect under a new id, once, and
    // points both placements at that one copy.
    f.ops.paste (0.0, 0);
    ASSERT_EQ (f.edited->subEffects.size(), 1);
    auto* created = f.edited->subEffects[0];
    EXPECT_NE (created->id, privateSub->id);
    ASSERT_EQ (f.track (0)->clips.size(), 2);
    EXPECT_EQ (f.track (0)->clips[0]->placement.content, created);
    EXPECT_EQ (f.track (0)->clips[1]->placement.content, created);

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    // Undo detaches the copy without destroying it, so redo can put back the same object.
    EXPECT_EQ (created->parent, nullptr);
    ASSERT_TRUE (f.project.undoHistory.redo());
    ASSERT_EQ (f.edited->subEffects.size(), 1);
    EXPECT_EQ (f.edited->subEffects[0], created); // the same copy comes back
    EXPECT_EQ (created->parent, f.edited);

    // Copies of the edited effect's own sub-effect reuse it.
    CopiedLightPlacement own;
    own.effectId = created->id;
    own.sourceEffectId = f.edited->id;
    beingWritten.clear();
    own.effectTree = lightEffectToTreeWithDependencies (*created, beingWritten);
    own.length = 1.0;
    f.project.clipboards.setCopiedLightPlacements ({ own });
    // The source is now the edited effect itself, so the paste reuses `created` and adds no second
    // sub-effect.
    f.ops.paste (10.0, 1);
    EXPECT_EQ (f.edited->subEffects.size(), 1);
    ASSERT_EQ (f.track (1)->clips.size(), 1);
    EXPECT_EQ (f.track (1)->clips[0]->placement.content, created);
}

TEST (LightPlacementActions, PastedContentThatHoldsTheEditedEffectIsNotPlaced)
{
    LightEditFixture f;
    auto* holder = f.addSongEffect ("Holder", 2.0);
    // Holder now contains the edited effect. Placing holder into the edited effect would make the
    // edited effect contain itself.
    holder->tracks.getTrack (0)->createClip (f.edited, 0.0, 1.0);

    CopiedLightPlacement copy;
    copy.effectId = holder->id;
    copy.length = 1.0;
    f.project.clipboards.setCopiedLightPlacements ({ copy });
    f.ops.paste (0.0, 0);

    EXPECT_EQ (f.track (0)->clips.size(), 0);
    // The only copy was left out, so the paste made no undo step.
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // Through the action itself the copy is left out too.
    std::vector<LightDraggedItem> items (1);
    items[0].copiedPlacement = copy;
    // The action gets the items, time 0.0, track 0, the edited effect and the project.
    f.project.undoHistory.perform (std::make_unique<LightDropAction> (std::move (items), 0.0, 0, *f.edited, f.project,
                                                                      AppMode::lights),
                                   "Paste");
    EXPECT_EQ (f.track (0)->clips.size(), 0);
}

//==============================================================================
TEST (LightPlacementActions, DeleteReleasesPrivateContentOnceAndKeepsSongEffects)
{
    LightEditFixture f;
    auto* song = f.addSongEffect ("Song", 2.0);
    auto* kept = f.addFrame ("Kept");
    auto* shared = f.addFrame ("Shared");
    auto* sub = f.addSubEffect();
    // The shared frame is placed twice, and the sub-effect and the song effect once each. The
    // placement of `kept` is not selected.
    auto* a = f.place (0, shared, 0.0, 1.0);
    auto* b = f.place (1, shared, 5.0, 1.0);
    auto* c = f.place (0, sub, 2.0, 1.0);
    auto* d = f.place (1, song, 3.0, 2.0);
    f.place (0, kept, 8.0, 1.0);
    const auto before = f.snapshot();
    const auto objectsBefore = f.clipObjects();

    // Selection order matters: b comes first, and its track is the one the undo focus names below.
    for (auto [clip, track] : { std::pair (b, 1), std::pair (a, 0), std::pair (c, 0), std::pair (d, 1) })
        f.ops.getSelection().select (clip, f.track (track), true);
    f.takeEditorKinds();

    f.ops.deleteSelectedPlacements();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Delete Light Placements");
    EXPECT_TRUE (f.ops.getSelection().isEmpty());
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { 3, 14 })); // the editor hears the effect change
    EXPECT_EQ (f.takeProjectKinds(), effectChanged);
    // The shared frame is released once though two deleted placements showed it. The frame still
    // shown by an unselected placement stays.
    EXPECT_EQ (f.edited->frames.size(), 1);
    EXPECT_EQ (f.edited->frames[0], kept);
    EXPECT_EQ (f.edited->subEffects.size(), 0);
    EXPECT_EQ (sub->parent, nullptr);
    // The song effect stays in the song's list; only content private to the edited effect is
    // released.
    EXPECT_EQ (f.project.lightEffects.indexOf (song), 1);

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (f.clipObjects(), objectsBefore);
    EXPECT_EQ (f.edited->frames.getLast(), shared); // back at the end of the list
    EXPECT_EQ (sub->parent, f.edited);

    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].trackIndex, 1); // the first entry's track
    // The span of the deleted placements: a [0, 1], c [2, 3], d [3, 5] and b [5, 6] give 0 to 6.
    EXPECT_EQ (*focus[0].timeRange, std::make_pair (0.0, 6.0));

    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (f.edited->frames.size(), 1);
    // Redo sends the same range as undo.
    EXPECT_EQ (f.takeFocus().at (0).timeRange, focus[0].timeRange);
}

TEST (LightPlacementActions, DeleteWithNothingToDeleteMakesNoUndoStep)
{
    LightEditFixture f;
    f.ops.deleteSelectedPlacements();
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_TRUE (f.takeEditorKinds().empty());
    EXPECT_TRUE (f.takeProjectKinds().empty());

    // A selected placement that is no longer on its track.
    auto* frame = f.addFrame();
    auto* clip = f.place (0, frame, 0.0, 1.0);
    f.ops.getSelection().select (clip, f.track (0), false);
    auto owned = f.track (0)->removeClip (clip);
    f.ops.deleteSelectedPlacements();
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    // The delete drops the stale entry from the selection even though it makes no undo step.
    EXPECT_TRUE (f.ops.getSelection().isEmpty());
}

//==============================================================================
TEST (LightPlacementActions, ReplaceKeepsTheShapingDropsBindingsAndReleasesThePrivateSubEffect)
{
    LightEditFixture f;
    auto* target = f.addSongEffect ("Target", 3.0);
    auto* sub = f.addSubEffect();
    auto* frame = f.addFrame();
    auto* a = f.place (0, sub, 0.0, 2.0);
    auto* b = f.place (1, frame, 4.0, 1.0);
    auto* already = f.place (1, target, 6.0, 1.0);

    // Every shaping parameter is set away from its default, plus one binding to the edited
    // effect's first palette slot.
    LightParameters shaped;
    shaped.trimStart = 0.25;
    shaped.trimEnd = 0.75;
    shaped.repeatTimes = 3;
    shaped.reverse = true;
    shaped.offsetX = 2;
    shaped.offsetY = -1;
    shaped.rotationQuarters = 1;
    shaped.mirrorX = true;
    shaped.brightness = 0.5f;
    LightBinding binding;
    binding.childSlot = juce::Uuid();
    binding.parentSlot = f.edited->palette[0].slotId;
    shaped.bindings.add (binding);
    a->setParameters (shaped);
    const auto before = f.snapshot();

    // Three pairs: `already` shows the target now and is skipped, while a and b are replaced.
    f.ops.replacePlacementContent ({ { a, f.track (0) }, { b, f.track (1) }, { already, f.track (1) } },
                                   LightEffectRef { target->id, &f.project.lightEffects });
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Replace Light Effect");
    EXPECT_EQ (a->placement.content, target);
    EXPECT_EQ (b->placement.content, target);
    // Replacing keeps every shaping parameter and clears only the bindings.
    auto expected = shaped;
    expected.bindings.clear();
    EXPECT_EQ (a->placement.parameters, expected);
    EXPECT_DOUBLE_EQ (a->getLength(), 2.0); // the length stays
    // a was the only placement of the sub-effect, so the sub-effect is released.
    EXPECT_EQ (f.edited->subEffects.size(), 0);
    EXPECT_EQ (f.edited->frames.size(), 1); // a frame shown no more stays

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (a->placement.content, sub);
    EXPECT_EQ (a->placement.parameters, shaped);
    EXPECT_EQ (sub->parent, f.edited);

    // Only a [0, 2] and b [4, 5] are entries, so the range runs 0 to 5. `already` at [6, 7] lies
    // outside it.
    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].trackIndex, 0);
    EXPECT_EQ (*focus[0].timeRange, std::make_pair (0.0, 5.0)); // the skipped one is not an entry
}

TEST (LightPlacementActions, ReplaceDoesNothingWhenThereIsNothingToReplace)
{
    LightEditFixture f;
    auto* target = f.addSongEffect ("Target", 3.0);
    auto* holder = f.addSongEffect ("Holder", 3.0);
    holder->tracks.getTrack (0)->createClip (f.edited, 0.0, 1.0);
    auto* frame = f.addFrame();
    auto* shows = f.place (0, target, 0.0, 1.0);
    auto* other = f.place (1, frame, 0.0, 1.0);
    const LightEffectRef toTarget { target->id, &f.project.lightEffects };

    // Each case names why nothing is replaced: the effect cannot be found, placing it would make
    // the edited effect contain itself, nothing would change, or the pair has no track.
    const struct { const char* why; LightPlacementPairs pairs; LightEffectRef ref; } cases[] = {
        { "no collection", { { other, f.track (1) } }, LightEffectRef { target->id, nullptr } },
        { "missing song effect", { { other, f.track (1) } }, LightEffectRef { juce::Uuid(), &f.project.lightEffects } },
        { "holds the edited effect", { { other, f.track (1) } }, LightEffectRef { holder->id, &f.project.lightEffects } },
        { "the edited effect itself", { { other, f.track (1) } }, LightEffectRef { f.edited->id, &f.project.lightEffects } },
        { "every placement shows it already", { { shows, f.track (0) } }, toTarget },
        { "no track", { { other, nullptr } }, toTarget },
    };

    // All cases share one fixture, so canUndo staying false after each case shows that none of
    // them made an undo step.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        f.ops.replacePlacementContent (c.pairs, c.ref);
        EXPECT_FALSE (f.project.undoHistory.canUndo());
        // The placement of the frame keeps its content in every case.
        EXPECT_EQ (other->placement.content, frame);
    }
}

//==============================================================================
TEST (LightPlacementActions, StretchNamesTheStepByCountAndKeepsTheFloor)
{
    for (int count : { 1, 2 })
    {
        SCOPED_TRACE (count);
        LightEditFixture f;
        auto* frame = f.addFrame();
        auto* a = f.place (0, frame, 1.0, 1.0);
        auto* b = f.place (1, frame, 2.0, 1.0);
        auto* neighbour = f.place (0, frame, 2.5, 1.0);
        const auto before = f.snapshot();

        LightPlacementPairs pairs { { a, f.track (0) } };
        if (count == 2)
            pairs.push_back ({ b, f.track (1) });

        // Grab the group's end and pull it out by 2 s: [1, end] scales about 1.
        f.ops.beginStretchDrag (pairs, true, count == 1 ? 2.0 : 3.0);
        EXPECT_TRUE (f.ops.isBeingStretched (a));
        EXPECT_FALSE (f.ops.isBeingStretched (neighbour));
        // Pulled 2 s further: one pair gives a [1, 4], length 3. Two pairs scale [1, 3] to [1, 5]
        // by 2, so a becomes [1, 3], length 2, and b becomes [3, 5].
        f.ops.dragStretch (count == 1 ? 4.0 : 5.0);
        EXPECT_DOUBLE_EQ (a->start, 1.0);
        EXPECT_DOUBLE_EQ (a->getLength(), count == 1 ? 3.0 : 2.0);
        f.ops.endStretchDrag();
        EXPECT_FALSE (f.ops.isBeingStretched (a));

        EXPECT_EQ (f.project.undoHistory.getUndoDescription(),
                   count == 1 ? "Resize Light Placement" : "Stretch Light Placements");
        // The neighbour at [2.5, 3.5] overlaps a's new span in both cases, so the stretch takes it
        // off the track.
        EXPECT_FALSE (f.track (0)->clips.contains (neighbour)); // overlapped: taken off whole
        checkUndoRedoRoundTrip (f, before);
        EXPECT_FALSE (f.track (0)->clips.contains (neighbour));

        // The placements as they are at that moment: back in place after undo, stretched after redo.
        auto focus = f.takeFocus();
        ASSERT_EQ (focus.size(), 2u);
        EXPECT_EQ (focus[0].trackIndex, 0);
        EXPECT_EQ (*focus[0].timeRange, std::make_pair (1.0, count == 1 ? 2.0 : 3.0));
        EXPECT_EQ (*focus[1].timeRange, std::make_pair (1.0, count == 1 ? 4.0 : 5.0));
    }
}

TEST (LightPlacementActions, StretchActionNeverGoesBelowTheMinimumLength)
{
    LightEditFixture f;
    auto* frame = f.addFrame();
    auto* a = f.place (0, frame, 1.0, 1.0);

    // Both geometries give lengths below 0.001, the zero of `before` and the 0.0001 of `after`.
    // Applying either one raises its length to 0.001 and keeps its start.
    std::vector<LightClipGeometry> before { { a, 1.0, 0.0 } };
    std::vector<LightClipGeometry> after { { a, 2.0, 0.0001 } };
    f.project.undoHistory.perform (std::make_unique<LightStretchAction> (before, after, std::vector<LightClipEntry> {},
                                                                         *f.edited, f.project, 0, AppMode::lights),
                                   "Resize Light Placement");
    EXPECT_DOUBLE_EQ (a->getLength(), 0.001);
    EXPECT_DOUBLE_EQ (a->start, 2.0);
    f.project.undoHistory.undo();
    EXPECT_DOUBLE_EQ (a->getLength(), 0.001);
    EXPECT_DOUBLE_EQ (a->start, 1.0);
}

TEST (LightPlacementActions, AStretchPressWithoutAMoveMakesNoUndoStep)
{
    LightEditFixture f;
    auto* a = f.place (0, f.addFrame(), 1.0, 1.0);
    // A press on the start edge at 1.0 that is released without any drag.
    f.ops.beginStretchDrag ({ { a, f.track (0) } }, false, 1.0);
    f.ops.endStretchDrag();
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_FALSE (f.ops.getStretchDrag().inProgress);
}

//==============================================================================
TEST (LightPlacementActions, ParameterCommitMakesOneStepAndFocusesThePopup)
{
    LightEditFixture f;
    auto* frame = f.addFrame();
    auto* a = f.place (1, frame, 1.0, 1.0);
    auto* b = f.place (0, frame, 3.0, 1.0);
    const auto before = f.snapshot();
    // Throws away the kinds heard while the test was set up, so the next check sees only the live
    // edit's kinds.
    const auto kindsBefore = f.takeProjectKinds();

    LightParameters p0, p1;
    auto changed = p0;
    changed.brightness = 0.25f;
    const LightPlacementPairs pairs { { a, f.track (1) }, { b, f.track (0) } };

    // The popup's live edit writes without an undo step.
    const auto counter = f.edited->changeCounter;
    f.ops.applyPlacementParameters (pairs, { changed, p1 });
    EXPECT_FLOAT_EQ (a->placement.parameters.brightness, 0.25f);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (f.edited->changeCounter, counter);
    EXPECT_EQ (f.takeProjectKinds(), effectChanged);

    // The commit takes the values before the popup opened and the values now. Only the first pair,
    // a on track 1, differs.
    f.ops.changePlacementParameters (pairs, { p0, p1 }, { changed, p1 });
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Change Light Parameters");
    checkUndoRedoRoundTrip (f, before);

    // A second undo after the round trip, read for its focus request.
    ASSERT_TRUE (f.project.undoHistory.undo());
    auto focus = f.takeFocus();
    ASSERT_FALSE (focus.empty());
    auto& last = focus.back();
    EXPECT_EQ (last.trackIndex, 1); // the row: the only changed pair's track
    EXPECT_EQ (last.parameterPoints, (std::vector<UndoFocusRequest::ParameterPoint> { { 1, 1.0 } }));
    // The time range is a's span [1, 2].
    EXPECT_EQ (*last.timeRange, std::make_pair (1.0, 2.0));
}

TEST (LightPlacementActions, ACommitWithoutChangesPutsTheBeforeValuesBack)
{
    LightEditFixture f;
    auto* a = f.place (0, f.addFrame(), 1.0, 1.0);
    LightParameters original;
    auto live = original;
    live.mirrorY = true;

    // The popup's live edit sets mirrorY before the commit.
    f.ops.applyPlacementParameters ({ { a, f.track (0) } }, { live });
    EXPECT_TRUE (a->placement.parameters.mirrorY);
    // The before and after values are equal, so no undo step is made, but the live mirrorY is put
    // back to the before values.
    f.ops.changePlacementParameters ({ { a, f.track (0) } }, { original }, { original });
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (a->placement.parameters, original);
}

//==============================================================================
TEST (LightPlacementActions, CopyPaletteAppendsBoundSlotsNumberedWithoutGaps)
{
    LightEditFixture f;
    auto* song = f.addSongEffect ("Song", 2.0);
    song->addPaletteSlot();
    song->addPaletteSlot();
    song->palette.getReference (1).songColour = juce::Uuid();
    auto* a = f.place (0, song, 0.0, 2.0);
    auto* b = f.place (1, song, 3.0, 2.0);

    // a already binds the source's first slot: that binding is replaced.
    LightParameters withBinding;
    LightBinding old;
    old.childSlot = song->palette[0].slotId;
    old.bindingColour = ColourEffect (juce::Colours::blue, true);
    withBinding.bindings.add (old);
    a->setParameters (withBinding);
    const auto before = f.snapshot();
    const auto paletteBefore = f.edited->palette;

    // b's pair has no track, so b is left unchanged. Only a takes part.
    f.ops.copyLightPalette ({ { a, f.track (0) }, { b, nullptr } }, song->palette);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Copy Light Palette");
    ASSERT_EQ (f.edited->palette.size(), 3);

    // The appended slots continue the numbering with no gap: 1, 2, 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (f.edited->palette[i].number, i + 1);

    EXPECT_EQ (f.edited->palette[1].effect, song->palette[0].effect);
    EXPECT_TRUE (f.edited->palette[2].songColour.isNull());
    // The copied slot has the source slot's effect but gets a new slot id.
    EXPECT_NE (f.edited->palette[1].slotId, song->palette[0].slotId);

    const auto& bindings = a->placement.parameters.bindings;
    ASSERT_EQ (bindings.size(), 2);
    EXPECT_EQ (bindings[0].childSlot, song->palette[0].slotId);
    EXPECT_EQ (bindings[0].parentSlot, f.edited->palette[1].slotId);
    // The replaced binding links the source's first slot to the new slot and falls back to a
    // default colour, dropping the old blue.
    EXPECT_EQ (bindings[0].bindingColour, ColourEffect());
    EXPECT_EQ (bindings[1].parentSlot, f.edited->palette[2].slotId);
    EXPECT_TRUE (b->placement.parameters.bindings.isEmpty()); // no track: not changed

    checkUndoRedoRoundTrip (f, before);
    ASSERT_TRUE (f.project.undoHistory.undo());
    // Undo restores the palette exactly, slot ids and numbers included.
    EXPECT_EQ (f.edited->palette, paletteBefore);
}

TEST (LightPlacementActions, CopyPaletteWithNothingToCopyLeavesThePaletteAlone)
{
    LightEditFixture f;
    auto* song = f.addSongEffect ("Song", 2.0);
    song->addPaletteSlot();
    auto* a = f.place (0, song, 0.0, 2.0);
    const auto palette = f.edited->palette;

    // The first call has an empty palette. The second has only pairs that lack either a placement
    // or a track.
    f.ops.copyLightPalette ({ { a, f.track (0) } }, {});
    f.ops.copyLightPalette ({ { a, nullptr }, { nullptr, f.track (0) } }, song->palette);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (f.edited->palette, palette);
}

} // namespace
} // namespace corvane
