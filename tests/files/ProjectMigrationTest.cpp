/*
 * Tests the upgrade of old projects and light effect trees to format 14. It checks the tree
 * changes of each step, the byte-exact backup written before any change, and the plain-XML rewrite
 * through a checked temporary file. It also covers importing separate effect files, turning old
 * clip light timing into lengths or repeat wrapper effects, and the order in which the step table
 * runs. A step hook set through fileWriting makes chosen write steps fail. Each failure path can
 * then be checked for an untouched file, no backup, no leftovers and the reported outcome.
 */
#include "files/FileWriteSteps.h"
#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "files/ProjectSaveLoad.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "platform/FileIo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace corvane
{
namespace
{

// The id of the single effect in old projects. Clips and wrapper placements name it, so tests can
// tell the original effect from a newly made wrapper.
const juce::String wrappedId { "5f0b7a8e-1c1d-4c38-9a0e-1d2b3c4d5e6f" };

// Returns the parent after adding the child, so calls nest to build a path. The returned ValueTree
// is a handle to the same data as the argument.
juce::ValueTree withChild (juce::ValueTree parent, const juce::ValueTree& child)
{
    parent.appendChild (child, nullptr);
    return parent;
}

class ProjectMigrationTest : public test::TempFolderTest
{
protected:
    // The step hook is global, so it is cleared after each test. Otherwise later tests would
    // inherit failing steps.
    void TearDown() override
    {
        fileWriting::setStepHook ({});
        test::TempFolderTest::TearDown();
    }

    // An old project that shows whether each step ran: a root property step 6 removes, a clip
    // repeated twice that step 8 wraps, and a colour effect whose spansEffect step 13 writes out.
    static juce::ValueTree makeOldProject (int version)
    {
        juce::ValueTree root (ModelIds::DaredorAzazect);
        // Version 1 is stored as no property at all, matching how a missing version reads.
        if (version != 1)
            root.setProperty (ModelIds::version, version, nullptr);
        root.setProperty (ModelIds::songName, "Old Song", nullptr);
        root.setProperty (ModelIds::lightsTabDirectory, "/lights", nullptr);

        juce::ValueTree sound (ModelIds::SoundClip);
        sound.setProperty (ModelIds::poolIndex, 0, nullptr);
        sound.setProperty (ModelIds::trimStart, 0.5, nullptr);
        sound.setProperty (ModelIds::trimEnd, 2.5, nullptr);
        root.appendChild (withChild (juce::ValueTree (ModelIds::ClipPool), sound), nullptr);

        juce::ValueTree effect (ModelIds::LightEffect);
        effect.setProperty (ModelIds::effectId, wrappedId, nullptr);
        effect.setProperty (ModelIds::effectName, "Flash", nullptr);
        effect.setProperty (ModelIds::effectDuration, 1.0, nullptr);
        effect.appendChild (juce::ValueTree (ModelIds::ColourEffect), nullptr);
        root.appendChild (withChild (juce::ValueTree (ModelIds::LightEffects), effect), nullptr);

        juce::ValueTree clip (ModelIds::Clip);
        clip.setProperty (ModelIds::soundClipIndex, 0, nullptr);
        clip.setProperty (ModelIds::lightEffectId, wrappedId, nullptr);
        // The repeat count of 2 is what step 8 turns into a wrapper effect. After that the project
        // holds two effects for versions 8 and below.
        clip.setProperty (ModelIds::lightRepeatCount, 2, nullptr);
        juce::ValueTree track (ModelIds::Track);
        track.appendChild (clip, nullptr);
        root.appendChild (withChild (juce::ValueTree (ModelIds::TrackList), track), nullptr);
        return root;
    }

    juce::File writeProject (const juce::String& name, const juce::ValueTree& tree, bool container)
    {
        auto file = tempFolder.getChildFile (name);

        if (container)
            EXPECT_TRUE (ProjectContainer::write (file, {}, [tree] (auto&) { return tree.toXmlString(); }));
        else
            EXPECT_TRUE (file.replaceWithText (tree.toXmlString()));

        return file;
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    static void failSteps (std::initializer_list<fileWriting::Step> steps)
    {
        // The steps are copied into the lambda because the initializer list does not outlive this
        // call. The hook returns false, meaning fail, for listed steps and true for all others.
        std::vector<fileWriting::Step> failing (steps);
        fileWriting::setStepHook ([failing] (fileWriting::Step step)
        {
            return std::find (failing.begin(), failing.end(), step) == failing.end();
        });
    }

    static juce::ValueTree firstClip (const juce::ValueTree& root)
    {
        // Follows TrackList, then the first Track, then the first Clip, as makeOldProject lays
        // them out.
        return root.getChildWithName (ModelIds::TrackList).getChild (0).getChild (0);
    }

    bool leftoverTemporaryFiles() const
    {
        // Any entry whose name starts with a dot counts as a leftover temporary file from a write.
        for (auto& entry : juce::RangedDirectoryIterator (tempFolder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
            if (entry.getFile().getFileName().startsWithChar ('.'))
                return true;

        return false;
    }
};

TEST_F (ProjectMigrationTest, EveryOldFormatIsUpgradedStepByStepAfterABackup)
{
    // Every version from 1 to 13 is tried both as plain XML and as a container.
    for (int version = 1; version <= 13; ++version)
    {
        for (bool container : { false, true })
        {
            SCOPED_TRACE (juce::String (version) + (container ? " container" : " plain XML"));
            const auto name = "v" + juce::String (version) + (container ? "c" : "p") + ".corvproj";
            const auto file = writeProject (name, makeOldProject (version), container);
            const auto original = bytesOf (file);

            // The steps, seen on the tree.
            auto tree = readProjectTree (file);
            ASSERT_EQ (upgradeProjectTreeChecked (tree, file), ProjectUpgradeOutcome::upgraded);
            EXPECT_EQ ((int) tree[ModelIds::version], 14);
            // Step 6 removes lightsTabDirectory, so only projects from version 7 on keep it.
            EXPECT_EQ (tree.hasProperty (ModelIds::lightsTabDirectory), version > 6);
            EXPECT_EQ (firstClip (tree).hasProperty (ModelIds::lightRepeatCount), version > 8);
            EXPECT_EQ (tree.getChildWithName (ModelIds::LightEffects).getNumChildren(), version <= 8 ? 2 : 1);
            const auto colour = tree.getChildWithName (ModelIds::LightEffects).getChild (0).getChild (0);
            // Step 13 writes spansEffect out as false on a colour effect that had none.
            EXPECT_TRUE (colour.hasProperty (ModelIds::spansEffect));
            EXPECT_FALSE ((bool) colour[ModelIds::spansEffect]);

            // The backup holds the old file exactly.
            const auto backup = tempFolder.getChildFile (name + ".v" + juce::String (version) + ".bak");
            ASSERT_TRUE (backup.existsAsFile());
            EXPECT_EQ (bytesOf (backup), original);

            // A plain-XML file is rewritten by the upgrade; a container by the load's save.
            EXPECT_EQ (getFormatVersion (readProjectTree (file)), container ? version : 14);

            // The load upgrades again (from the rewritten file, or from the container) and saves.
            ProjectContext project;
            ASSERT_EQ (loadProject (project, file, true), loadResult::loaded);
            EXPECT_EQ (project.songName, "Old Song");
            EXPECT_EQ (project.lightEffects.getNumEffects(), version <= 8 ? 2 : 1);
            EXPECT_FALSE (project.undoHistory.isUnsaved());
            // After the load's save, even a file that was plain XML is a container at format 14.
            EXPECT_TRUE (ProjectContainer::isContainerFile (file));
            EXPECT_EQ (getFormatVersion (readProjectTree (file)), 14);
            // The second upgrade leaves the backup unchanged, because an identical backup stands
            // in for a new one.
            EXPECT_EQ (bytesOf (backup), original);
        }
    }

    EXPECT_FALSE (leftoverTemporaryFiles());
}

TEST_F (ProjectMigrationTest, CurrentAndNewerProjectsAreNeverTouched)
{
    for (int version : { 14, 15 })
    {
        const auto file = writeProject ("p" + juce::String (version) + ".corvproj", makeOldProject (version), false);
        const auto original = bytesOf (file);
        auto tree = readProjectTree (file);
        const auto before = tree.createCopy();

        // Both the checked and unchecked upgrades report nothing to do. Neither the tree nor the
        // file changes, and no backup is made.
        EXPECT_EQ (upgradeProjectTreeChecked (tree, file), ProjectUpgradeOutcome::notNeeded);
        EXPECT_FALSE (upgradeProjectTree (tree, file));
        EXPECT_TRUE (tree.isEquivalentTo (before));
        EXPECT_EQ (bytesOf (file), original);
        EXPECT_FALSE (getUpgradeBackupFile (file, version).exists());
    }
}

TEST_F (ProjectMigrationTest, WithoutACheckedBackupNothingIsUpgraded)
{
    const auto file = writeProject ("Song.corvproj", makeOldProject (6), true);
    const auto original = bytesOf (file);
    const auto backup = getUpgradeBackupFile (file, 6);
    // The backup name takes the old version from the second argument, here 6.
    EXPECT_EQ (backup.getFileName(), "Song.corvproj.v6.bak");

    // A refused upgrade must leave the tree, the project context and the file bytes exactly as
    // they were. loadProject reports upgradeFailed without setting a path.
    const auto expectRefused = [&]
    {
        auto tree = readProjectTree (file);
        const auto before = tree.createCopy();
        EXPECT_EQ (upgradeProjectTreeChecked (tree, file), ProjectUpgradeOutcome::backupFailed);
        EXPECT_TRUE (tree.isEquivalentTo (before));

        ProjectContext project;
        project.songName = "Untouched";
        EXPECT_EQ (loadProject (project, file, true), loadResult::upgradeFailed);
        EXPECT_EQ (project.songName, "Untouched");
        EXPECT_TRUE (project.filePath.isEmpty());
        EXPECT_EQ (bytesOf (file), original);
    };

    // The copy cannot be written, flushed or put in place: no backup, no leftovers.
    for (auto step : { fileWriting::Step::openFile, fileWriting::Step::writeBytes,
                       fileWriting::Step::flush, fileWriting::Step::replaceTarget })
    {
        failSteps ({ step });
        expectRefused();
        EXPECT_FALSE (backup.exists());
        EXPECT_FALSE (leftoverTemporaryFiles());
    }
    // Cleared so the cases below run with real writes.
    fileWriting::setStepHook ({});

    // A different file already has the backup's name: it is kept, and it is no backup of this.
    ASSERT_TRUE (backup.replaceWithText ("an older copy"));
    expectRefused();
    EXPECT_EQ (backup.loadFileAsString(), "an older copy");

    ASSERT_TRUE (backup.deleteFile());
    // A folder in the backup's place is refused as well.
    ASSERT_TRUE (backup.createDirectory());
    expectRefused();
    ASSERT_TRUE (backup.deleteRecursively());

    // An identical backup stands in for a new one.
    ASSERT_TRUE (file.copyFileTo (backup));
    ProjectContext project;
    EXPECT_EQ (loadProject (project, file, true), loadResult::loaded);
    EXPECT_EQ (bytesOf (backup), original);
    EXPECT_EQ (getFormatVersion (readProjectTree (file)), 14);
}

TEST_F (ProjectMigrationTest, PlainXmlRewriteGoesThroughACheckedTemporaryFile)
{
    const auto file = writeProject ("plain.corvproj", makeOldProject (13), false);
    const auto original = bytesOf (file);

    for (auto step : { fileWriting::Step::writeBytes, fileWriting::Step::flush, fileWriting::Step::replaceTarget })
    {
        // Deleted so each pass starts, like the first, with no backup on disk.
        getUpgradeBackupFile (file, 13).deleteFile();
        auto tree = readProjectTree (file);
        // Let the backup through, fail the rewrite: steps after the backup's replace belong to it.
        int seen = 0;
        // replaceTarget and syncFolder each raise seen. The backup's own write takes it to 2, so
        // only steps after that, which belong to the rewrite, can fail. For replaceTarget, seen
        // reaches 3 before the check, and it still fails.
        fileWriting::setStepHook ([&seen, step] (fileWriting::Step s)
        {
            if (s == fileWriting::Step::replaceTarget || s == fileWriting::Step::syncFolder)
                ++seen;
            return ! (seen >= 2 && s == step);
        });

        EXPECT_EQ (upgradeProjectTreeChecked (tree, file), ProjectUpgradeOutcome::rewriteFailed);
        fileWriting::setStepHook ({});

        EXPECT_EQ ((int) tree[ModelIds::version], 14); // upgraded in memory all the same
        EXPECT_EQ (bytesOf (file), original);
        EXPECT_TRUE (getUpgradeBackupFile (file, 13).existsAsFile());
        EXPECT_FALSE (leftoverTemporaryFiles());
    }
}

TEST_F (ProjectMigrationTest, FailedSaveAfterAnUpgradeLeavesTheProjectUnsaved)
{
    const auto file = writeProject ("Song.corvproj", makeOldProject (9), true);
    const auto original = bytesOf (file);

    // The backup goes through; every later write (in place or whole) fails.
    bool backupDone = false;
    // Every step passes until the first replaceTarget, which is the backup's, and that one passes
    // too. After it, only syncFolder passes, so the rewrite and the load's save both fail.
    fileWriting::setStepHook ([&backupDone] (fileWriting::Step s)
    {
        if (s == fileWriting::Step::replaceTarget && ! backupDone)
            return backupDone = true;

        return ! backupDone || s == fileWriting::Step::syncFolder;
    });

    ProjectContext project;
    ASSERT_EQ (loadProject (project, file, true), loadResult::loaded);
    // The load succeeds in memory, but the failed save leaves the project marked unsaved.
    EXPECT_TRUE (project.undoHistory.isUnsaved());
    EXPECT_EQ (bytesOf (file), original);
    EXPECT_TRUE (getUpgradeBackupFile (file, 9).existsAsFile());
}

//==============================================================================
class EffectImportTest : public ProjectMigrationTest
{
protected:
    // Every effect file stores the same name, "stored name". The tests find imported effects as
    // Rain, Snow and Loop, so import takes the name from the file name. The id is written only
    // when given.
    juce::String writeEffect (const juce::String& fileName, int version, const juce::String& id,
                              const juce::StringArray& placedFiles = {})
    {
        juce::ValueTree effect (ModelIds::LightEffect);
        effect.setProperty (ModelIds::version, version, nullptr);
        if (id.isNotEmpty())
            effect.setProperty (ModelIds::effectId, id, nullptr);
        effect.setProperty (ModelIds::effectName, "stored name", nullptr);
        effect.appendChild (juce::ValueTree (ModelIds::ColourEffect), nullptr);

        juce::ValueTree track (ModelIds::LightTrack);
        for (auto& path : placedFiles)
        {
            juce::ValueTree placement (ModelIds::LightPlacement);
            placement.setProperty (ModelIds::effectFile, path, nullptr);
            track.appendChild (placement, nullptr);
        }
        effect.appendChild (withChild (juce::ValueTree (ModelIds::LightTrackList), track), nullptr);

        const auto file = tempFolder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (effect.toXmlString()));
        return file.getFullPathName();
    }

    static juce::ValueTree projectNaming (const juce::StringArray& paths)
    {
        juce::ValueTree root (ModelIds::DaredorAzazect);
        root.setProperty (ModelIds::version, 5, nullptr);
        // Format 5 with the old browser settings that import is expected to remove.
        root.setProperty (ModelIds::currentEffectLibraryDirectory, "/lib", nullptr);
        root.setProperty (ModelIds::lightsBrowserShowsLibrary, true, nullptr);
        juce::ValueTree track (ModelIds::Track);
        for (auto& path : paths)
        {
            juce::ValueTree clip (ModelIds::Clip);
            clip.setProperty (ModelIds::lightEffectFile, path, nullptr);
            track.appendChild (clip, nullptr);
        }
        root.appendChild (withChild (juce::ValueTree (ModelIds::TrackList), track), nullptr);
        return root;
    }

    static juce::ValueTree effectNamed (const juce::ValueTree& root, const juce::String& name)
    {
        for (const auto& effect : root.getChildWithName (ModelIds::LightEffects))
            if (effect[ModelIds::effectName].toString() == name)
                return effect;
        return {};
    }
};

TEST_F (EffectImportTest, EffectFilesBecomeProjectEffectsReferredToById)
{
    // Rain and Snow share one id. Rain keeps it and Snow, met later, gets a new id. Loop is
    // written with no id and names itself, Rain and a relative path.
    const auto sameId = juce::Uuid().toDashedString();
    const auto rain = writeEffect ("Rain.corv", 6, sameId);
    const auto snow = writeEffect ("Snow.corv", 13, sameId);                           // same id as Rain
    const auto newer = writeEffect ("Future.corv", 15, juce::Uuid().toDashedString());
    const auto missing = tempFolder.getChildFile ("Gone.corv").getFullPathName();
    const auto loopPath = tempFolder.getChildFile ("Loop.corv").getFullPathName();
    const auto loop = writeEffect ("Loop.corv", 6, {}, { loopPath, rain, "rel/x.corv" }); // names itself

    // Clips name Rain twice, then Snow and Loop. They also name a format 15 file, a missing file
    // and a relative path, and none of those three is imported.
    auto root = projectNaming ({ rain, rain, snow, loop, newer, missing, "Rain.corv" });
    importLightEffectFiles (root);

    const auto effects = root.getChildWithName (ModelIds::LightEffects);
    ASSERT_EQ (effects.getNumChildren(), 3); // Rain, Snow, Loop; each once

    const auto rainNode = effectNamed (root, "Rain");
    const auto snowNode = effectNamed (root, "Snow");
    const auto loopNode = effectNamed (root, "Loop");
    ASSERT_TRUE (rainNode.isValid() && snowNode.isValid() && loopNode.isValid());
    EXPECT_EQ (rainNode[ModelIds::effectId].toString(), sameId);
    EXPECT_NE (snowNode[ModelIds::effectId].toString(), sameId);
    EXPECT_FALSE (loopNode[ModelIds::effectId].toString().isEmpty());

    // Clips point at the imported effects; those whose file was not loaded lose the reference.
    const auto clips = root.getChildWithName (ModelIds::TrackList).getChild (0);
    // The last three clips, whose files were not loaded, expect an empty reference.
    const juce::String expected[] = { sameId, sameId, snowNode[ModelIds::effectId].toString(),
                                      loopNode[ModelIds::effectId].toString(), {}, {}, {} };
    for (int i = 0; i < clips.getNumChildren(); ++i)
    {
        EXPECT_EQ (clips.getChild (i)[ModelIds::lightEffectId].toString(), expected[i]) << i;
        EXPECT_FALSE (clips.getChild (i).hasProperty (ModelIds::lightEffectFile));
    }

    // Loop's placements: itself and Rain by id, the relative one without a reference.
    const auto placements = loopNode.getChildWithName (ModelIds::LightTrackList).getChild (0);
    EXPECT_EQ (placements.getChild (0)[ModelIds::effectId].toString(), loopNode[ModelIds::effectId].toString());
    EXPECT_EQ (placements.getChild (1)[ModelIds::effectId].toString(), sameId);
    EXPECT_FALSE (placements.getChild (2).hasProperty (ModelIds::effectId));
    EXPECT_FALSE (placements.getChild (2).hasProperty (ModelIds::effectFile));

    // The imported effects are brought up to date; the old browser settings are gone.
    EXPECT_EQ ((int) snowNode[ModelIds::version], 14);
    EXPECT_TRUE (rainNode.getChildWithName (ModelIds::ColourEffect).hasProperty (ModelIds::spansEffect));
    for (auto& gone : { ModelIds::lightsTabDirectory, ModelIds::currentEffectLibraryDirectory, ModelIds::lightsBrowserShowsLibrary })
        EXPECT_FALSE (root.hasProperty (gone));
}

//==============================================================================
struct TimingCase
{
    const char* name;
    // Written as the sound clip's trimEnd, so it sets the clip's length.
    double poolLength;
    juce::NamedValueSet clipValues;
    bool withEffect;
    // expected
    juce::var lightLength;          // void: absent
    juce::var lengthenMs;           // void: absent
    std::vector<double> starts;     // of the wrapper's placements; empty: no wrapper
    // The number of tracks expected in the wrapper. Overlapping repetitions each need a track of
    // their own.
    int lightTracks;
    double wrapperDuration;
};

// Gathers pairs into a NamedValueSet, where a later pair with the same name replaces an earlier
// one.
juce::NamedValueSet values (std::initializer_list<std::pair<juce::Identifier, juce::var>> list)
{
    juce::NamedValueSet set;
    for (auto& [name, value] : list)
        set.set (name, value);
    return set;
}

TEST (ClipLightTimingTest, OldTimingBecomesALengthOrARepeatWrapper)
{
    namespace M = ModelIds;
    // A huge count is cut to the most repetitions taken; they overlap, one track each.
    std::vector<double> damagedStarts;
    for (int i = 0; i < maxOldRepeatCount; ++i)
        damagedStarts.push_back (i * 0.00001);
    // The expected total is the last start, (maxOldRepeatCount − 1) × 0.00001, plus the 0.001 clip
    // length.
    const double damagedTotal = 0.001 + (maxOldRepeatCount - 1) * 0.00001;

    // Examples: back-to-back repeats of a 2.0 clip, 3 times, start at 0, 2 and 4, giving a length
    // of 6 on one track. With an interval, the starts 0, 1 and 2 overlap, so each needs its own
    // track, and the length is 2 + 2 = 4. "shortened" gives 2.0 − 0.25 = 1.75. "effect's own
    // duration" takes the effect's 1.5.
    const TimingCase cases[] = {
        { "overlapping repeats", 2.0, values ({ { M::lightRepeatCount, 3 }, { M::lightRepeatInterval, 0.5 } }), true,
          4.0, {}, { 0.0, 1.0, 2.0 }, 3, 4.0 },
        { "back-to-back repeats", 2.0, values ({ { M::lightRepeatCount, 3 } }), true,
          6.0, {}, { 0.0, 2.0, 4.0 }, 1, 6.0 },
        { "repeats whose total is the clip's", 6.0, values ({ { M::lightRepeatCount, 3 }, { M::lightDurationFromClip, false }, { M::lightDuration, 2.0 } }), true,
          {}, {}, { 0.0, 2.0, 4.0 }, 1, 6.0 },
        { "effect's own duration", 3.0, values ({ { M::lightDurationFromClip, false }, { M::lightDuration, 0.0 } }), true,
          1.5, {}, {}, 0, 0.0 },
        { "lengthened", 2.0, values ({ { M::lightLengthenMs, 250.0 } }), true,
          {}, 250.0, {}, 0, 0.0 },
        { "shortened", 2.0, values ({ { M::lightLengthenMs, -250.0 } }), true,
          1.75, {}, {}, 0, 0.0 },
        { "repeats of a missing effect", 2.0, values ({ { M::lightRepeatCount, 2 } }), false,
          4.0, {}, {}, 0, 0.0 },
        { "no light", 2.0, values ({ { M::lightLengthenMs, 250.0 }, { M::lightRepeatCount, 3 } }), true,
          {}, {}, {}, 0, 0.0 },
        { "damaged repeat count", 0.001, values ({ { M::lightRepeatCount, 2000000000 }, { M::lightRepeatInterval, 0.0 } }), true,
          damagedTotal, {}, damagedStarts, maxOldRepeatCount, damagedTotal },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree root (M::DaredorAzazect);
        juce::ValueTree sound (M::SoundClip);
        sound.setProperty (M::poolIndex, 3, nullptr);
        sound.setProperty (M::trimEnd, c.poolLength, nullptr);
        root.appendChild (withChild (juce::ValueTree (M::ClipPool), sound), nullptr);

        juce::ValueTree effect (M::LightEffect);
        effect.setProperty (M::effectId, wrappedId, nullptr);
        effect.setProperty (M::effectDuration, 1.5, nullptr);
        effect.setProperty (M::relativeToPress, true, nullptr);
        effect.setProperty (M::pressOriginX, 2, nullptr);
        if (c.withEffect)
            root.appendChild (withChild (juce::ValueTree (M::LightEffects), effect), nullptr);

        juce::ValueTree clip (M::Clip);
        clip.setProperty (M::soundClipIndex, 3, nullptr);
        // Only the "no light" case leaves the clip without an effect id.
        if (juce::String (c.name) != "no light")
            clip.setProperty (M::lightEffectId, wrappedId, nullptr);
        clip.setProperty (M::lightBlendMode, "colorAdd", nullptr);
        clip.setProperty (M::brightness, 0.5, nullptr);
        clip.setProperty (M::mirrorX, true, nullptr);
        // A binding child is added so the test can check that it moves onto each repetition along
        // with the other placement values.
        clip.appendChild (juce::ValueTree (M::LightBinding).setProperty (M::slotId, "a", nullptr), nullptr);
        for (auto& value : c.clipValues)
            clip.setProperty (value.name, value.value, nullptr);
        root.appendChild (withChild (juce::ValueTree (M::TrackList), withChild (juce::ValueTree (M::Track), clip)), nullptr);

        convertClipLightTiming (root);

        if (c.lightLength.isVoid())
        {
            EXPECT_FALSE (clip.hasProperty (M::lightLength));
        }
        else
        {
            EXPECT_NEAR ((double) clip[M::lightLength], (double) c.lightLength, 1.0e-9);
        }

        EXPECT_EQ (clip.hasProperty (M::lightLengthenMs), ! c.lengthenMs.isVoid());
        if (! c.lengthenMs.isVoid())
        {
            EXPECT_EQ ((double) clip[M::lightLengthenMs], (double) c.lengthenMs);
        }

        for (auto& old : { M::lightDuration, M::lightDurationFromClip, M::lightRepeatCount, M::lightRepeatInterval })
            EXPECT_FALSE (clip.hasProperty (old));

        const auto effects = root.getChildWithName (M::LightEffects);

        // With no wrapper, the placement values stay on the clip and only the original effect, if
        // any, remains.
        if (c.starts.empty())
        {
            EXPECT_EQ (effects.getNumChildren(), c.withEffect ? 1 : 0);
            EXPECT_TRUE (clip.hasProperty (M::mirrorX));
            continue;
        }

        ASSERT_EQ (effects.getNumChildren(), 2);
        // The wrapper is appended after the original effect and takes over the clip's reference.
        const auto wrapper = effects.getChild (1);
        EXPECT_EQ (clip[M::lightEffectId].toString(), wrapper[M::effectId].toString());
        EXPECT_NE (wrapper[M::effectId].toString(), wrappedId);
        EXPECT_EQ ((int) wrapper[M::version], 14);
        EXPECT_EQ (wrapper[M::effectName].toString(), "");
        EXPECT_NEAR ((double) wrapper[M::effectDuration], c.wrapperDuration, 1.0e-9);
        EXPECT_TRUE ((bool) wrapper[M::relativeToPress]);
        EXPECT_EQ ((int) wrapper[M::pressOriginX], 2);
        // The press settings are copied to the wrapper, but sideButtonsLinked is not.
        EXPECT_FALSE (wrapper.hasProperty (M::sideButtonsLinked));

        // The clip's placement parameters moved onto every repetition.
        EXPECT_FALSE (clip.hasProperty (M::mirrorX) || clip.hasProperty (M::brightness));
        EXPECT_FALSE (clip.getChildWithName (M::LightBinding).isValid());

        const auto tracks = wrapper.getChildWithName (M::LightTrackList);
        ASSERT_EQ (tracks.getNumChildren(), c.lightTracks);
        std::vector<double> starts;
        for (const auto& track : tracks)
        {
            EXPECT_EQ (track[M::blendMode].toString(), "colorAdd");
            for (const auto& placement : track)
            {
                starts.push_back ((double) placement[M::start]);
                EXPECT_EQ (placement[M::effectId].toString(), wrappedId);
                EXPECT_EQ ((double) placement[M::brightness], 0.5);
                EXPECT_TRUE ((bool) placement[M::mirrorX]);
                EXPECT_EQ (placement.getChildWithName (M::LightBinding)[M::slotId].toString(), "a");
            }
        }
        ASSERT_EQ (starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR (starts[i], c.starts[i], 1.0e-9);
    }
}

TEST (SpansEffectStepTest, MissingValuesBecomeFalseAndPresentOnesStay)
{
    juce::ValueTree root (ModelIds::LightEffect);
    root.setProperty (ModelIds::version, 13, nullptr);
    juce::ValueTree missing (ModelIds::ColourEffect);
    juce::ValueTree present (ModelIds::ColourEffect);
    present.setProperty (ModelIds::spansEffect, true, nullptr);
    juce::ValueTree slot (ModelIds::LightPaletteSlot);
    slot.appendChild (missing, nullptr);
    root.appendChild (slot, nullptr);
    root.appendChild (present, nullptr);

    // A copy already at 14 must come through the upgrade unchanged.
    auto current = root.createCopy();
    current.setProperty (ModelIds::version, 14, nullptr);
    const auto currentBefore = current.createCopy();
    upgradeLightEffectTree (current);
    EXPECT_TRUE (current.isEquivalentTo (currentBefore));

    upgradeLightEffectTree (root);
    EXPECT_EQ ((int) root[ModelIds::version], 14);
    EXPECT_TRUE (missing.hasProperty (ModelIds::spansEffect));
    EXPECT_FALSE ((bool) missing[ModelIds::spansEffect]);
    EXPECT_TRUE ((bool) present[ModelIds::spansEffect]);
}

TEST (UpgradeStepTableTest, StepsRunFromTheTreesVersionInKeyOrder)
{
    std::vector<int> ran;
    UpgradeStepTable table;
    for (int key : { 0, 6, 8, 13, 14 })
        table[key] = [&ran, key] (juce::ValueTree&) { ran.push_back (key); };

    struct Case { juce::var version; std::vector<int> expected; };
    // A step runs when its key is at least the tree's version and below 14, in key order. A
    // missing version counts as 1, so key 0 is skipped, and "abc" counts as 0, so key 0 runs. Key
    // 14 never runs. Every tree ends at version 14.
    const Case cases[] = { { {}, { 6, 8, 13 } }, { 5, { 6, 8, 13 } }, { 7, { 8, 13 } }, { 8, { 8, 13 } },
                           { 13, { 13 } }, { "abc", { 0, 6, 8, 13 } } };

    for (auto& c : cases)
    {
        ran.clear();
        juce::ValueTree tree ("T");
        if (! c.version.isVoid())
            tree.setProperty (ModelIds::version, c.version, nullptr);
        applyUpgradeSteps (tree, table);
        EXPECT_EQ (ran, c.expected) << c.version.toString();
        EXPECT_EQ ((int) tree[ModelIds::version], 14);
    }
}

// An old plain-XML project is rewritten as the container writes: through a link to the file it
// names, with the file's permissions, and not at all when it is read-only; its backup copy keeps
// the permissions of the project.
TEST_F (ProjectMigrationTest, PlainXmlRewriteFollowsLinksKeepsPermissionsAndSparesReadOnlyFiles)
{
    const auto real = writeProject ("Real.corvproj", makeOldProject (13), false);
    // 0600 differs from a usual default, so keeping it can be seen.
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = tempFolder.getChildFile ("Link.corvproj");
    // The link is loaded instead of the real file, so the rewrite must follow the link.
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    {
        ProjectContext project;
        ASSERT_EQ (loadProject (project, link, true), loadResult::loaded);
    }

    // The link is still a link, the real file holds format 14, and the real file's permissions are
    // unchanged.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (getFormatVersion (readProjectTree (real)), 14);
    EXPECT_EQ (platform::getPermissions (real), 0600);

    // Each backup was made with the project's 0600 permissions.
    for (auto& entry : juce::RangedDirectoryIterator (tempFolder, false, "*.bak"))
        EXPECT_EQ (platform::getPermissions (entry.getFile()), 0600) << entry.getFile().getFileName();

    const auto readOnly = writeProject ("ReadOnly.corvproj", makeOldProject (13), false);
    // A read-only project must load without being written.
    ASSERT_EQ (::chmod (readOnly.getFullPathName().toRawUTF8(), 0444), 0);
    const auto original = bytesOf (readOnly);

    {
        ProjectContext project;
        ASSERT_EQ (loadProject (project, readOnly, true), loadResult::loaded);
        // With no save possible, the upgraded project stays marked unsaved.
        EXPECT_TRUE (project.undoHistory.isUnsaved());
    }

    EXPECT_EQ (bytesOf (readOnly), original);
    EXPECT_EQ (platform::getPermissions (readOnly), 0444);
}

} // namespace
} // namespace corvane
