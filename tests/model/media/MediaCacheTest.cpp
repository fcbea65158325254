/*
 * Checks MediaCache's synchronous path: clips made from one file path share a single decoded
 * AudioFileData, unreadable inputs get empty data that is cached and left out of getMediaRefs, a
 * WAV header claiming far more frames than the file holds is decoded only to its bytes, and
 * external refs are named from their paths and relocated into a project container. Clips come from
 * createSoundClip with refs from makeExternalRef, and getMediaRefs is the list a save would embed.
 */
#include "model/media/MediaTestSupport.h"
#include "model/media/AudioDecoding.h"
#include "model/media/MediaCache.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

class MediaCacheTest : public test::TempFolderTest {};

TEST_F (MediaCacheTest, TheSameFileIsDecodedOnceAndSharedByItsClips)
{
    // 24000 frames at 48000 Hz give 0.5 s, which is the clip end and the thumbnail length checked
    // below.
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("Kick Drum.wav"), 24000, 2, 48000.0);
    MediaCache cache;

    auto* first = cache.createSoundClip (cache.makeExternalRef (wav));
    auto* second = cache.createSoundClip (cache.makeExternalRef (wav));

    ASSERT_NE (first, second);
    EXPECT_EQ (first->media.id, second->media.id);
    EXPECT_EQ (first->audio, second->audio);
    // The name is the file name without its extension.
    EXPECT_EQ (first->media.name, "Kick Drum");
    EXPECT_FALSE (first->media.isEmbedded());
    // The pool holds one entry per clip, here two, even though they share one audio.
    EXPECT_EQ (cache.getPool().size(), 2u);

    const auto& audio = *first->audio;
    EXPECT_EQ (audio.lengthInSamples, 24000);
    EXPECT_EQ (audio.sampleRate, 48000.0);
    ASSERT_EQ (audio.samples.getNumChannels(), 2);
    // writeTestWav stores ((i * (c + 1)) % 100) / 100: channel 1, sample 7 gives (7 * 2) % 100 /
    // 100 = 0.14, checked to 1e-3 because the file holds 16-bit samples.
    EXPECT_NEAR (audio.samples.getSample (1, 7), 0.14f, 1.0e-3f);
    EXPECT_DOUBLE_EQ (first->start, 0.0);
    EXPECT_DOUBLE_EQ (first->end, 0.5);
    EXPECT_DOUBLE_EQ (audio.thumbnail->getTotalLength(), 0.5);

    // Identity is by path: a copy of the same bytes is another audio.
    const auto copy = tempFolder.getChildFile ("copy.wav");
    ASSERT_TRUE (wav.copyFileTo (copy));
    auto* third = cache.createSoundClip (cache.makeExternalRef (copy));
    EXPECT_NE (third->media.id, first->media.id);
    EXPECT_NE (third->audio, first->audio);

    // One ref per distinct media, in the order the files were first used; the second clip of the
    // first file adds none.
    const auto refs = cache.getMediaRefs();
    ASSERT_EQ (refs.size(), 2u);
    EXPECT_EQ (refs[0].id, first->media.id);
    EXPECT_EQ (refs[1].id, third->media.id);
}

TEST_F (MediaCacheTest, UnreadableAudioGivesEmptyClipsAndIsNeverListedForEmbedding)
{
    const auto text = tempFolder.getChildFile ("secrets.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("ok.wav"), 100);

    MediaCache cache;
    auto* notAudio = cache.createSoundClip (cache.makeExternalRef (text));
    auto* missing = cache.createSoundClip (cache.makeExternalRef (tempFolder.getChildFile ("gone.wav")));
    auto* folder = cache.createSoundClip (cache.makeExternalRef (tempFolder));
    auto* audio = cache.createSoundClip (cache.makeExternalRef (wav));

    // Not audio, a missing path and a folder all yield non-null data of zero length, so each of
    // these clips ends at 0.
    for (auto* clip : { notAudio, missing, folder })
    {
        ASSERT_NE (clip->audio, nullptr);
        EXPECT_EQ (clip->audio->lengthInSamples, 0);
        EXPECT_EQ (clip->audio->samples.getNumSamples(), 0);
        EXPECT_DOUBLE_EQ (clip->end, 0.0);
        EXPECT_EQ (cache.getAudioData (clip->media), clip->audio) << "empty results are cached too";
    }

    // Only the audio that decoded may have its bytes copied into a project.
    const auto refs = cache.getMediaRefs();
    ASSERT_EQ (refs.size(), 1u);
    EXPECT_EQ (refs[0].id, audio->media.id);
}

TEST_F (MediaCacheTest, AudioClaimingBeyondTheLengthCapIsCutToItsBytesWithoutAllocatingTheClaim)
{
    // A WAV header whose data chunk claims 4 GB of 16-bit stereo (over a billion frames).
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("liar.wav"), 1000);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    const auto* start = static_cast<const char*> (bytes.getData());
    // Finds the WAV data chunk tag; its 4-byte size field follows the tag, which is why the claim
    // is written at position + 4.
    const auto found = juce::String (juce::CharPointer_ASCII ("data")).toStdString();
    const auto position = std::string (start, bytes.getSize()).find (found);
    ASSERT_NE (position, std::string::npos);
    // WAV sizes are little-endian, so the value is swapped only on big-endian hosts.
    const auto huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0xfffffff0u);
    bytes.copyFrom (&huge, (int) position + 4, 4);
    ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize()));

    // Only the frames the file holds are decoded (the header's bytes may read as a few more).
    MediaCache cache;
    const auto audio = cache.getAudioData (cache.makeExternalRef (wav));
    // The claimed size is not trusted: at 4 bytes per 16-bit stereo frame the file size over 4
    // bounds the frame count, and at least the 1000 written frames come back.
    EXPECT_GE (audio->lengthInSamples, 1000);
    EXPECT_LE (audio->lengthInSamples, (juce::int64) bytes.getSize() / 4);
    EXPECT_EQ (audio->samples.getNumSamples(), audio->lengthInSamples);

    // The caps must still allow an hour at 96 kHz: 96000 * 3600 = 345600000 samples per channel,
    // and twice that in total.
    static_assert (maxDecodedSamplesPerChannel >= (juce::int64) 96000 * 60 * 60);
    static_assert (maxDecodedSamplesTotal >= 2 * (juce::int64) 96000 * 60 * 60);
}

TEST_F (MediaCacheTest, ReferencesNamesAndRelocation)
{
    MediaCache cache;
    const auto file = tempFolder.getChildFile ("a.b.c");
    const auto ref = cache.makeExternalRef (file);
    // Ids follow the path: the same path gives the same id, another path another id; an external
    // ref has no container and zero length.
    EXPECT_EQ (cache.makeExternalRef (file).id, ref.id);
    EXPECT_NE (cache.makeExternalRef (tempFolder.getChildFile ("other")).id, ref.id);
    EXPECT_EQ (ref.containerPath, "");
    EXPECT_EQ (ref.length, 0);
    EXPECT_EQ (ref.externalPath, file.getFullPathName());

    // nameFromPath drops only the last extension (a.b.c gives a.b), accepts backslash separators,
    // and gives an empty name when the name is all extension, as .hidden is, or the path is empty.
    const struct { const char* path; const char* name; } names[] = {
        { "/music/Song.wav", "Song" }, { "/music/a.b.c", "a.b" }, { "/music/noext", "noext" },
        { "C:\\Music\\Beat.flac", "Beat" }, { "/music/.hidden", "" }, { "", "" },
    };
    for (const auto& n : names)
        EXPECT_EQ (MediaCache::nameFromPath (n.path), n.name) << n.path;

    // Length 0 with a container counts as external; length 1 with one is embedded.
    MediaRef external;
    external.containerPath = "/x/p.corvproj";
    EXPECT_FALSE (external.isEmbedded());
    external.length = 1;
    EXPECT_TRUE (external.isEmbedded());

    const auto wav = test::writeTestWav (tempFolder.getChildFile ("cut.wav"), 100);
    auto* left = cache.createSoundClip (cache.makeExternalRef (wav));
    // right reuses left's ref, so relocation must update both clips.
    auto* right = cache.createSoundClip (left->media);
    // x.wav was never written, so this clip has empty audio and no entry in the relocation list.
    auto* untouched = cache.createSoundClip (cache.makeExternalRef (tempFolder.getChildFile ("x.wav")));

    const auto project = tempFolder.getChildFile ("P.corvproj");
    // Each entry pairs an id with a new name, offset and length inside the project file; the entry
    // with a fresh Uuid matches no clip and changes nothing.
    cache.relocateMedia (project, { { juce::Uuid(), "none", 9, 9 }, { left->media.id, "cut", 512, 244 } });

    for (auto* clip : { left, right })
    {
        EXPECT_TRUE (clip->media.isEmbedded());
        EXPECT_EQ (clip->media.containerPath, project.getFullPathName());
        EXPECT_EQ (clip->media.offset, 512);
        EXPECT_EQ (clip->media.length, 244);
        // The external path is kept alongside the container location.
        EXPECT_EQ (clip->media.externalPath, wav.getFullPathName());
        EXPECT_EQ (clip->media.name, "cut");
    }

    EXPECT_FALSE (untouched->media.isEmbedded());
    EXPECT_EQ (untouched->media.containerPath, "");

    // The moved-to cache keeps all three clips and lists one ref: x.wav did not decode, and the
    // two cut.wav clips share one.
    MediaCache moved (std::move (cache));
    EXPECT_EQ (moved.getPool().size(), 3u);
    EXPECT_EQ (moved.getMediaRefs().size(), 1u);
}

} // namespace
} // namespace corvane
