#include "files/FileWriteSteps.h"
#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
} // namespace corvane
