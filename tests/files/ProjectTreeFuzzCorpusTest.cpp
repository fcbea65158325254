#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

class ProjectTreeFuzzCorpusTest : public test::TempFolderTest {};

// Every input the project load fuzzer kept goes through the loads of the fuzz target: as it is,
// upgraded and saved, and the saved file again. None may crash, and a refused load leaves the
// context alone.
TEST_F (ProjectTreeFuzzCorpusTest, LoadsSurviveEveryKeptInput)
{
    const auto corpus = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus").getChildFile ("project");
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (inputs.isEmpty()) << corpus.getFullPathName();

    int loaded = 0;

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.getFileName());
        const auto folder = tempFolder.getChildFile (input.getFileName() + "-run");
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("input.corvproj");
        ASSERT_TRUE (input.copyFileTo (file));

        for (bool upgrade : { false, true, false })
        {
            ProjectContext project;
            const auto result = loadProject (project, file, upgrade);

            if (result == loadResult::loaded)
                ++loaded;
            else
                EXPECT_TRUE (project.filePath.isEmpty());
        }
    }

    // The seeds include sound projects, so the replay also walks the successful paths.
    EXPECT_GT (loaded, 0);
}

} // namespace
} // namespace corvane
