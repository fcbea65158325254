/*
 * Tests the song palette: colours shared across the project that effect palette slots and light
 * bindings can follow. makeProjectSongPalette gives the undoable front end: adds and deletes are
 * single steps, while live colour changes apply at once and become one step on commit.
 * updateSongColourCopies pushes each song colour to its followers. Called with true, it instead
 * unlinks followers whose colour no longer exists. stripSongColourReferences removes song-colour
 * links from a saved tree.
 */
#include "model/LightEffect.h"
#include "model/ModelIds.h"
#include "model/SongPalette.h"
#include "ModelTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Wraps one colour as a flat ColourEffect.
ColourEffect flat (juce::uint32 argb) { return ColourEffect (juce::Colour (argb)); }

// A new binding gets a fresh child slot id and follows songColour. A non-null parent slot makes it
// a binding that does not count as a follower.
LightBinding songBinding (const juce::Uuid& songColour, const juce::Uuid& parentSlot = juce::Uuid::null())
{
    LightBinding binding;
    binding.childSlot = juce::Uuid();
    binding.parentSlot = parentSlot;
    binding.songColour = songColour;
    // A fixed starting colour, so the tests can see it replaced by the song colour.
    binding.bindingColour = flat (0xff000000);
    return binding;
}

// A project with one effect whose palette slot follows a song colour, a light clip and a sound
// clip whose bindings follow it too.
struct SongPaletteFixture : public ::testing::Test
{
    // project is declared first because palette is built from it in its initializer, and members
    // are constructed in declaration order.
    ProjectContext project;
    test::RecordingListener listener;
    std::shared_ptr<SongPaletteAccess> palette = makeProjectSongPalette (project);
    LightEffect* effect = nullptr;
    LightClip* lightClip = nullptr;
    Clip* soundClip = nullptr;

    void SetUp() override
    {
        project.listeners.add (&listener);
        effect = project.lightEffects.insertEffect (std::make_unique<LightEffect> ("E"), 0);
        lightClip = effect->tracks.addNewTrack()->createClip (effect, 0.0, 1.0);
        soundClip = project.tracks.addTrack()->addClip (test::addPooledSound (project), 0.0);
    }

    // Makes three followers of one song colour: a slot in the effect's palette, the light clip's
    // binding, and the sound clip's first binding.
    void follow (const juce::Uuid& id)
    {
        PaletteSlot slot;
        slot.slotId = juce::Uuid();
        slot.songColour = id;
        effect->palette.add (slot);

        LightParameters lightParams;
        lightParams.bindings.add (songBinding (id));
        lightClip->setParameters (lightParams);

        LightParameters soundParams;
        soundParams.bindings.add (songBinding (id));
        soundParams.bindings.add (songBinding (id, juce::Uuid()));   // names a parent slot: not a follower
        soundClip->setLightParameters (soundParams);
    }

    // Checks that both clip bindings carry the slot's colour, then returns that colour.
    juce::Colour followerColours() const
    {
        const auto slotColour = effect->palette[0].effect.sourceColour;
        EXPECT_EQ (lightClip->placement.parameters.bindings[0].bindingColour.sourceColour, slotColour);
        EXPECT_EQ (soundClip->light.parameters.bindings[0].bindingColour.sourceColour, slotColour);
        return slotColour;
    }
};

TEST_F (SongPaletteFixture, AddAndDeleteAreSingleStepsThatNotify)
{
    const auto id = palette->addSongColour (flat (0xffff0000));
    ASSERT_EQ (palette->getSongColours().size(), 1);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Add Song Colour");
    // One add notifies kinds 13 and then 7, as the listener records them.
    EXPECT_EQ (listener.kinds, (std::vector<int> { 13, 7 }));
    // Song colours are numbered from 1.
    EXPECT_EQ (palette->getSongColours()[0].number, 1);

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_TRUE (palette->getSongColours().isEmpty());
    ASSERT_TRUE (project.undoHistory.redo());
    // Redo brings back the same id, so followers linked to it keep working.
    ASSERT_TRUE (palette->findSongColour (id).has_value());   // same id after redo
    // Undo and redo each send the same pair of kinds as the add did.
    EXPECT_EQ (listener.kinds, (std::vector<int> { 13, 7, 13, 7, 13, 7 }));

    const int steps = project.undoHistory.getEditCount();
    // A fresh Uuid matches no song colour, so the delete adds no undo step.
    palette->deleteSongColour (juce::Uuid());                 // unknown id: no step
    EXPECT_EQ (project.undoHistory.getEditCount(), steps);

    palette->deleteSongColour (id);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Delete Song Colour");
    EXPECT_FALSE (palette->findSongColour (id).has_value());
}

TEST_F (SongPaletteFixture, LiveChangesBecomeOneStepAndFollowersTrackThem)
{
    const auto id = palette->addSongColour (flat (0xff112233));
    follow (id);
    // Returns true because the followers took a new colour.
    ASSERT_TRUE (updateSongColourCopies (project, false));
    EXPECT_EQ (followerColours(), juce::Colour (0xff112233));

    project.undoHistory.markSaved();
    const int steps = project.undoHistory.getEditCount();
    listener.kinds.clear();

    palette->changeSongColour (id, flat (0xff440000));
    palette->changeSongColour (id, flat (0xff550000));
    palette->changeSongColour (id, flat (0xff660000));
    // Every live change reaches the followers straight away.
    EXPECT_EQ (followerColours(), juce::Colour (0xff660000));   // live, no step, no notification
    EXPECT_EQ (project.undoHistory.getEditCount(), steps);
    EXPECT_TRUE (listener.kinds.empty());
    EXPECT_TRUE (project.undoHistory.isUnsaved());             // the live edit is a change

    // The three live changes become one undo step.
    palette->commitSongColourChange();
    EXPECT_EQ (project.undoHistory.getEditCount(), steps + 1);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Change Song Colour");
    palette->commitSongColourChange();                          // nothing pending: no step
    EXPECT_EQ (project.undoHistory.getEditCount(), steps + 1);

    ASSERT_TRUE (project.undoHistory.undo());
    // Undo returns the colour from before the first live change, not the second-to-last one.
    EXPECT_EQ (followerColours(), juce::Colour (0xff112233));   // from before the first change
    EXPECT_EQ (palette->findSongColour (id)->effect.sourceColour, juce::Colour (0xff112233));

    // A pending change is committed by the next add, and by the palette going away.
    palette->changeSongColour (id, flat (0xff007700));
    // Adding commits the pending change first, so the "Change Song Colour" step sits below the
    // add.
    palette->addSongColour (flat (0xff000001));
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Add Song Colour");
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Change Song Colour");

    palette->changeSongColour (id, flat (0xff000077));
    // Destroying the palette commits the pending change. That new step clears any redo.
    palette.reset();
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Change Song Colour");
    EXPECT_FALSE (project.undoHistory.canRedo());
}

TEST_F (SongPaletteFixture, CountsFollowersAndFindsNoNullId)
{
    const auto id = palette->addSongColour (flat (0xff00ff00));
    follow (id);

    EXPECT_EQ (palette->countSongColourUses (id), 3);   // slot, light clip binding, sound clip binding
    // A null id counts no uses, and neither does an id that was never added.
    EXPECT_EQ (palette->countSongColourUses (juce::Uuid::null()), 0);
    EXPECT_EQ (palette->countSongColourUses (juce::Uuid()), 0);

    juce::Array<PaletteSlot> withNullId;
    // A song colour with the null id can be stored, but findSongColour never matches the null id.
    withNullId.add (PaletteSlot { juce::Uuid::null(), 0, flat (0xff0000ff), juce::Uuid::null() });
    project.lightEffects.setSongColours (withNullId);
    EXPECT_FALSE (palette->findSongColour (juce::Uuid::null()).has_value());
}

TEST_F (SongPaletteFixture, UnlinkingMissingColoursKeepsTheirLastColour)
{
    const auto id = palette->addSongColour (flat (0xff123456));
    follow (id);
    updateSongColourCopies (project, false);
    // Clearing the song colours leaves every follower linked to an id that no longer exists.
    project.lightEffects.setSongColours ({});

    // With false, a missing colour keeps its links, so nothing changes and the call returns false.
    EXPECT_FALSE (updateSongColourCopies (project, false));   // deleting keeps the link
    EXPECT_EQ (effect->palette[0].songColour, id);

    const auto versionBefore = effect->changeCounter;
    // With true, the links to the missing colour are cleared, and the call reports a change.
    EXPECT_TRUE (updateSongColourCopies (project, true));     // after a load: links go
    EXPECT_TRUE (effect->palette[0].songColour.isNull());
    EXPECT_TRUE (lightClip->placement.parameters.bindings[0].songColour.isNull());
    EXPECT_TRUE (soundClip->light.parameters.bindings[0].songColour.isNull());
    // Unlinked followers keep the last colour they had.
    EXPECT_EQ (followerColours(), juce::Colour (0xff123456));
    // The effect's changeCounter moves, so anything that compares it can see the effect changed.
    EXPECT_NE (effect->changeCounter, versionBefore);
}

// Strips songColour from palette slot and binding nodes at any depth, here a binding nested under
// a placement, but leaves the property on other node types.
TEST (SongColourReferences, StrippedAtAnyDepthFromSlotsAndBindingsOnly)
{
    juce::ValueTree root (ModelIds::LightEffect);
    juce::ValueTree palette (ModelIds::LightPalette);
    juce::ValueTree slot (ModelIds::LightPaletteSlot);
    slot.setProperty (ModelIds::songColour, "x", nullptr);
    palette.appendChild (slot, nullptr);
    root.appendChild (palette, nullptr);
    juce::ValueTree deepBinding (ModelIds::LightBinding);
    deepBinding.setProperty (ModelIds::songColour, "y", nullptr);
    juce::ValueTree placement (ModelIds::LightPlacement);
    placement.setProperty (ModelIds::songColour, "kept", nullptr);
    placement.appendChild (deepBinding, nullptr);
    juce::ValueTree trackList (ModelIds::LightTrackList);
    juce::ValueTree track (ModelIds::LightTrack);
    track.appendChild (placement, nullptr);
    trackList.appendChild (track, nullptr);
    root.appendChild (trackList, nullptr);

    stripSongColourReferences (root);

    EXPECT_FALSE (slot.hasProperty (ModelIds::songColour));
    EXPECT_FALSE (deepBinding.hasProperty (ModelIds::songColour));
    EXPECT_TRUE (placement.hasProperty (ModelIds::songColour));
}

} // namespace
} // namespace corvane
