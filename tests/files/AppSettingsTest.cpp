/*
 * Tests for AppSettings, which keeps the recent-project list and its titles in a settings file.
 * The list is stored under "recentProjects" as '|'-joined, quote-escaped paths, and the titles
 * under "recentProjectTitles" as a JSON object. The fixture takes tempFolder and appDataFolder
 * from TempFolderTest. Its helpers make project files and read or write the settings file through
 * a juce::PropertiesFile opened with getSettingsFileOptions(), so each check sees what is on disk
 * and not the store's memory. Most tests act on one AppSettings inside a scope, then open a fresh
 * one to check that the change survives a reload.
 */
#include "files/AppSettings.h"
#include "files/ProjectContainer.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

class AppSettingsTest : public test::TempFolderTest
{
protected:
    // The path where the tests expect AppSettings to keep its file; whether it exists tells
    // whether a write has happened yet.
    juce::File settingsFile() const { return appDataFolder.getChildFile ("Corvane.settings"); }

    // Writes a minimal project: a ValueTree saved as XML text with a version and the song and
    // artist properties, which is where the title tests read a name from. EXPECT_TRUE logs a
    // failed write and still returns the file.
    juce::File makeProject (const juce::String& fileName, const juce::String& song = {},
                            const juce::String& artist = {})
    {
        auto file = tempFolder.getChildFile (fileName);
        juce::ValueTree tree ("DaredorAzazect");
        tree.setProperty ("version", 14, nullptr);
        tree.setProperty ("songName", song, nullptr);
        tree.setProperty ("songArtist", artist, nullptr);
        EXPECT_TRUE (file.replaceWithText (tree.toXmlString()));
        return file;
    }

    // Writes the settings file in the framework's layout, as an earlier run would have left it.
    void writeSettings (const juce::String& recentProjects, const juce::String& titles = {})
    {
        // A PropertiesFile built from the same options reads and writes the same file AppSettings
        // uses, and save() writes it at once.
        juce::PropertiesFile file (getSettingsFileOptions());
        file.setValue ("recentProjects", recentProjects);
        // Titles are written only when given, so a call without them leaves the key absent rather
        // than empty.
        if (titles.isNotEmpty())
            file.setValue ("recentProjectTitles", titles);
        // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on
        // running.
        ASSERT_TRUE (file.save());
    }

    juce::String storedValue (const juce::String& key) const
    {
        // A new PropertiesFile on every call, so the value is the one on disk at that moment.
        juce::PropertiesFile file (getSettingsFileOptions());
        return file.getValue (key);
    }

    // Compares paths as strings so that a failing EXPECT_EQ prints readable paths.
    static juce::StringArray pathsOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray paths;
        for (auto& f : files)
            paths.add (f.getFullPathName());
        return paths;
    }
};

TEST_F (AppSettingsTest, SettingsFileLivesInTheAppDataFolderAndIsWrittenAtOnce)
{
    auto project = makeProject ("a.corvproj");
    {
        AppSettings settings;
        settings.addRecentProject (project);
        // Written before the store closes: no 3000 ms delay.
        ASSERT_TRUE (settingsFile().existsAsFile());
        EXPECT_EQ (storedValue ("recentProjects"), project.getFullPathName());
    }

    // A second store, opened after the first has closed, must read the same single path back.
    AppSettings reopened;
    EXPECT_EQ (pathsOf (reopened.recentProjects), juce::StringArray (project.getFullPathName()));
}

TEST_F (AppSettingsTest, LoadKeepsOnlyExistingFilesAndTrimsOnTheNextAddition)
{
    juce::StringArray stored;
    juce::Array<juce::File> projects;
    // Ten real projects; the stored list then gets four bad entries around them.
    for (int i = 0; i < 10; ++i)
    {
        projects.add (makeProject ("p" + juce::String (i) + ".corvproj"));
        stored.add (projects.getLast().getFullPathName());
    }

    auto folder = tempFolder.getChildFile ("folder.corvproj");
    folder.createDirectory();
    // Each insert shifts later entries, so the bad entries sit between real ones rather than at
    // the ends.
    stored.insert (3, folder.getFullPathName());
    stored.insert (5, tempFolder.getChildFile ("gone.corvproj").getFullPathName());
    stored.insert (7, "relative.corvproj");
    // A trailing empty entry, making fourteen entries in all: the ten projects, a directory, a
    // missing file, a relative path and the empty one.
    stored.add ({});
    writeSettings (stored.joinIntoString ("|"));

    AppSettings settings;
    // Loading drops all four bad entries and keeps every one of the ten projects in their stored
    // order.
    EXPECT_EQ (settings.recentProjects, projects);

    auto added = makeProject ("new.corvproj");
    // Trimming happens only here: the new file goes to the front and the list is cut to
    // maxRecentProjects. Every old entry moves back one place, so index 7 holds projects[6].
    settings.addRecentProject (added);
    ASSERT_EQ (settings.recentProjects.size(), AppSettings::maxRecentProjects);
    EXPECT_EQ (settings.recentProjects[0], added);
    EXPECT_EQ (settings.recentProjects[7], projects[6]);

    // A separate ApplicationProperties on the same file shows that the trimmed list was also
    // written.
    juce::ApplicationProperties other;
    other.setStorageParameters (getSettingsFileOptions());
    EXPECT_EQ (readRecentProjectPaths (other), settings.recentProjects);
}

TEST_F (AppSettingsTest, AddingAListedFileMovesItToTheFront)
{
    auto a = makeProject ("a.corvproj"), b = makeProject ("b.corvproj"), c = makeProject ("c.corvproj");
    AppSettings settings;
    // The order goes a, then b a, then c b a; re-adding b moves it to the front instead of listing
    // it twice.
    for (auto& f : { a, b, c, b })
        settings.addRecentProject (f);

    EXPECT_EQ (settings.recentProjects, (juce::Array<juce::File> { b, c, a }));
}

TEST_F (AppSettingsTest, PathsWithSeparatorsAndQuotesSurviveTheSettingsFile)
{
    struct Case { juce::StringArray paths; juce::String text; };
    // A path holding '|' is wrapped in double quotes. Quotes inside a path without '|' are written
    // as they are. A path with both has each of its quotes doubled inside the wrapping:
    // `"q|"".corvproj` has three quotes, which become six. An empty list gives empty text.
    const Case cases[] = {
        { { "/a/x.corvproj", "/b/y.corvproj" }, "/a/x.corvproj|/b/y.corvproj" },
        { { "/a|b/x.corvproj" },                "\"/a|b/x.corvproj\"" },
        { { "/a/say \"hi\".corvproj", "/c" },   "/a/say \"hi\".corvproj|/c" },
        { { "\"q|\"\".corvproj", "/c" },        "\"\"\"q|\"\"\"\".corvproj\"|/c" },
        { { juce::String::fromUTF8 ("/\xc3\xa4/\xc3\xb8|x.corvproj"), juce::String::fromUTF8 ("/\xe6\x97\xa5") },
          juce::String::fromUTF8 ("\"/\xc3\xa4/\xc3\xb8|x.corvproj\"|/\xe6\x97\xa5") },
        { {}, "" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (joinRecentProjectPaths (c.paths), c.text);
        // Streaming the text names the failing case in the test output.
        EXPECT_EQ (splitRecentProjectPaths (c.text), c.paths) << c.text;
    }

    // A damaged quoted token ends at the text's end rather than taking its neighbours' places.
    EXPECT_EQ (splitRecentProjectPaths ("\"/open|/x"), juce::StringArray ("/open|/x"));

    // A real file whose folder and file names both hold '|' and quotes, written by one store and
    // read back by the next.
    auto odd = tempFolder.getChildFile ("a|b \"c\"").getChildFile ("\"song|mix\".corvproj");
    ASSERT_TRUE (odd.getParentDirectory().createDirectory());
    ASSERT_TRUE (odd.replaceWithText ("x"));
    auto plain = makeProject ("plain.corvproj");
    {
        AppSettings settings;
        settings.addRecentProject (plain);
        settings.addRecentProject (odd);
    }
    AppSettings reopened;
    // odd was added last, so it comes first.
    EXPECT_EQ (reopened.recentProjects, (juce::Array<juce::File> { odd, plain }));
}

TEST_F (AppSettingsTest, TitlesAreWrittenForListedPathsInListOrder)
{
    auto a = makeProject ("a.corvproj"), b = makeProject ("b.corvproj");
    {
        AppSettings settings;
        settings.addRecentProject (a);
        settings.addRecentProject (b);
        settings.setRecentProjectTitle (a.getFullPathName(), "Song A", "Artist A");
        settings.setRecentProjectTitle (b.getFullPathName(), "Song B", "");
        // The title of an unlisted path is still kept in memory, which is why three titles are
        // counted.
        settings.setRecentProjectTitle (tempFolder.getChildFile ("unlisted").getFullPathName(), "X", "Y");
        EXPECT_EQ (settings.recentProjectTitles.size(), 3u);
    }

    // Only the two listed paths reach the file, keyed by full path in list order: b first because
    // it was added last.
    auto json = juce::JSON::parse (storedValue ("recentProjectTitles"));
    auto* object = json.getDynamicObject();
    ASSERT_NE (object, nullptr);
    auto& members = object->getProperties();
    ASSERT_EQ (members.size(), 2);
    EXPECT_EQ (members.getName (0).toString(), b.getFullPathName());
    EXPECT_EQ (members.getName (1).toString(), a.getFullPathName());
    // Each title is stored as an object with "name" and "artist" members.
    EXPECT_EQ (members.getValueAt (1)["name"].toString(), "Song A");
    EXPECT_EQ (members.getValueAt (1)["artist"].toString(), "Artist A");

    AppSettings reopened;
    // getRecentProjects pairs each listed file with its stored name and artist, in list order.
    auto recent = reopened.getRecentProjects();
    ASSERT_EQ (recent.size(), 2u);
    EXPECT_EQ (recent[0].name, "Song B");
    EXPECT_EQ (recent[1].file, a);
    EXPECT_EQ (recent[1].artist, "Artist A");

    // Both free functions give the stored name for a without an AppSettings open.
    EXPECT_EQ (openSettingsFile()[a.getFullPathName()], "Song A");
    EXPECT_EQ (getRecentProjectTitle (a), "Song A");
}

// Opening a project records it and its title in one write; the file must hold what the two
// separate steps leave, at once, including for a project already listed and a full list.
TEST_F (AppSettingsTest, AnOpenedProjectAndItsTitleAreWrittenTogether)
{
    juce::Array<juce::File> projects;
    for (int i = 0; i < AppSettings::maxRecentProjects; ++i)
        projects.add (makeProject ("p" + juce::String (i) + ".corvproj"));
    const auto extra = makeProject ("extra.corvproj");

    // The raw stored texts, compared as text so that order and formatting must match as well as
    // content.
    struct Stored
    {
        juce::String list, titles;
    };

    // Deletes the settings file so each run starts empty. It fills the list to its cap with titled
    // projects, then records `opened` either in one three-argument call or in two separate steps.
    auto storedAfter = [&] (const juce::File& opened, bool together)
    {
        settingsFile().deleteFile();
        AppSettings settings;
        for (auto& p : projects)
            settings.addRecentProject (p, "Song " + p.getFileNameWithoutExtension(), {});

        if (together)
        {
            settings.addRecentProject (opened, "Opened", "Someone");
        }
        else
        {
            settings.addRecentProject (opened);
            settings.setRecentProjectTitle (opened.getFullPathName(), "Opened", "Someone");
        }
        return Stored { storedValue ("recentProjects"), storedValue ("recentProjectTitles") };
    };

    // projects[3] is a project that is already listed and must move to the front; extra is new and
    // pushes the full list past its cap.
    for (const auto& opened : { projects[3], extra })
    {
        const auto apart = storedAfter (opened, false);
        const auto together = storedAfter (opened, true);
        EXPECT_EQ (together.list, apart.list) << opened.getFileName();
        EXPECT_EQ (together.titles, apart.titles) << opened.getFileName();
        EXPECT_TRUE (together.list.startsWith (opened.getFullPathName())) << opened.getFileName();
        EXPECT_TRUE (together.titles.contains ("\"Opened\"")) << opened.getFileName();
    }

    // The file now holds the combined write for extra, so the list is still full and its first
    // entry carries that artist.
    AppSettings reopened;
    ASSERT_EQ (reopened.recentProjects.size(), AppSettings::maxRecentProjects);
    EXPECT_EQ (reopened.getRecentProjects()[0].artist, "Someone");
}

// At an open the change is recorded at once and written a little later; a store that closes
// first still writes it.
TEST_F (AppSettingsTest, ARecordedProjectIsWrittenLaterOrWhenTheStoreCloses)
{
    const auto a = makeProject ("a.corvproj"), b = makeProject ("b.corvproj");
    {
        AppSettings settings;
        settings.recordRecentProject (a, "Song A", {});
        EXPECT_EQ (settings.recentProjects.getFirst(), a);
        // No file yet: recordRecentProject changed memory only.
        EXPECT_FALSE (settingsFile().existsAsFile());
        settings.saveSettings();
        EXPECT_EQ (storedValue ("recentProjects"), a.getFullPathName());

        settings.recordRecentProject (b, "Song B", {});
        // Still only a on disk; b's record waits for a later write.
        EXPECT_EQ (storedValue ("recentProjects"), a.getFullPathName());
    }

    // Closing the store wrote b, which now comes before a.
    AppSettings reopened;
    EXPECT_EQ (reopened.recentProjects, (juce::Array<juce::File> { b, a }));
    EXPECT_EQ (reopened.getRecentProjects()[0].name, "Song B");
}

TEST_F (AppSettingsTest, MissingTitlesAreReadFromTheProjectsOnceAndWrittenBack)
{
    auto a = makeProject ("a.corvproj", "Stored", "S");
    auto b = makeProject ("b.corvproj", "From File", "F");
    auto c = tempFolder.getChildFile ("c.corvproj");
    ASSERT_TRUE (c.replaceWithText ("not a project"));

    // Listed as c, b, a. Only a has a stored title, and it differs from the title in a's file.
    writeSettings (juce::StringArray (c.getFullPathName(), b.getFullPathName(), a.getFullPathName()).joinIntoString ("|"),
                   "{\"" + a.getFullPathName() + "\": {\"name\": \"Kept\", \"artist\": \"K\"}}");

    AppSettings settings;
    auto recent = settings.getRecentProjects();
    ASSERT_EQ (recent.size(), 3u);
    // c is not a project, so its name is empty.
    EXPECT_EQ (recent[0].name, "");
    EXPECT_EQ (recent[1].name, "From File");
    EXPECT_EQ (recent[1].artist, "F");
    EXPECT_EQ (recent[2].name, "Kept"); // the stored title wins; the file is not read

    // Reading the list wrote all three titles back, c's empty one included.
    auto object = juce::JSON::parse (storedValue ("recentProjectTitles"));
    ASSERT_NE (object.getDynamicObject(), nullptr);
    EXPECT_EQ (object.getDynamicObject()->getProperties().size(), 3);

    // Read once: a changed project keeps the remembered title.
    makeProject ("b.corvproj", "Changed");
    EXPECT_EQ (settings.getRecentProjects()[1].name, "From File");

    // A title stored empty is shown from the project instead.
    EXPECT_EQ (getRecentProjectTitle (c), "");
    // d was never listed or stored, so its title comes from its file.
    EXPECT_EQ (getRecentProjectTitle (makeProject ("d.corvproj", "D")), "D");
}

TEST_F (AppSettingsTest, DamagedSettingsGiveAnEmptyStoreThatStillWorks)
{
    // Titles text that is not JSON, an array, a non-object value with a relative key, non-string
    // members, and a deeply nested unterminated array.
    const juce::String titleTexts[] = { "not json", "[1, 2]", "{\"/x\": 5, \"rel\": {\"name\": \"r\"}}",
                                        "{\"/y\": {\"name\": {\"deep\": 1}, \"artist\": 7}}",
                                        "{\"/z\": " + juce::String::repeatedString ("[", 200000) };

    for (auto& titles : titleTexts)
    {
        // The list is an unterminated quoted token. It becomes the single path `unterminated|||`,
        // which is relative and is dropped, so the list loads empty.
        writeSettings ("\"unterminated|||", titles);
        AppSettings settings;
        EXPECT_TRUE (settings.recentProjects.isEmpty());

        // Whatever titles survive are keyed by absolute paths and carry no name.
        for (auto& [path, title] : settings.recentProjectTitles)
        {
            EXPECT_TRUE (juce::File::isAbsolutePath (path)) << titles;
            EXPECT_TRUE (title.name.isEmpty()) << titles;
        }
        if (titles.startsWith ("{\"/y"))
        {
            // A numeric artist is kept as its text, while the object given as a name is dropped.
            EXPECT_EQ (settings.recentProjectTitles["/y"].artist, "7");
        }
    }

    // Text the framework's parser would loop on is kept aside, not read.
    const juce::String hostile ("<PROPERTIES><VALUE name=\"recentProjects\" val=\"/a.corvproj\"/><?x?>t</PROPERTIES>");
    ASSERT_TRUE (settingsFile().replaceWithText (hostile));
    {
        AppSettings settings;
        EXPECT_TRUE (settings.recentProjects.isEmpty());
        // The unread text is copied whole to a ".damaged" file beside the settings file.
        EXPECT_EQ (settingsFile().getSiblingFile (settingsFile().getFileName() + ".damaged").loadFileAsString(), hostile);
    }

    // An explicit byte count, so the leading NUL byte is written rather than ending the text.
    ASSERT_TRUE (settingsFile().replaceWithData ("\0\xff<<garbage", 12));
    AppSettings settings;
    EXPECT_TRUE (settings.recentProjects.isEmpty());
    EXPECT_EQ (openSettingsFile().size(), 0);

    auto project = makeProject ("a.corvproj");
    // After recovering from a damaged file, the store still writes normally.
    settings.addRecentProject (project);
    EXPECT_EQ (storedValue ("recentProjects"), project.getFullPathName());
}

// The framework's writer hands every stored value to its XML parser to see whether it is XML. A
// value that parser would stall on (a key this version does not know, or one typed in) must not
// stall the next write; a value it can read is kept for whoever wrote it.
TEST_F (AppSettingsTest, ForeignValuesNeverStallTheNextWrite)
{
    // `stored` is the rest of a VALUE element after its name attribute; `kept` says whether that
    // value must survive the store's next write.
    struct Case { const char* stored; bool kept; };
    const Case cases[] = {
        { "val=\"&lt;a&gt;&lt;?x?&gt;t&lt;/a&gt;\"/>", false },
        { "val=\" \n &lt;a&gt;&lt;b&gt;&lt;?x?&gt;&lt;/b&gt;&lt;/a&gt;\"/>", false },
        { "val=\"plain text\"/>", true },
        { "><STATE a=\"1\"><ITEM/></STATE></VALUE>", true },
    };

    const auto project = makeProject ("a.corvproj");
    // The folder is made by hand, since the file is written directly rather than through a
    // PropertiesFile.
    ASSERT_TRUE (appDataFolder.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // Written by hand: the framework's own writer would stall on the first cases itself.
        ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                     "  <VALUE name=\"fromAnotherVersion\" " + juce::String (c.stored) + "\n"
                                                     "</PROPERTIES>\n"));
        juce::String before;
        {
            juce::PropertiesFile file (getSettingsFileOptions());
            before = file.getValue ("fromAnotherVersion");
            // The framework can read the value, so any later loss comes from the store's write.
            ASSERT_TRUE (before.isNotEmpty());
        }

        {
            AppSettings settings;
            settings.addRecentProject (project);
        }

        EXPECT_EQ (storedValue ("recentProjects"), project.getFullPathName());
        // Values the parser can read stay unchanged; the others are gone from the file.
        EXPECT_EQ (storedValue ("fromAnotherVersion"), c.kept ? before : juce::String());
        // Deleted so that each case starts from its own hand-written file.
        settingsFile().deleteFile();
    }
}

// A path is made once from its text: one built a character at a time costs the square of its
// length, and the file may hold one of many megabytes.
TEST_F (AppSettingsTest, AHugeRecentEntryIsReadInOnePass)
{
    const auto project = makeProject ("a.corvproj");
    // A path of one slash and 4 << 20 letters, far longer than any real path.
    const auto huge = "/" + juce::String::repeatedString ("a", 4 << 20);

    // The second entry is quoted. Inside its quotes come huge, a '|' and a doubled quote, so it
    // reads as huge + "|" + one quote, two characters longer than huge.
    for (const auto& entry : { huge, "\"" + huge + "|\"\"\"" })
    {
        writeSettings (entry + "|" + project.getFullPathName());

        const auto paths = splitRecentProjectPaths (entry);
        ASSERT_EQ (paths.size(), 1);
        EXPECT_EQ (paths[0].length(), huge.length() + (entry.startsWithChar ('"') ? 2 : 0));

        AppSettings settings;
        // The huge path names no file, so the load keeps only the real project.
        EXPECT_EQ (settings.recentProjects, juce::Array<juce::File> (project));
    }
}

TEST_F (AppSettingsTest, SaveProjectAsGivesTheProjectExtensionAndRecordsIt)
{
    struct Case { const char* target; const char* saved; };
    // Another extension is replaced, a missing one is added, the project extension is kept in any
    // letter case, and only the last extension of a dotted name is replaced.
    const Case cases[] = { { "Cover.txt", "Cover.corvproj" }, { "Cover", "Cover.corvproj" },
                           { "COVER.CORVPROJ", "COVER.CORVPROJ" }, { "my.song.mix", "my.song.corvproj" } };

    AppSettings settings;

    for (auto& c : cases)
    {
        ProjectContext project;
        project.songName = "Song";
        project.songArtist = "Artist";

        // A separate folder for each case, so one case's saved file cannot satisfy another's
        // check.
        auto folder = tempFolder.getChildFile (juce::String ("saves-") + c.saved);
        ASSERT_TRUE (settings.saveProjectAs (project, folder.getChildFile (c.target))) << c.target;

        auto saved = folder.getChildFile (c.saved);
        EXPECT_EQ (project.filePath, saved.getFullPathName());
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_EQ (readProjectTree (saved)["songName"].toString(), "Song");
        EXPECT_EQ (settings.recentProjects[0], saved);
        // The saved project is recorded first, with its artist as its title.
        EXPECT_EQ (settings.getRecentProjects()[0].artist, "Artist");
    }
}

TEST_F (AppSettingsTest, FailedOrImpossibleSavesReportFalseAndRecordNothing)
{
    AppSettings settings;

    ProjectContext unsaved;
    // With no file path there is nothing to save to; with a path to a missing file the save fails
    // and creates no file.
    EXPECT_FALSE (settings.saveProjectToItsFile (unsaved));
    unsaved.filePath = tempFolder.getChildFile ("missing.corvproj").getFullPathName();
    EXPECT_FALSE (settings.saveProjectToItsFile (unsaved));
    EXPECT_FALSE (juce::File (unsaved.filePath).exists());

    // A file where the target's folder should be: the save cannot be made.
    auto blocker = tempFolder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    ProjectContext project;
    EXPECT_FALSE (settings.saveProjectAs (project, blocker.getChildFile ("x.corvproj")));
    // The failed save still leaves filePath set to the target.
    EXPECT_EQ (project.filePath, blocker.getChildFile ("x.corvproj").getFullPathName());
    EXPECT_TRUE (settings.recentProjects.isEmpty());
    // Nothing was recorded, so no settings file was written.
    EXPECT_FALSE (settingsFile().exists());

    auto target = tempFolder.getChildFile ("ok.corvproj");
    ASSERT_TRUE (settings.saveProjectAs (project, target));
    project.songName = "Renamed";
    // Saving to its file after saveProjectAs writes the new song name and updates the recorded
    // title.
    EXPECT_TRUE (settings.saveProjectToItsFile (project));
    EXPECT_EQ (readProjectTree (target)["songName"].toString(), "Renamed");
    EXPECT_EQ (settings.getRecentProjects()[0].name, "Renamed");
}

} // namespace
} // namespace corvane
