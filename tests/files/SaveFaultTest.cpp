// Saves under injected write faults, a real file size limit and a real nearly full file system:
// every run ends with the old project intact or the new one complete, and "saved" only for the
// new one.
#include "files/ContainerTestSupport.h"
#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"
#include "model/media/MediaTestSupport.h"
#include "platform/FileIo.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace corvane
{
namespace
{

using test::Fault;
using test::FaultyCalls;
using test::nameOf;

class SaveFaultTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        platform::setFileCalls (nullptr);
        test::TempFolderTest::TearDown();
    }

    juce::File target() const { return tempFolder.getChildFile ("Song.corvproj"); }

    static juce::String songOf (const juce::File& file)
    {
        ProjectContext loaded;

        if (loadProject (loaded, file, false) != loadResult::loaded)
            return "<unreadable>";

        return loaded.songName;
    }

    static void addSound (ProjectContext& project, const juce::File& wav)
    {
        auto* sound = project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (wav));
        project.tracks.addTrack()->addClip (sound, 0.0);
    }

    /** The project as saved, ready for the change that the save under test writes. */
    using Change = std::function<void (ProjectContext&)>;

    struct Outcome
    {
        int result = -1;
        bool injected = false;
        bool onlyTheLastSync = false; // the one faulty call was the folder sync after the rename
    };

    Outcome saveWithFault (const juce::MemoryBlock& original, const Change& change, Fault fault, int failAt, bool persistent)
    {
        EXPECT_TRUE (target().replaceWithData (original.getData(), original.getSize()));

        ProjectContext project;
        EXPECT_EQ (loadProject (project, target(), false), loadResult::loaded);
        change (project);

        FaultyCalls calls;
        calls.fault = fault;
        calls.failAt = failAt;
        calls.persistent = persistent;
        platform::setFileCalls (&calls);
        const auto result = saveProject (project);
        platform::setFileCalls (nullptr);
        return { result, calls.injected, fault == Fault::fsyncFails && calls.injections == 1 && calls.failAt == calls.syncs - 1 };
    }

    /** Runs the save with each fault at each of its calls until a run reaches no faulty call:
        once as a single fault, once as one that stays (where a failed in-place save cannot be
        rescued by the full save after it). */
    void checkEveryCall (const juce::String& oldSong, const Change& change)
    {
        const auto original = test::readRange (target(), 0, target().getSize());
        ASSERT_EQ (songOf (target()), oldSong);

        for (auto persistent : { false, true })
            for (auto fault : { Fault::shortWrite, Fault::eio, Fault::enospc, Fault::efbig, Fault::fsyncFails })
                checkEveryCall (original, oldSong, change, fault, persistent);
    }

    void checkEveryCall (const juce::MemoryBlock& original, const juce::String& oldSong, const Change& change,
                         Fault fault, bool persistent)
    {
        int faultyRuns = 0;

        for (int n = 0; n < 200; ++n)
        {
            SCOPED_TRACE (juce::String (nameOf (fault)) + (persistent ? " from call " : " at call ") + juce::String (n));
            const auto outcome = saveWithFault (original, change, fault, n, persistent);
            const auto song = songOf (target());

            if (! outcome.injected)
            {
                EXPECT_EQ (outcome.result, saveResult::saved);
                EXPECT_EQ (song, "New");
                break;
            }

            ++faultyRuns;

            // A fault that stays fails the save, unless all it hit was the sync of the folder
            // after the new file was already in place.
            if (persistent && ! outcome.onlyTheLastSync)
            {
                EXPECT_EQ (outcome.result, saveResult::failed);
            }

            // What the save reports is true: "saved" only with the new project in the file, a
            // failure only with the old one still there.
            if (outcome.result == saveResult::saved)
            {
                EXPECT_EQ (song, "New") << "reported saved over the old content";
            }
            else
            {
                EXPECT_EQ (song, oldSong) << "reported failed with the new content in the file";
                EXPECT_FALSE (target().getSiblingFile (ProjectContainer::getTempFileName (target())).exists());
            }
        }

        EXPECT_GE (faultyRuns, 2) << nameOf (fault);
    }
};

TEST_F (SaveFaultTest, AFullSaveUnderAnyWriteFaultKeepsTheOldProjectOrWritesTheNewOne)
{
    const auto first = test::writeTestWav (tempFolder.getChildFile ("First.wav"), 30000);
    const auto second = test::writeTestWav (tempFolder.getChildFile ("Second.wav"), 20000, 1);

    ProjectContext project;
    project.songName = "Old";
    addSound (project, first);
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);

    // New outside audio cannot go into the file in place: this is a full save.
    checkEveryCall ("Old", [second] (ProjectContext& p)
    {
        p.songName = "New";
        addSound (p, second);
    });
}

TEST_F (SaveFaultTest, AnInPlaceSaveUnderAnyWriteFaultKeepsTheOldProjectOrWritesTheNewOne)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("Loop.wav"), 30000);

    ProjectContext project;
    project.songName = "Older";
    addSound (project, wav);
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);
    project.songName = "Old";
    project.songArtist = juce::String::repeatedString ("long text ", 4000); // past one write buffer
    ASSERT_EQ (saveProject (project), saveResult::saved);

    const auto header = ProjectContainer::readHeader (target());
    ASSERT_GT (header.slotB.sequence, 0) << "the second save went in place";

    checkEveryCall ("Old", [] (ProjectContext& p) { p.songName = "New"; });
}

TEST_F (SaveFaultTest, AShortWriteIsAFailureEvenWhenTheNextCallWouldSucceed)
{
    const auto file = tempFolder.getChildFile ("bytes");
    FaultyCalls calls;
    calls.fault = Fault::shortWrite;
    calls.failAt = 0;
    platform::setFileCalls (&calls);

    {
        platform::CheckedFileOutput out (file, platform::CheckedFileOutput::Open::newContent, 4);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (out.write ("abcd", 4)); // buffered
        EXPECT_FALSE (out.write ("efgh", 4)); // the buffer's write falls short
        EXPECT_FALSE (out.ok());
        EXPECT_FALSE (out.write ("ijkl", 4));
        EXPECT_FALSE (out.syncToDevice());
    }

    platform::setFileCalls (nullptr);
    EXPECT_EQ (calls.writes, 1) << "nothing is written after a shortfall";
}

// A text goes into the spare region piece by piece while it is made: a write or a sync failing
// at any piece, at the header or in between, or a text outgrowing the region, fails the save and
// leaves the file as it was, the old text current.
TEST_F (SaveFaultTest, ATextWrittenWhileItIsMadeFailsWholeAtAnyPiece)
{
    static constexpr size_t piece = 256 * 1024;
    const auto oldText = juce::String::repeatedString ("old text ", 70000); // room for 1.2 MiB
    const auto makeOld = [&oldText] (const std::vector<PlacedAudio>&) { return oldText; };
    ASSERT_TRUE (ProjectContainer::write (target(), {}, makeOld));
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), oldText)); // both regions hold text
    const auto original = test::readRange (target(), 0, target().getSize());

    const auto currentText = [this]
    {
        const auto header = ProjectContainer::readHeader (target());
        const auto current = ProjectContainer::chooseSlot (target(), header);

        if (current < 0)
            return std::string ("<none>");

        juce::FileInputStream in (target());
        const auto bytes = ProjectContainer::readSlotText (in, current == 0 ? header.slotA : header.slotB);
        return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    };

    const auto save = [this] (const std::string& text)
    {
        ProjectContainer::HashedText staged;
        staged.start (text.size());
        staged.writeAlongInPlace (target(), {});

        for (size_t done = 0; done < text.size(); done += piece)
            staged.add (text.data() + done, std::min (piece, text.size() - done));

        return ProjectContainer::saveTextInPlace (target(), {}, staged);
    };

    const std::string newText (4 * piece, 'n'); // four writes, then the header's
    const std::string tooLong (6 * piece, 'l');

    struct Case { const char* what; Fault fault; int failAt; const std::string& text; };
    const Case cases[] = { { "first piece fails",       Fault::eio,        0,  newText },
                           { "a middle piece is short", Fault::shortWrite, 1,  newText },
                           { "the last piece fails",    Fault::enospc,     3,  newText },
                           { "the header fails",        Fault::efbig,      4,  newText },
                           { "the text's sync fails",   Fault::fsyncFails, 0,  newText },
                           { "the header's sync fails", Fault::fsyncFails, 1,  newText },
                           { "outgrows the region",     Fault::eio,        -1, tooLong } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (target().replaceWithData (original.getData(), original.getSize()));

        FaultyCalls calls;
        calls.fault = c.fault;
        calls.failAt = c.failAt;
        platform::setFileCalls (&calls);
        const bool saved = save (c.text);
        platform::setFileCalls (nullptr);

        EXPECT_FALSE (saved);
        EXPECT_EQ (calls.injected, c.failAt >= 0);
        EXPECT_TRUE (test::readRange (target(), 0, ProjectContainer::headerSize)
                     == juce::MemoryBlock (original.getData(), (size_t) ProjectContainer::headerSize)) << "the header is the old one";
        EXPECT_TRUE (currentText() == oldText.toStdString());
    }

    ASSERT_TRUE (save (newText));
    EXPECT_TRUE (currentText() == newText);
}

//==============================================================================
// Real limits of the kernel rather than injected ones.

TEST_F (SaveFaultTest, TheFileSizeLimitFailsBothKindsOfSaveAndKeepsTheOldProject)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("Loop.wav"), 30000);
    ProjectContext project;
    project.songName = "Old";
    addSound (project, wav);
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);

    // The spare text region starts past this limit, so the in-place write hits it, and so does
    // the full write that follows.
    const auto header = ProjectContainer::readHeader (target());
    const auto limit = (rlim_t) (ProjectContainer::headerSize + header.mediaLength + header.textCapacity + 100);

    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit lowered = old;
    lowered.rlim_cur = limit;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &lowered), 0);

    project.songName = "New";
    const auto result = saveProject (project);

    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_EQ (result, saveResult::failed);
    EXPECT_EQ (songOf (target()), "Old");

    EXPECT_EQ (saveProject (project), saveResult::saved);
    EXPECT_EQ (songOf (target()), "New");
}

class NearlyFullDiskTest : public SaveFaultTest
{
protected:
    void SetUp() override
    {
        SaveFaultTest::SetUp();
        mountPoint = tempFolder.getChildFile ("small");
        ASSERT_TRUE (mountPoint.createDirectory());

        if (::mount ("tmpfs", mountPoint.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=4m") != 0)
            GTEST_SKIP() << "no permission to mount a small file system here";

        mounted = true;
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2 (mountPoint.getFullPathName().toRawUTF8(), MNT_DETACH);

        SaveFaultTest::TearDown();
    }

    juce::int64 freeBytes() const
    {
        struct statvfs info {};
        return ::statvfs (mountPoint.getFullPathName().toRawUTF8(), &info) == 0
                 ? (juce::int64) info.f_bavail * (juce::int64) info.f_frsize : -1;
    }

    juce::File mountPoint;
    bool mounted = false;
};

TEST_F (NearlyFullDiskTest, AnInPlaceSaveIntoTheSpareRegionFailsCleanlyWhenTheDiskIsFull)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("Loop.wav"), 3000);
    const auto file = mountPoint.getChildFile ("Song.corvproj");

    ProjectContext project;
    project.songName = "Old";
    addSound (project, wav);
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

    // A full save leaves the spare region a hole; leave 8 KiB free, less than the new text.
    const auto filler = mountPoint.getChildFile ("filler");
    {
        juce::FileOutputStream out (filler);
        ASSERT_TRUE (out.openedOk());
        const juce::MemoryBlock block (65536, true);

        while (freeBytes() > 8192 + 65536)
            ASSERT_TRUE (out.write (block.getData(), block.getSize()));

        out.write (block.getData(), (size_t) (freeBytes() - 8192));
    }
    ASSERT_LE (freeBytes(), 12288);

    project.songName = "New";
    project.songArtist = juce::String::repeatedString ("more text ", 3000);
    EXPECT_EQ (saveProject (project), saveResult::failed);
    EXPECT_EQ (songOf (file), "Old");

    ASSERT_TRUE (filler.deleteFile());
    EXPECT_EQ (saveProject (project), saveResult::saved);
    EXPECT_EQ (songOf (file), "New");
}

} // namespace
} // namespace corvane
