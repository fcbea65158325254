// Hostile files for every reader of outside files: damaged slot sequences, pipes and devices in
// a file's place, sizes that the bytes do not back, text the framework's parser would stall on,
// and the metadata a full save must keep.
#include "files/ContainerTestSupport.h"
#include "files/LightEffectFile.h"
#include "files/ProjectInspection.h"
#include "files/ProjectSaveLoad.h"
#include "files/ProjectXml.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/media/AudioDecoding.h"
#include "model/media/MediaCache.h"
#include "model/media/MediaTestSupport.h"
#include "platform/FileIo.h"
#include "platform/SafeXml.h"
#include "support/AudioFixtures.h"
#include "support/HostileFiles.h"
#include "support/TestSupport.h"

#include <cstring>
#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane
{
namespace
{

using test::makeProjectTree;
using test::revisionOf;
using test::textOf;

// Fixture over a temporary folder whose helpers put pipes, device links and folders where readers
// expect regular files; every case runs against one project path inside that folder.
class HostileFileTest : public test::TempFolderTest
{
protected:
    // The decoded-audio budget is global state set through a free function, so it goes back to 0
    // before the base teardown, and a budget set by one test does not reach the next.
    void TearDown() override
    {
        setDecodedAudioBudget (0);
        test::TempFolderTest::TearDown();
    }

    // Every container case reads and writes this one path, and each case writes it again before it
    // uses it.
    juce::File target() const { return tempFolder.getChildFile ("Song.corvproj"); }

    // A named pipe with no writer: opening it for reading blocks until a writer appears, so a
    // reader that opens it without first checking its type would hang. A failed mkfifo is only an
    // EXPECT, so the path is returned either way.
    juce::File makeFifo (const juce::String& name) const
    {
        const auto file = tempFolder.getChildFile (name);
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        return file;
    }

    // The link is made even when the destination is a device, so the path ends in the extension
    // the reader looks for but resolves to no regular file.
    juce::File linkTo (const juce::String& name, const juce::String& destination) const
    {
        const auto file = tempFolder.getChildFile (name);
        EXPECT_EQ (::symlink (destination.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        return file;
    }

    /** Paths that name no regular file: a pipe with no writer, devices that never end, a folder. */
    std::vector<juce::File> nonRegularFiles (const juce::String& extension) const
    {
        // The folder also carries the extension, so a reader that trusts the name alone is tested
        // against a directory.
        const auto folder = tempFolder.getChildFile ("folder" + extension);
        folder.createDirectory();
        // Five paths in this order: a pipe, links to two endless devices, /dev/zero named
        // directly, and the folder; both the link and the direct device must be refused.
        return { makeFifo ("pipe" + extension), linkTo ("zero" + extension, "/dev/zero"),
                 linkTo ("random" + extension, "/dev/urandom"), juce::File ("/dev/zero"), folder };
    }
};

//==============================================================================
TEST_F (HostileFileTest, OutOfRangeSlotSequencesAreDamageAndNeverOverflow)
{
    // Byte offset of slot B's sequence field in the container header, which the loop overwrites.
    constexpr juce::int64 slotBSequence = 64;
    // The three values cover the largest int64, the first value past the container's allowed
    // range, and one just below the int64 limit, where adding one to find the next sequence would
    // overflow if the range were not checked first.
    const juce::int64 cases[] = { std::numeric_limits<juce::int64>::max(), ProjectContainer::maxSequence + 1,
                                  std::numeric_limits<juce::int64>::max() - 1 };

    // Each case starts from a fresh two-revision file: revision 1 from the full write, revision 2
    // from the in-place update into slot B.
    for (const auto sequence : cases)
    {
        SCOPED_TRACE (juce::String (sequence));
        ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
        ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()));
        ASSERT_EQ (revisionOf (target()), 2);

        // Slot B's text is whole; only its sequence is out of range: the slot is damaged.
        test::writeInt64At (target(), slotBSequence, sequence);
        EXPECT_EQ (revisionOf (target()), 1);

        // The next update goes into B's region with the next sequence after A's, and wins.
        ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (3).toXmlString()));
        // Worked example: slot A holds sequence 1 and slot B's is rejected, so the next sequence
        // is 1 + 1 = 2. It is written into B's region and beats A's 1, and the out-of-range value
        // is never incremented.
        EXPECT_EQ (ProjectContainer::readHeader (target()).slotB.sequence, 2);
        EXPECT_EQ (revisionOf (target()), 3);
        // A second update checks that the alternation carries on normally once the damaged slot
        // has been rewritten.
        ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (4).toXmlString()));
        EXPECT_EQ (revisionOf (target()), 4);
    }

    // At the top of the range the text is read, but the next save starts again with a full write.
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (5))));
    // Pushes the sequence field at byte 32 to the top of the allowed range. The text stays
    // readable as revision 5, but no next sequence fits, so the in-place update below must fail
    // and leave revision 5.
    test::writeInt64At (target(), 32, ProjectContainer::maxSequence);
    ASSERT_EQ (revisionOf (target()), 5);
    EXPECT_FALSE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (6).toXmlString()));
    EXPECT_EQ (revisionOf (target()), 5);

    ProjectContext project;
    // The container text is a bare <x/> element, which is enough for the header and slots to exist
    // before the sequence is forced to the maximum.
    ASSERT_TRUE (ProjectContainer::write (target(), {}, [] (const auto&) { return juce::String ("<x/>"); }));
    project.filePath = target().getFullPathName();
    project.songName = "Saved";
    test::writeInt64At (target(), 32, ProjectContainer::maxSequence);
    // Unlike updateTextInPlace, saveProject still succeeds at the top of the range because it
    // falls back to a full write.
    ASSERT_EQ (saveProject (project), saveResult::saved);
    ProjectContext loaded;
    ASSERT_EQ (loadProject (loaded, target(), false), loadResult::loaded);
    EXPECT_EQ (loaded.songName, "Saved");
    // The full write begins the sequences again, so slot A is back at 1 rather than past
    // maxSequence.
    EXPECT_EQ (ProjectContainer::readHeader (target()).slotA.sequence, 1);
}

//==============================================================================
TEST_F (HostileFileTest, ProjectReadersRefusePipesDevicesAndFoldersAtOnce)
{
    // Each reader must return at once on these paths; blocking on the pipe or reading /dev/zero
    // would make the test hang rather than fail.
    for (const auto& file : nonRegularFiles (".corvproj"))
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_FALSE (readProjectTree (file).isValid());
        EXPECT_FALSE (ProjectContainer::isContainerFile (file));
        EXPECT_FALSE (ProjectContainer::readHeader (file).valid);
        EXPECT_FALSE (inspectProjectFile (file).isProject);

        ProjectContext project;
        const auto result = loadProject (project, file, true);
        // Either refusal is accepted, since a folder or a dangling name may be reported as missing
        // rather than as not a project.
        EXPECT_TRUE (result == loadResult::notAProject || result == loadResult::noSuchFile) << result;
        // A refused load must not adopt the path, or a later save would write to the pipe or
        // device.
        EXPECT_TRUE (project.filePath.isEmpty());
    }
}

TEST_F (HostileFileTest, AudioAndLightEffectReadersRefusePipesAndDevicesAtOnce)
{
    // A real project whose embedded audio is then named through a pipe in the container's place.
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("a.wav"), 480);
    // A real container with one embedded clip gives valid offset and length values to point at the
    // hostile paths below.
    MediaCache cache;
    cache.createSoundClip (cache.makeExternalRef (wav));
    std::vector<PlacedAudio> placed;
    ASSERT_TRUE (ProjectContainer::write (target(), cache.getMediaRefs(), [&] (const auto& p)
                 { placed = p; return makeProjectTree (1).toXmlString(); }));

    for (const auto& file : nonRegularFiles (".wav"))
    {
        SCOPED_TRACE (file.getFullPathName());
        MediaCache media;
        const auto external = media.makeExternalRef (file);
        // External references: no stream, zero length and empty audio, so nothing is read from the
        // device or pipe.
        EXPECT_EQ (external.createInputStream(), nullptr);
        EXPECT_EQ (external.getByteLength(), 0);
        EXPECT_EQ (media.getAudioData (external)->lengthInSamples, 0);

        // The offset and length come from the real container, so only the container path is wrong;
        // the refusal must come from the file's type, not from a bad range.
        MediaRef embedded;
        embedded.id = juce::Uuid();
        embedded.containerPath = file.getFullPathName();
        embedded.offset = placed[0].offset;
        embedded.length = placed[0].length;
        EXPECT_EQ (embedded.createInputStream(), nullptr);

        // Starts at -1 so the check below proves readLightEffectFile set the status itself.
        int status = -1;
        EXPECT_EQ (readLightEffectFile (file, status), nullptr);
        EXPECT_EQ (status, lightEffectFileUnreadable);
        // The shared XML parser must also refuse these paths before reading any bytes.
        EXPECT_EQ (xml::parseFile (file), nullptr);
    }
}

//==============================================================================
namespace
{
    // Builds a WAV whose header claims dataBytes of audio while only bytesPresent bytes of noise
    // follow it, to test decoders that size buffers from the claim.
    juce::MemoryBlock wavClaiming (juce::uint32 dataBytes, size_t bytesPresent)
    {
        juce::MemoryOutputStream out;
        const auto header = test::wavHeader (1, 2, 44100, 16, dataBytes);
        out.write (header.getData(), header.getSize());
        // Noise rather than zeros, so the decoder has real sample data up to the point where the
        // bytes run out.
        const auto noise = test::makeNoise (bytesPresent, 3);
        out.write (noise.getData(), noise.getSize());
        return out.getMemoryBlock();
    }

    // "fLaC" and a STREAMINFO block whose total sample count is a claim, then noise.
    juce::MemoryBlock flacClaiming (juce::uint64 totalSamples, size_t noiseBytes)
    {
        juce::MemoryOutputStream out;
        out.write ("fLaC", 4);
        // FLAC metadata block header: the top bit marks this block as the last one, type 0 is
        // STREAMINFO, and the three length bytes give 34.
        const unsigned char blockHeader[] = { 0x80, 0, 0, 34 };
        out.write (blockHeader, 4);

        // The 34 STREAMINFO bytes start at zero. The fields below fill 144 bits, or 18 bytes, and
        // the 16-byte MD5 signature at the end is left zero.
        unsigned char info[34] = {};
        juce::uint64 bitPosition = 0;
        // Writes value most significant bit first at the running bitPosition, ORing single bits
        // into info. This works only because info starts zeroed and each field is put once, in
        // order.
        const auto put = [&] (juce::uint64 value, int bits)
        {
            for (int b = bits - 1; b >= 0; --b, ++bitPosition)
                if ((value >> b) & 1)
                    info[bitPosition / 8] |= (unsigned char) (0x80 >> (bitPosition % 8));
        };
        // Minimum and maximum block size of 4096, then unknown (zero) minimum and maximum frame
        // sizes.
        put (4096, 16); put (4096, 16); put (0, 24); put (0, 24);
        // 44100 Hz; channels and bits per sample are stored minus one, so 1 means two channels and
        // 15 means 16 bits; then the 36-bit total sample count that the test lies about.
        put (44100, 20); put (1, 3); put (15, 5); put (totalSamples, 36);
        out.write (info, sizeof (info));

        const auto noise = test::makeNoise (noiseBytes, 4);
        out.write (noise.getData(), noise.getSize());
        return out.getMemoryBlock();
    }

    std::unique_ptr<juce::InputStream> streamOf (const juce::MemoryBlock& bytes)
    {
        // The true flag makes the MemoryInputStream keep its own copy of the bytes, so the block
        // passed in need not outlive the decoder that takes this stream.
        return std::make_unique<juce::MemoryInputStream> (bytes, true);
    }

    /** A stream of `length` bytes that starts with `prefix` and repeats `pattern` after it,
        counting what is read; nothing is held in memory. */
    class CountingStream final : public juce::InputStream
    {
    public:
        // counter is held by reference and updated on every read, so it must outlive the stream;
        // the tests declare it before the stream in the same scope.
        CountingStream (juce::int64 totalLength, juce::MemoryBlock start, juce::MemoryBlock repeated, juce::int64& counter)
            : length (totalLength), prefix (std::move (start)), pattern (std::move (repeated)), bytesRead (counter) {}

        juce::int64 getTotalLength() override { return length; }
        juce::int64 getPosition() override { return position; }
        bool isExhausted() override { return position >= length; }
        // Seeks are clamped into [0, length] and always reported as successful, so a seek past the
        // end leaves the stream exhausted rather than failing.
        bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, length, p); return true; }

        int read (void* destination, int maxBytes) override
        {
            // Caps the read at the bytes left. Once position reaches length, count is 0 and the
            // call returns 0.
            const auto count = (int) juce::jmin ((juce::int64) maxBytes, length - position);
            auto* out = static_cast<char*> (destination);

            for (int i = 0; i < count; ++i, ++position)
                out[i] = byteAt (position);

            // Only bytes actually handed out are counted, so seeks that skip ahead cost nothing in
            // the tally.
            bytesRead += count;
            return count;
        }

    private:
        char byteAt (juce::int64 p) const
        {
            // Prefix bytes come first, by absolute position.
            if (p < (juce::int64) prefix.getSize())
                return static_cast<const char*> (prefix.getData())[p];

            // An empty pattern makes everything past the prefix read as zero, which gives a stream
            // with no audio of any kind.
            if (pattern.isEmpty())
                return 0;

            // Worked example: with prefix "fLaC" (4 bytes) and a pattern of 16,777,219 bytes,
            // position 4 maps to pattern[0] and position 16,777,223 maps to pattern[0] again.
            return static_cast<const char*> (pattern.getData())[(p - (juce::int64) prefix.getSize()) % (juce::int64) pattern.getSize()];
        }

        juce::int64 length, position = 0;
        juce::MemoryBlock prefix, pattern;
        // A reference, so a test can still see the count after decodeAudio has taken ownership of
        // the stream and destroyed it.
        juce::int64& bytesRead;
    };
}

TEST_F (HostileFileTest, DecodingIsBoundedByTheBytesPresentNotByTheLengthClaimed)
{
    // The counter is global, so every check below is made against this baseline rather than
    // against zero.
    const auto heldBefore = getDecodedSamplesHeld();

    // A 1 KiB WAV that claims 2e9 bytes yields the frames it holds.
    {
        const auto wav = wavClaiming (2000000000u, 1024);
        const auto audio = decodeAudio (streamOf (wav));
        EXPECT_GT (audio->lengthInSamples, 0);
        // The claim of 2e9 bytes must not set the length: the count may not pass what 1 KiB plus
        // the header can hold at four bytes per frame, about 267 frames.
        EXPECT_LE (audio->lengthInSamples, (juce::int64) wav.getSize() / 4);
        // Samples charged to the budget must also follow the bytes present, not the claimed size.
        EXPECT_LE (getDecodedSamplesHeld() - heldBefore, (juce::int64) wav.getSize());
    }
    // The decoded audio is released at the end of the block, so its share of the budget must come
    // back in full.
    EXPECT_EQ (getDecodedSamplesHeld(), heldBefore) << "the budget share goes back with the audio";

    // A FLAC header claiming 400 million samples over 1 KiB of noise: decoded only a little past
    // the end of the stream, never to the claimed length.
    {
        const auto flac = flacClaiming (400000000u, 1024);
        const auto audio = decodeAudio (streamOf (flac));
        // 5 << 20 is about 5.2 million samples, against the 400 million claimed; the decoder may
        // overrun the real data a little but must not follow the claim.
        EXPECT_LE (audio->lengthInSamples, (juce::int64) 5 << 20);
        EXPECT_LE (getDecodedSamplesHeld() - heldBefore, (juce::int64) 10 << 20);
    }
    EXPECT_EQ (getDecodedSamplesHeld(), heldBefore);

    // Embedded: two audio ids over one such range in a project file; neither aborts.
    const auto hostile = tempFolder.getChildFile ("claims.wav");
    const auto bytes = wavClaiming (2000000000u, 1024);
    ASSERT_TRUE (hostile.replaceWithData (bytes.getData(), bytes.getSize()));
    MediaRef outside;
    outside.id = juce::Uuid();
    outside.externalPath = hostile.getFullPathName();
    std::vector<PlacedAudio> placed;
    ASSERT_TRUE (ProjectContainer::write (target(), { outside }, [&] (const auto& p)
                 { placed = p; return makeProjectTree (1).toXmlString(); }));

    MediaCache cache;
    // Two fresh ids over the same byte range make the cache decode the range twice rather than
    // sharing one result, and neither decode may abort.
    for (int i = 0; i < 2; ++i)
    {
        MediaRef embedded;
        embedded.id = juce::Uuid();
        embedded.containerPath = target().getFullPathName();
        embedded.offset = placed[0].offset;
        embedded.length = placed[0].length;
        const auto audio = cache.getAudioData (embedded);
        EXPECT_GT (audio->lengthInSamples, 0);
        // About 1 KiB of frames fits under 300, which is far below what a 2e9-byte claim would
        // imply.
        EXPECT_LE (audio->lengthInSamples, 300);
    }
}

TEST_F (HostileFileTest, TheDecodedAudioBudgetRefusesWhatWouldPassIt)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("a.wav"), 30000, 2);
    // Worked numbers: each decode of this file holds 30,000 × 2 = 60,000 samples, so two decodes
    // hold 120,000, which is within the 130,000 allowed above the current baseline.
    setDecodedAudioBudget (getDecodedSamplesHeld() + 130000);

    auto first = decodeAudio (platform::openRegularFile (wav));
    EXPECT_EQ (first->lengthInSamples, 30000);

    auto second = decodeAudio (platform::openRegularFile (wav));
    EXPECT_EQ (second->lengthInSamples, 30000);

    auto third = decodeAudio (platform::openRegularFile (wav));
    // A third decode would bring the total to 180,000, over the limit, so the audio is refused
    // with length 0 rather than decoded in part.
    EXPECT_EQ (third->lengthInSamples, 0) << "180000 samples would pass the budget";
    // A refused decode still returns an object with a thumbnail, so callers never get a null
    // thumbnail from a refusal.
    EXPECT_NE (third->thumbnail, nullptr);

    // Releasing the first decode returns its 60,000 samples, and the same request now fits again.
    first.reset();
    EXPECT_EQ (decodeAudio (platform::openRegularFile (wav))->lengthInSamples, 30000);
}

TEST_F (HostileFileTest, ProbingAGibibyteReadsOnlyItsStart)
{
    constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;

    // No audio at all: the first bytes decide, and no decoder searches the rest.
    {
        juce::int64 read = 0;
        // A 1 GiB stream of zeros: probing must look at no more than the first 64 bytes before it
        // gives up.
        auto audio = decodeAudio (std::make_unique<CountingStream> (gibibyte, juce::MemoryBlock(), juce::MemoryBlock(), read));
        EXPECT_EQ (audio->lengthInSamples, 0);
        EXPECT_LE (read, 64);
    }

    // "fLaC" and then metadata block after metadata block to the end: followed only so far.
    {
        // Each repeat of the pattern is one FLAC metadata block, a 4-byte header followed by
        // 0xffffff bytes of zeros, so the stream is about 64 blocks of about 16 MiB each after
        // "fLaC".
        juce::MemoryBlock padding (4 + 0xffffff, true);
        const unsigned char header[] = { 0x01, 0xff, 0xff, 0xff }; // padding, not the last
        padding.copyFrom (header, 0, 4);
        juce::int64 read = 0;
        // A decoder that walks the chain by reading each block's bytes would read the full
        // gibibyte; the limit below allows only a few blocks.
        auto audio = decodeAudio (std::make_unique<CountingStream> (gibibyte, juce::MemoryBlock ("fLaC", 4), padding, read));
        EXPECT_EQ (audio->lengthInSamples, 0);
        // 80 << 20 is 80 MiB, about five of these blocks, so the chain is followed only a short
        // way.
        EXPECT_LE (read, (juce::int64) 80 << 20);
    }

    // The same through a real sparse file.
    const auto big = tempFolder.getChildFile ("big.wav");
    // truncate extends the empty file to 1 GiB without writing any bytes, which gives a sparse
    // file that reads as zeros, as the counting stream above does.
    ASSERT_TRUE (big.create().wasOk());
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t) gibibyte), 0);
    MediaCache cache;
    EXPECT_EQ (cache.getAudioData (cache.makeExternalRef (big))->lengthInSamples, 0);
}

//==============================================================================
TEST_F (HostileFileTest, TextTheParserWouldStallOnIsDamaged)
{
    struct Case { const char* what; juce::String text; };

    // One root element with 100,000 distinct attribute names, built in a MemoryOutputStream so the
    // large text is appended cheaply.
    juce::MemoryOutputStream namesText;
    namesText << "<CorvaneProject";
    for (int i = 0; i < 100000; ++i)
        namesText << " a" << i << "=\"1\"";
    namesText << "/>";
    const auto names = namesText.toString();

    // Each case is well-formed XML in which one feature is repeated far past what a project uses;
    // both parsers must report it as damaged rather than work through it.
    const Case cases[] = {
        { "100,000 distinct attribute names", names },
        { "200,000 character references in one attribute",
          "<CorvaneProject songName=\"" + juce::String::repeatedString ("&#233;", 200000) + "\"/>" },
        { "200,000 named references in one attribute",
          "<CorvaneProject songName=\"" + juce::String::repeatedString ("&amp;", 200000) + "\"/>" },
        { "5,000 distinct element names",
          [] { juce::String t ("<a>"); for (int i = 0; i < 5000; ++i) t << "<e" << i << "/>"; return t + "</a>"; }() },
    };

    // The same text goes through both the project parser and the shared xml::parse, so neither
    // entry point may skip the limits.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (parseProjectXml (c.text).isValid());
        EXPECT_EQ (xml::parse (c.text), nullptr);
    }

    // What our writer produces passes: every character outside ASCII is a reference.
    juce::ValueTree tree ("CorvaneProject");
    juce::String song;
    // 8,000 characters taken from a run of 80 code points starting at U+3042, all outside ASCII,
    // so the writer turns each into a character reference and the parsed text must hold all of
    // them.
    for (int i = 0; i < 8000; ++i)
        song << juce::String::charToString ((juce::juce_wchar) (0x3042 + i % 80));
    tree.setProperty ("songName", song, nullptr);
    // Newlines in an attribute check that many short lines stay within the limits that refused the
    // cases above.
    tree.setProperty ("notes", juce::String::repeatedString ("line\n", 2000), nullptr);
    for (int i = 0; i < 200; ++i)
        tree.appendChild (juce::ValueTree ("Track").setProperty ("name", "T" + juce::String (i), nullptr), nullptr);
    // Round-trips the writer's own output: the limits must be set high enough that a real project
    // with 200 tracks parses.
    const auto read = parseProjectXml (tree.toXmlString());
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read["songName"].toString(), song);
}

TEST_F (HostileFileTest, ASettingsFileWithTensOfThousandsOfKeysIsSetAside)
{
    // The settings file lives in the fixture's appDataFolder rather than in tempFolder, matching
    // where the framework would read it.
    const auto file = appDataFolder.getChildFile ("Corvane.settings");
    ASSERT_TRUE (appDataFolder.createDirectory());
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\"?>\n<PROPERTIES>\n";
    // 60,000 keys, far past any real settings file, which the safe reader treats as unsafe.
    for (int i = 0; i < 60000; ++i)
        text << "  <VALUE name=\"key" << i << "\" val=\"1\"/>\n";
    text << "</PROPERTIES>\n";
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));

    // Setting aside renames the file rather than deleting it, so the user's data survives with its
    // byte count intact, as the size check below confirms.
    EXPECT_TRUE (xml::setAsideIfUnsafe (file));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getSiblingFile ("Corvane.settings.damaged").getSize(), (juce::int64) text.getDataSize());

    // Pipes and devices in its place are set aside too (the framework would wait on them).
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (xml::setAsideIfUnsafe (file));
    EXPECT_FALSE (file.exists());
    // The earlier .damaged copy is not overwritten; the pipe gets the next free name with a ".2"
    // suffix.
    EXPECT_TRUE (file.getSiblingFile ("Corvane.settings.damaged").existsAsFile()) << "earlier copies are kept";
    EXPECT_TRUE (file.getSiblingFile ("Corvane.settings.damaged.2").exists());
}

//==============================================================================
TEST_F (HostileFileTest, AFullSaveKeepsPermissionsFollowsLinksAndRefusesReadOnlyFiles)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("a.wav"), 480);
    ProjectContext project;
    project.songName = "One";
    project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (wav));
    // First save writes the container and includes the clip from a.wav.
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);

    // Loads into a fresh context and returns its song name, or a marker when the load fails, so
    // each check compares one string.
    const auto songOf = [] (const juce::File& file)
    {
        ProjectContext loaded;
        return loadProject (loaded, file, false) == loadResult::loaded ? loaded.songName : juce::String ("<unreadable>");
    };

    // Private stays private through a full save (new outside audio makes it a full one), and
    // through a link the link stays a link while its file gets the project.
    ASSERT_EQ (::chmod (target().getFullPathName().toRawUTF8(), 0600), 0);
    // The link points at the project by absolute path; saving through it must replace the target's
    // contents, not the link itself.
    const auto link = tempFolder.getChildFile ("Link.corvproj");
    ASSERT_EQ (::symlink (target().getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto wav2 = test::writeTestWav (tempFolder.getChildFile ("b.wav"), 960);
    project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (wav2));
    project.songName = "Two";
    // b.wav is new outside audio, so this save cannot be done in place and goes through a full
    // rewrite, which is the path that could lose permissions or replace the link.
    ASSERT_EQ (saveProjectToFile (project, link), saveResult::saved);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (songOf (target()), "Two");
    EXPECT_EQ (platform::getPermissions (target()), 0600);
    // No temporary file named after the link is left behind after the save through it.
    EXPECT_FALSE (tempFolder.getChildFile (".Link.corvproj.writing").exists());

    // A plain saveProject after the save through the link; the link must still be a link
    // afterwards.
    project.songName = "Three";
    ASSERT_EQ (saveProject (project), saveResult::saved);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (songOf (link), "Three");

    // Read-only: refused with its own result and message, the file untouched, in place or not.
    ASSERT_EQ (::chmod (target().getFullPathName().toRawUTF8(), 0444), 0);
    // Snapshot of every byte, so the refusals below can be shown to have written nothing.
    const auto before = test::readRange (target(), 0, target().getSize());
    project.songName = "Four";
    // The first attempt uses whatever path the context already holds; the second names the target
    // file directly, and both get the readOnly result.
    EXPECT_EQ (saveProject (project), saveResult::readOnly);
    project.filePath = target().getFullPathName();
    EXPECT_EQ (saveProject (project), saveResult::readOnly);
    // The low-level container write is refused as well, so no path can get round the permission
    // check.
    EXPECT_FALSE (ProjectContainer::write (target(), {}, [] (const auto&) { return juce::String ("<x/>"); }));
    EXPECT_EQ (test::readRange (target(), 0, target().getSize()), before);
    // The message is worked out from the file's state, and a path through the link reports the
    // target's read-only state.
    EXPECT_TRUE (describeSaveFailure (target()).contains ("read-only"));
    EXPECT_TRUE (describeSaveFailure (link).contains ("read-only"));
    ::chmod (target().getFullPathName().toRawUTF8(), 0600);
    // With write permission back, the message falls back to the general text with the full path.
    EXPECT_EQ (describeSaveFailure (target()), "The project could not be saved to:\n" + target().getFullPathName());
}

TEST_F (HostileFileTest, AStaleTemporaryFileGoesAtTheNextSaveOfAnyKind)
{
    ProjectContext project;
    project.songName = "One";
    ASSERT_EQ (saveProjectToFile (project, target()), saveResult::saved);

    // The temporary file's name comes from the container itself, so the stale file sits exactly
    // where a crashed full save would have left it.
    const auto stale = target().getSiblingFile (ProjectContainer::getTempFileName (target()));
    ASSERT_TRUE (stale.replaceWithText ("left by a crash"));

    project.songName = "Two";
    // Compared after the save: a change in slot B's sequence shows the save went in place, not
    // through a full write that would itself have used the temporary name.
    const auto sequenceBefore = ProjectContainer::readHeader (target()).slotB.sequence;
    ASSERT_EQ (saveProject (project), saveResult::saved);
    EXPECT_NE (ProjectContainer::readHeader (target()).slotB.sequence, sequenceBefore) << "saved in place";
    EXPECT_FALSE (stale.exists());

    // With the project itself gone the temporary file may be its only copy: kept.
    ASSERT_TRUE (stale.replaceWithText ("only copy"));
    ASSERT_TRUE (target().deleteFile());
    // With the project deleted, the temporary file may be the only copy of the work, so removal
    // refuses and returns false.
    EXPECT_FALSE (ProjectContainer::removeStaleTempFile (target()));
    EXPECT_TRUE (stale.exists());
}

TEST_F (HostileFileTest, AnEffectFileNamingItselfThroughManySpellingsIsReadOnce)
{
    const auto folder = tempFolder.getFullPathName();
    const auto file = tempFolder.getChildFile ("F.corv");
    juce::String placements;
    // The first placement uses the plain spelling; each later pass adds one more "/." segment, all
    // of them naming the same file.
    juce::String spelling = folder + "/F.corv";

    // Twelve spellings: folder/F.corv, then folder/./F.corv, folder/././F.corv and so on up to
    // eleven "/." segments.
    for (int i = 0; i < 12; ++i)
    {
        placements << "<LightPlacement effectFile=\"" << spelling << "\" start=\"" << i << "\" duration=\"1\"/>";
        spelling = folder + juce::String::repeatedString ("/.", i + 1) + "/F.corv";
    }

    // A ".." spelling through a real subfolder, which exists so the path resolves on the file
    // system as well as in text.
    placements << "<LightPlacement effectFile=\"" << folder << "/sub/../F.corv\" start=\"20\" duration=\"1\"/>";
    ASSERT_TRUE (tempFolder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<LightEffect version=\"6\"><LightTrackList><LightTrack>" + placements
                                       + "</LightTrack></LightTrackList></LightEffect>"));

    int status = -1;
    const auto effect = readLightEffectFile (file, status);
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (status, lightEffectFileRead);
    // Every placement resolves to the file being read, so each one is refused as a reference to
    // itself and no sub-effect is loaded.
    EXPECT_TRUE (effect->subEffects.isEmpty()) << "every spelling names the file being read";
}

//==============================================================================
namespace
{
    // Generous: a reader that reads or scans what a file only claims takes minutes here.
    constexpr double hangMs = 20000.0;

    // Measures wall time with the high-resolution counter around one call; the result is compared
    // against hangMs, not against a tight budget.
    template <typename Function>
    double millisecondsFor (Function&& function)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The function is called once; its results reach the caller through captures, not through
        // a return value.
        function();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }
}

// Every reader takes the time of the bytes it uses: a slot's hole is hashed without being read,
// no text is read past its first zero character, and size limits come before any reading.
TEST_F (HostileFileTest, ProjectReadersTakeTheTimeOfTheBytesTheyUseNotOfTheSizeClaimed)
{
    using hostile::gibibyte;
    // Plain XML cases use their own path, so the container cases on target() cannot affect them.
    const auto plain = tempFolder.getChildFile ("Plain.corvproj");
    // Four million bytes in a single attribute value: large, but still text that is really
    // present, so it must load in full.
    const auto longName = juce::String::repeatedString ("a", 4 * 1000 * 1000);
    const auto attribute = hostile::projectText (longName);

    // Each case pairs a way to build the file with the expected load result and song name;
    // info.isProject is expected to be true exactly when the load result is loaded.
    const struct
    {
        const char* what;
        std::function<bool()> make;
        juce::File file;
        int result;
        juce::String songName;
    } cases[] = {
        { "container: a project and then a hole in a 1 GiB text slot",
          [&] { return hostile::makeSparseContainer (target(), hostile::projectText(), gibibyte); },
          target(), loadResult::loaded, "Sparse" },
        { "container: a 1 GiB text slot of nothing but a hole, its hash right",
          [&] { return hostile::makeSparseContainer (target(), {}, gibibyte); },
          target(), loadResult::notAProject, {} },
        { "container: a 1 GiB text slot whose hash is wrong",
          [&] { return hostile::makeSparseContainer (target(), hostile::projectText(), gibibyte, false); },
          target(), loadResult::notAProject, {} },
        { "container: a 4 MB attribute",
          [&] { return ProjectContainer::write (target(), {}, [&] (const auto&) { return attribute; }); },
          target(), loadResult::loaded, longName },
        { "plain XML: a project and then a hole, just under 1 GiB",
          [&] { return hostile::makeSparseFile (plain, hostile::projectText(), gibibyte - 1); },
          plain, loadResult::loaded, "Sparse" },
        { "plain XML: a project and then a hole, 1 GiB and one byte",
          [&] { return hostile::makeSparseFile (plain, hostile::projectText(), gibibyte + 1); },
          plain, loadResult::notAProject, {} },
        { "plain XML: a 4 MB attribute",
          [&] { return plain.replaceWithText (attribute); },
          plain, loadResult::loaded, longName },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // make rebuilds the file for each case, so a case never sees the previous case's file.
        ASSERT_TRUE (c.make());

        ProjectFileInfo info;
        // Both inspection and a full load are timed, since either could read the whole claimed
        // size.
        EXPECT_LT (millisecondsFor ([&] { info = inspectProjectFile (c.file); }), hangMs);
        // Inspection must agree with a full load about whether this is a project.
        EXPECT_EQ (info.isProject, c.result == loadResult::loaded);

        ProjectContext project;
        int result = -1;
        EXPECT_LT (millisecondsFor ([&] { result = loadProject (project, c.file, false); }), hangMs);
        EXPECT_EQ (result, c.result);
        EXPECT_EQ (project.songName, c.songName);
    }
}

TEST_F (HostileFileTest, AHoleInATextSlotCountsAsTheZerosItReadsAs)
{
    // The same slot twice: once with its zeros written out, once as a hole; the hash of the
    // written bytes fits both.
    const auto text = hostile::projectText ("Holes");
    // 3 MiB of zeros with the project text at the start, the same bytes a sparse slot reads as.
    juce::MemoryBlock slot (3 << 20, true);
    slot.copyFrom (text.toRawUTF8(), 0, text.getNumBytesAsUTF8());
    // The hash is taken over the whole slot, zeros included, so it matches only if a reader counts
    // the hole as zero bytes.
    const auto hash = ProjectContainer::hashText (static_cast<const char*> (slot.getData()), slot.getSize());

    // Built as a hole: the header's hash must equal the one computed from the written-out zeros.
    ASSERT_TRUE (hostile::makeSparseContainer (target(), text, (juce::int64) slot.getSize()));
    EXPECT_EQ (ProjectContainer::readHeader (target()).slotA.hash, hash);
    EXPECT_EQ (readProjectTree (target())["songName"].toString(), "Holes");

    // Now the zeros are written for real at the slot's text region; reading must give the same
    // result, so holes and written zeros cannot be told apart.
    test::writeBytesAt (target(), 512, slot.getData(), slot.getSize());
    EXPECT_EQ (readProjectTree (target())["songName"].toString(), "Holes");

    // Broken UTF-8 after the text's end still makes the slot unreadable, hole or not.
    const char broken[] = { (char) 0xc3 };
    // One byte that opens a two-byte UTF-8 sequence with nothing after it, placed 2 MiB in, well
    // past the text's end.
    test::writeBytesAt (target(), 512 + (2 << 20), broken, 1);
    // The same byte goes into the in-memory copy, so the rewritten hash below matches the file.
    slot.copyFrom (broken, 2 << 20, 1);
    // With the hash rewritten, the slot passes its hash check, and the failure below comes from
    // the broken UTF-8 alone.
    test::writeInt64At (target(), 56, ProjectContainer::hashText (static_cast<const char*> (slot.getData()), slot.getSize()));
    EXPECT_FALSE (readProjectTree (target()).isValid());
}

TEST_F (HostileFileTest, EffectFileReadersTakeTheTimeOfTheBytesTheyUse)
{
    using hostile::gibibyte;
    const auto file = tempFolder.getChildFile ("Sparse.corv");

    // Each case gives either a String start or raw bytes; the bytes form carries a lone 0xE9 byte
    // that is not valid UTF-8.
    const struct { const char* what; juce::String start; const char* bytes; juce::int64 size; int status; } cases[] = {
        { "an open root and then a hole, 1 GiB", "<LightEffect version=\"14\">", nullptr, gibibyte, lightEffectFileUnreadable },
        { "Windows-1252 text and then a hole, 1 GiB", {}, "<LightEffect effectName=\"R\xe9gen\">", gibibyte, lightEffectFileUnreadable },
        { "a whole effect and then a hole, 1 GiB", "<LightEffect version=\"14\" effectName=\"Rain\"/>", nullptr, gibibyte, lightEffectFileRead },
        { "a whole effect and then a hole, 1 GiB and one byte", "<LightEffect version=\"14\"/>", nullptr, gibibyte + 1, lightEffectFileUnreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Raw bytes go through the length-taking overload so the 0xE9 byte is written as is rather
        // than converted from a String.
        ASSERT_TRUE (c.bytes != nullptr ? hostile::makeSparseFile (file, c.bytes, std::strlen (c.bytes), c.size)
                                        : hostile::makeSparseFile (file, c.start, c.size));
        int status = -1;
        std::unique_ptr<LightEffect> effect;
        EXPECT_LT (millisecondsFor ([&] { effect = readLightEffectFile (file, status); }), hangMs);
        EXPECT_EQ (status, c.status);
        EXPECT_EQ (effect != nullptr, c.status == lightEffectFileRead);
    }

    // Files in layers, each naming every file of the next: every path through them is loaded
    // (each file read once) up to a bound far past any real effect, where loading stops.
    std::function<int (const LightEffect&)> countBelow = [&] (const LightEffect& e)
    {
        // Counts every effect below e, one per sub-effect plus its own descendants, without
        // counting e itself.
        int count = 0;
        for (auto* sub : e.subEffects)
            count += 1 + countBelow (*sub);
        return count;
    };

    // With 2 files per layer, 12 layers load 2 + 4 + … + 4096 = 8,190 effects in all. 16 layers
    // would give 131,070, but loading stops at 16,384.
    for (const auto& [layers, loaded] : { std::pair { 12, (2 << 12) - 2 }, std::pair { 16, 16384 } })
    {
        SCOPED_TRACE (layers);
        // The top file sits in its own folder per layer count, so the two runs share no files.
        const auto top = hostile::makeLayeredEffectFiles (tempFolder.getChildFile ("layers" + juce::String (layers)), layers, 2);
        ASSERT_TRUE (top.existsAsFile());
        int status = -1;
        std::unique_ptr<LightEffect> effect;
        EXPECT_LT (millisecondsFor ([&] { effect = readLightEffectFile (top, status); }), hangMs);
        ASSERT_NE (effect, nullptr);
        // The exact count shows every path is followed up to the bound and none is dropped for
        // repeating a file already read.
        EXPECT_EQ (countBelow (*effect), loaded);
    }
}

} // namespace
} // namespace corvane
