/*
 * Tests getFormatVersion and inspectProjectFile on projects and light effect files written as
 * plain XML into a temporary folder. The fixture builds effects whose child list names other
 * effect files, and projects whose light clips name effect files. Inspection is checked for format
 * classification, for files that are not projects, and for old projects. For old projects, the
 * effect files they name are followed through further references to find any of a newer format.
 */
#include "files/ProjectFormat.h"
#include "files/ProjectInspection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

class ProjectInspectionTest : public test::TempFolderTest
{
protected:
    // A light effect file of the given format that may name further effect files.
    juce::File makeEffect (const juce::String& fileName, int version, const juce::StringArray& refersTo = {})
    {
        // Each path becomes a child effect naming another file, so effect files can chain, or
        // loop, through effectFile references.
        juce::ValueTree effect ("LightEffect");
        effect.setProperty ("version", version, nullptr);
        juce::ValueTree children ("LightChildList");
        for (auto& path : refersTo)
        {
            juce::ValueTree child ("LightEffect");
            child.setProperty ("effectFile", path, nullptr);
            children.appendChild (child, nullptr);
        }
        effect.appendChild (children, nullptr);

        auto file = tempFolder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (effect.toXmlString()));
        return file;
    }

    // A plain-XML project whose light clips name the given effect files.
    juce::File makeProject (int version, const juce::StringArray& effectFiles = {}, bool writeVersion = true)
    {
        juce::ValueTree root ("DaredorAzazect");
        if (writeVersion)
            root.setProperty ("version", version, nullptr);

        juce::ValueTree tracks ("TrackList");
        for (auto& path : effectFiles)
        {
            juce::ValueTree clip ("LightClip");
            clip.setProperty ("lightEffectFile", path, nullptr);
            tracks.appendChild (clip, nullptr);
        }
        root.appendChild (tracks, nullptr);

        // The counter gives each project its own file name, so projects built in a loop do not
        // overwrite each other.
        auto file = tempFolder.getChildFile ("project" + juce::String (++projects) + ".corvproj");
        EXPECT_TRUE (file.replaceWithText (root.toXmlString()));
        return file;
    }

    int projects = 0;
};

TEST (FormatVersionTest, ReadsTheVersionProperty)
{
    struct Case { juce::var value; bool present; int expected; };
    // A missing version reads as 1, a number or numeric string as its value, and any other text as
    // 0.
    const Case cases[] = { { {}, false, 1 }, { 13, true, 13 }, { "15", true, 15 }, { "abc", true, 0 } };

    for (auto& c : cases)
    {
        juce::ValueTree tree ("DaredorAzazect");
        if (c.present)
            tree.setProperty ("version", c.value, nullptr);
        EXPECT_EQ (getFormatVersion (tree), c.expected) << c.value.toString();
    }
}

TEST_F (ProjectInspectionTest, ClassifiesProjectsByFormat)
{
    auto rain = makeEffect ("Rain.corv", 15);

    struct Case { int version; bool writeVersion; bool isNewer; bool needsUpgrade; int expectedVersion; };
    // 15 is newer than the current format 14. 13 and a missing version, read as 1, need an
    // upgrade.
    const Case cases[] = {
        { 15, true, true, false, 15 }, { 14, true, false, false, 14 },
        { 13, true, false, true, 13 }, { 0, false, false, true, 1 },
    };

    for (auto& c : cases)
    {
        // Format 7 and later no longer name effect files, so Rain is never opened for them.
        auto info = inspectProjectFile (makeProject (c.version, { rain.getFullPathName() }, c.writeVersion));
        EXPECT_TRUE (info.isProject);
        EXPECT_EQ (info.formatVersion, c.expectedVersion);
        EXPECT_EQ (info.isNewer, c.isNewer);
        EXPECT_EQ (info.needsUpgrade, c.needsUpgrade);
        // Only the unversioned case, read as 1, is older than format 7. So only it follows the
        // reference to Rain, and Rain's format 15 makes Rain unreadable.
        EXPECT_EQ (info.unreadableEffects.isEmpty(), c.writeVersion) << c.version;
    }
}

TEST_F (ProjectInspectionTest, NonProjectsGiveTheFreshResult)
{
    auto text = tempFolder.getChildFile ("notes.corvproj");
    ASSERT_TRUE (text.replaceWithText ("just some text"));
    auto otherRoot = tempFolder.getChildFile ("other.corvproj");
    ASSERT_TRUE (otherRoot.replaceWithText ("<Something version=\"14\"/>"));

    // A plain text file, an XML root of another type, a missing file and a folder.
    for (auto& file : { text, otherRoot, tempFolder.getChildFile ("missing.corvproj"), tempFolder })
    {
        auto info = inspectProjectFile (file);
        // Every flag is false and the version is 0 for all four, including the XML root that
        // carries a version attribute.
        EXPECT_FALSE (info.isProject || info.isNewer || info.needsUpgrade);
        EXPECT_EQ (info.formatVersion, 0);
        EXPECT_TRUE (info.unreadableEffects.isEmpty());
    }
}

TEST_F (ProjectInspectionTest, OldProjectsListNewerEffectFilesOnce)
{
    auto rain = makeEffect ("Rain.corv", 15);
    auto storm = makeEffect ("Storm.corv", 16);
    auto loopA = tempFolder.getChildFile ("LoopA.corv");
    // LoopB names LoopA before LoopA exists. LoopA is written next and names LoopB, closing a
    // cycle that also leads to Storm at format 16.
    auto loopB = makeEffect ("LoopB.corv", 5, { loopA.getFullPathName(), storm.getFullPathName() });
    makeEffect ("LoopA.corv", 5, { loopB.getFullPathName() });
    auto wrapper = makeEffect ("Wrapper.corv", 6, { rain.getFullPathName() });
    auto broken = tempFolder.getChildFile ("Broken.corv");
    // The text is cut off, so this file cannot be parsed as XML.
    ASSERT_TRUE (broken.replaceWithText ("<LightEffect"));

    // The project names Rain directly twice and once more through Wrapper. It also names a
    // relative path, the broken file, a missing file and the loop. Only format 15 and 16 files are
    // listed, by name without extension, in the order first met.
    auto info = inspectProjectFile (makeProject (6, { rain.getFullPathName(), "Relative.corv",
                                                      broken.getFullPathName(),
                                                      tempFolder.getChildFile ("Gone.corv").getFullPathName(),
                                                      wrapper.getFullPathName(), rain.getFullPathName(),
                                                      loopA.getFullPathName() }));
    EXPECT_TRUE (info.needsUpgrade);
    // Rain once although named three times; Storm reached through a cycle of two files.
    EXPECT_EQ (info.unreadableEffects, juce::StringArray ("Rain", "Storm"));
}

} // namespace
} // namespace corvane
