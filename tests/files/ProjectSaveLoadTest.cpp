#include "files/FileWriteSteps.h"
#include "files/LightTestEffects.h"
#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "files/ProjectTree.h"
#include "model/ClipTriggerSettings.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "model/media/MediaTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include <unistd.h>

namespace corvane
{
namespace
{

class ProjectSaveLoadTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        fileWriting::setStepHook ({});
        test::TempFolderTest::TearDown();
    }

    juce::File writePlainProject (const juce::String& name, const juce::ValueTree& tree)
    {
        auto file = tempFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (tree.toXmlString()));
        return file;
    }

    static juce::ValueTree currentTree()
    {
        juce::ValueTree tree (ModelIds::DaredorAzazect);
        tree.setProperty (ModelIds::version, 14, nullptr);
        return tree;
    }

    static void failSteps (std::initializer_list<fileWriting::Step> steps)
    {
        std::vector<fileWriting::Step> failing (steps);
        fileWriting::setStepHook ([failing] (fileWriting::Step step)
        {
            return std::find (failing.begin(), failing.end(), step) == failing.end();
        });
    }
};

TEST_F (ProjectSaveLoadTest, RootValuesSurviveASaveAndLoadUnchanged)
{
    ProjectContext project;
    project.songName = "Song";
    project.songArtist = "Artist";
    project.sampleTabDirectory = "/music/stems";
    project.activeMode = AppMode::learn;
    project.bpm = 98.5;
    project.generalSongSpeed = 0.75;
    project.learningSongSpeed = 0.5;
    project.playingSongSpeed = 1.25;
    project.lightPressedButtons = true;
    project.pressedButtonColour = juce::Colour (0x0a00ff00);
    project.pressedButtonColourSource = 1;
    project.dontAdvanceOnMistake = true;
    project.playHelperCorrectionMs = 35.5;
    project.learningCheckpoints = { 1.5, 12.3456789, 1.2e-05 };
    project.activeCheckpointIndex = 2;
    project.panelLayouts["lights.main"] = { 0.25, 0.123456, 0.626544 };
    project.panelLayouts["create.side"] = { 1.0 };
    project.createEditorState.scrollX = 12.0;

    const auto tree = buildProjectTree (project);
    EXPECT_EQ (tree[ModelIds::pressedButtonColour].toString(), "a00ff00");
    EXPECT_EQ (tree["learningCheckpoints"].toString(), "1.5,12.3457,1.2e-05");
    EXPECT_EQ (tree.getChildWithName (ModelIds::PanelLayouts).getChild (1)[ModelIds::sizes].toString(),
               "0.2500,0.1235,0.6265");

    const auto file = tempFolder.getChildFile ("nested/folder/song.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);
    EXPECT_TRUE (ProjectContainer::isContainerFile (file));

    ProjectContext loaded;
    ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);
    EXPECT_EQ (loaded.filePath, file.getFullPathName());
    EXPECT_EQ (loaded.pressedButtonColour.getARGB(), 0x0a00ff00u);
    EXPECT_EQ (loaded.learningCheckpoints, (std::vector<double> { 1.5, 12.3457, 1.2e-05 }));
    EXPECT_EQ (loaded.panelLayouts["lights.main"], (std::vector<double> { 0.25, 0.1235, 0.6265 }));

    // Everything read back is written again the same way.
    EXPECT_TRUE (buildProjectTree (loaded).isEquivalentTo (tree))
        << buildProjectTree (loaded).toXmlString() << "\n---\n" << tree.toXmlString();
}

TEST_F (ProjectSaveLoadTest, StoredValuesAreReadWithTheirRulesAndDefaults)
{
    struct Case
    {
        const char* property;
        juce::var value;
        std::function<bool (const ProjectContext&)> check;
    };

    const Case cases[] = {
        { "activeMode", "Lights", [] (auto& p) { return p.activeMode == AppMode::sample; } },
        { "activeMode", "play", [] (auto& p) { return p.activeMode == AppMode::play; } },
        { "pressedButtonColour", "ff00ff00", [] (auto& p) { return p.pressedButtonColour.getARGB() == 0xff00ff00u; } },
        { "pressedButtonColour", "#FF-00-00-FF", [] (auto& p) { return p.pressedButtonColour.getARGB() == 0xff0000ffu; } },
        { "pressedButtonColour", "", [] (auto& p) { return p.pressedButtonColour.getARGB() == 0xffffa500u; } },
        { "playHelperCorrectionMs", 350, [] (auto& p) { return p.playHelperCorrectionMs == 200.0; } },
        { "playHelperCorrectionMs", -5, [] (auto& p) { return p.playHelperCorrectionMs == 0.0; } },
        { "learningCheckpoints", "1.5, 2.25,x", [] (auto& p) { return p.learningCheckpoints == std::vector<double> { 1.5, 2.25, 0.0 }; } },
        { "bpm", "abc", [] (auto& p) { return p.bpm == 0.0; } },
        { "absent", {}, [] (auto& p) { return p.bpm == 120.0 && p.activeCheckpointIndex == -1
                                               && p.learningCheckpoints.empty() && p.generalSongSpeed == 1.0; } },
    };

    int index = 0;
    for (auto& c : cases)
    {
        auto tree = currentTree();
        tree.setProperty (c.property, c.value, nullptr);
        auto file = writePlainProject ("case" + juce::String (index++) + ".corvproj", tree);

        ProjectContext project;
        project.learningCheckpoints = { 9.0 };
        ASSERT_EQ (loadProject (project, file, false), loadResult::loaded);
        EXPECT_TRUE (c.check (project)) << c.property << " = " << c.value.toString();
    }
}

TEST_F (ProjectSaveLoadTest, RefusedLoadsLeaveTheContextAlone)
{
    auto newer = currentTree();
    newer.setProperty (ModelIds::version, 15, nullptr);
    auto older = currentTree();
    older.setProperty (ModelIds::version, 13, nullptr);
    auto notText = tempFolder.getChildFile ("text.corvproj");
    ASSERT_TRUE (notText.replaceWithText ("hello"));

    struct Case { juce::File file; bool upgrade; int result; };
    const Case cases[] = {
        { {}, false, loadResult::noSuchFile },
        { tempFolder.getChildFile ("missing.corvproj"), false, loadResult::noSuchFile },
        { tempFolder, false, loadResult::noSuchFile },
        { notText, false, loadResult::notAProject },
        { writePlainProject ("other.corvproj", juce::ValueTree ("Other")), false, loadResult::notAProject },
        { writePlainProject ("newer.corvproj", newer), true, loadResult::newerFormat },
        { writePlainProject ("older.corvproj", older), false, loadResult::upgradeNotAllowed },
    };

    for (auto& c : cases)
    {
        ProjectContext project;
        project.songName = "Untouched";
        EXPECT_EQ (loadProject (project, c.file, c.upgrade), c.result) << c.file.getFullPathName();
        EXPECT_EQ (project.songName, "Untouched");
        EXPECT_TRUE (project.filePath.isEmpty());
    }
}

TEST_F (ProjectSaveLoadTest, UnchangedAudioSavesInPlaceAndFailedSavesKeepTheFile)
{
    ProjectContext project;
    project.songName = "First";
    const auto file = tempFolder.getChildFile ("song.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

    // A full write would need to replace the file; the in-place update does not.
    failSteps ({ fileWriting::Step::replaceTarget });
    project.songName = "Second";
    EXPECT_EQ (saveProject (project), saveResult::saved);
    EXPECT_EQ (readProjectTree (file)[ModelIds::songName].toString(), "Second");

    // Neither way can write now: the failure is reported and the last save is intact.
    failSteps ({ fileWriting::Step::replaceTarget, fileWriting::Step::writeHeader,
                 fileWriting::Step::writeBytes, fileWriting::Step::openFile });
    project.songName = "Third";
    EXPECT_EQ (saveProject (project), saveResult::failed);
    EXPECT_EQ (readProjectTree (file)[ModelIds::songName].toString(), "Second");

    EXPECT_EQ (saveProjectToFile (project, tempFolder.getChildFile ("new.corvproj")), saveResult::failed);
    EXPECT_FALSE (tempFolder.getChildFile ("new.corvproj").exists());

    project.filePath = {};
    EXPECT_EQ (saveProject (project), saveResult::failed);
}

TEST_F (ProjectSaveLoadTest, LoadingWithUpgradeRewritesACurrentProject)
{
    auto tree = currentTree();
    tree.setProperty (ModelIds::songName, "Plain", nullptr);
    auto file = writePlainProject ("plain.corvproj", tree);
    ASSERT_FALSE (ProjectContainer::isContainerFile (file));

    {
        ProjectContext project;
        failSteps ({ fileWriting::Step::openFile, fileWriting::Step::replaceTarget });
        ASSERT_EQ (loadProject (project, file, true), loadResult::loaded);
        // The rewrite failed: the project must not look saved.
        EXPECT_TRUE (project.undoHistory.isUnsaved());
        EXPECT_FALSE (ProjectContainer::isContainerFile (file));
        fileWriting::setStepHook ({});
    }

    ProjectContext project;
    ASSERT_EQ (loadProject (project, file, true), loadResult::loaded);
    EXPECT_FALSE (project.undoHistory.isUnsaved());
    EXPECT_TRUE (ProjectContainer::isContainerFile (file));
    EXPECT_EQ (readProjectTree (file)[ModelIds::songName].toString(), "Plain");
}

// A project with every kind of content: two tracks of clips over two sounds of one embedded
// audio file, light effects with sub-effects and song colour links, pad bindings on two pages,
// play and learn settings, panel layouts and saved views.
class WholeProjectTest : public ProjectSaveLoadTest
{
protected:
    /** The project filled and saved, its song file deleted since: its audio is now only in the
        project file and in memory. The file is missing when the save failed. */
    juce::File saveWithoutItsSong (ProjectContext& project)
    {
        fill (project);
        const auto file = tempFolder.getChildFile ("Whole.corvproj");
        if (saveProjectToFile (project, file) != saveResult::saved || ! wav.deleteFile())
            file.deleteFile();
        return file;
    }

    void fill (ProjectContext& project)
    {
        wav = test::writeTestWav (tempFolder.getChildFile ("Song.wav"), 24000, 2, 48000.0);

        project.songName = "Whole";
        project.songArtist = "Band";
        project.activeMode = AppMode::create;
        project.bpm = 97.5;
        project.playingSongSpeed = 0.75;
        project.lightPressedButtons = true;
        project.pressedButtonColour = juce::Colour (0xff00ff00);
        project.dontAdvanceOnMistake = true;
        project.playHelperCorrectionMs = 80.0;
        project.learningCheckpoints = { 1.5, 2.25 };
        project.activeCheckpointIndex = 1;
        project.panelLayouts["lights"] = { 0.25, 0.75 };
        project.createEditorState.zoomLevel = 3.0;
        project.learnEditorState.followPlayhead = false;

        PaletteSlot songColour;
        songColour.number = 1;
        songColour.effect = ColourEffect (juce::Colour (0xff102030));
        project.lightEffects.setSongColours ({ songColour });

        auto* glow = project.lightEffects.insertEffect (test::makeRichEffect(), 0);
        auto* blink = project.lightEffects.insertEffect (test::makeSimpleEffect ("Blink"), 1);
        auto* linked = project.lightEffects.insertEffect (test::makeSimpleEffect ("Linked"), 2);
        linked->palette.getReference (0).songColour = songColour.slotId;

        auto* sound = project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (wav));
        sound->end = 0.25;
        auto* other = project.mediaCache.createSoundClip (sound->media);
        other->start = 0.25;

        auto* first = project.tracks.addTrack();
        auto* a = first->addClip (sound, 0.0);
        a->setLightContent (glow);
        a->setLightLength (0.75);
        a->trigger.stopOtherSounds = true;
        a->trigger.soundFadeInMs = 20.0;
        auto* b = first->addClip (other, 1.0);
        b->setLightContent (blink);
        b->setVolume (0.5);
        auto* c = project.tracks.addTrack()->addClip (sound, 2.0);
        c->setLightContent (linked);

        ASSERT_TRUE (project.launchpad.addPage());
        project.launchpad.getCell ({ 0, 1, 1 })->addClip (a);
        project.launchpad.getCell ({ 0, 1, 1 })->addClip (b);
        project.launchpad.getCell ({ 1, 8, 8 })->addClip (c);

        updateSongColourCopies (project, true);
    }

    juce::File wav;
};

TEST_F (WholeProjectTest, AWholeProjectSurvivesASaveAndLoad)
{
    ProjectContext project;
    fill (project);
    const auto file = tempFolder.getChildFile ("Whole.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);
    ASSERT_TRUE (wav.deleteFile()); // the audio lives in the project file now

    ProjectContext loaded;
    ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);

    const auto saved = buildProjectTree (project);
    const auto reloaded = buildProjectTree (loaded);
    EXPECT_TRUE (reloaded.isEquivalentTo (saved)) << reloaded.toXmlString() << "\n---\n" << saved.toXmlString();
    EXPECT_EQ (loaded.lightEffects.getNumEffects(), 3);
    EXPECT_EQ (loaded.launchpad.getNumPages(), project.launchpad.getNumPages());
    ASSERT_EQ (loaded.tracks.getNumTracks(), 2);

    const auto& pool = loaded.mediaCache.getPool();
    ASSERT_FALSE (pool.empty());
    ASSERT_NE (pool.front()->audio, nullptr);
    EXPECT_EQ (pool.front()->audio->lengthInSamples, 24000);
    EXPECT_NEAR (pool.front()->audio->samples.getSample (1, 21), 0.42f, 1.0e-3f);

    // Saved again unchanged (in place), the project reads the same.
    ASSERT_EQ (saveProject (loaded), saveResult::saved);
    EXPECT_TRUE (buildProjectTree (loaded).isEquivalentTo (saved));
}

// The save writes byte for byte what the framework's XML writer and the plain container calls
// write for the same project: the full save, in-place saves into either region, and an in-place
// save after the newest text was damaged on disk; for a small project and for ones with thousands
// of clips (the longest one's text goes into the file while it is made).
TEST_F (WholeProjectTest, SavedFilesAreTheBytesTheFrameworkWriterGives)
{
    for (int extraClips : { 0, 3000, 6000 })
    {
        SCOPED_TRACE (extraClips);
        ProjectContext project;
        fill (project);

        for (int i = 0; i < extraClips; ++i)
        {
            auto* sound = project.mediaCache.createSoundClip (project.tracks.tracks[0]->clips[0]->getSoundClip()->media);
            sound->start = 0.001 * (i % 200);
            project.tracks.tracks[1]->addClip (sound, 3.0 + i * 0.5);
        }

        project.bpm = 1.0 / 3.0;
        project.generalSongSpeed = 1.0e-7;
        project.learningSongSpeed = 123456.789;
        project.tracks.tracks[0]->clips[1]->setVolume (0.1 + 0.2);

        const auto file = tempFolder.getChildFile ("Whole" + juce::String (extraClips) + ".corvproj");
        const auto expected = tempFolder.getChildFile ("Expected" + juce::String (extraClips) + ".corvproj");

        const auto frameworkText = [&project] (const std::vector<PlacedAudio>& placed)
        {
            auto tree = buildProjectTree (project);
            auto pool = tree.getChildWithName (ModelIds::ClipPool);
            writePlacedAudioRanges (pool, placed);
            return tree.toXmlString();
        };

        const auto expectSameFiles = [&]
        {
            juce::MemoryBlock ours, theirs;
            ASSERT_TRUE (file.loadFileAsData (ours));
            ASSERT_TRUE (expected.loadFileAsData (theirs));
            EXPECT_EQ (ours.getSize(), theirs.getSize());
            EXPECT_TRUE (ours == theirs);
        };

        ASSERT_TRUE (ProjectContainer::write (expected, project.mediaCache.getMediaRefs(), frameworkText));
        ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);
        expectSameFiles();

        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE (round);
            project.songName = "Round " + juce::String (round);

            // Last round: one byte of the newest text is damaged in both files first.
            if (round == 3)
            {
                const auto header = ProjectContainer::readHeader (file);
                const auto& newest = header.slotB.sequence > header.slotA.sequence ? header.slotB : header.slotA;

                for (const auto& f : { file, expected })
                {
                    juce::FileOutputStream out (f);
                    ASSERT_TRUE (out.setPosition (newest.offset + 40));
                    out.writeByte ('#');
                }
            }

            auto refs = project.mediaCache.getMediaRefs();
            std::vector<PlacedAudio> placed;

            for (auto& ref : refs)
            {
                ASSERT_TRUE (ref.isEmbedded());
                placed.push_back ({ ref.id, ref.name, ref.offset, ref.length });
                ref.containerPath = expected.getFullPathName();
            }

            const auto text = frameworkText (placed);
            ASSERT_TRUE (ProjectContainer::canUpdateInPlace (expected, refs, (juce::int64) text.getNumBytesAsUTF8()));
            ASSERT_TRUE (ProjectContainer::updateTextInPlace (expected, text));

            failSteps ({ fileWriting::Step::replaceTarget }); // in place, or not at all
            ASSERT_EQ (saveProject (project), saveResult::saved);
            fileWriting::setStepHook ({});
            expectSameFiles();
        }

        ProjectContext loaded;
        ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);
        EXPECT_EQ (loaded.songName, "Round 3");

        if (extraClips > 0)
        {
            EXPECT_GT (ProjectContainer::readHeader (file).slotA.length, 512 * 1024) << "a long text";
        }
    }
}

// In-place saves one after another, with texts longer than the last save made room for and
// shorter again (hashed beside the making or after it): each one reads back with its edit, and
// each went into the file in place.
TEST_F (WholeProjectTest, InPlaceSavesHoldTheirEditsWhateverTheTextLength)
{
    ProjectContext project;
    fill (project);
    const auto file = tempFolder.getChildFile ("Edits.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);
    failSteps ({ fileWriting::Step::replaceTarget }); // in place, or not at all

    const int artistLengths[] = { 0, 300000, 900000, 400000, 10, 700000, 700001, 5 };
    juce::int64 lastSequence = 0;

    for (int round = 0; round < (int) std::size (artistLengths); ++round)
    {
        SCOPED_TRACE (round);
        project.songName = "Round " + juce::String (round);
        project.songArtist = juce::String::repeatedString ("a", artistLengths[round]);
        project.tracks.tracks[0]->clips[0]->setVolume (0.01 * round);
        ASSERT_EQ (saveProject (project), saveResult::saved);

        const auto header = ProjectContainer::readHeader (file);
        const auto sequence = std::max (header.slotA.sequence, header.slotB.sequence);
        EXPECT_GT (sequence, lastSequence);
        lastSequence = sequence;

        ProjectContext loaded;
        ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);
        EXPECT_EQ (loaded.songName, project.songName);
        EXPECT_EQ (loaded.songArtist.length(), artistLengths[round]);
        EXPECT_DOUBLE_EQ (loaded.tracks.tracks[0]->clips[0]->getVolume(), 0.01 * round);
        EXPECT_TRUE (buildProjectTree (loaded).isEquivalentTo (buildProjectTree (project)));
    }
}

// The save streams the project text straight from the model. It must stay the framework's text
// of the project tree, with odd characters in every kind of name, extreme numbers, long lines
// that wrap, pixels that are not a pad's (the usual ones are written in one go), numbers that
// are not finite, and elements whose properties are set after their first child in the tree.
TEST_F (WholeProjectTest, StreamedTextIsTheTextOfTheProjectTree)
{
    ProjectContext project;
    fill (project);

    const juce::String odd = juce::CharPointer_UTF8 ("a&b<c>\"d\" 'e'\t\r\nf\x7f \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5 ]]> &amp;");
    project.songName = odd;
    project.songArtist = juce::String::repeatedString ("long artist name ", 12);
    project.sampleTabDirectory = "/music/" + odd;
    project.bpm = std::numeric_limits<double>::max();
    project.generalSongSpeed = std::numeric_limits<double>::denorm_min();
    project.learningSongSpeed = -0.0;
    project.playingSongSpeed = 1.0e-5;
    project.playHelperCorrectionMs = 999999.99999999;
    project.learningCheckpoints = { 1.0e22, -3.0e-300, 0.1 + 0.2 };
    project.panelLayouts[odd] = { 1.0 / 3.0, 1.0e-9 };

    auto* track = project.tracks.tracks[0];
    track->setName (odd);
    track->volume = std::numeric_limits<double>::quiet_NaN();
    track->pitch = -std::numeric_limits<double>::infinity();
    project.lightEffects.getEffect (0)->name = odd;
    project.lightEffects.getEffect (0)->frames[0]->name = odd;
    project.lightEffects.getEffect (0)->tracks.tracks[0]->name = odd;

    // Digits past one place and below zero make the pixel's line longer: it wraps.
    auto pixels = project.lightEffects.getEffect (0)->frames[0]->pixels;
    const auto slot = pixels.isEmpty() ? juce::Uuid() : pixels[0].slotId;
    for (const auto& [x, y, onBorder] : { std::tuple (10, 4, false), std::tuple (-1, 9, true), std::tuple (0, -2147483647 - 1, false),
                                          std::tuple (9, 0, true), std::tuple (123456, 7, false) })
        pixels.add ({ x, y, slot, onBorder });
    pixels.add ({ 3, 3, juce::Uuid::null(), false });
    project.lightEffects.getEffect (0)->frames[0]->setPixels (pixels);

    // Trigger settings follow the bindings in the tree; bindings and slots with a song colour
    // after a colour effect child.
    auto* clip = track->clips[0];

    // A clip's and its sound's numbers are written without a var: the same text for any value.
    clip->volume = std::numeric_limits<double>::quiet_NaN();
    clip->pitch = std::numeric_limits<double>::infinity();
    clip->getSoundClip()->start = -0.0;
    clip->getSoundClip()->end = 1.0e300;
    auto parameters = clip->light.parameters;
    parameters.trimEnd = 0.5;
    parameters.brightness = 0.3f;
    LightBinding custom;
    custom.childSlot = juce::Uuid();
    custom.bindingColour = test::makeGradientColour();
    custom.songColour = project.lightEffects.songColours[0].slotId;
    parameters.bindings.add (custom);
    clip->setLightParameters (parameters);
    clip->trigger.lightBlendMode = 2;
    clip->trigger.soundExtendMs = 1.0e300;
    clip->trigger.multiButtonMode = ClipTriggerSettings::all;

    auto slots = project.lightEffects.songColours;
    slots.getReference (0).effect = test::makeGradientColour();
    slots.getReference (0).songColour = juce::Uuid();
    project.lightEffects.setSongColours (slots);

    const auto refs = project.mediaCache.getMediaRefs();
    ASSERT_FALSE (refs.empty());
    const std::vector<PlacedAudio> placed { { refs[0].id, "Song", 96, 0 },        // nothing copied: skipped
                                            { refs[0].id, "Song", 4096, 192000 },
                                            { refs[0].id, "Song", 1LL << 40, 5 } }; // the last one counts

    for (const auto& ranges : { std::vector<PlacedAudio>(), placed })
    {
        auto tree = buildProjectTree (project);
        auto pool = tree.getChildWithName (ModelIds::ClipPool);
        writePlacedAudioRanges (pool, ranges);

        const auto streamed = buildProjectText (project, ranges);
        const auto expected = tree.toXmlString();
        EXPECT_EQ (juce::String::fromUTF8 (streamed.data(), (int) streamed.size()), expected);
        EXPECT_EQ (streamed.size(), expected.getNumBytesAsUTF8());
    }
}

// A long project's text is made in sections side by side and joined: it is still the text of
// its tree, with many effects or many clips, clips of the pool used again far from their first
// use (in another section), long tracks cut into pieces, short ones side by side, an empty one,
// and pad bindings on several pages.
TEST_F (WholeProjectTest, TextMadeInSectionsIsTheTextOfTheProjectTree)
{
    struct Case { int extraEffects, extraClips, clipsPerTrack; };

    for (const auto& c : { Case { 0, 0, 700 }, Case { 20, 1100, 700 }, Case { 0, 1700, 700 }, Case { 25, 2500, 700 },
                           Case { 0, 1300, 250 }, Case { 3, 1500, 1400 } })
    {
        SCOPED_TRACE (juce::String (c.extraEffects) + " effects, " + juce::String (c.extraClips) + " clips, "
                      + juce::String (c.clipsPerTrack) + " a track");
        ProjectContext project;
        fill (project);

        for (int i = 0; i < c.extraEffects; ++i)
            project.lightEffects.insertEffect (i % 4 == 0 ? test::makeRichEffect() : test::makeSimpleEffect ("Extra " + juce::String (i)),
                                               project.lightEffects.getNumEffects());

        std::vector<SoundClip*> sounds;
        const auto media = project.tracks.tracks[0]->clips[0]->getSoundClip()->media;

        for (int i = 0; i < c.extraClips; ++i)
        {
            while (project.tracks.getNumTracks() < 2 + i / c.clipsPerTrack)
                project.tracks.addTrack();

            // Every third clip plays a sound an earlier clip played, most of them long before.
            auto* sound = i % 3 == 2 ? sounds[(size_t) (i * 7) % sounds.size()] : project.mediaCache.createSoundClip (media);
            sound->start = 0.001 * (i % 200);
            sounds.push_back (sound);

            auto* clip = project.tracks.tracks[1 + i / c.clipsPerTrack]->addClip (sound, 3.0 + i * 0.5);
            clip->setLightContent (project.lightEffects.getEffect (i % project.lightEffects.getNumEffects()));
            project.launchpad.getCell ({ i / 64 % 3, 1 + i % 8, 1 + i / 8 % 8 })->addClip (clip);
        }

        project.tracks.addTrack();

        const std::vector<PlacedAudio> placed { { media.id, "Song", 4096, 192000 } };
        auto tree = buildProjectTree (project);
        auto pool = tree.getChildWithName (ModelIds::ClipPool);
        writePlacedAudioRanges (pool, placed);

        const auto streamed = buildProjectText (project, placed);
        const auto expected = tree.toXmlString();
        EXPECT_EQ (streamed.size(), expected.getNumBytesAsUTF8());
        EXPECT_TRUE (juce::String::fromUTF8 (streamed.data(), (int) streamed.size()) == expected);
    }
}

TEST_F (WholeProjectTest, AProjectWhoseFileWentAwayStillSavesTheAudioItHolds)
{
    ProjectContext project;
    const auto file = saveWithoutItsSong (project);
    ASSERT_TRUE (file.existsAsFile());
    const auto expected = buildProjectTree (project);

    // Moved away while open: both a save to the old place and a save elsewhere work.
    const auto moved = tempFolder.getChildFile ("Moved.corvproj");
    ASSERT_TRUE (file.moveFileTo (moved));
    ASSERT_TRUE (moved.deleteFile());

    for (auto target : { file, tempFolder.getChildFile ("Elsewhere/Copy.corvproj") })
    {
        SCOPED_TRACE (target.getFullPathName());
        ASSERT_EQ (saveProjectToFile (project, target), saveResult::saved);

        ProjectContext loaded;
        ASSERT_EQ (loadProject (loaded, target, false), loadResult::loaded);
        const auto& pool = loaded.mediaCache.getPool();
        ASSERT_FALSE (pool.empty());
        EXPECT_EQ (pool.front()->audio->lengthInSamples, 24000);
        EXPECT_NEAR (pool.front()->audio->samples.getSample (1, 21), 0.42f, 1.0e-3f);
        EXPECT_TRUE (buildProjectTree (loaded).getChildWithName (ModelIds::TrackList)
                         .isEquivalentTo (expected.getChildWithName (ModelIds::TrackList)));
        ASSERT_TRUE (target.deleteFile());
    }

    // Audio that is neither in a file nor usable in memory: the save fails and names nothing.
    auto broken = std::make_shared<AudioFileData>();
    broken->lengthInSamples = 10; // claims audio but holds no channels
    for (auto& clip : project.mediaCache.getPool())
        clip->audio = broken;

    const auto mediaBefore = project.mediaCache.getPool().front()->media;
    EXPECT_EQ (saveProjectToFile (project, file), saveResult::failed);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (project.mediaCache.getPool().front()->media.containerPath, mediaBefore.containerPath);
    EXPECT_EQ (project.mediaCache.getPool().front()->media.offset, mediaBefore.offset);
}

TEST_F (WholeProjectTest, AProjectFileReplacedUnderTheProjectSavesTheAudioItHolds)
{
    ProjectContext project;
    const auto file = saveWithoutItsSong (project);
    ASSERT_TRUE (file.existsAsFile());
    const auto expected = buildProjectTree (project);

    // Another project with more audio takes the file's place while this one is open (a copy
    // restored over it, a sync): its bytes are not this project's audio.
    {
        ProjectContext other;
        const auto otherWav = test::writeTestWav (tempFolder.getChildFile ("Other.wav"), 96000, 1, 44100.0);
        auto* sound = other.mediaCache.createSoundClip (other.mediaCache.makeExternalRef (otherWav));
        other.tracks.addTrack()->addClip (sound, 0.0);
        const auto otherFile = tempFolder.getChildFile ("Other.corvproj");
        ASSERT_EQ (saveProjectToFile (other, otherFile), saveResult::saved);
        ASSERT_EQ (std::rename (otherFile.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    }

    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

    ProjectContext loaded;
    ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);
    const auto& pool = loaded.mediaCache.getPool();
    ASSERT_FALSE (pool.empty());
    ASSERT_NE (pool.front()->audio, nullptr);
    EXPECT_EQ (pool.front()->audio->samples.getNumChannels(), 2);
    EXPECT_EQ (pool.front()->audio->lengthInSamples, 24000);
    EXPECT_EQ (pool.front()->audio->sampleRate, 48000.0);
    EXPECT_TRUE (buildProjectTree (loaded).getChildWithName (ModelIds::TrackList)
                     .isEquivalentTo (expected.getChildWithName (ModelIds::TrackList)));
}

TEST_F (WholeProjectTest, AProjectWithTheLongestFileNameSaves)
{
    ProjectContext project;
    fill (project);
    const auto file = tempFolder.getChildFile (juce::String::repeatedString ("a", 255 - 9) + ".corvproj");
    ASSERT_EQ (file.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_EQ (saveProjectToFile (project, file), saveResult::saved);
    EXPECT_TRUE (ProjectContainer::isContainerFile (file));
}

// A hard link to the project file (a snapshot made of links, say) is another file that must keep
// what it holds: a save never writes into the bytes both names share.
TEST_F (WholeProjectTest, ASaveLeavesAHardLinkedCopyAsItWas)
{
    ProjectContext project;
    fill (project);
    const auto file = tempFolder.getChildFile ("Whole.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

    const auto snapshot = tempFolder.getChildFile ("Snapshot.corvproj");
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), snapshot.getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock before;
    ASSERT_TRUE (snapshot.loadFileAsData (before));

    project.songName = "Changed";
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

    juce::MemoryBlock after;
    ASSERT_TRUE (snapshot.loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (readProjectTree (snapshot)[ModelIds::songName].toString(), "Whole");
    EXPECT_EQ (readProjectTree (file)[ModelIds::songName].toString(), "Changed");
}

} // namespace
} // namespace corvane
