/*
 * Checks the project settings panel against a ProjectContext. refresh fills the name and artist
 * fields from the project, and the change handlers write the project back and mark it unsaved only
 * when the text differs. Text typed into the name field is limited to 120 characters when
 * committed. The file row shows a path only when it names an existing file. Each test builds its
 * own panel over the fixture's project, and the temp folder comes from TempFolderTest.
 */
#include "app/settings/ProjectSettingsPage.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{
    // Each test gets a fresh project with no unsaved changes and a temp folder for the file-row
    // checks.
    class ProjectSettingsPageTest : public test::TempFolderTest
    {
    protected:
        ProjectContext project;
    };
}

TEST_F (ProjectSettingsPageTest, EditsMarkTheProjectChangedOnlyWhenTheTextDiffers)
{
    project.songName = "Night Drive";
    project.songArtist = "Lumen";
    ProjectSettingsPanel page (project);
    // The fields show the project's values only after refresh; the checks below read them back.
    page.refresh();

    EXPECT_EQ (page.getNameField().getText(), "Night Drive");
    EXPECT_EQ (page.getArtistField().getText(), "Lumen");
    ASSERT_FALSE (project.undoHistory.hasUnsavedChanges());

    // Passing the text already stored records nothing, so the undo history stays clean.
    page.nameChanged ("Night Drive");
    page.artistChanged ("Lumen");
    EXPECT_FALSE (project.undoHistory.hasUnsavedChanges());

    page.nameChanged ("Day Drive");
    EXPECT_EQ (project.songName, "Day Drive");
    EXPECT_TRUE (project.undoHistory.hasUnsavedChanges());

    // A second, untouched project shows the rule from an empty value: empty artist to "Someone"
    // differs, so it counts as a change.
    ProjectContext other;
    ProjectSettingsPanel otherPage (other);
    otherPage.artistChanged ("Someone");
    EXPECT_EQ (other.songArtist, "Someone");
    EXPECT_TRUE (other.undoHistory.hasUnsavedChanges());

    // Emptied fields store empty texts; the fields then show their placeholders.
    otherPage.artistChanged ("");
    EXPECT_TRUE (other.songArtist.isEmpty());
    EXPECT_EQ (otherPage.getNameField().getPlaceholder(), "Untitled");
    EXPECT_EQ (otherPage.getArtistField().getPlaceholder(), "Unknown");
}

TEST_F (ProjectSettingsPageTest, TypedTextIsCommittedTrimmedAndLimitedTo120Characters)
{
    ProjectSettingsPanel page (project);
    page.setSize (572, 486);
    auto& field = page.getNameField();

    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Inserting 130 characters into the live editor leaves 120, so the limit applies while typing,
    // before any commit.
    editor->insertTextAtCaret (juce::String::repeatedString ("a", 130));
    EXPECT_EQ (editor->getText().length(), 120);
    // With false the editor's text is kept and committed; that commit is what writes songName and
    // marks the project unsaved.
    field.hideEditor (false);

    EXPECT_EQ (project.songName, juce::String::repeatedString ("a", 120));
    EXPECT_TRUE (project.undoHistory.hasUnsavedChanges());
}

TEST_F (ProjectSettingsPageTest, FileRowShowsThePathOnlyForAnExistingFile)
{
    ProjectSettingsPanel page (project);
    EXPECT_EQ (page.getFileText(), "Not saved yet");

    const auto file = tempFolder.getChildFile ("song.corvproj");
    project.filePath = file.getFullPathName();
    // A path alone is not enough: the file does not exist yet, so the placeholder stays.
    EXPECT_EQ (page.getFileText(), "Not saved yet");

    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_EQ (page.getFileText(), file.getFullPathName());

    // A path naming a folder is shown like a missing file.
    project.filePath = tempFolder.getFullPathName();
    EXPECT_EQ (page.getFileText(), "Not saved yet");
}

} // namespace corvane
