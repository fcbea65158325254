/*
 * Tests the song-level light effect actions: deleting, removing, creating, adding, renaming and
 * retagging effects, and importing a library effect into a song. Each test checks the undo
 * description and the sequence of project change kinds sent. It also checks that undo and redo
 * restore the snapshot and the same objects at their old indices. Deletion must leave every sound
 * clip and placement in place, holding an id reference instead of content. Import must reuse a
 * song copy until that copy changes, and must merge tags by group and tag name.
 */
#include "actions/light/LightEffectLibraryOperations.h"
#include "LightEffectTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::kindsOf;
using K = ProjectChangeKind;

struct LightEffectActionsTest : public ::testing::Test, public test::LightEffectFixture
{
    // Adds a sound clip on track 0, creating that track first when the song has none, so repeated
    // calls share one track.
    Clip* addSoundClip (double start)
    {
        if (project.tracks.getNumTracks() == 0)
            project.tracks.addTrack();

        return project.tracks.getTrack (0)->addClip (test::addPooledSound (project), start);
    }

    // Builds a tag group in which the group and every tag get fresh ids, so groups built with
    // equal names do not share ids.
    static LightTagGroup group (const juce::String& name, std::initializer_list<juce::String> tagNames, bool permanent = false)
    {
        LightTagGroup g;
        g.groupId = juce::Uuid();
        g.groupName = name;
        g.permanent = permanent;
        for (const auto& t : tagNames)
            g.tags.add ({ juce::Uuid(), t });
        return g;
    }
};

TEST_F (LightEffectActionsTest, DeletingAnEffectLeavesEveryUseInPlaceShowingNothingUntilUndo)
{
    auto* first = addEffect ("First");
    auto* doomed = addEffect ("Doomed");
    auto* holder = addEffect ("Holder");
    auto* nested = addSub (*holder, "Nested");

    // Three sound clips, a placement in holder and a placement in holder's sub-effect all use
    // doomed. Together they cover each kind of use that deletion must handle.
    std::vector<Clip*> soundClips { addSoundClip (0.0), addSoundClip (3.0), addSoundClip (6.0) };
    for (auto* clip : soundClips)
        clip->setLightContent (doomed);

    auto* placedTop = holder->tracks.getTrack (0)->createClip (doomed, 1.0, 2.0);
    auto* placedNested = nested->tracks.getTrack (0)->createClip (doomed, 0.5, 1.0);
    settle();
    const auto before = snapshot();
    const auto doomedId = doomed->id;

    // Deleting returns the number of effects removed. It sends clip, effect and library changes in
    // that order.
    EXPECT_EQ (deleteLightEffects (project, { doomedId }), 1);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Delete Light Effects");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::clipsChanged, K::lightEffectChanged, K::lightLibraryChanged }));
    EXPECT_EQ (project.lightEffects.getNumEffects(), 2);

    // Each sound clip loses its content but keeps doomed's id in lightRef.
    for (auto* clip : soundClips)
    {
        EXPECT_EQ (clip->getLightContent(), nullptr);
        EXPECT_EQ (clip->lightRef.effectId, doomedId);
    }

    // Placements also show nothing and remember only the effect id. No frame id is set because the
    // content was an effect.
    for (auto* placed : { placedTop, placedNested })
    {
        EXPECT_EQ (placed->placement.content, nullptr);
        EXPECT_EQ (placed->contentRef.effectId, doomedId);
        EXPECT_TRUE (placed->contentRef.frameId.isNull());
    }

    // The placement keeps its start 1.0 and length 2.0 while it shows nothing.
    EXPECT_DOUBLE_EQ (placedTop->start, 1.0);
    EXPECT_DOUBLE_EQ (placedTop->getLength(), 2.0);
    const auto after = snapshot();

    // Undo reinserts the same doomed object and puts it back into each use.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (project.lightEffects.getEffect (1), doomed) << "the same object, back at its index";
    EXPECT_EQ (takeKinds(), kindsOf ({ K::clipsChanged, K::lightEffectChanged, K::lightLibraryChanged }));

    for (auto* clip : soundClips)
    {
        EXPECT_EQ (clip->getLightContent(), doomed);
        EXPECT_EQ (clip->lightRef.effectId, doomedId);
    }

    for (auto* placed : { placedTop, placedNested })
    {
        EXPECT_EQ (placed->placement.content, doomed);
        // Once the content is restored, the placement's id reference is cleared again.
        EXPECT_TRUE (placed->contentRef.isEmpty());
    }

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (snapshot(), after);
    // Redo removes doomed again, which leaves first at index 0.
    EXPECT_EQ (project.lightEffects.getEffect (0), first);
}

TEST_F (LightEffectActionsTest, DeletingSeveralEffectsIsOneStepAndUnknownIdsMakeNone)
{
    addEffect ("A");
    auto* b = addEffect ("B");
    auto* c = addEffect ("C");
    const auto before = snapshot();

    // A list holding only an unknown id deletes nothing and records no undo step.
    EXPECT_EQ (deleteLightEffects (project, { juce::Uuid() }), 0);
    EXPECT_FALSE (project.undoHistory.canUndo());

    // Unknown ids are skipped. b and c are removed in one step, whatever their order in the list.
    EXPECT_EQ (deleteLightEffects (project, { c->id, juce::Uuid(), b->id }), 2);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (snapshot(), before);
    // Undo returns b and c to their original indices 1 and 2.
    EXPECT_EQ (project.lightEffects.getEffect (1), b);
    EXPECT_EQ (project.lightEffects.getEffect (2), c);
    EXPECT_FALSE (project.undoHistory.canUndo());
}

TEST_F (LightEffectActionsTest, UndoSkipsSoundClipsThatNoLongerExist)
{
    auto* effect = addEffect ("Used");
    auto* kept = addSoundClip (0.0);
    auto* gone = addSoundClip (4.0);
    kept->setLightContent (effect);
    gone->setLightContent (effect);

    ASSERT_EQ (deleteLightEffects (project, { effect->id }), 1);
    // The clip is removed from its track and destroyed before undo runs.
    project.tracks.getTrack (0)->removeClip (gone).reset();

    // Undo still succeeds, restoring the surviving clip and the effect.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (kept->getLightContent(), effect);
    EXPECT_EQ (project.lightEffects.getEffect (0), effect);
}

TEST_F (LightEffectActionsTest, RemovingAnEffectThatIsNotInTheSongFails)
{
    LightEffect outside ("Outside");
    // The action is performed directly, outside undoHistory. For an effect the collection does not
    // hold, it fails both ways and sends nothing.
    RemoveLightEffectAction action (project, outside);
    EXPECT_FALSE (action.perform());
    EXPECT_FALSE (action.undo());
    EXPECT_TRUE (takeKinds().empty());
}

TEST_F (LightEffectActionsTest, NewLightEffectGoesFirstAndOnlyRedoFocusesIt)
{
    addEffect ("Old");
    // The new effect is inserted at index 0, ahead of Old.
    auto* created = newLightEffect (project);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (project.lightEffects.getEffect (0), created);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "New Light Effect");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightLibraryChanged }));
    // Discards the focus requests sent so far, so the undo and redo checks see only their own.
    takeFocus();

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.lightEffects.indexOf (created), -1);
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightLibraryChanged }));
    auto undoFocus = takeFocus();
    ASSERT_EQ (undoFocus.size(), 1u);
    // Undo asks for lights mode and names no effect.
    EXPECT_EQ (undoFocus[0].mode, AppMode::lights);
    EXPECT_FALSE (undoFocus[0].lightEffectId.has_value());

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (project.lightEffects.getEffect (0), created);
    auto redoFocus = takeFocus();
    ASSERT_EQ (redoFocus.size(), 1u);
    // Redo's focus request names the recreated effect.
    EXPECT_EQ (redoFocus[0].lightEffectId, created->id);
}

TEST_F (LightEffectActionsTest, AddedEffectsKeepTheirImportOrderAtTheTopInOneStep)
{
    addEffect ("Old");
    std::vector<std::unique_ptr<LightEffect>> imported;
    for (auto name : { "One", "Two", "Three" })
        imported.push_back (std::make_unique<LightEffect> (name));

    // Returns the count added. The three effects go above Old in their given order.
    EXPECT_EQ (addLightEffects (project, std::move (imported)), 3);
    ASSERT_EQ (project.lightEffects.getNumEffects(), 4);
    EXPECT_EQ (project.lightEffects.getEffect (0)->name, "One");
    EXPECT_EQ (project.lightEffects.getEffect (1)->name, "Two");
    EXPECT_EQ (project.lightEffects.getEffect (2)->name, "Three");
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Add Light Effects");

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);
    EXPECT_FALSE (project.undoHistory.canUndo());

    // An empty list adds nothing and makes no undo step.
    EXPECT_EQ (addLightEffects (project, {}), 0);
    EXPECT_FALSE (project.undoHistory.canUndo());
}

TEST_F (LightEffectActionsTest, RenameOnlyWhenTheNameChangesExactly)
{
    auto* effect = addEffect ("Pulse");
    // The comparison is exact: the same name is no change, but a change of case alone is accepted
    // below.
    EXPECT_FALSE (renameLightEffect (project, *effect, "Pulse"));
    EXPECT_FALSE (project.undoHistory.canUndo());

    auto* sub = addSub (*effect, "Sub");
    // Renaming a sub-effect is refused.
    EXPECT_FALSE (renameLightEffect (project, *sub, "Other")) << "only top-level effects";

    ASSERT_TRUE (renameLightEffect (project, *effect, "pulse"));
    EXPECT_EQ (effect->name, "pulse");
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Rename Light Effect");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightLibraryChanged }));

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (effect->name, "Pulse");
    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (effect->name, "pulse");
}

TEST_F (LightEffectActionsTest, ChangeTagsRestoresGroupsAndTagListsAndSkipsNoChange)
{
    auto* a = addEffect ("A");
    auto* b = addEffect ("B");
    // groups starts as a copy of the collection's groups, so the added Style group lands at index
    // 1.
    auto groups = project.lightEffects.tagGroups;
    groups.add (group ("Style", { "Drums", "Bass" }));
    const auto drums = groups[1].tags[0].tagId;
    const auto before = snapshot();
    const auto aTagsBefore = a->tags;

    // With the current groups and an entry for b whose tag lists are both empty, nothing changes,
    // so no step is made.
    EXPECT_FALSE (changeLightEffectTags (project, project.lightEffects.tagGroups, { { b, {}, {} } }));
    EXPECT_FALSE (project.undoHistory.canUndo());

    // a goes from its current tags to drums alone, and the new groups are set in the same step.
    // b's empty entry is passed along unchanged.
    ASSERT_TRUE (changeLightEffectTags (project, groups, { { a, a->tags, { drums } }, { b, {}, {} } }));
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Change Tags");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightLibraryChanged }));
    EXPECT_EQ (a->tags, juce::Array<juce::Uuid> { drums });
    EXPECT_EQ (project.lightEffects.tagGroups, groups);
    const auto after = snapshot();

    // The empty lambda adds no per-step checks of its own.
    expectUndoRedoRestores (before, after, [&] (bool) {});
    // A further undo must give a back its original tags.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (a->tags, aTagsBefore);
}

TEST_F (LightEffectActionsTest, ImportReusesTheSongCopyUntilItIsEdited)
{
    LightEffectCollection library;
    auto source = createNewLightEffect();
    source->name = "Library Pulse";
    auto* libraryEffect = library.insertEffect (std::move (source), 0);

    LightEffectRef missing { juce::Uuid(), &library };
    // An id that is not in the library and a reference without a collection both yield nullptr and
    // record nothing.
    EXPECT_EQ (importLightEffectIntoSong (project, missing), nullptr);
    LightEffectRef none { libraryEffect->id, nullptr };
    EXPECT_EQ (importLightEffectIntoSong (project, none), nullptr);
    EXPECT_FALSE (project.undoHistory.canUndo());

    // The import is made inside a transaction the test opens, as a drop would.
    project.undoHistory.beginNewTransaction ("Place Light Effect");
    LightEffectRef ref { libraryEffect->id, &library };
    auto* copy = importLightEffectIntoSong (project, ref);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy, libraryEffect);
    EXPECT_EQ (copy->name, "Library Pulse");
    EXPECT_EQ (copy->originId, libraryEffect->id);
    EXPECT_EQ (project.lightEffects.getEffect (0), copy);
    // The reference is rewritten in place to point at the song copy.
    EXPECT_EQ (ref, (LightEffectRef { copy->id, &project.lightEffects }));
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Place Light Effect") << "joins the caller's step";

    LightEffectRef again { libraryEffect->id, &library };
    // A second reference to the same library effect finds the unchanged copy by its origin id
    // instead of importing again.
    EXPECT_EQ (importLightEffectIntoSong (project, again), copy);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);

    LightEffectRef inSong = ref;
    // A reference already pointing at the song copy returns that copy and stays as it was.
    EXPECT_EQ (importLightEffectIntoSong (project, inSong), copy);
    EXPECT_EQ (inSong, ref);

    // Once the copy is marked changed, the next import from the same library effect makes a new
    // copy instead of reusing it.
    copy->markChanged();
    LightEffectRef third { libraryEffect->id, &library };
    auto* fresh = importLightEffectIntoSong (project, third);
    ASSERT_NE (fresh, nullptr);
    EXPECT_NE (fresh, copy);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 2);
}

// How a library effect's tags come into a song: by group and tag name, ignoring case.
TEST_F (LightEffectActionsTest, ImportedTagsMatchGroupsAndTagsByName)
{
    struct Case
    {
        const char* label;
        juce::Array<LightTagGroup> songGroups;   // besides the permanent group
        juce::String sourceGroup, sourceTag;
        bool sourcePermanent;
        int expectedGroupsAdded, expectedTagsAdded;
    };

    // Case 1 matches the group and tag ignoring case and adds nothing. Case 2 adds both. Case 3
    // matches the group but adds the tag. Case 4 puts the tag into the song's permanent group,
    // even though the source's permanent group has another name.
    const Case cases[] = {
        { "existing group and tag, other case", { group ("style", { "drums" }) }, "Style", "Drums", false, 0, 0 },
        { "no such group",                      {},                               "Style", "Drums", false, 1, 1 },
        { "group without the tag",              { group ("STYLE", { "Bass" }) },  "Style", "Drums", false, 0, 1 },
        { "permanent groups match by kind",     {},                               "Etiketten", "Drums", true, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ProjectContext song;
        // The song keeps the group it starts with at index 0, and the case groups follow it.
        auto songGroups = song.lightEffects.tagGroups;
        songGroups.addArray (c.songGroups);
        song.lightEffects.setTagGroups (songGroups);
        const auto groupsBefore = song.lightEffects.tagGroups;

        int tagsBefore = 0;
        for (const auto& g : groupsBefore)
            tagsBefore += g.tags.size();

        LightEffectCollection library;
        auto sourceGroups = library.tagGroups;
        if (c.sourcePermanent)
            sourceGroups.getReference (0).groupName = c.sourceGroup, sourceGroups.getReference (0).tags.add ({ juce::Uuid(), c.sourceTag });
        else
            sourceGroups.add (group (c.sourceGroup, { c.sourceTag }));
        library.setTagGroups (sourceGroups);
        const auto sourceTagId = c.sourcePermanent ? library.tagGroups[0].tags[0].tagId : library.tagGroups[1].tags[0].tagId;

        auto source = createNewLightEffect();
        // The tag list holds the known id twice, around an id that is in no group, so the copy
        // must keep exactly one tag.
        source->setTags ({ sourceTagId, juce::Uuid(), sourceTagId });
        auto* libraryEffect = library.insertEffect (std::move (source), 0);

        LightEffectRef ref { libraryEffect->id, &library };
        auto* copy = importLightEffectIntoSong (song, ref);
        ASSERT_NE (copy, nullptr);
        ASSERT_EQ (copy->tags.size(), 1) << "unknown ids skipped, repeats dropped";

        const auto& groupsAfter = song.lightEffects.tagGroups;
        int tagsAfter = 0;
        for (const auto& g : groupsAfter)
            tagsAfter += g.tags.size();

        // The differences in group and tag counts show what the import had to add to the song.
        EXPECT_EQ (groupsAfter.size() - groupsBefore.size(), c.expectedGroupsAdded);
        EXPECT_EQ (tagsAfter - tagsBefore, c.expectedTagsAdded);

        auto* owner = song.lightEffects.findGroupOfTag (copy->tags[0]);
        ASSERT_NE (owner, nullptr);
        EXPECT_TRUE (owner->findTag (copy->tags[0])->tagName.equalsIgnoreCase (c.sourceTag));
        // The tag ends up in a permanent group exactly when the source's group was permanent.
        EXPECT_EQ (owner->permanent, c.sourcePermanent);

        if (c.expectedTagsAdded == 0)
        {
            // When nothing was added, the copy uses the song's existing tag id: the first tag of
            // the group after the permanent one.
            EXPECT_EQ (copy->tags[0], groupsBefore[1].tags[0].tagId);
        }

        if (c.expectedGroupsAdded == 1)
        {
            // A group that the import creates takes the source group's name as written.
            EXPECT_EQ (owner->groupName, c.sourceGroup);
        }

        // The copy and its tags are one undo step.
        ASSERT_TRUE (song.undoHistory.undo());
        EXPECT_EQ (song.lightEffects.getNumEffects(), 0);
        EXPECT_EQ (song.lightEffects.tagGroups, groupsBefore);
    }
}

} // namespace
} // namespace corvane
