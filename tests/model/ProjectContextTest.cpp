/*
 * Tests ProjectContext as a whole. The tests check the defaults of a new project, then the order
 * in which listeners hear broadcasts and whether a listener can remove itself mid-broadcast. They
 * then check how many sound clips and light clips use an effect. Last, they check that a project
 * can be destroyed while its undo history still owns a removed clip.
 */
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "ModelTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

TEST (ProjectContext, NewProjectDefaults)
{
    ProjectContext project;

    EXPECT_EQ (project.tracks.getNumTracks(), 0);
    // The launchpad starts with 8 binding pages. The track list starts empty.
    EXPECT_EQ (project.launchpad.getNumPages(), 8);
    ASSERT_EQ (project.lightEffects.tagGroups.size(), 1);
    EXPECT_EQ (project.lightEffects.tagGroups[0].groupName, "Tags");
    EXPECT_TRUE (project.lightEffects.tagGroups[0].permanent);
    EXPECT_TRUE (project.lightEffects.isSongCollection);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 0);
    EXPECT_TRUE (project.lightEffects.songColours.isEmpty());
    EXPECT_EQ (project.bpm, 120.0);
    EXPECT_EQ (project.generalSongSpeed, 1.0);
    EXPECT_EQ (project.learningSongSpeed, 1.0);
    EXPECT_EQ (project.playingSongSpeed, 1.0);
    EXPECT_EQ (project.activeCheckpointIndex, -1);
    EXPECT_EQ (project.activeMode, AppMode::sample);
    EXPECT_TRUE (project.filePath.isEmpty());
    EXPECT_FALSE (project.hasProjectFile());
    EXPECT_EQ (project.pressedButtonColour.getARGB(), 0xffffa500u);
    // The first clip id handed out is 1.
    EXPECT_EQ (project.clipIds.getNextId(), 1);
    EXPECT_FALSE (project.undoHistory.isUnsaved());

    // All three mode editors start from the same saved view.
    const SavedTrackEditorState expectedView { 0.0, 0.0, 1.0, 4000, true, false, true };
    EXPECT_EQ (project.sampleEditorState, expectedView);
    EXPECT_EQ (project.createEditorState, expectedView);
    EXPECT_EQ (project.learnEditorState, expectedView);

    // clampSpeed keeps speeds within 0.25 to 4.0, so 10 becomes 4.0 and 0.1 becomes 0.25.
    EXPECT_EQ (ProjectContext::clampSpeed (10.0), 4.0);
    EXPECT_EQ (ProjectContext::clampSpeed (0.1), 0.25);
}

TEST (ProjectContext, BroadcastsInRegistrationOrderAndSurvivesRemovalDuringACall)
{
    ProjectContext project;
    std::vector<std::pair<int, int>> heard;   // listener number, kind

    struct Numbered : public ProjectChangeListener
    {
        Numbered (int n, std::vector<std::pair<int, int>>& log) : number (n), heard (log) {}
        void projectChanged (int kind) override
        {
            heard.emplace_back (number, kind);
            if (onCall)
                onCall();
        }
        int number;
        std::vector<std::pair<int, int>>& heard;
        std::function<void()> onCall;
    };

    Numbered a (1, heard), b (2, heard), c (3, heard);
    project.listeners.add (&a);
    project.listeners.add (&b);
    project.listeners.add (&c);
    // Adding a listener twice is ignored, so a hears each broadcast once.
    project.listeners.add (&a);   // already there: ignored
    // b removes itself while it is being called. c must still hear that broadcast, and b must hear
    // none after it.
    b.onCall = [&] { project.listeners.remove (&b); };

    project.broadcastChange (ProjectChangeKind::speedChanged);
    project.broadcastChange (ProjectChangeKind::playRetryRequested);

    // Kinds are recorded as ints: speedChanged is 8 and playRetryRequested is 12. The second
    // broadcast reaches only listeners 1 and 3.
    const std::vector<std::pair<int, int>> expected { { 1, 8 }, { 2, 8 }, { 3, 8 }, { 1, 12 }, { 3, 12 } };
    EXPECT_EQ (heard, expected);
    // These two kinds share one int value, so a listener cannot tell them apart.
    EXPECT_EQ (toInt (ProjectChangeKind::playDisplayChanged), toInt (ProjectChangeKind::playRewound));
}

TEST (ProjectContext, CountsEffectUsesInSoundClipsAndLightClips)
{
    ProjectContext project;
    auto* shown = project.lightEffects.insertEffect (std::make_unique<LightEffect> ("Shown"), 0);
    auto* holder = project.lightEffects.insertEffect (std::make_unique<LightEffect> ("Holder"), 1);
    auto sub = std::make_unique<LightEffect> ("Sub");
    auto* subTrack = sub->tracks.addNewTrack();
    subTrack->createClip (shown, 0.0, 1.0);
    holder->addSubEffect (std::move (sub));
    holder->tracks.addNewTrack()->createClip (shown, 0.0, 1.0);
    // This clip plays holder itself, so it does not count as a use of shown.
    holder->tracks.getTrack (0)->createClip (holder, 2.0, 1.0);   // another content: not counted

    auto* sound = test::addPooledSound (project);
    auto* track = project.tracks.addTrack();
    track->addClip (sound, 0.0)->setLightContent (shown);
    track->addClip (sound, 3.0)->setLightContent (shown);
    // This clip has no light content and is not counted.
    track->addClip (sound, 6.0);

    const auto uses = project.countEffectUses (shown);
    // Only the two sound clips given shown as light content count.
    EXPECT_EQ (uses.soundClips, 2);
    EXPECT_EQ (uses.lightClips, 2);   // the holder's own clip and its sub-effect's
    // A null effect has no uses.
    EXPECT_EQ (project.countEffectUses (nullptr).total(), 0);
}

// A removed clip owned by an action in the history still unregisters from a live registry
// when the context goes away.
TEST (ProjectContext, DestroyingWithRemovedClipsInTheHistoryIsSafe)
{
    struct RemoveClip : public CorvaneUndoableAction
    {
        RemoveClip (Track& t, Clip& c) : CorvaneUndoableAction (AppMode::sample), track (t), clip (&c) {}
        // Keeps the removed clip in owned, so the action, not the track, owns it while the step
        // sits in history.
        bool perform() override { owned = track.removeClip (clip); return owned != nullptr; }
        bool undo() override { track.clips.add (std::move (owned)); return true; }
        Track& track;
        Clip* clip;
        std::unique_ptr<Clip> owned;
    };

    auto project = std::make_unique<ProjectContext>();
    auto* track = project->tracks.addTrack();
    auto* clip = track->addClip (test::addPooledSound (*project), 0.0);
    const auto id = clip->id;

    ASSERT_TRUE (project->undoHistory.perform (std::make_unique<RemoveClip> (*track, *clip), "Delete"));
    // The registry still finds the clip by id, because removing it from the track does not destroy
    // it.
    EXPECT_EQ (project->clipIds.findClip (id), clip);   // still registered while the action holds it
    project.reset();                                     // must not touch a destroyed registry
}

} // namespace
} // namespace corvane
