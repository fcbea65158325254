/*
 * Tests the fileentry helpers that split and check entry names, pick free child names, move
 * entries into an undo staging folder under the app data folder and back, and copy or move trees.
 * FileTreeTest gives each test a fresh tree under root and an app data folder, and it resets the
 * staging wipe. Fault cases swap in test::FaultyFileOperations through ScopedFileOperations. These
 * can make every rename act as if across file systems, block removals or copies, and, with
 * PowerCutCalls, cut power at each call of a move. findable() then shows that no file is lost.
 */
#include "FileTreeTestSupport.h"
#include "platform/Platform.h"
#include "support/FileFaults.h"

namespace corvane
{
namespace
{

using namespace fileentry;
using test::makeFile;
using test::makeFolder;

class FileEntryStagingTest : public test::FileTreeTest {};

TEST (FileEntryNames, BaseNamesAndExtensions)
{
    // Each case gives a name, whether it is a folder, and the expected base and extension.
    // "mix.final.aiff" keeps "mix.final" as its base, so the split is at the last dot, and
    // "Take.WAV" shows the extension keeps its case.
    struct Case { const char* name; bool folder; const char* base; const char* extension; };
    const Case cases[] = {
        { "song.wav",       false, "song",       ".wav" },
        { "mix.final.aiff", false, "mix.final",  ".aiff" },
        { "Take.WAV",       false, "Take",       ".WAV" },
        { "README",         false, "README",     "" },
        { ".flac",          false, ".flac",      "" },     // a leading dot is not an extension
        { ".a.wav",         false, ".a",         ".wav" },
        { "Drums v1.2",     true,  "Drums v1.2", "" },     // folders have no extension
    };

    for (auto& c : cases)
    {
        const auto split = splitEntryName (c.name, c.folder);
        EXPECT_EQ (split.baseName, c.base) << c.name;
        EXPECT_EQ (split.extension, c.extension) << c.name;
    }

    // Empty, "." and ".." are refused, and so is a name holding a slash. Three dots pass.
    for (auto* bad : { "", ".", "..", "a/b" })
        EXPECT_FALSE (isAcceptableEntryName (bad)) << bad;
    EXPECT_TRUE (isAcceptableEntryName ("...") );
}

TEST_F (FileEntryStagingTest, UniqueChildNamesCountUpAndAreCaseSensitive)
{
    makeFolder (root, "New Folder");
    makeFolder (root, "New Folder 2");
    makeFile (root, "song.wav");

    // "New Folder" and "New Folder 2" both exist, so counting goes on to 3. For files the number
    // goes before the extension, as in "song 2.wav".
    EXPECT_EQ (makeUniqueChildFile (root, "New Folder", {}, {}).getFileName(), "New Folder 3");
    EXPECT_EQ (makeUniqueChildFile (root, "song", ".wav", {}).getFileName(), "song 2.wav");
    // The last argument lists full paths that count as taken even though nothing is on disk there,
    // so "song 2.wav" is skipped as well.
    EXPECT_EQ (makeUniqueChildFile (root, "song", ".wav", { root.getChildFile ("song 2.wav").getFullPathName() })
                   .getFileName(), "song 3.wav");
    // Linux names differ by case.
    EXPECT_EQ (makeUniqueChildFile (root, "Song", ".wav", {}).getFileName(), "Song.wav");
    // A dangling link occupies its name.
    ASSERT_TRUE (root.getChildFile ("gone").createSymbolicLink (root.getChildFile ("link.wav"), false));
    EXPECT_EQ (makeUniqueChildFile (root, "link", ".wav", {}).getFileName(), "link 2.wav");

    // A parent that is missing or is a plain file gives an empty juce::File instead of a name.
    EXPECT_EQ (makeUniqueChildFile (root.getChildFile ("missing"), "x", {}, {}), juce::File());
    EXPECT_EQ (makeUniqueChildFile (root.getChildFile ("song.wav"), "x", {}, {}), juce::File());

    // Marks the bare name "Full" and "Full 2" up to "Full 999" as taken. With all of those out, no
    // name is returned.
    juce::StringArray taken;
    for (int i = 1; i <= 999; ++i)
        taken.add (root.getChildFile (i == 1 ? juce::String ("Full") : "Full " + juce::String (i)).getFullPathName());
    EXPECT_EQ (makeUniqueChildFile (root, "Full", {}, taken), juce::File());
}

TEST_F (FileEntryStagingTest, StagingMovesIntoAUuidFolderAndRestoresWithoutOverwriting)
{
    // A file left in the staging folder under "old-run", as if from an earlier run.
    const auto leftover = makeFile (staging(), "old-run/left.wav");
    const auto song = makeFile (root, "song.wav");

    const auto staged = stageForUndo (song);
    ASSERT_TRUE (staged.isNotEmpty());
    EXPECT_FALSE (song.exists());
    EXPECT_FALSE (leftover.exists()) << "the first staging of the run empties the folder";

    // The staged path is the staging folder, then a folder named by a Uuid, then the entry's own
    // name. The round trip through juce::Uuid checks that the folder name is in dashed form.
    const juce::File stagedFile (staged);
    EXPECT_EQ (stagedFile.getFileName(), "song.wav");
    EXPECT_EQ (stagedFile.getParentDirectory().getParentDirectory(), staging());
    EXPECT_EQ (juce::Uuid (stagedFile.getParentDirectory().getFileName()).toDashedString(),
               stagedFile.getParentDirectory().getFileName());

    // Only the first staging wipes.
    const auto other = makeFile (root, "other.wav");
    // stagedOther is staged only to be discarded at the end of the test.
    const auto stagedOther = stageForUndo (other);
    EXPECT_TRUE (stagedFile.existsAsFile());

    // The former path is taken: nothing is overwritten and the staged entry stays.
    makeFile (root, "song.wav").replaceWithText ("new song");
    EXPECT_FALSE (restoreStagedEntry (staged, song));
    EXPECT_EQ (song.loadFileAsString(), "new song");
    EXPECT_TRUE (stagedFile.existsAsFile());

    ASSERT_TRUE (song.deleteFile());
    // Once the path is free the restore succeeds and the original bytes come back. The Uuid folder
    // is removed along with it.
    EXPECT_TRUE (restoreStagedEntry (staged, song));
    EXPECT_EQ (song.loadFileAsString(), "song.wav bytes");
    EXPECT_FALSE (stagedFile.getParentDirectory().exists());

    // A former folder that vanished is made again.
    const auto deep = makeFile (root, "Sub/deep.wav");
    const auto stagedDeep = stageForUndo (deep);
    ASSERT_TRUE (root.getChildFile ("Sub").deleteRecursively());
    EXPECT_TRUE (restoreStagedEntry (stagedDeep, deep));
    EXPECT_TRUE (deep.existsAsFile());

    // discardStagedEntry deletes the staged entry together with its Uuid folder.
    discardStagedEntry (stagedOther);
    EXPECT_FALSE (juce::File (stagedOther).getParentDirectory().exists());
}

TEST_F (FileEntryStagingTest, NothingIsStagedWithoutAnAbsoluteExistingAppDataFolder)
{
    const auto song = makeFile (root, "song.wav");

    // Each case points the app data folder at something staging must refuse: a path that does not
    // exist, a relative path, or a regular file.
    struct Case { const char* what; juce::File appData; };
    const Case cases[] = {
        { "missing",  tempFolder.getChildFile ("nowhere/Corvane") },
        { "relative", juce::File ("relative/Corvane") },
        { "a file",   makeFile (tempFolder, "plainfile") },
    };

    for (auto& c : cases)
    {
        platform::setAppDataFolderOverride (c.appData);
        // An empty string signals the refusal, and the source must still be in its place.
        EXPECT_TRUE (stageForUndo (song).isEmpty()) << c.what;
        EXPECT_TRUE (song.existsAsFile()) << c.what;
    }

    // "Undo Staging" taken by a file or a link: it is neither used nor wiped.
    platform::setAppDataFolderOverride (appDataFolder);
    const auto blocker = makeFile (appDataFolder, "Undo Staging");
    EXPECT_TRUE (stageForUndo (song).isEmpty());
    EXPECT_TRUE (blocker.existsAsFile());
    ASSERT_TRUE (blocker.deleteFile());

    const auto elsewhere = makeFolder (tempFolder, "elsewhere");
    const auto precious = makeFile (elsewhere, "precious.wav");
    // Makes staging() a link to "elsewhere". If the first-staging wipe followed it, precious.wav
    // would be deleted.
    ASSERT_TRUE (elsewhere.createSymbolicLink (staging(), false));
    EXPECT_TRUE (stageForUndo (song).isEmpty());
    EXPECT_TRUE (precious.existsAsFile()) << "the wipe never follows a link";
    EXPECT_TRUE (song.existsAsFile());

    // An entry that holds the staging folder cannot be staged.
    ASSERT_TRUE (staging().deleteFile());
    EXPECT_TRUE (stageForUndo (tempFolder).isEmpty());
    EXPECT_TRUE (appDataFolder.isDirectory());
}

TEST_F (FileEntryStagingTest, CopiesNeverFollowLinks)
{
    const auto band = makeFolder (root, "Band");
    makeFile (band, "a.wav");
    const auto outside = makeFolder (tempFolder, "outside");
    makeFile (outside, "big.wav");
    ASSERT_TRUE (band.createSymbolicLink (band.getChildFile ("loop"), false));       // a loop
    ASSERT_TRUE (outside.createSymbolicLink (band.getChildFile ("out"), false));     // leads out
    ASSERT_TRUE (root.getChildFile ("nothing").createSymbolicLink (band.getChildFile ("dangling"), false));

    const auto copy = root.getChildFile ("Band 2");
    // Links in the tree are copied as links. The loop is not walked, the outside folder is not
    // copied, and the dangling link is kept.
    ASSERT_TRUE (copyEntry (band, copy));
    EXPECT_EQ (test::listTree (copy), juce::StringArray ({ "a.wav", "dangling", "loop", "out" }));
    EXPECT_TRUE (copy.getChildFile ("loop").isSymbolicLink());
    EXPECT_EQ (copy.getChildFile ("out").getLinkedTarget(), outside);

    // Nothing is copied over an entry or into itself.
    EXPECT_FALSE (copyEntry (band, copy));
    EXPECT_FALSE (copyEntry (band, band.getChildFile ("inner")));

    // Staging a link moves the link; what it points to stays.
    test::FaultyFileOperations faulty;
    faulty.renameAcrossDevices = true;
    ScopedFileOperations scoped (faulty);
    const auto staged = stageForUndo (copy.getChildFile ("out"));
    ASSERT_TRUE (staged.isNotEmpty());
    EXPECT_TRUE (juce::File (staged).isSymbolicLink());
    EXPECT_TRUE (outside.getChildFile ("big.wav").existsAsFile());
}

// Across file systems a move is a copy and a delete; when the delete stops part-way, the parts
// it removed come back and the step fails.
TEST_F (FileEntryStagingTest, APartWayDeleteAcrossFileSystemsPutsEverythingBack)
{
    const auto band = makeFolder (root, "Band");
    for (auto* name : { "a.wav", "b.wav", "c.wav", "Sub/d.wav", "Sub/e.wav" })
        makeFile (band, name);
    // A snapshot of every file the user could find, in the tree and in staging, to compare with
    // after the failures.
    const auto before = findable();

    test::FaultyFileOperations faulty;
    faulty.renameAcrossDevices = true;
    // d.wav cannot be removed, so the delete half of the move stops inside Sub after the copy was
    // complete.
    faulty.lockedPaths = { band.getChildFile ("Sub/d.wav").getFullPathName() };
    ScopedFileOperations scoped (faulty);

    EXPECT_TRUE (stageForUndo (band).isEmpty());
    EXPECT_EQ (test::collectFiles (band).size(), 5u);
    EXPECT_EQ (findable(), before);
    EXPECT_TRUE (test::listTree (staging()).isEmpty()) << "the staged copy is gone once the source is whole";

    // A move (rename across folders) behaves the same.
    EXPECT_FALSE (moveEntry (band, root.getChildFile ("Moved")));
    EXPECT_FALSE (root.getChildFile ("Moved").exists());
    EXPECT_EQ (findable(), before);

    // When even the way back fails, the complete copy stays in the staging folder.
    faulty.failCopiesIntoOriginals = true;
    faulty.copyBarrier = root;
    EXPECT_TRUE (stageForUndo (band).isEmpty());
    const auto staged = test::collectFiles (staging());
    EXPECT_EQ (staged.size(), 5u);
    // A file may now be findable twice, once in the tree and once in staging, so the check only
    // requires at least one sighting.
    for (auto& f : before)
        EXPECT_GE (findable().count (f), 1u) << f;
}

TEST_F (FileEntryStagingTest, AFailedCopyLeavesTheSourceAndNoHalfCopy)
{
    const auto band = makeFolder (root, "Band");
    makeFile (band, "a.wav");
    makeFile (band, "b.wav");

    test::FaultyFileOperations faulty;
    faulty.renameAcrossDevices = true;
    // b.wav cannot be copied, so the copy breaks off. Both stageForUndo and copyEntry must leave
    // no partial result behind.
    faulty.uncopyableNames = { "b.wav" };
    ScopedFileOperations scoped (faulty);

    EXPECT_TRUE (stageForUndo (band).isEmpty());
    EXPECT_EQ (test::listTree (band), juce::StringArray ({ "a.wav", "b.wav" }));
    EXPECT_TRUE (test::listTree (staging()).isEmpty());
    EXPECT_FALSE (copyEntry (band, root.getChildFile ("Band 2")));
    EXPECT_FALSE (root.getChildFile ("Band 2").exists());
}

// A move to another file system under a power cut at each of its calls (what was not synced
// then is gone, removals stay done): every file is whole at its old place or its new one.
TEST_F (FileEntryStagingTest, AMoveAcrossFileSystemsLosesNothingToAPowerCutAtAnyCall)
{
    // Entries created under Band. A trailing slash makes an empty folder instead of a file.
    const char* const files[] = { "a.wav", "Sub/b.wav", "Sub/Deep/c.wav", "Empty/" };

    // A file's contents are its single "name: text" line. A folder's contents are every regular
    // file under it, as gathered by collectFiles.
    const auto contentsOf = [] (const juce::File& entry)
    {
        if (FileOperations().kindOf (entry) == FileOperations::Kind::file)
            return std::multiset<juce::String> { entry.getFileName() + ": " + entry.loadFileAsString() };

        return test::collectFiles (entry);
    };

    // leastCalls is the fewest cut points the move must pass through. It shows the loop covered
    // the whole move and did not end early.
    struct Case { const char* name; const char* what; const char* undeletable; int leastCalls; };
    const Case cases[] = {
        { "a folder",                             "Band",       nullptr,          30 },
        { "a file",                               "Band/a.wav", nullptr,          6 },
        { "a folder whose source stays part-way", "Band",       "Sub/Deep/c.wav", 30 },
    };

    for (const auto& c : cases)
    {
        int cuts = 0;

        // Each round rebuilds the tree and cuts power at call number cutAt. Rounds go on until a
        // move finishes with no cut, up to 400.
        for (int cutAt = 0; cutAt < 400; ++cutAt)
        {
            SCOPED_TRACE (juce::String (c.name) + ", power cut at call " + juce::String (cutAt));
            root.deleteRecursively();
            root.createDirectory();
            const auto band = makeFolder (root, "Band");

            for (auto* path : files)
                juce::String (path).endsWith ("/") ? (void) makeFolder (band, path) : (void) makeFile (band, path);

            // A link inside Band that points to Band, so the move also meets a link that loops.
            ASSERT_TRUE (band.createSymbolicLink (band.getChildFile ("link"), false));
            const auto from = root.getChildFile (c.what);
            const auto to = makeFolder (root, "Other").getChildFile (from.getFileName());
            const auto expected = contentsOf (from);
            ASSERT_FALSE (expected.empty());

            test::FaultyFileOperations faulty;
            faulty.renameAcrossDevices = true;
            if (c.undeletable != nullptr)
                faulty.lockedPaths = { band.getChildFile (c.undeletable).getFullPathName() };
            ScopedFileOperations scoped (faulty);

            // PowerCutCalls is the platform file-call hook only while moveEntry runs. settle()
            // then applies the cut to the disk before anything is read back.
            test::PowerCutCalls power (cutAt);
            platform::setFileCalls (&power);
            const bool moved = moveEntry (from, to);
            platform::setFileCalls (nullptr);
            power.settle();

            // The source is whole until the copy is, and a move is reported only with it.
            const auto atSource = contentsOf (from), atCopy = contentsOf (to);
            EXPECT_TRUE (atSource == expected || atCopy == expected);

            if (moved)
            {
                EXPECT_EQ (atCopy, expected);
            }

            // A round with no cut is the full move. It must succeed exactly when nothing is
            // locked, and then the loop stops.
            if (! power.wasCut())
            {
                EXPECT_EQ (moved, c.undeletable == nullptr);
                EXPECT_EQ (moved ? atCopy : atSource, expected);
                break;
            }

            ++cuts;
        }

        EXPECT_GE (cuts, c.leastCalls) << c.name;
    }
}

// The same on a real second file system, with a child that cannot be deleted.
TEST_F (FileEntryStagingTest, ARealSecondFileSystemWithAnUndeletableChild)
{
    // TemporaryMount puts a tmpfs on appDataFolder, so staging lands on a different file system
    // from root.
    test::TemporaryMount mount (appDataFolder);

    if (! mount.isMounted())
        GTEST_SKIP() << "mounting is not permitted here; the seam test above covers this";

    const auto band = makeFolder (root, "Band");
    makeFile (band, "a.wav");
    const auto locked = makeFile (band, "Locked/keep.wav");
    makeFile (band, "z.wav");
    const auto before = findable();

    {
        // While the lock is in force the locked file cannot be removed. Staging must fail and
        // leave all three files in Band.
        test::UndeletableFile undeletable (locked);

        if (! undeletable.isInForce())
            GTEST_SKIP() << "cannot make a file undeletable here";

        EXPECT_TRUE (stageForUndo (band).isEmpty());
        EXPECT_EQ (findable(), before);
        EXPECT_EQ (test::collectFiles (band).size(), 3u);
    }

    // Without the lock the move across file systems works and comes back whole.
    const auto staged = stageForUndo (band);
    ASSERT_TRUE (staged.isNotEmpty());
    EXPECT_FALSE (band.exists());
    EXPECT_TRUE (restoreStagedEntry (staged, band));
    EXPECT_EQ (findable(), before);
}

} // namespace
} // namespace corvane
