/*
 * Tests platform::revealToUser, which starts an opener program on the folder that holds a file,
 * returns whether it started one, and reports on a later message whether the file was shown. Each
 * case swaps in, through setRevealOpenerOverride, a small shell script that records its first
 * argument in a sibling .arg file and exits with a chosen code. TearDown clears that override. The
 * count of zombie children is compared before and after each reveal, to check that every started
 * opener was waited for.
 */
#include "platform/Platform.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"

#include <optional>

namespace corvane
{

class RevealToUserTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        platform::setRevealOpenerOverride ({});
        test::TempFolderTest::TearDown();
    }

    // An opener that writes the argument it was given to a file and ends with the exit code.
    juce::File makeOpener (const juce::String& name, int exitCode)
    {
        auto script = tempFolder.getChildFile (name);
        // The target path is double-quoted inside the script. printf '%s' writes the argument with
        // no trailing newline, so the .arg file compares exactly with the folder path.
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + tempFolder.getChildFile (name + ".arg").getFullPathName()
                                + "\"\nexit " + juce::String (exitCode) + "\n", false, false, "\n");
        script.setExecutePermission (true);
        return script;
    }

    // Returns the callback's answer, or an empty optional if none came within ten seconds. The
    // callback must not have run before revealToUser returns.
    std::optional<bool> reveal (const juce::File& file, bool expectStarted)
    {
        std::optional<bool> result;
        EXPECT_EQ (platform::revealToUser (file, [&result] (bool shown) { result = shown; }), expectStarted);
        EXPECT_FALSE (result.has_value()) << "reported on a later message";
        test::pumpUntil ([&result] { return result.has_value(); }, 10000);
        return result;
    }
};

TEST_F (RevealToUserTest, TheOpenerGetsTheFolderWithoutAShellAndItsFailureIsReportedAndReaped)
{
    // A shell would expand the quote, the $() and the backticks in this name. The recorded
    // argument therefore equals the folder path only if the opener is run without a shell.
    auto folder = tempFolder.getChildFile ("it's a $(song) `x`");
    folder.createDirectory();
    auto projectFile = folder.getChildFile ("Song.corvproj");
    projectFile.replaceWithText ("x");

    struct Case
    {
        const char* name;
        juce::String opener;      // empty: a program that is nowhere on PATH
        int exitCode;
        bool started, shown;
    };

    const Case cases[] = {
        { "opener that works", "works", 0, true, true },
        { "opener that finds no file manager", "fails", 3, true, false },
        { "no opener at all", {}, 0, false, false },
    };

    const auto zombiesBefore = test::countZombieChildren();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An empty opener becomes a name found nowhere on PATH, so nothing starts and the callback
        // reports false.
        auto opener = c.opener.isEmpty() ? juce::String ("corvane-no-such-opener")
                                         : makeOpener (c.opener, c.exitCode).getFullPathName();
        platform::setRevealOpenerOverride (opener);

        auto result = reveal (projectFile, c.started);
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (*result, c.shown);
        EXPECT_EQ (test::countZombieChildren(), zombiesBefore) << "the opener was waited for";

        if (c.started)
        {
            // The opener receives the folder that contains the project file, not the project file
            // itself.
            EXPECT_EQ (tempFolder.getChildFile (c.opener + ".arg").loadFileAsString(), folder.getFullPathName());
        }
    }

    // A missing file is reported as not shown, and nothing is started.
    platform::setRevealOpenerOverride (makeOpener ("unused", 0).getFullPathName());
    // Because nothing starts for a missing file, unused.arg is never written.
    auto result = reveal (tempFolder.getChildFile ("gone.corvproj"), false);
    EXPECT_EQ (result, std::optional<bool> (false));
    EXPECT_FALSE (tempFolder.getChildFile ("unused.arg").exists());
}

TEST_F (RevealToUserTest, TheDesktopOpenerMissingFromPathIsReportedWithoutAZombie)
{
    // The default opener looked up on a PATH that cannot hold it.
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    auto emptyBin = tempFolder.getChildFile ("bin");
    emptyBin.createDirectory();
    // setenv changes the whole process's environment. PATH is pointed at an empty folder so the
    // default opener cannot be found, and it is restored right after the reveal so later tests see
    // the old PATH.
    setenv ("PATH", emptyBin.getFullPathName().toRawUTF8(), 1);

    const auto zombiesBefore = test::countZombieChildren();
    auto result = reveal (tempFolder, false);
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    EXPECT_EQ (result, std::optional<bool> (false));
    EXPECT_EQ (test::countZombieChildren(), zombiesBefore);
}

} // namespace corvane
