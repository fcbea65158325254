// The key map and the Launchpads list are settings files too: a damaged one is set aside with its
// bytes, never ignored and then written over by the next change, and earlier copies stay.
#include "app/mainwindow/KeyMap.h"
#include "launchpad/ManualLaunchpad.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

namespace corvane
{
namespace
{

class DamagedSettingsFilesTest : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        ASSERT_TRUE (appDataFolder.createDirectory());
    }

    static juce::String contentOf (const juce::File& file) { return file.loadFileAsString(); }

    // Damaged in each way a reader must catch: not XML, another root, text the parser would
    // stall on, a pipe in the file's place.
    static const std::vector<juce::String>& damagedTexts()
    {
        static const std::vector<juce::String> texts {
            "\x01\x02 not xml",
            "<OTHER/>",
            "<ROOT><?x?>t</ROOT>",
            [] { juce::String t ("<ROOT>"); for (int i = 0; i < 5000; ++i) t << "<V name=\"" << i << "\"/>"; return t + "</ROOT>"; }(),
        };
        return texts;
    }
};

TEST_F (DamagedSettingsFilesTest, ADamagedKeyMapIsSetAsideAndTheNextChangeWritesAFreshOne)
{
    juce::ApplicationCommandManager commands;
    auto& mappings = *commands.getKeyMappings();
    const auto file = getKeyMapFile();
    int copies = 0;

    for (const auto& text : damagedTexts())
    {
        SCOPED_TRACE (text.substring (0, 40));
        ASSERT_TRUE (file.replaceWithText (text));
        loadKeyMap (mappings);
        EXPECT_FALSE (file.exists());
        ++copies;

        const auto aside = file.getSiblingFile ("Keymap.xml.damaged" + (copies > 1 ? "." + juce::String (copies) : juce::String()));
        EXPECT_EQ (contentOf (aside), text);
    }

    // A pipe is set aside at once rather than waited on.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    loadKeyMap (mappings);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (file.getSiblingFile ("Keymap.xml.damaged." + juce::String (copies + 1)).exists());

    // A damaged file that appears while running is kept aside by the next change as well.
    ASSERT_TRUE (file.replaceWithText ("<KEYMAPPINGS"));
    saveKeyMap (mappings);
    EXPECT_EQ (contentOf (file.getSiblingFile ("Keymap.xml.damaged." + juce::String (copies + 2))), "<KEYMAPPINGS");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (contentOf (file).contains ("KEYMAPPINGS"));

    // Every copy is still there.
    EXPECT_EQ (contentOf (file.getSiblingFile ("Keymap.xml.damaged")), damagedTexts().front());
}

TEST_F (DamagedSettingsFilesTest, ADamagedLaunchpadsListIsSetAsideNotOverwrittenOrDeleted)
{
    const auto file = manuallaunchpads::getFile();
    ManualLaunchpad entry;
    entry.inputName = "In";
    entry.outputName = "Out";
    entry.modelType = 3;

    ASSERT_TRUE (file.replaceWithText ("<ManualLaunchpads><Launchpad model=\"mini\""));
    EXPECT_TRUE (manuallaunchpads::read (file).empty());
    EXPECT_EQ (contentOf (file.getSiblingFile ("Launchpads.xml.damaged")), "<ManualLaunchpads><Launchpad model=\"mini\"");

    // Written over only once set aside; an empty list deletes a damaged file's copy never.
    ASSERT_TRUE (file.replaceWithText ("<Other/>"));
    ASSERT_TRUE (manuallaunchpads::write (file, { entry }));
    EXPECT_EQ (contentOf (file.getSiblingFile ("Launchpads.xml.damaged.2")), "<Other/>");
    ASSERT_EQ (manuallaunchpads::read (file).size(), 1u);
    EXPECT_EQ (manuallaunchpads::read (file).front(), entry);

    ASSERT_TRUE (file.replaceWithData ("\xff\xfe", 2));
    EXPECT_TRUE (manuallaunchpads::write (file, {}));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (file.getSiblingFile ("Launchpads.xml.damaged.3").existsAsFile());
    EXPECT_TRUE (file.getSiblingFile ("Launchpads.xml.damaged").existsAsFile());

    for (const auto& text : damagedTexts())
    {
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_TRUE (manuallaunchpads::read (file).empty());
        EXPECT_FALSE (file.exists());
    }

    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (manuallaunchpads::read (file).empty());
    EXPECT_FALSE (file.exists());
}

} // namespace
} // namespace corvane
