/*
 * Exercises the light track editor's operations object through LightEditFixture: dropping payload
 * entries onto an existing or a new track, snapping drop times, reading the selection, making
 * private copies, making effects from a selection and adding sub-effects. Each accepted edit is
 * checked for its undo description and for a single undo that restores the serialised snapshot.
 * Each refused edit must leave the snapshot, the undo history and the project notifications
 * untouched. A library effect that is dragged in must be copied into the song's collection once
 * and then reused.
 */
#include "actions/light/LightEditingOperations.h"
#include "LightEditingTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::LightEditFixture;

// Builds a payload entry that points to an effect by id in the given collection, relStart seconds
// after the group's earliest item. It sets no source placement or source track.
LightDraggedItem refItem (const juce::Uuid& id, LightEffectCollection* collection, double relStart = 0.0)
{
    LightDraggedItem item;
    item.effectRef = LightEffectRef { id, collection };
    item.relativeStart = relStart;
    return item;
}

// Makes a stand-alone effect with one track and its end pinned at duration, so it can live in a
// collection other than the song's.
std::unique_ptr<LightEffect> libraryEffect (const juce::String& name, double duration)
{
    auto e = std::make_unique<LightEffect> (name);
    e->tracks.addNewTrack();
    e->setPinnedEnd (duration);
    return e;
}

TEST (LightEditingOperations, DropBelowTheLastTrackStartsTheEarliestItemAtZeroInOneStep)
{
    LightEditFixture f (1);
    auto* song = f.addSongEffect ("Song", 1.0);
    const auto before = f.snapshot();

    // Both entries refer to the same song effect, at offsets 2.5 and 4.0. The second entry also
    // asks for a track three below.
    f.payload.entries = { refItem (song->id, &f.project.lightEffects, 2.5),
                        refItem (song->id, &f.project.lightEffects, 4.0) };
    f.payload.entries[1].relativeTrack = 3;
    // Even with relativeTrack 3, only one track is added and both clips go onto it. The earliest
    // offset 2.5 moves to 0.0, and 4.0 becomes 4.0 − 2.5 = 1.5.
    f.ops.dropOntoNewTrack();

    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Place Light Effect");
    ASSERT_EQ (f.edited->tracks.getNumTracks(), 2);
    auto* added = f.track (1);
    ASSERT_EQ (added->clips.size(), 2);
    EXPECT_DOUBLE_EQ (added->clips[0]->start, 0.0);
    EXPECT_DOUBLE_EQ (added->clips[1]->start, 1.5);
    EXPECT_FALSE (f.payload.previewShown);

    // Undo must remove the new track and its clips in one step, and leave nothing further to undo.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    ASSERT_TRUE (f.project.undoHistory.redo());
    // Redo brings back the very same track object, not a rebuilt one, so pointers into it stay
    // valid.
    EXPECT_EQ (f.track (1), added);
    EXPECT_EQ (added->clips.size(), 2);
}

TEST (LightEditingOperations, ALibraryEffectIsCopiedIntoTheSongOnceAndUndoneWithItsDrop)
{
    LightEditFixture f (1);
    LightEffectCollection library;
    auto* source = library.insertEffect (libraryEffect ("Sparkle", 1.0), 0);
    const int songEffects = f.project.lightEffects.getNumEffects();

    f.payload.entries = { refItem (source->id, &library) };
    // Dropping on track 0 at 0.0 must import the library effect into the song before it places it.
    f.ops.dropOntoTrack (*f.track (0), 0.0);
    ASSERT_EQ (f.project.lightEffects.getNumEffects(), songEffects + 1);
    ASSERT_EQ (f.track (0)->clips.size(), 1);
    auto* copy = dynamic_cast<LightEffect*> (f.track (0)->clips[0]->placement.content);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->originId, source->id);
    EXPECT_TRUE (f.project.lightEffects.contains (copy));
    EXPECT_EQ (f.payload.entries[0].effectRef->collection, &library); // the payload itself is not rewritten

    // The second drop finds the song's copy by its origin.
    f.ops.dropOntoTrack (*f.track (0), 5.0);
    EXPECT_EQ (f.project.lightEffects.getNumEffects(), songEffects + 1);
    ASSERT_EQ (f.track (0)->clips.size(), 2);
    EXPECT_EQ (f.track (0)->clips[1]->placement.content, copy);

    // Each drop is one step: the first undo keeps the copy, the second takes it out too.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.project.lightEffects.getNumEffects(), songEffects + 1);
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.project.lightEffects.getNumEffects(), songEffects);
    EXPECT_EQ (f.track (0)->clips.size(), 0);
    EXPECT_FALSE (f.project.undoHistory.canUndo());
}

TEST (LightEditingOperations, RefusedDropsChangeNothingAndOnlyTellTheIndicator)
{
    LightEditFixture f (1);
    auto* holder = f.addSongEffect ("Holder", 1.0);
    // The holder effect contains a clip that shows the edited effect, so dropping the holder into
    // the edited effect would nest the edited effect inside itself.
    holder->tracks.getTrack (0)->createClip (f.edited, 0.0, 1.0);
    auto* frame = f.addFrame();
    // A placement with null content shows nothing. Dragging it as a moved placement must refuse
    // the whole drop, even when a valid frame placement is dragged with it.
    auto* empty = f.place (0, nullptr, 5.0, 1.0);
    auto* framed = f.place (0, frame, 8.0, 1.0);

    LightDraggedItem movedEmpty;
    movedEmpty.sourcePlacement = empty;
    movedEmpty.sourceTrack = f.track (0);
    LightDraggedItem movedFrame;
    movedFrame.sourcePlacement = framed;
    movedFrame.sourceTrack = f.track (0);
    LightDraggedItem bare;

    // Each case must be refused in full. The preview flag is set before each drop so the test can
    // see the refusal clear it.
    const struct { const char* why; std::vector<LightDraggedItem> items; } cases[] = {
        { "no items", {} },
        { "holds the edited effect", { refItem (holder->id, &f.project.lightEffects) } },
        { "is the edited effect", { refItem (f.edited->id, &f.project.lightEffects) } },
        { "missing song effect", { refItem (juce::Uuid(), &f.project.lightEffects) } },
        { "reference without a collection", { refItem (holder->id, nullptr) } },
        { "neither placement nor reference", { bare } },
        { "placement showing nothing", { movedFrame, movedEmpty } },
    };

    const auto before = f.snapshot();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        f.payload.entries = c.items;
        f.payload.previewShown = true;
        // Drains earlier editor notifications so the next check sees only what this drop sent.
        f.takeEditorKinds();

        f.ops.dropOntoTrack (*f.track (0), 1.0);
        EXPECT_FALSE (f.payload.previewShown);
        // A refused drop still hides the indicator, and that sends exactly one editor
        // notification, of the same kind that showing and hiding the indicator send.
        EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { 6 });
        // The new-track path must refuse the same payload without adding a track or an undo step.
        f.ops.dropOntoNewTrack();
        EXPECT_FALSE (f.project.undoHistory.canUndo());
        EXPECT_EQ (f.snapshot(), before);
        EXPECT_TRUE (f.takeProjectKinds().empty());
    }

    // A moved frame placement alone is accepted.
    f.payload.entries = { movedFrame };
    EXPECT_TRUE (f.ops.canAcceptDrop());
}

TEST (LightEditingOperations, DropTimesSnapAsAGroupAndNeverStartBeforeZero)
{
    LightEditFixture f (2);
    auto* song = f.addSongEffect ("Song", 1.0);
    f.editor.gridSnap = true;   // beats every 0.5 s at 120 BPM, within 0.25 s at zoom 1

    f.payload.entries = { refItem (song->id, &f.project.lightEffects, 1.0),
                          refItem (song->id, &f.project.lightEffects, 2.0) };
    // With grid snap on, 3.2 comes back as 3.0, which puts the earliest item (offset 1.0) on the
    // beat at 4.0.
    EXPECT_DOUBLE_EQ (f.ops.snapDropTime (3.2), 3.0);
    EXPECT_DOUBLE_EQ (f.ops.snapDropTime (-3.0), -1.0); // the earliest item lands at 0

    // The indicator records the target track index and the snapped time, not the raw 3.2.
    f.ops.showDropIndicator (*f.track (1), 3.2);
    EXPECT_TRUE (f.payload.previewShown);
    EXPECT_EQ (f.payload.previewTrackIndex, 1);
    EXPECT_DOUBLE_EQ (f.payload.previewTime, 3.0);
    f.ops.hideDropIndicator();
    EXPECT_FALSE (f.payload.previewShown);
    // One notification for showing the indicator and one for hiding it.
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { 6, 6 }));

    f.ops.dropOntoTrack (*f.track (1), 3.2);
    ASSERT_EQ (f.track (1)->clips.size(), 2);
    // The first clip starts at the snapped time 3.0 plus its offset 1.0.
    EXPECT_DOUBLE_EQ (f.track (1)->clips[0]->start, 4.0);
}

TEST (LightEditingOperations, SelectedPlacementsAreThoseStillOnTheirTracks)
{
    LightEditFixture f (2);
    auto* frame = f.addFrame();
    auto* a = f.place (0, frame, 0.0, 1.0);
    auto* b = f.place (1, frame, 0.0, 1.0);
    auto* gone = f.place (1, frame, 3.0, 1.0);
    // Clip gone is selected while it is on track 1 and is removed from that track afterwards. Clip
    // a is first selected against a track that does not hold it.
    f.ops.getSelection().select (b, f.track (1), true);
    f.ops.getSelection().select (gone, f.track (1), true);
    f.ops.getSelection().select (a, f.track (1), true); // wrong owner
    f.ops.getSelection().select (a, f.track (0), true); // already selected: skipped
    // owned keeps the removed clip alive, so the selection's pointer to it does not dangle while
    // the selection is read.
    auto owned = f.track (1)->removeClip (gone);

    // Only b remains. Clip gone is no longer on its track, and a was recorded with the wrong
    // track; the later selection with the right track was skipped.
    const auto pairs = f.ops.getSelectedPlacements();
    ASSERT_EQ (pairs.size(), 1u);
    EXPECT_EQ (pairs[0], LightPlacementPair (b, f.track (1)));
}

TEST (LightEditingOperations, PrivateCopiesOnlyForSharedEffects)
{
    LightEditFixture f (1);
    auto* frame = f.addFrame();
    auto* sub = f.addSubEffect();
    auto* ownA = f.place (0, frame, 0.0, 1.0);
    auto* ownB = f.place (0, sub, 2.0, 1.0);
    f.ops.getSelection().select (ownA, f.track (0), true);
    f.ops.getSelection().select (ownB, f.track (0), true);

    // Frames and sub-effects belong to the edited effect, so neither needs a private copy. The
    // operation therefore adds no undo step.
    EXPECT_FALSE (f.ops.canMakePrivateCopy());
    f.ops.makePrivateCopyOfSelection();
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    auto* song = f.addSongEffect ("Song", 1.0);
    auto* shared = f.place (0, song, 4.0, 1.0);
    f.ops.getSelection().select (shared, f.track (0), true);
    // A placement of a song effect is shared, so the selection now qualifies even though it still
    // includes the owned placements.
    EXPECT_TRUE (f.ops.canMakePrivateCopy());
    const auto before = f.snapshot();

    f.ops.makePrivateCopyOfSelection();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Make Private Copy");
    auto* copy = shared->placement.getEffect();
    ASSERT_NE (copy, nullptr);
    // The private copy is owned by the edited effect. Undo points the placement back at the song
    // effect.
    EXPECT_EQ (copy->parent, f.edited);
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (shared->placement.content, song);
    EXPECT_EQ (f.snapshot(), before);
}

TEST (LightEditingOperations, NewEffectFromSelectionRefusesOneSharedEffect)
{
    struct Case { const char* what; bool allowed; };
    // A lone song effect and an empty placement are refused. A sub-effect or frame owned by the
    // edited effect can be turned into a new effect.
    const Case cases[] = { { "song effect", false }, { "sub-effect", true }, { "frame", true }, { "nothing", false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LightEditFixture f (1);
        const juce::String what (c.what);
        LightClipContent* content = nullptr;

        if (what == "song effect")
            content = f.addSongEffect ("Song", 1.0);
        else if (what == "sub-effect")
            content = f.addSubEffect();
        else if (what == "frame")
            content = f.addFrame();

        // For the "nothing" case, content stays null, so the placement shows nothing.
        auto* clip = f.place (0, content, 1.0, 1.0);
        f.ops.getSelection().select (clip, f.track (0), false);
        const int effectsBefore = f.project.lightEffects.getNumEffects();

        EXPECT_EQ (f.ops.canMakeEffectFromSelection(), c.allowed);
        auto* made = f.ops.newEffectFromSelection();
        EXPECT_EQ (made != nullptr, c.allowed);

        if (! c.allowed)
        {
            EXPECT_FALSE (f.project.undoHistory.canUndo());
            continue;
        }

        EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "New Effect From Selection");
        EXPECT_EQ (f.project.lightEffects.getNumEffects(), effectsBefore + 1);
        // The new effect is inserted first in the song's collection.
        EXPECT_EQ (f.project.lightEffects.getEffect (0), made);
        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (f.project.lightEffects.getNumEffects(), effectsBefore);
        EXPECT_FALSE (f.project.undoHistory.canUndo());
    }
}

TEST (LightEditingOperations, ANewSubEffectBecomesTheSelection)
{
    LightEditFixture f (2);
    auto* frame = f.addFrame();
    auto* other = f.place (0, frame, 0.0, 1.0);
    f.ops.getSelection().select (other, f.track (0), false);
    // Clears the notifications sent during setup so the last recorded kind comes from
    // addSubEffect.
    f.takeEditorKinds();

    // The new sub-effect is placed on track 1 at 2.0 and then replaces the earlier selection of
    // other.
    auto* sub = f.ops.addSubEffect (*f.track (1), 2.0, 1.5);
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "New Sub-effect");
    EXPECT_EQ (sub->parent, f.edited);
    const auto pairs = f.ops.getSelectedPlacements();
    ASSERT_EQ (pairs.size(), 1u);
    EXPECT_EQ (pairs[0].first->placement.content, sub);
    EXPECT_EQ (pairs[0].second, f.track (1));
    EXPECT_DOUBLE_EQ (pairs[0].first->start, 2.0);
    const auto told = f.takeEditorKinds();
    ASSERT_FALSE (told.empty());
    // Only the final notification is checked; the earlier ones from the same call are not
    // constrained.
    EXPECT_EQ (told.back(), 3);
}

} // namespace
} // namespace corvane
