/*
 * Tests the platform file helpers against real files in a temporary folder: only regular files (or
 * links to them) may be opened or read, a checked output stream seeks and writes past its buffer
 * and keeps what is already there, small files are replaced through their links, the
 * single-instance socket file is removed on exit, and temporary sibling names still fit when a
 * name is as long as allowed.
 */
#include "platform/FileIo.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvane
{
namespace
{

class FileIoTest : public test::TempFolderTest {};

TEST_F (FileIoTest, OnlyRegularFilesAreOpenedForReading)
{
    const auto file = tempFolder.getChildFile ("plain.txt");
    ASSERT_TRUE (file.replaceWithText ("hello"));
    const auto pipe = tempFolder.getChildFile ("pipe");
    // A named pipe is not a regular file, so it joins the refused paths below.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = tempFolder.getChildFile ("link");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // A link to a regular file is accepted like the file itself, so links are followed and the
    // type is judged at the target.
    for (const auto& readable : { file, link })
    {
        auto in = platform::openRegularFile (readable);
        ASSERT_NE (in, nullptr);
        EXPECT_EQ (in->getTotalLength(), 5);
        EXPECT_EQ (in->readEntireStreamAsString(), "hello");
        // After the whole stream has been read, seeking back to 1 and reading one byte gives 'e',
        // so the stream can still seek.
        EXPECT_TRUE (in->setPosition (1));
        char c = 0;
        EXPECT_EQ (in->read (&c, 1), 1);
        EXPECT_EQ (c, 'e');
        EXPECT_TRUE (platform::isRegularFile (readable));
    }

    // Refused: a pipe, a folder, two endless devices, a missing path and a default File with an
    // empty path; each must fail all three calls.
    for (const auto& refused : { pipe, tempFolder, juce::File ("/dev/zero"), juce::File ("/dev/urandom"),
                                 tempFolder.getChildFile ("missing"), juce::File() })
    {
        EXPECT_EQ (platform::openRegularFile (refused), nullptr) << refused.getFullPathName();
        EXPECT_FALSE (platform::isRegularFile (refused)) << refused.getFullPathName();
        juce::MemoryBlock bytes;
        EXPECT_FALSE (platform::readRegularFile (refused, bytes, 1 << 20)) << refused.getFullPathName();
    }

    juce::MemoryBlock bytes;
    // The size limit is inclusive: the 5-byte file reads with a limit of 5 and fails with 4.
    EXPECT_TRUE (platform::readRegularFile (file, bytes, 5));
    EXPECT_EQ (bytes.toString(), "hello");
    EXPECT_FALSE (platform::readRegularFile (file, bytes, 4)) << "larger than allowed";
}

TEST_F (FileIoTest, CheckedOutputSeeksWritesPastItsBufferAndLeavesExistingContent)
{
    const auto file = tempFolder.getChildFile ("out.bin");

    {
        // An 8-byte buffer, so the 16-byte write goes past it. Trace: 18 bytes written, seeking to
        // 4 turns "45" into "--", and seeking to 30 leaves a gap from 18 to 29 before "!", so the
        // file is 31 bytes.
        platform::CheckedFileOutput out (file, platform::CheckedFileOutput::Open::newContent, 8);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (out.write ("0123456789abcdef", 16));
        EXPECT_TRUE (out.write ("xy", 2));
        EXPECT_EQ (out.getPosition(), 18);
        EXPECT_TRUE (out.setPosition (4));
        EXPECT_TRUE (out.write ("--", 2));
        EXPECT_TRUE (out.setPosition (30));
        EXPECT_TRUE (out.write ("!", 1));
        EXPECT_TRUE (out.syncToDevice());
        EXPECT_TRUE (out.ok());
    }

    EXPECT_EQ (file.getSize(), 31);
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // Only the first 18 bytes are compared, because bytes 18 to 29 are the gap.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 18), "0123--6789abcdefxy");

    {
        // existingContent keeps the 31 bytes already there rather than emptying the file.
        platform::CheckedFileOutput out (file, platform::CheckedFileOutput::Open::existingContent);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (out.setPosition (0));
        EXPECT_TRUE (out.write ("AB", 2));
        EXPECT_TRUE (out.syncToDevice());
        EXPECT_TRUE (out.write ("CD", 2)); // never synced: dropped
    }

    EXPECT_EQ (file.getSize(), 31);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // "AB" sits over "01" and the rest comes from the first session; the unsynced "CD" is not
    // there, and the size stays 31.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (after.getData()), 6), "AB23--");

    // Nothing but a regular file is written to.
    platform::CheckedFileOutput missing (tempFolder.getChildFile ("none"), platform::CheckedFileOutput::Open::existingContent);
    // existingContent does not create a missing file, and writing to an output that failed to open
    // returns false.
    EXPECT_FALSE (missing.openedOk());
    EXPECT_FALSE (missing.write ("x", 1));
    platform::CheckedFileOutput folder (tempFolder, platform::CheckedFileOutput::Open::newContent);
    EXPECT_FALSE (folder.openedOk());
}

TEST_F (FileIoTest, SmallFilesAreReplacedThroughLinksKeepingTheirPermissions)
{
    const auto real = tempFolder.getChildFile ("real.xml");
    ASSERT_TRUE (real.replaceWithText ("old"));
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = tempFolder.getChildFile ("link.xml");
    // The link's target is relative, so it resolves against the link's own folder.
    ASSERT_EQ (::symlink ("real.xml", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (platform::resolveLinks (link), real);
    // Replacing writes to the target, not the link: the link survives, the real file holds "new"
    // and keeps mode 0600, and its ".writing" sibling is gone afterwards.
    EXPECT_TRUE (platform::replaceFileWithBytes (link, "new", 3));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_EQ (platform::getPermissions (real), 0600);
    EXPECT_FALSE (tempFolder.getChildFile (".real.xml.writing").exists());

    // A loop of links names no file.
    const auto a = tempFolder.getChildFile ("a"), b = tempFolder.getChildFile ("b");
    ASSERT_EQ (::symlink ("b", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("a", b.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (platform::resolveLinks (a), juce::File());
    // With no file at the end of the loop, there is nothing to replace, and the call fails.
    EXPECT_FALSE (platform::replaceFileWithBytes (a, "x", 1));

    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_TRUE (platform::isReadOnlyFile (real));
    // The read-only check follows the link to the 0444 file; a missing file does not count as
    // read-only.
    EXPECT_TRUE (platform::isReadOnlyFile (link));
    EXPECT_FALSE (platform::isReadOnlyFile (tempFolder.getChildFile ("missing")));
}

TEST_F (FileIoTest, TheSingleInstanceSocketFileGoesWhenTheInstanceQuits)
{
    const auto folder = tempFolder.getChildFile ("lock");
    struct stat info {};

    {
        SingleInstance instance (folder);
        ASSERT_TRUE (instance.acquire());
        ASSERT_TRUE (instance.startListening ([] (const juce::String&) {}));

        // lstat looks at the socket path itself without following links.
        if (::lstat (instance.getSocketFile().getFullPathName().toRawUTF8(), &info) != 0)
            GTEST_SKIP() << "the folder is too deep for a socket file; an abstract name is used";

        EXPECT_TRUE (S_ISSOCK (info.st_mode));
    }

    // The file is looked up by name after the instance has gone out of scope.
    EXPECT_NE (::lstat (folder.getChildFile ("Corvane.socket").getFullPathName().toRawUTF8(), &info), 0);
}

// A file may have a name as long as a name can be: its temporary name must fit too, and two
// long names with the same start must not share one.
TEST_F (FileIoTest, FilesWithTheLongestNamesAreReplacedToo)
{
    // 249 bytes plus "1.corv" make 255; the wide name is 85 three-byte UTF-8 characters, also 255
    // bytes.
    const auto ascii = juce::String::repeatedString ("a", 249);
    const auto wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\x9b\xb2"), 85); // 255 bytes

    for (const auto& name : { ascii + "1.corv", ascii + "2.corv", wide })
    {
        SCOPED_TRACE (name);
        const auto target = tempFolder.getChildFile (name);
        ASSERT_EQ (target.getFileName().getNumBytesAsUTF8(), 255u);

        // The hidden name must begin with '.', end in ".writing" and fit in 255 bytes, so a long
        // name has to be shortened to make it fit.
        const auto hidden = platform::hiddenSiblingName (name, ".writing");
        EXPECT_LE (hidden.getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (hidden.startsWithChar ('.') && hidden.endsWith (".writing"));

        const char first[] = "first", second[] = "second";
        EXPECT_TRUE (platform::replaceFileWithBytes (target, first, sizeof (first) - 1));

        // Something planted at the usual temporary name is passed by, as for any name.
        ASSERT_TRUE (target.getSiblingFile (hidden).createDirectory());
        // A folder stands at the usual temporary name, yet the second replacement still succeeds
        // and the file reads "second".
        EXPECT_TRUE (platform::replaceFileWithBytes (target, second, sizeof (second) - 1));
        EXPECT_EQ (target.loadFileAsString(), "second");
    }

    // Two long names that differ only near their end still get different temporary names; a short
    // name is just wrapped as "." + name + suffix.
    EXPECT_NE (platform::hiddenSiblingName (ascii + "1.corv", ".writing"), platform::hiddenSiblingName (ascii + "2.corv", ".writing"));
    EXPECT_EQ (platform::hiddenSiblingName ("Song.corvproj", ".writing"), ".Song.corvproj.writing");
}

} // namespace
} // namespace corvane
