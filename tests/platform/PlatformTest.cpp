/*
 * Tests the platform helpers: the app data folder and its override, file attributes, a clock that
 * can be replaced, and the special folders. The fixture supplies tempFolder and appDataFolder, and
 * the first test expects getAppDataFolder to return the fixture's appDataFolder without creating
 * it.
 */
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace corvane
{

class PlatformTest : public test::TempFolderTest {};

TEST_F (PlatformTest, AppDataFolderEndsInCorvaneAndCanBeRedirected)
{
    EXPECT_EQ (platform::getAppDataFolder(), appDataFolder);
    EXPECT_FALSE (appDataFolder.exists()) << "asking for the folder must not create it";

    // An empty override restores the default location, whose last component is expected to be
    // Corvane.
    platform::setAppDataFolderOverride ({});
    EXPECT_EQ (platform::getAppDataFolder().getFileName(), "Corvane");
}

TEST_F (PlatformTest, FileAttributesOfMissingFilesFoldersAndHiddenFiles)
{
    auto folder = tempFolder.getChildFile ("folder");
    folder.createDirectory();
    auto hidden = tempFolder.getChildFile (".hidden");
    hidden.replaceWithText ("x");

    struct Case { juce::File file; bool exists, isFolder, isHidden; };
    const Case cases[] = {
        { tempFolder.getChildFile ("missing"), false, false, false },
        { folder, true, true, false },
        { hidden, true, false, true },
        { juce::File(), false, false, false },
    };

    for (const auto& c : cases)
    {
        auto a = platform::getFileAttributes (c.file);
        EXPECT_EQ (a.exists, c.exists) << c.file.getFullPathName();
        EXPECT_EQ (a.isFolder, c.isFolder) << c.file.getFullPathName();
        EXPECT_EQ (a.isHidden, c.isHidden) << c.file.getFullPathName();
    }
}

TEST_F (PlatformTest, ClockCanBeReplacedAndRestored)
{
    double now = 1000.0;
    // The lambda captures now by reference, so every later change to now is what the counter
    // returns.
    platform::setClockOverride ([&] { return now; });
    EXPECT_DOUBLE_EQ (platform::getMillisecondCounterHiRes(), 1000.0);
    now = 1002.5;
    EXPECT_DOUBLE_EQ (platform::getMillisecondCounterHiRes(), 1002.5);

    // Passing an empty function brings back the real clock. The wide tolerance only checks that
    // the value comes from the real counter and not from the last override value.
    platform::setClockOverride ({});
    const auto real = platform::getMillisecondCounterHiRes();
    EXPECT_NEAR (real, juce::Time::getMillisecondCounterHiRes(), 1000.0);
}

TEST (Platform, MissingSpecialFoldersNeverCrash)
{
    // Whatever the environment, these answer with a File (maybe empty), never throw.
    (void) platform::getMusicFolder();
    (void) platform::getDocumentsFolder();
    // A path that does not exist makes revealToUser return false even with no callback given.
    EXPECT_FALSE (platform::revealToUser (juce::File ("/nonexistent/corvane/path")));
}

} // namespace corvane
