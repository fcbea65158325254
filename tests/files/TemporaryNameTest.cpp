// Temporary files are made, never found. Whatever waits at a writer's temporary name (a link to
// another file, a dangling link, a pipe, a folder with content) is never written through,
// followed, blocked on or removed; only a stale regular file is cleared. The small-file writers
// then write under a fresh name; a full project save fails with a message and touches nothing.
#include "app/mainwindow/KeyMap.h"
#include "files/LightEffectFile.h"
#include "files/LightTestEffects.h"
#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "launchpad/ManualLaunchpad.h"
#include "model/ProjectContext.h"
#include "model/media/MediaTestSupport.h"
#include "platform/FileIo.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane
{
namespace
{

bool isPlainFile (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

// Lists every entry directly inside the folder, files and folders alike and without recursion,
// hidden ones included; this matters because the temporary names start with a dot and must show up
// when a test compares listings.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    // The case-sensitive sort gives a fixed order, so two listings taken at different moments
    // compare equal with EXPECT_EQ only when they hold the same names.
    names.sort (false);
    return names;
}

// One writer of a small file: where it writes, how to give the target an older content, and
// whether the target holds the old or the new one.
struct Writer
{
    const char* name;
    // Computed on each call rather than stored, so every pass of a loop gets the path as it is at
    // that moment.
    std::function<juce::File()> target;
    // Asserts that it succeeded: it sets up the case where the target already exists and must end
    // up either kept or replaced whole.
    std::function<void (const juce::File&)> writeOld;
    std::function<bool (const juce::File&)> writeNew; // false when the writer reported failure
    // holdsNew and holdsOld can both be false, for example when a file is torn or unreadable; the
    // fault test relies on at least one of them being true.
    std::function<bool (const juce::File&)> holdsNew;
    std::function<bool (const juce::File&)> holdsOld;
};

// Only inputName differs between the old and new lists, so listHolds compares that field alone.
ManualLaunchpad launchpadNamed (const juce::String& name)
{
    ManualLaunchpad entry;
    entry.inputIdentifier = "in";
    entry.outputIdentifier = "out";
    entry.inputName = name;
    entry.outputName = "Out";
    entry.modelType = 3;
    return entry;
}

// True only when the file reads back as exactly one entry with that input name; an empty or
// unreadable list gives false, so it can never look like either content.
bool listHolds (const juce::File& file, const juce::String& name)
{
    const auto entries = manuallaunchpads::read (file);
    return entries.size() == 1 && entries.front().inputName == name;
}

std::vector<Writer> smallFileWriters (const juce::File& folder)
{
    // Both the element and the quoted effect name must be present, so a file holding only the
    // other effect's name does not count.
    const auto effectIn = [] (const juce::File& file, const juce::String& name)
    {
        return file.loadFileAsString().contains ("<LightEffect") && file.loadFileAsString().contains ("\"" + name + "\"");
    };

    return {
        { "light effect export",
          [folder] { return folder.getChildFile ("Rain.corv"); },
          [] (const juce::File& f) { ASSERT_TRUE (writeLightEffectFile (*test::makeSimpleEffect ("Drizzle"), f)); },
          [] (const juce::File& f) { return writeLightEffectFile (*test::makeSimpleEffect ("Downpour"), f); },
          [effectIn] (const juce::File& f) { return effectIn (f, "Downpour"); },
          [effectIn] (const juce::File& f) { return effectIn (f, "Drizzle"); } },

        { "key map",
          [] { return getKeyMapFile(); },
          [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<KEYMAPPINGS basedOnDefaults=\"1\" note=\"old\"/>")); },
          [] (const juce::File&)
          {
              // saveKeyMap takes no file and writes to its own place, so the lambda ignores f; a
              // fresh command manager's mappings carry no old note, which is what holdsNew looks
              // for.
              juce::ApplicationCommandManager commands;
              saveKeyMap (*commands.getKeyMappings());
              // saveKeyMap reports no result, so this writer always claims success; the fault test
              // allows for that.
              return true;
          },
          [] (const juce::File& f) { return f.loadFileAsString().contains ("KEYMAPPINGS") && ! f.loadFileAsString().contains ("old"); },
          [] (const juce::File& f) { return f.loadFileAsString().contains ("note=\"old\""); } },

        { "Launchpads list",
          [] { return manuallaunchpads::getFile(); },
          [] (const juce::File& f) { ASSERT_TRUE (manuallaunchpads::write (f, { launchpadNamed ("Old") })); },
          [] (const juce::File& f) { return manuallaunchpads::write (f, { launchpadNamed ("New") }); },
          [] (const juce::File& f) { return listHolds (f, "New"); },
          [] (const juce::File& f) { return listHolds (f, "Old"); } },
    };
}

// Something planted at a temporary name, and the check that it is exactly as it was.
struct Planting
{
    const char* name;
    // Marks the one planting that a writer may remove; every other planting must stay exactly as
    // it was planted.
    bool isStaleFile;
};

// The names also act as the kinds that plant and expectUntouched dispatch on, so renaming one
// changes which branch it takes.
const Planting plantings[] = {
    { "link to another file", false },
    { "dangling link", false },
    { "pipe", false },
    { "folder with content", false },
    { "stale regular file", true },
};

class TemporaryNameTest : public test::TempFolderTest
{
protected:
    // The victim is what a link points at. Elsewhere is never created, so a link to it dangles,
    // and if it ever appears, a write went through that link.
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        ASSERT_TRUE (appDataFolder.createDirectory());
        victim = tempFolder.getChildFile ("Victim.txt");
        ASSERT_TRUE (victim.replaceWithText ("another file's bytes"));
        elsewhere = tempFolder.getChildFile ("Elsewhere");
    }

    void TearDown() override
    {
        // Clears the fault hooks even if an assertion ended a test early, so no later test runs
        // with injected faults.
        platform::setFileCalls (nullptr);

        // Closes a pipe reader left open when a test stopped before removePlanted.
        if (pipeReader >= 0)
            ::close (pipeReader);

        test::TempFolderTest::TearDown();
    }

    void plant (const Planting& planting, const juce::File& at)
    {
        const auto path = at.getFullPathName().toRawUTF8();
        const juce::String kind (planting.name);

        if (kind == "link to another file")
        {
            ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), path), 0);
        }
        else if (kind == "dangling link")
            ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), path), 0);
        else if (kind == "folder with content")
            ASSERT_TRUE (at.createDirectory() && at.getChildFile ("keep.txt").replaceWithText ("kept"));
        else if (kind == "stale regular file")
            ASSERT_TRUE (at.replaceWithText ("left by a crash"));
        else
        {
            ASSERT_EQ (::mkfifo (path, 0600), 0);
            // A reader keeps any writer from blocking, so a writer that opens the pipe shows up
            // as bytes in it rather than as a hang.
            pipeReader = ::open (path, O_RDONLY | O_NONBLOCK);
            ASSERT_GE (pipeReader, 0);
        }
    }

    void expectUntouched (const Planting& planting, const juce::File& at)
    {
        SCOPED_TRACE (planting.name);
        // Checked for every planting, since a write through either kind of link would show up in
        // the victim or in elsewhere.
        EXPECT_EQ (victim.loadFileAsString(), "another file's bytes");
        EXPECT_FALSE (elsewhere.exists());
        const juce::String kind (planting.name);

        if (planting.isStaleFile)
        {
            EXPECT_FALSE (at.exists()) << "a stale file of ours is cleared";
        }
        else if (kind.contains ("link"))
        {
            EXPECT_TRUE (at.isSymbolicLink());
            // The link must still point where it did, so nothing replaced it with a new link.
            EXPECT_EQ (at.getLinkedTarget(), kind == "dangling link" ? elsewhere : victim);
        }
        else if (kind == "folder with content")
        {
            EXPECT_EQ (at.getChildFile ("keep.txt").loadFileAsString(), "kept");
        }
        else
        {
            struct stat info {};
            EXPECT_EQ (::lstat (at.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_TRUE (S_ISFIFO (info.st_mode));
            char byte = 0;
            // With the read end non-blocking, read returns 0 or -1 when the pipe is empty, and 1
            // only if a writer put a byte in.
            EXPECT_LE (::read (pipeReader, &byte, 1), 0) << "nothing was written into the pipe";
        }
    }

    // Closes the reader first, then deletes the pipe, link, file or folder, so the next case
    // starts from an empty temporary name.
    void removePlanted (const juce::File& at)
    {
        if (pipeReader >= 0)
            ::close (std::exchange (pipeReader, -1));

        // isDirectory follows links, so the link check keeps a link from being deleted recursively
        // as if it were a folder.
        if (at.isDirectory() && ! at.isSymbolicLink())
            at.deleteRecursively();
        else
            at.deleteFile();
    }

    juce::File victim, elsewhere;
    // -1 means no pipe is open; plant sets it and removePlanted resets it.
    int pipeReader = -1;
};

TEST_F (TemporaryNameTest, SmallFileWritersNeverGoThroughWhatIsPlantedAtTheirTemporaryName)
{
    for (const auto& writer : smallFileWriters (tempFolder))
    {
        for (const auto& planting : plantings)
        {
            SCOPED_TRACE (juce::String (writer.name) + ", " + planting.name);
            const auto target = writer.target();
            // The small writers' temporary name, for example Rain.corv becomes .Rain.corv.writing
            // in the same folder.
            const auto temp = target.getSiblingFile ("." + target.getFileName() + ".writing");

            // The first pass writes a new file. The second writes over an old one: writeOld runs
            // first because each pass deletes the target at its end.
            for (const bool targetExists : { false, true })
            {
                if (targetExists)
                    writer.writeOld (target);

                plant (planting, temp);
                const auto before = namesIn (target.getParentDirectory());
                const auto started = juce::Time::getMillisecondCounter();

                EXPECT_TRUE (writer.writeNew (target));
                // A writer that opened the pipe for writing would block without the reader, or
                // would hang; five seconds bounds that wait.
                EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u) << "never waits";
                EXPECT_TRUE (isPlainFile (target)) << "the target stays a file of its own";
                EXPECT_TRUE (writer.holdsNew (target));
                expectUntouched (planting, temp);

                // Nothing is left behind: a fresh name used in place of the taken one is gone.
                auto after = before;
                // The expected listing is the one from before, plus the target if it is new, minus
                // a cleared stale file. For example, a stale .Rain.corv.writing is replaced by
                // Rain.corv.
                if (! targetExists)
                    after.addIfNotAlreadyThere (target.getFileName());
                if (planting.isStaleFile)
                    after.removeString (temp.getFileName());
                after.sort (false);
                EXPECT_EQ (namesIn (target.getParentDirectory()), after);

                // Back to a clean folder for the next case.
                removePlanted (temp);
                target.deleteFile();
            }
        }
    }
}

TEST_F (TemporaryNameTest, SmallFileWritersUnderAWriteFaultKeepTheOldFileAndLeaveNothing)
{
    for (const auto& writer : smallFileWriters (tempFolder))
    {
        // failAt picks which file call gets the fault. Once a run injects nothing, every call came
        // before that point, so larger values add nothing and the loop breaks.
        for (const auto fault : { test::Fault::eio, test::Fault::shortWrite, test::Fault::enospc, test::Fault::fsyncFails })
        {
            for (int failAt = 0; failAt < 10; ++failAt)
            {
                SCOPED_TRACE (juce::String (writer.name) + ", " + test::nameOf (fault) + " at call " + juce::String (failAt));
                const auto target = writer.target();
                writer.writeOld (target);
                const auto before = namesIn (target.getParentDirectory());

                test::FaultyCalls calls;
                calls.fault = fault;
                calls.failAt = failAt;
                platform::setFileCalls (&calls);
                const auto reported = writer.writeNew (target);
                // Unhooked straight after the write, so the checks below read the disk through
                // real calls.
                platform::setFileCalls (nullptr);

                EXPECT_TRUE (isPlainFile (target));
                // The target existed before the write, so even a successful write must leave the
                // same names, with no temporary file beside it.
                EXPECT_EQ (namesIn (target.getParentDirectory()), before) << "no temporary file is left";

                if (! calls.injected)
                {
                    EXPECT_TRUE (reported && writer.holdsNew (target));
                    break;
                }

                // Whole either way; reported written only with the new content (the key map
                // reports nothing).
                EXPECT_TRUE (writer.holdsOld (target) || writer.holdsNew (target));
                if (reported && juce::String (writer.name) != "key map")
                {
                    EXPECT_TRUE (writer.holdsNew (target));
                }
                if (! reported)
                {
                    EXPECT_TRUE (writer.holdsOld (target));
                }
            }
        }
    }
}

//==============================================================================
class FullSaveTemporaryNameTest : public TemporaryNameTest
{
protected:
    juce::File target() const { return tempFolder.getChildFile ("song.corvproj"); }
    // The full save names its temporary file through ProjectContainer, not by the small writers'
    // dot-and-.writing pattern.
    juce::File temp() const { return target().getSiblingFile (ProjectContainer::getTempFileName (target())); }

    static juce::String songOf (const juce::File& file)
    {
        ProjectContext loaded;
        // A load that fails yields a placeholder instead of an empty name, so a failed comparison
        // prints something readable.
        return loadProject (loaded, file, false) == loadResult::loaded ? loaded.songName : juce::String ("<unreadable>");
    }
};

TEST_F (FullSaveTemporaryNameTest, AFullSaveClearsOnlyAStaleFileAndOtherwiseFailsTouchingNothing)
{
    const auto first = test::writeTestWav (tempFolder.getChildFile ("First.wav"), 4800);
    const auto second = test::writeTestWav (tempFolder.getChildFile ("Second.wav"), 2400);

    for (const auto& planting : plantings)
    {
        for (const bool projectExists : { true, false })
        {
            SCOPED_TRACE (juce::String (planting.name) + (projectExists ? ", over a project" : ", a new project"));
            ProjectContext project;
            project.songName = "Old";
            // The clip refers to First.wav as outside audio, so the saved project depends on a
            // file outside the container.
            project.tracks.addTrack()->addClip (project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (first)), 0.0);

            if (projectExists)
            {
                ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);
            }

            // Taken before planting, so a failed save can be checked byte for byte against what
            // was on disk.
            const auto oldBytes = projectExists ? target().loadFileAsString() : juce::String();
            plant (planting, temp());

            // New outside audio: this save can only be a full one.
            project.songName = "New";
            project.tracks.addTrack()->addClip (project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (second)), 0.0);
            const auto result = saveProjectToFile (project, target());

            expectUntouched (planting, temp());

            if (planting.isStaleFile)
            {
                EXPECT_EQ (result, saveResult::saved);
                EXPECT_EQ (songOf (target()), "New");
                EXPECT_TRUE (isPlainFile (target()));
            }
            else
            {
                EXPECT_EQ (result, saveResult::failed);
                // A failed save must neither create a new project nor remove an old one.
                EXPECT_EQ (target().exists(), projectExists);
                if (projectExists)
                {
                    EXPECT_EQ (target().loadFileAsString(), oldBytes);
                }

                const auto message = describeSaveFailure (target());
                EXPECT_TRUE (message.startsWith ("The project could not be saved to:\n" + target().getFullPathName()));
                // The message names both the project path and the blocked temporary path, so the
                // user can see what is in the way.
                EXPECT_TRUE (message.contains (temp().getFullPathName())) << message;
            }

            removePlanted (temp());
            target().deleteFile();
        }
    }
}

TEST_F (FullSaveTemporaryNameTest, AnInPlaceSaveWorksWhateverIsAtTheTemporaryName)
{
    ProjectContext project;
    project.songName = "Old";
    // This first save gives the project its file; saveProject below takes no path and saves back
    // to that file.
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);

    for (const auto& planting : plantings)
    {
        SCOPED_TRACE (planting.name);
        plant (planting, temp());
        project.songName = planting.name;
        EXPECT_EQ (saveProject (project), saveResult::saved);
        EXPECT_EQ (songOf (target()), planting.name);
        // This includes the stale file, which is expected to be gone even after an in-place save.
        expectUntouched (planting, temp());

        removePlanted (temp());
    }
}

} // namespace
} // namespace corvane
