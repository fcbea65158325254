#include "platform/FileScan.h"
#include "support/HostileFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane
{
namespace
{

class FileScanTest : public test::TempFolderTest
{
protected:
    juce::File fileWith (const std::string& bytes, juce::int64 sparseSize = -1)
    {
        const auto file = tempFolder.getNonexistentChildFile ("scan", ".txt");
        EXPECT_TRUE (hostile::makeSparseFile (file, bytes.data(), bytes.size(), sparseSize >= 0 ? sparseSize : (juce::int64) bytes.size()));
        return file;
    }
};

// The text read must decode exactly as the whole file would, for every kind of text the
// framework's decoder tells apart; only the bytes after the first zero are left unread.
TEST_F (FileScanTest, TheTextOfAFileDecodesAsTheWholeFileWould)
{
    using namespace std::string_literals;

    const std::string contents[] = {
        "<a b=\"1\"/>",
        "<a/>\0<b/>garbage"s,
        "\0<a/>"s,
        "x",
        "\xe9",
        "\xe9\0"s,
        "caf\xe9 <a/>\0\0\0"s,                    // not UTF-8: Windows-1252
        "\xef\xbb\xbf<a/>\0more"s,                // UTF-8 byte order mark
        "\xff\xfe<\0a\0/\0>\0\0\0x\0"s,          // UTF-16 little endian, ends at the zero unit
        "\xfe\xff\0<\0a\0\0\0/\0>"s,             // UTF-16 big endian
        "\xff\xfe\0\x01\x00\x02\0\0"s,           // zero bytes that are no zero unit
        "\xff\xfe" "a"s,                          // an odd byte after the mark
        ""s,
    };

    for (const auto& bytes : contents)
    {
        SCOPED_TRACE (juce::String::toHexString (bytes.data(), (int) bytes.size()));
        const auto file = fileWith (bytes);

        juce::MemoryBlock text;
        ASSERT_TRUE (platform::readTextOfFile (file, text, 1 << 20));
        EXPECT_LE (text.getSize(), bytes.size());
        text.setSize (text.getSize() + 4, true);
        auto whole = juce::MemoryBlock (bytes.data(), bytes.size());
        whole.setSize (whole.getSize() + 4, true);

        EXPECT_EQ (juce::String::createStringFromData (text.getData(), (int) text.getSize() - 4),
                   juce::String::createStringFromData (whole.getData(), (int) bytes.size()));
    }

    // Holes end the text at once, also one byte after an odd UTF-16 length.
    const auto utf16 = fileWith ("\xff\xfe" "a\0b"s, 1 << 20);
    juce::MemoryBlock text;
    ASSERT_TRUE (platform::readTextOfFile (utf16, text, 1 << 20));
    EXPECT_EQ (text.getSize(), 6u);
    EXPECT_EQ (juce::String::createStringFromData (text.getData(), (int) text.getSize()), "ab");

    // The limit is the file's size, checked before anything is read.
    const auto big = fileWith ("<a/>", hostile::gibibyte + 1);
    EXPECT_FALSE (platform::readTextOfFile (big, text, hostile::gibibyte));
    EXPECT_TRUE (platform::readTextOfFile (big, text, hostile::gibibyte + 1));
    EXPECT_EQ (text.toString(), "<a/>");
}

TEST_F (FileScanTest, HolesAreCountedAndDataIsReadInOrder)
{
    const auto file = fileWith ("head", 8 << 20);
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.setPosition (5 << 20));
        out.write ("middle", 6);
    }

    juce::int64 dataBytes = 0, zeros = 0, total = 0;
    std::string seen;

    const auto result = platform::scanRegularFile (file, 2, (8 << 20) - 2, [&] (const char* data, juce::int64 size)
    {
        total += size;

        if (data == nullptr)
        {
            zeros += size;
            return true;
        }

        dataBytes += size;

        for (juce::int64 i = 0; i < size; ++i)
            if (data[i] != 0)
                seen += data[i];

        return true;
    });

    EXPECT_EQ (result, platform::ScanResult::complete);
    EXPECT_EQ (total, (8 << 20) - 2);
    EXPECT_EQ (seen, "admiddle");
    EXPECT_LE (dataBytes, 1 << 20) << "the holes are not read";

    // Past the end, and through a pipe, nothing is visited.
    int calls = 0;
    const auto count = [&] (const char*, juce::int64) { ++calls; return true; };
    EXPECT_EQ (platform::scanRegularFile (file, 1, 8 << 20, count), platform::ScanResult::failed);
    EXPECT_EQ (platform::scanRegularFile (juce::File ("/dev/zero"), 0, 10, count), platform::ScanResult::failed);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (platform::scanRegularFile (file, 0, 100, [] (const char*, juce::int64) { return false; }),
               platform::ScanResult::stopped);
}

} // namespace
} // namespace corvane
