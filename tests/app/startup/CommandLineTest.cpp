/*
 * Checks how command-line arguments are reduced to one project path. `findProjectArgument` takes
 * the first argument that names an existing project file. It strips quotes and resolves relative
 * paths against a given folder. `splitCommandLine` breaks a raw line into tokens and keeps quoted
 * stretches whole.
 */
#include "app/startup/CommandLine.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{
class CommandLineTest : public test::TempFolderTest
{
protected:
    // Creates any missing parent folders, so nested paths such as "My Songs/…" exist. The content
    // "x" only makes the file real.
    juce::File makeFile (const juce::String& relativePath)
    {
        auto file = tempFolder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText ("x"));
        return file;
    }
};

TEST_F (CommandLineTest, FindsTheFirstExistingProjectArgument)
{
    const auto first = makeFile ("First.corvproj");
    const auto second = makeFile ("Second.corvproj");
    const auto spaced = makeFile ("My Songs/Cover Song.corvproj");
    const auto upper = makeFile ("LOUD.CORVPROJ");
    const auto notProject = makeFile ("notes.txt");
    // A folder with the project extension is not a file, so the case using it must find nothing.
    tempFolder.getChildFile ("Folder.corvproj").createDirectory();
    const auto missing = tempFolder.getChildFile ("Missing.corvproj").getFullPathName();

    struct Case { juce::StringArray arguments; juce::String expected; };
    // An empty expected path means no argument qualifies. The rows cover skipping a non-project
    // file and a missing file, a closed or unclosed quote, a path relative to the temp folder, an
    // upper-case extension, and empty, quote-only or flag arguments.
    const Case cases[] = {
        { {}, {} },
        { { notProject.getFullPathName(), first.getFullPathName(), second.getFullPathName() }, first.getFullPathName() },
        { { missing, second.getFullPathName() }, second.getFullPathName() },
        { { tempFolder.getChildFile ("Folder.corvproj").getFullPathName() }, {} },
        { { "\"" + spaced.getFullPathName() + "\"" }, spaced.getFullPathName() },
        { { "'" + spaced.getFullPathName() + "'" }, spaced.getFullPathName() },
        { { "\"" + spaced.getFullPathName() }, spaced.getFullPathName() },   // an unclosed quote
        { { "First.corvproj" }, first.getFullPathName() },                    // relative to the folder
        { { "My Songs/Cover Song.corvproj" }, spaced.getFullPathName() },
        { { upper.getFullPathName() }, upper.getFullPathName() },
        { { "", "\"\"", "-v" }, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findProjectArgument (c.arguments, tempFolder), c.expected) << c.arguments.joinIntoString (" | ");
}

TEST (CommandLineSplit, KeepsQuotedStretchesTogether)
{
    struct Case { juce::String line; juce::StringArray tokens; };
    const Case cases[] = {
        { "", {} },
        { "  a\tb\r\nc  ", { "a", "b", "c" } },
        { "\"/home/me/My Songs/A.corvproj\" --x", { "\"/home/me/My Songs/A.corvproj\"", "--x" } },
        { "/a/b.corvproj", { "/a/b.corvproj" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (splitCommandLine (c.line), c.tokens) << c.line;
}

TEST_F (CommandLineTest, ASecondStartsCommandLineFindsAQuotedPathWithBlanks)
{
    const auto spaced = makeFile ("My Songs/Cover Song.corvproj");
    // No base folder is passed here; the quoted path is absolute, and it survives splitting as one
    // token even though it contains blanks.
    EXPECT_EQ (findProjectArgument (splitCommandLine ("--flag \"" + spaced.getFullPathName() + "\"")), spaced.getFullPathName());
}

} // namespace
} // namespace corvane
