// Decoding outside audio: each format gives exactly the frames its bytes hold, whatever its
// header claims, and hostile streams are refused or read in time.
#include "files/ContainerTestSupport.h"
#include "model/media/AudioDecoding.h"
#include "model/media/AudioFileCheck.h"
#include "model/media/AudioFrameScan.h"
#include "model/media/MediaCache.h"
#include "platform/FileIo.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>

namespace corvane
{
namespace
{

constexpr double rate = 44100.0;
constexpr int frames = 2 * 44100;

juce::File mp3Fixture() { return corvane::test::testDataFolder().getChildFile ("sine440.mp3"); }

// The bytes are not copied: they outlive every decode here.
std::unique_ptr<juce::InputStream> streamOf (const juce::MemoryBlock& bytes)
{
    return std::make_unique<juce::MemoryInputStream> (bytes, false);
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, juce::int64 count)
{
    return juce::MemoryBlock (bytes.getData(), (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) bytes.getSize(), count));
}

juce::int64 find (const juce::MemoryBlock& bytes, const char* tag, juce::int64 from = 0)
{
    const std::string_view all (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto at = all.find (tag, (size_t) from);
    return at == std::string_view::npos ? -1 : (juce::int64) at;
}

float rms (const juce::AudioBuffer<float>& audio, int channel, juce::int64 start, juce::int64 count)
{
    return audio.getRMSLevel (channel, (int) start, (int) count);
}

// One format's whole file, where its audio starts, and how closely it gives the samples back.
struct Encoded
{
    const char* name;
    juce::MemoryBlock bytes;
    juce::int64 headerBytes;   // everything before the first audio
    juce::int64 wholeFrames;   // what the whole file decodes to
    float tolerance;           // largest difference to the sine, 0 for lossy formats
    int bytesPerFrame = 0;     // uncompressed formats only
    std::function<juce::int64 (juce::int64)> framesHeld = {}; // exactly, by the cut's length, where known
};

// The frames the whole Ogg pages among the first `cut` bytes hold: the last one's granule position.
juce::int64 oggFramesHeld (const juce::MemoryBlock& ogg, juce::int64 cut)
{
    const auto* b = static_cast<const unsigned char*> (ogg.getData());
    juce::int64 held = 0;

    for (auto page = find (ogg, "OggS"); page >= 0 && page + 27 <= cut; page = find (ogg, "OggS", page + 4))
    {
        const int segments = b[page + 26];
        auto end = page + 27 + segments;

        for (int i = 0; i < segments && page + 27 + i < (juce::int64) ogg.getSize(); ++i)
            end += b[page + 27 + i];

        if (end <= cut)
            held = juce::jmax (held, (juce::int64) juce::ByteOrder::littleEndianInt64 (b + page + 6));
    }

    return held;
}

// The frame count of a cut MP3 is not known in advance; its start is checked for the sine.
std::vector<Encoded> encodeAll()
{
    const auto sine = test::makeSine (2, frames, rate);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    std::vector<Encoded> all;

    auto wavBytes = test::encodeAudio (wav, sine, rate, 16);
    all.push_back ({ "WAV", wavBytes, find (wavBytes, "data") + 8, frames, 1.0e-4f, 4 });

    auto aiffBytes = test::encodeAudio (aiff, sine, rate, 24);
    all.push_back ({ "AIFF", aiffBytes, find (aiffBytes, "SSND") + 16, frames, 1.0e-6f, 6 });

    auto flacBytes = test::encodeAudio (flac, sine, rate, 16);
    all.push_back ({ "FLAC", flacBytes, test::flacFirstFrameOffset (flacBytes), frames, 1.0e-4f });

    // The Vorbis header pages carry granule position 0; the first audio page does not. Pages
    // are decoded whole only: a little noise over the sine, at the highest quality, makes them
    // hold a tenth of a second or so.
    constexpr int oggFrames = frames;
    auto noisy = sine;
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            noisy.addSample (c, i, 0.05f * (random.nextFloat() - 0.5f));
    auto oggBytes = test::encodeAudio (ogg, noisy, rate, 16, 10);
    juce::int64 oggHeader = -1;
    for (auto page = find (oggBytes, "OggS"); page >= 0; page = find (oggBytes, "OggS", page + 4))
    {
        if (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (oggBytes.getData()) + page + 6) != 0)
        {
            oggHeader = page;
            break;
        }
    }
    all.push_back ({ "Ogg Vorbis", oggBytes, oggHeader, oggFrames, 0.0f, 0,
                     [oggBytes] (juce::int64 cut) { return oggFramesHeld (oggBytes, cut); } });

    // The fixture: an ID3 tag, LAME's information frame, then 1 s of a 440 Hz sine (mono, 64 kbps
    // frames of 208 bytes). Decoded with the encoder's delay and padding.
    juce::MemoryBlock mp3;
    mp3Fixture().loadFileAsData (mp3);
    const auto* b = static_cast<const unsigned char*> (mp3.getData());
    const auto tagEnd = 10 + ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]);
    all.push_back ({ "MP3", mp3, tagEnd + 208, -1, 0.0f });

    return all;
}

class AudioDecodingTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        setDecodedAudioBudget (0);
        test::TempFolderTest::TearDown();
    }
};

TEST_F (AudioDecodingTest, EveryFormatCutAnywhereGivesTheFramesItHolds)
{
    const auto sine = test::makeSine (2, frames, rate);

    for (const auto& format : encodeAll())
    {
        SCOPED_TRACE (format.name);
        ASSERT_GT (format.bytes.getSize(), 1000u);
        ASSERT_GT (format.headerBytes, 8);
        const auto whole = (juce::int64) format.bytes.getSize();
        const auto wholeAudio = decodeAudio (streamOf (format.bytes));
        const auto wholeFrames = wholeAudio->lengthInSamples;

        if (format.wholeFrames > 0)
            EXPECT_EQ (wholeFrames, format.wholeFrames);
        else
            EXPECT_TRUE (wholeFrames >= 44100 && wholeFrames <= 44100 + 3 * 1152) << wholeFrames;

        struct Cut { const char* what; juce::int64 bytes; };
        const Cut cuts[] = {
            { "header only", format.headerBytes },
            { "header and a few bytes", format.headerBytes + 7 },
            { "a third", format.headerBytes + (whole - format.headerBytes) / 3 },
            { "half", format.headerBytes + (whole - format.headerBytes) / 2 },
            { "all but the last byte", whole - 1 },
            { "whole", whole },
        };

        for (const auto& cut : cuts)
        {
            SCOPED_TRACE (cut.what);
            const auto bytes = firstBytes (format.bytes, cut.bytes);
            const auto audio = decodeAudio (streamOf (bytes));
            const auto info = readAudioStreamInfo (streamOf (bytes));
            const auto length = audio->lengthInSamples;
            const auto share = (double) (cut.bytes - format.headerBytes) / (double) (whole - format.headerBytes);

            EXPECT_EQ (audio->samples.getNumSamples(), length);

            // A header alone is unreadable; a few bytes more hold a whole frame only uncompressed.
            if (share < 0.01)
            {
                const auto held = format.bytesPerFrame > 0 ? (cut.bytes - format.headerBytes) / format.bytesPerFrame : 0;
                EXPECT_EQ (length, held);
                EXPECT_EQ (info.lengthInSamples, held);
                continue;
            }

            // The frames the bytes hold: exactly where that is known, else about their share of
            // the whole; never the claimed length.
            ASSERT_GT (length, 0);
            if (format.bytesPerFrame > 0)
                EXPECT_EQ (length, juce::jmin (wholeFrames, (cut.bytes - format.headerBytes) / format.bytesPerFrame));
            else if (format.framesHeld)
                EXPECT_EQ (length, format.framesHeld (cut.bytes));
            else
                EXPECT_NEAR ((double) length / (double) wholeFrames, share, 0.1) << length;
            EXPECT_LE (length, wholeFrames);

            // No silence added: the last frames are the sine's (the MP3's padding aside).
            if (cut.bytes < whole)
            {
                EXPECT_GT (rms (audio->samples, 0, length - 512, 512), 0.2f);
            }

            // The header's length agrees with the decoder's within a frame of the format.
            EXPECT_NEAR ((double) info.lengthInSamples, (double) length, format.tolerance > 0.0f ? 4608.0 : 2304.0);
            EXPECT_EQ (info.numChannels, audio->samples.getNumChannels());
            EXPECT_EQ (info.sampleRate, rate);

            // The samples are the sine's, where the format keeps them exactly.
            if (format.tolerance > 0.0f)
            {
                for (int c = 0; c < 2; ++c)
                {
                    float difference = 0.0f;
                    for (juce::int64 i = 0; i < length; i += 7)
                        difference = juce::jmax (difference, std::abs (audio->samples.getSample (c, (int) i) - sine.getSample (c, (int) i)));
                    EXPECT_LT (difference, format.tolerance);
                    EXPECT_NEAR (audio->samples.getMagnitude (c, 0, (int) length), 0.5f, 0.01f);
                }
            }
            else
            {
                EXPECT_NEAR (rms (audio->samples, 0, length / 4, length / 2), 0.5f / std::sqrt (2.0f), 0.05f);
            }
        }
    }
}

TEST_F (AudioDecodingTest, WhatIsNoAudioIsUnreadable)
{
    juce::MemoryBlock wav;
    juce::WavAudioFormat format;
    wav = test::encodeAudio (format, test::makeSine (1, 100, rate), rate, 16);

    // The framework's AIFF reader divides by the bytes a frame takes: none for 4-bit samples,
    // when the sound data comes before the description.
    juce::MemoryOutputStream nibbles;
    nibbles.write ("FORM", 4);
    nibbles.writeIntBigEndian (4 + 8 + 8 + 100 + 8 + 18);
    nibbles.write ("AIFFSSND", 8);
    nibbles.writeIntBigEndian (8 + 100);
    nibbles.writeIntBigEndian (0);
    nibbles.writeIntBigEndian (0);
    nibbles.writeRepeatedByte (0x35, 100);
    nibbles.write ("COMM", 4);
    nibbles.writeIntBigEndian (18);
    nibbles.writeShortBigEndian (1);     // channels
    nibbles.writeIntBigEndian (200);     // frames
    nibbles.writeShortBigEndian (4);     // bits
    const unsigned char rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    nibbles.write (rate44100, sizeof (rate44100));

    struct Case { const char* what; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "an AIFF of 4-bit samples", nibbles.getMemoryBlock() },
        { "text", juce::MemoryBlock ("not audio at all, just a few words", 34) },
        { "nothing", {} },
        { "a WAV header without its data chunk", firstBytes (wav, find (wav, "data")) },
        { "text that starts like an MP3 frame", juce::MemoryBlock ("\xff\xfb\x90\x64 and then words", 19) },
        { "an ID3 tag and nothing after it", juce::MemoryBlock ("ID3\x03\0\0\0\0\0\0", 10) },
        { "noise", test::makeGarbage (100000, 5) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (decodeAudio (streamOf (c.bytes))->lengthInSamples, 0);
        EXPECT_EQ (readAudioStreamInfo (streamOf (c.bytes)).lengthInSamples, 0);
    }

    // The same as files named like audio.
    const auto text = tempFolder.getChildFile ("notes.wav");
    const auto empty = tempFolder.getChildFile ("empty.wav");
    ASSERT_TRUE (text.replaceWithText ("hello"));
    ASSERT_TRUE (empty.create().wasOk());
    for (const auto& file : { text, empty })
    {
        EXPECT_EQ (readAudioFileInfo (file).lengthInSamples, 0);
        MediaCache cache;
        EXPECT_EQ (cache.getAudioData (cache.makeExternalRef (file))->lengthInSamples, 0);
    }
}

TEST_F (AudioDecodingTest, Mp3IsReadLikeTheOtherFormats)
{
    // Listed wherever the formats are: the format managers know the extension.
    EXPECT_NE (getMediaFormatManager().findFormatForFileExtension (".mp3"), nullptr);
    EXPECT_NE (getMediaFormatManager().findFormatForFileExtension (".MP3"), nullptr);

    const auto file = mp3Fixture();
    ASSERT_TRUE (file.existsAsFile());
    const auto info = readAudioFileInfo (file);
    EXPECT_EQ (info.sampleRate, 44100.0);
    EXPECT_EQ (info.numChannels, 1);
    EXPECT_NEAR (info.getLengthInSeconds(), 1.0, 0.1);

    // 1 s of a 440 Hz sine at 0.5: 880 zero crossings a second.
    MediaCache cache;
    auto* clip = cache.createSoundClip (cache.makeExternalRef (file));
    const auto audio = clip->audio;
    ASSERT_GT (audio->lengthInSamples, 44100);
    EXPECT_LT (audio->lengthInSamples, 44100 + 3 * 1152);
    EXPECT_NEAR (clip->end, 1.0, 0.1);
    EXPECT_NEAR (audio->samples.getRMSLevel (0, 4410, 35280), 0.5f / std::sqrt (2.0f), 0.03f);
    int crossings = 0;
    for (int i = 4411; i < 4410 + 44100 / 2; ++i)
        crossings += (audio->samples.getSample (0, i - 1) < 0.0f) != (audio->samples.getSample (0, i) < 0.0f);
    EXPECT_NEAR (crossings, 440, 4);

    // Without its tag, from its first frame's sync.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    const auto tagEnd = (size_t) (10 + ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]));
    const juce::MemoryBlock untagged (b + tagEnd, bytes.getSize() - tagEnd);
    EXPECT_EQ (decodeAudio (streamOf (untagged))->lengthInSamples, audio->lengthInSamples);

    // Embedded in a saved project, told from its first bytes and read back from there.
    const auto project = tempFolder.getChildFile ("Song.corvproj");
    std::vector<PlacedAudio> placed;
    ASSERT_TRUE (ProjectContainer::write (project, cache.getMediaRefs(), [&] (const auto& p)
                 { placed = p; return test::makeProjectTree (1).toXmlString(); }));
    cache.relocateMedia (project, placed);
    ASSERT_TRUE (clip->media.isEmbedded());
    EXPECT_EQ (clip->media.length, file.getSize());

    MediaCache reopened;
    const auto embedded = reopened.getAudioData (clip->media);
    ASSERT_EQ (embedded->lengthInSamples, audio->lengthInSamples);
    EXPECT_EQ (embedded->samples.getSample (0, 20000), audio->samples.getSample (0, 20000));
}

TEST_F (AudioDecodingTest, HostileFlacStreamsAreReadOrRefusedInTime)
{
    using Clock = std::chrono::steady_clock;

    struct Case { const char* what; int channels; juce::uint64 claimed; int realFrames; size_t garbage; juce::int64 expected; };
    const Case cases[] = {
        { "8 channels claiming 100M frames, then garbage", 8, 100000000u, 4096, 2u << 20, 4096 },
        { "8 channels claiming 500M frames, then garbage", 8, 500000000u, 4096, 2u << 20, 0 },   // over the limits
        { "stereo claiming 2^36 - 1 frames, then garbage", 2, (1ull << 36) - 1, 10000, 2u << 20, 0 },
        { "stereo claiming nothing (unknown), then garbage", 2, 0u, 10000, 2u << 20, 10000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = test::makeFlacClaiming (c.channels, c.claimed, c.realFrames, c.garbage);
        ASSERT_FALSE (bytes.isEmpty());

        const auto start = Clock::now();
        const auto audio = decodeAudio (streamOf (bytes));
        const auto info = readAudioStreamInfo (streamOf (bytes));
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();

        EXPECT_EQ (audio->lengthInSamples, c.expected);
        EXPECT_LE (info.lengthInSamples, (juce::int64) bytes.getSize() / (c.channels * 2)) << "bounded by the bytes";
        EXPECT_LT (seconds, 10.0) << "a hang, not a speed: the benchmark measures that";
    }
}

// A WAV or AIFF file of one repeated sample, made as it is read: longer than a header may take,
// without holding it in memory.
class RepeatedSampleStream final : public juce::InputStream
{
public:
    RepeatedSampleStream (juce::MemoryBlock headerBytes, juce::int64 sampleBytes, std::array<char, 4> sample)
        : header (std::move (headerBytes)), total ((juce::int64) header.getSize() + sampleBytes), pattern (sample) {}

    juce::int64 getTotalLength() override { return total; }
    juce::int64 getPosition() override    { return position; }
    bool isExhausted() override           { return position >= total; }
    bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, total, p); return true; }

    int read (void* destination, int maxBytes) override
    {
        const auto count = (int) juce::jlimit ((juce::int64) 0, (juce::int64) juce::jmax (0, maxBytes), total - position);
        auto* out = static_cast<char*> (destination);
        const auto headerSize = (juce::int64) header.getSize();

        for (int i = 0; i < count; ++i, ++position)
            out[i] = position < headerSize ? static_cast<const char*> (header.getData())[position]
                                           : pattern[(size_t) ((position - headerSize) % 4)];
        return count;
    }

private:
    juce::MemoryBlock header;
    juce::int64 total, position = 0;
    std::array<char, 4> pattern;
};

TEST_F (AudioDecodingTest, LongUncompressedFilesDecodeToTheirLastSample)
{
    // 72 MiB of stereo 32-bit samples: far past where a header may be looked for.
    constexpr juce::int64 frameCount = (juce::int64) 72 * 1024 * 1024 / 8;
    constexpr juce::int64 sampleBytes = frameCount * 8;

    const auto wav = test::wavHeader (3, 2, 48000, 32, sampleBytes);

    juce::MemoryOutputStream aiff;
    aiff.write ("FORM", 4);
    aiff.writeIntBigEndian ((int) (4 + 26 + 16 + sampleBytes));
    aiff.write ("AIFFCOMM", 8);
    aiff.writeIntBigEndian (18);
    aiff.writeShortBigEndian (2);
    aiff.writeIntBigEndian ((int) frameCount);
    aiff.writeShortBigEndian (32);
    const unsigned char rate48000[] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    aiff.write (rate48000, sizeof (rate48000));
    aiff.write ("SSND", 4);
    aiff.writeIntBigEndian ((int) (8 + sampleBytes));
    aiff.writeIntBigEndian (0);
    aiff.writeIntBigEndian (0);

    struct Case { const char* what; juce::MemoryBlock header; std::array<char, 4> sample; };
    const Case cases[] = {
        { "WAV, 32-bit float 0.25", wav, { 0, 0, (char) 0x80, 0x3e } },
        { "AIFF, 32-bit integer 0.25", aiff.getMemoryBlock(), { 0x20, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto audio = decodeAudio (std::make_unique<RepeatedSampleStream> (c.header, sampleBytes, c.sample));
        ASSERT_EQ (audio->lengthInSamples, frameCount);
        EXPECT_EQ (readAudioStreamInfo (std::make_unique<RepeatedSampleStream> (c.header, sampleBytes, c.sample)).lengthInSamples, frameCount);

        for (int channel = 0; channel < 2; ++channel)
            for (const auto frame : { (juce::int64) 0, frameCount / 2, frameCount - 1 })
                EXPECT_NEAR (audio->samples.getSample (channel, (int) frame), 0.25f, 1.0e-6f) << "frame " << frame;
    }
}

// Counts the reads a decode makes of the stream it is given.
class CountedStream final : public juce::InputStream
{
public:
    CountedStream (const juce::MemoryBlock& bytes, int& readCount) : in (bytes, false), reads (readCount) {}

    juce::int64 getTotalLength() override { return in.getTotalLength(); }
    juce::int64 getPosition() override    { return in.getPosition(); }
    bool isExhausted() override           { return in.isExhausted(); }
    bool setPosition (juce::int64 p) override { return in.setPosition (p); }
    int read (void* destination, int maxBytes) override { ++reads; return in.read (destination, maxBytes); }

private:
    juce::MemoryInputStream in;
    int& reads;
};

// Metadata chunks are not parsed: one that claims gigabytes is neither allocated nor walked
// through, one that counts thousands of entries in a few bytes is not read entry by entry, and
// the samples are read as they are, wherever the metadata lies.
TEST_F (AudioDecodingTest, MetadataChunksCostNothingToRead)
{
    using Clock = std::chrono::steady_clock;
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    const auto sine = test::makeSine (2, 1000, rate);
    const auto wav = test::encodeAudio (wavFormat, sine, rate, 16);
    const auto aiff = test::encodeAudio (aiffFormat, sine, rate, 16);
    ASSERT_GT (find (wav, "data"), 0);

    // The framework's writer puts every kind of metadata it knows before the samples.
    juce::MemoryBlock withMetadata;
    {
        juce::StringPairArray metadata;
        metadata.set (juce::WavAudioFormat::bwavDescription, "take 3");
        metadata.set ("NumCuePoints", "1");
        metadata.set ("Cue0Identifier", "1");
        metadata.set ("Cue0Offset", "500");
        metadata.set ("NumCueLabels", "1");
        metadata.set ("CueLabel0Identifier", "1");
        metadata.set ("CueLabel0Text", "drop");
        metadata.set ("MidiUnityNote", "60");
        metadata.set (juce::WavAudioFormat::riffInfoTitle, "song");
        metadata.set (juce::WavAudioFormat::acidBeats, "4");
        juce::TemporaryFile temp;
        {
            auto out = std::make_unique<juce::FileOutputStream> (temp.getFile());
            std::unique_ptr<juce::AudioFormatWriter> writer (wavFormat.createWriterFor (out.get(), rate, 2, 16, metadata, 0));
            ASSERT_NE (writer, nullptr);
            out.release();
            writer->writeFromAudioSampleBuffer (sine, 0, 1000);
        }
        temp.getFile().loadFileAsData (withMetadata);
        ASSERT_GT (find (withMetadata, "cue "), 0);
        ASSERT_LT (find (withMetadata, "cue "), find (withMetadata, "data"));
    }

    // The file with a chunk added at its end, its size field telling the readers to look there.
    const auto withChunk = [] (const juce::MemoryBlock& file, bool bigEndian, const char* type, juce::uint32 claimed, const juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out;
        out.write (file.getData(), file.getSize());
        out.write (type, 4);
        bigEndian ? out.writeIntBigEndian ((int) claimed) : out.writeInt ((int) claimed);
        out.write (body.getData(), body.getSize());
        auto bytes = out.getMemoryBlock();
        const auto size = (juce::uint32) bytes.getSize() - 8;
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) (4 + i)] = (char) (bigEndian ? size >> (8 * (3 - i)) : size >> (8 * i));
        return bytes;
    };

    // A cue label list whose labels claim nothing: its walk ends only at its claimed end.
    juce::MemoryOutputStream labels;
    labels.write ("adtllabl", 8);
    labels.writeInt (4);
    labels.writeInt (1);

    juce::MemoryOutputStream oddLabels;
    oddLabels.write (labels.getData(), labels.getDataSize());
    oddLabels.writeByte (0);

    // Sampler data claiming gigabytes between the description and the samples.
    juce::MemoryOutputStream early;
    early.write (wav.getData(), (size_t) find (wav, "data"));
    early.write ("smpl", 4);
    early.writeInt ((int) 0xfffffff0u);
    early.writeRepeatedByte (0, 36);
    early.write (static_cast<const char*> (wav.getData()) + find (wav, "data"), wav.getSize() - (size_t) find (wav, "data"));

    // More chunks before the samples than any real file has.
    juce::MemoryOutputStream crowded;
    crowded.write (wav.getData(), (size_t) find (wav, "data"));
    for (int i = 0; i < 5000; ++i)
        crowded.write ("fill\2\0\0\0\0\0", 10);
    crowded.write (static_cast<const char*> (wav.getData()) + find (wav, "data"), wav.getSize() - (size_t) find (wav, "data"));
    auto crowdedBytes = crowded.getMemoryBlock();
    crowdedBytes[4] = crowdedBytes[5] = crowdedBytes[6] = (char) 0xff;

    const juce::MemoryBlock thousands ("\xff\xff", 2); // a count of 65535, and nothing after it

    struct Case { const char* what; juce::MemoryBlock bytes; juce::int64 frames; };
    const Case cases[] = {
        { "WAV with every kind of metadata before the samples", withMetadata, 1000 },
        { "WAV, cue points claiming 4 GB after the samples", withChunk (wav, false, "cue ", 0xfffffff0u, juce::MemoryBlock (8, true)), 1000 },
        { "WAV, broadcast data claiming 4 GB", withChunk (wav, false, "bext", 0xfffffff0u, juce::MemoryBlock (16, true)), 1000 },
        { "WAV, a cue label list claiming 2 GB", withChunk (wav, false, "LIST", 0x7ffffff0u, labels.getMemoryBlock()), 1000 },
        { "WAV, the same ending on an odd byte", withChunk (wav, false, "LIST", 0x7ffffff0u, oddLabels.getMemoryBlock()), 1000 },
        { "WAV, a cue label list of an odd length up to the last byte", withChunk (wav, false, "LIST", 17, oddLabels.getMemoryBlock()), 1000 },
        { "WAV, an empty cue chunk at the end", withChunk (wav, false, "cue ", 0, {}), 1000 },
        { "WAV, sampler data claiming 4 GB before the samples", early.getMemoryBlock(), 0 },
        { "WAV, 5000 chunks before the samples", crowdedBytes, 0 },
        { "AIFF, instrument data claiming 4 GB", withChunk (aiff, true, "INST", 0xfffffff0u, juce::MemoryBlock (20, true)), 1000 },
        { "AIFF, comments counting 65535 notes", withChunk (aiff, true, "COMT", 0x7ffffff0u, thousands), 1000 },
        { "AIFF, an empty marker chunk counting 65535 markers", withChunk (aiff, true, "MARK", 0, thousands), 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int reads = 0;
        const auto start = Clock::now();
        const auto audio = decodeAudio (std::make_unique<CountedStream> (c.bytes, reads));
        const auto info = readAudioStreamInfo (std::make_unique<CountedStream> (c.bytes, reads));
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();

        EXPECT_EQ (audio->lengthInSamples, c.frames);
        EXPECT_EQ (info.lengthInSamples, c.frames);
        if (c.frames > 0)
        {
            EXPECT_NEAR (audio->samples.getMagnitude (0, 0, (int) c.frames), 0.5f, 0.01f);
        }
        EXPECT_LT (reads, 5000) << "entries or chunks read one by one";
        EXPECT_LT (seconds, 10.0) << "a hang, not a speed";
    }
}

// Layer III frames hold 576 samples below 32 kHz (MPEG-2 and 2.5) and 1152 above. The fixtures
// are half a second of a sine from lame at every rate it writes, mono and stereo, with its
// information frame and three without it; the samples each decodes to are the frames that another
// decoder (mpg123) counts in it. The length told before decoding is that length, whole or cut.
TEST_F (AudioDecodingTest, Mp3LengthBeforeDecodingIsTheDecodedOneAtEveryRate)
{
    struct Case { int rate; juce::int64 samples; bool untagged; };
    const Case cases[] = {
        { 8000, 9 * 576, true }, { 11025, 12 * 576, false }, { 12000, 13 * 576, false },
        { 16000, 16 * 576, false }, { 22050, 22 * 576, true }, { 24000, 23 * 576, false },
        { 32000, 15 * 1152, false }, { 44100, 21 * 1152, true }, { 48000, 22 * 1152, false },
    };

    const auto folder = test::testDataFolder().getChildFile ("mp3");

    for (const auto& c : cases)
    {
        const auto frameSamples = c.rate < 32000 ? 576 : 1152;
        juce::StringArray names { "mono", "stereo" };
        if (c.untagged)
            names.add ("stereo-untagged");

        for (const auto& layout : names)
        {
            const auto file = folder.getChildFile ("sine-" + juce::String (c.rate) + "-" + layout + ".mp3");
            SCOPED_TRACE (file.getFileName());
            ASSERT_TRUE (file.existsAsFile());
            const auto channels = layout == "mono" ? 1 : 2;

            const auto info = readAudioFileInfo (file);
            const auto audio = decodeAudio (platform::openRegularFile (file));
            EXPECT_EQ (info.sampleRate, (double) c.rate);
            EXPECT_EQ (info.numChannels, channels);
            EXPECT_EQ (audio->samples.getNumChannels(), channels);
            EXPECT_EQ (audio->lengthInSamples, c.samples);
            EXPECT_EQ (info.lengthInSamples, c.samples);
            EXPECT_NEAR (audio->samples.getRMSLevel (0, (int) c.samples / 4, (int) c.samples / 2), 0.5f / std::sqrt (2.0f), 0.06f);

            // Cut short, a frame's worth either way at most: the cut frame, and an information
            // frame's count given up for the frames present.
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            for (const auto share : { 0.3, 0.5, 0.9 })
            {
                const auto cut = firstBytes (bytes, (juce::int64) ((double) bytes.getSize() * share) + 7);
                const auto cutInfo = readAudioStreamInfo (streamOf (cut));
                const auto cutAudio = decodeAudio (streamOf (cut));
                EXPECT_GT (cutAudio->lengthInSamples, 0) << share;
                EXPECT_LT (cutAudio->lengthInSamples, c.samples) << share;
                EXPECT_NEAR ((double) cutInfo.lengthInSamples, (double) cutAudio->lengthInSamples, frameSamples) << share;
            }
        }
    }
}

// A frame cut short is no audio to the decoder, so it is none to the header either: the length
// told before decoding is the decoded one to the sample wherever the file ends, and a file cut
// inside its first frame is unreadable as a whole. Bytes after a whole last frame change nothing.
TEST_F (AudioDecodingTest, FlacCutAnywhereTellsTheLengthItsDecodeGives)
{
    juce::FlacAudioFormat format;
    const auto flac = test::encodeAudio (format, test::makeSine (2, frames, rate), rate, 16);
    const auto firstFrame = test::flacFirstFrameOffset (flac);
    const auto whole = (juce::int64) flac.getSize();
    ASSERT_GT (firstFrame, 0);

    std::vector<juce::int64> cuts { firstFrame, firstFrame + 1, firstFrame + 16, firstFrame + 300, whole - 1, whole };
    for (int i = 1; i < 48; ++i)
        cuts.push_back (firstFrame + (whole - firstFrame) * i / 48);

    for (const auto cut : cuts)
    {
        const auto bytes = firstBytes (flac, cut);
        const auto audio = decodeAudio (streamOf (bytes));
        EXPECT_EQ (readAudioStreamInfo (streamOf (bytes)).lengthInSamples, audio->lengthInSamples) << "cut at " << cut;
    }

    for (const auto cut : { firstFrame + 16, firstFrame + 300 })
    {
        const auto file = tempFolder.getChildFile ("cut-" + juce::String (cut) + ".flac");
        ASSERT_TRUE (file.replaceWithData (flac.getData(), (size_t) cut));
        EXPECT_EQ (readAudioFileInfo (file).lengthInSamples, 0);
        EXPECT_EQ (describeAudioFileProblem (file), "it is not audio in a format Corvane reads");
    }

    EXPECT_EQ (decodeAudio (streamOf (flac))->lengthInSamples, frames);
    auto tagged = flac;
    tagged.append ("TAG", 3);
    tagged.append (test::makeGarbage (125, 3).getData(), 125);
    EXPECT_EQ (decodeAudio (streamOf (tagged))->lengthInSamples, frames);
    EXPECT_EQ (readAudioStreamInfo (streamOf (tagged)).lengthInSamples, frames);
}

// WAV is read in its PCM encodings (8 to 32 bits) and as 32-bit floats; a compressed encoding
// (the MS ADPCM fixture is sox's) or 64-bit floats are refused as unreadable, never read as noise.
TEST_F (AudioDecodingTest, WavIsReadInItsPcmAndFloatEncodingsOnly)
{
    struct Case { const char* what; int formatTag; int bits; bool readable; };
    const Case cases[] = {
        { "8-bit PCM", 1, 8, true }, { "16-bit PCM", 1, 16, true }, { "24-bit PCM", 1, 24, true },
        { "32-bit PCM", 1, 32, true }, { "32-bit float", 3, 32, true }, { "64-bit float", 3, 64, false },
        { "A-law", 6, 8, false }, { "mu-law", 7, 8, false }, { "MS ADPCM", 2, 4, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        constexpr int count = 400;
        auto bytes = test::wavHeader (c.formatTag, 1, 8000, c.bits, count * c.bits / 8);
        bytes.append (test::makeGarbage ((size_t) (count * c.bits / 8), 11).getData(), (size_t) (count * c.bits / 8));
        EXPECT_EQ (readAudioStreamInfo (streamOf (bytes)).lengthInSamples, c.readable ? count : 0);
        EXPECT_EQ (decodeAudio (streamOf (bytes))->lengthInSamples, c.readable ? count : 0);
    }

    const auto adpcm = test::testDataFolder().getChildFile ("ms-adpcm.wav");
    ASSERT_TRUE (adpcm.existsAsFile());
    EXPECT_EQ (readAudioFileInfo (adpcm).lengthInSamples, 0);
    EXPECT_EQ (decodeAudio (platform::openRegularFile (adpcm))->lengthInSamples, 0);
    EXPECT_EQ (describeAudioFileProblem (adpcm), "it is not audio in a format Corvane reads");
}

TEST (AudioFrameScan, MpegFrameLengthsFollowTheirHeaders)
{
    struct Case { unsigned char header[4]; int length; const char* what; };
    const Case cases[] = {
        { { 0xff, 0xfb, 0x90, 0x64 }, 417, "MPEG-1 layer III, 128 kbps, 44.1 kHz" },
        { { 0xff, 0xfb, 0x92, 0x64 }, 418, "the same, padded" },
        { { 0xff, 0xfb, 0xe4, 0x44 }, 960, "MPEG-1 layer III, 320 kbps, 48 kHz" },
        { { 0xff, 0xf3, 0x80, 0xc4 }, 208, "MPEG-2 layer III, 64 kbps, 22.05 kHz" },
        { { 0xff, 0xe3, 0x80, 0xc4 }, 417, "MPEG-2.5 layer III, 64 kbps, 11.025 kHz" },
        { { 0xff, 0xfd, 0xe4, 0x04 }, 1152, "MPEG-1 layer II, 384 kbps, 48 kHz" },
        { { 0xff, 0xff, 0xc4, 0x04 }, 384, "MPEG-1 layer I, 384 kbps, 48 kHz" },
        { { 0xff, 0xfb, 0x00, 0x64 }, 0, "free format" },
        { { 0xff, 0xfb, 0xf0, 0x64 }, 0, "bad bit rate" },
        { { 0xff, 0xfb, 0x9c, 0x64 }, 0, "bad sample rate" },
        { { 0xff, 0xeb, 0x90, 0x64 }, 0, "reserved version" },
        { { 0xff, 0xf9, 0x90, 0x64 }, 0, "reserved layer" },
        { { 0xfe, 0xfb, 0x90, 0x64 }, 0, "no sync" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (frameScan::mpegFrameLength (c.header), c.length) << c.what;
}

// Every input the audio fuzzer keeps is decoded again here, so a decoder change that brings back
// an old crash fails the ordinary run. The seeds are other encoders' files (flac, oggenc, lame at
// 22.05 and 8 kHz, whose MPEG-2 and 2.5 frames hold 576 samples), so they also check what those
// write.
TEST (AudioDecodingCorpus, EverySavedInputDecodesWithoutCrashing)
{
    const auto corpus = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus").getChildFile ("audio");
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_FALSE (inputs.isEmpty()) << corpus.getFullPathName();

    const std::map<juce::String, std::pair<juce::int64, juce::int64>> seeds {
        { "seed-wav", { 300, 300 } }, { "seed-aiff", { 200, 200 } }, { "seed-flac", { 300, 300 } },
        { "seed-flac-cut", { 1000, 2999 } }, { "seed-ogg", { 3000, 3000 } }, { "seed-mp3", { 3000, 3000 + 5 * 576 } },
        { "seed-mp3-mpeg25", { 9 * 576, 9 * 576 } },
    };

    for (const auto& input : inputs)
    {
        const auto audio = decodeAudio (platform::openRegularFile (input));
        const auto info = readAudioFileInfo (input);
        EXPECT_EQ (audio->samples.getNumSamples(), audio->lengthInSamples) << input.getFileName();
        EXPECT_GE (info.lengthInSamples, 0);

        if (const auto seed = seeds.find (input.getFileName()); seed != seeds.end())
        {
            EXPECT_GE (audio->lengthInSamples, seed->second.first) << input.getFileName();
            EXPECT_LE (audio->lengthInSamples, seed->second.second) << input.getFileName();
            EXPECT_NEAR ((double) info.lengthInSamples, (double) audio->lengthInSamples, 1152.0) << input.getFileName();
        }
    }
}

} // namespace
} // namespace corvane
