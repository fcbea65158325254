/*
 * Checks that audio saved into a project container is read back from the container by offset and
 * length, and that ranges outside the media area give no audio. A MediaCache first refers to an
 * outside wav file. ProjectContainer::write copies the media and hands its placements to a
 * callback, which also returns the project text. relocateMedia then points the cache's refs into
 * the container.
 */
#include "files/ContainerTestSupport.h"
#include "model/media/MediaCache.h"
#include "model/media/MediaTestSupport.h"
#include "support/TestSupport.h"

#include <limits>

namespace corvane
{
namespace
{

class ContainerMediaTest : public test::TempFolderTest {};

TEST_F (ContainerMediaTest, AudioSavedIntoTheProjectIsReadBackFromIt)
{
    // 4800 samples at 48000 Hz last 0.1 s, so the two clips split the sound at its midpoint, 0.05
    // s. Both clips share one media, which is why only one ref is expected.
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("Loop.wav"), 4800, 2, 48000.0);
    const auto project = tempFolder.getChildFile ("Song.corvproj");

    MediaCache cache;
    auto* left = cache.createSoundClip (cache.makeExternalRef (wav));
    auto* right = cache.createSoundClip (left->media);
    left->end = 0.05;
    right->start = 0.05;

    std::vector<PlacedAudio> placed;
    const auto refs = cache.getMediaRefs();
    ASSERT_EQ (refs.size(), 1u);
    // The callback stores the placements for relocateMedia and returns the project text the
    // container holds.
    ASSERT_TRUE (ProjectContainer::write (project, refs, [&] (const auto& p)
                 { placed = p; return test::makeProjectTree (1).toXmlString(); }));
    cache.relocateMedia (project, placed);

    ASSERT_EQ (placed.size(), 1u);
    // The media starts at offset 512, and its length is the wav file's full size.
    EXPECT_EQ (placed[0].offset, 512);
    EXPECT_EQ (placed[0].length, wav.getSize());
    EXPECT_EQ (left->media.offset, right->media.offset);
    EXPECT_EQ (left->media.length, right->media.length);
    EXPECT_TRUE (left->media.isEmbedded());

    // The outside file is no longer needed.
    ASSERT_TRUE (wav.deleteFile());
    // A fresh cache is used after the wav file is gone, so the audio can come only from the
    // container.
    MediaCache reopened;
    const auto audio = reopened.getAudioData (left->media);
    EXPECT_EQ (audio->lengthInSamples, 4800);
    EXPECT_NEAR (audio->samples.getSample (0, 42), 0.42f, 1.0e-3f);

    // Nothing new to copy: the next save can stay in place.
    EXPECT_TRUE (ProjectContainer::canUpdateInPlace (project, cache.getMediaRefs(), 1000));
}

TEST_F (ContainerMediaTest, EmbeddedRangesOutsideTheMediaAreaAreMissingAudio)
{
    const auto wav = test::writeTestWav (tempFolder.getChildFile ("a.wav"), 480);
    const auto project = tempFolder.getChildFile ("Song.corvproj");

    MediaCache cache;
    auto* clip = cache.createSoundClip (cache.makeExternalRef (wav));
    std::vector<PlacedAudio> placed;
    ASSERT_TRUE (ProjectContainer::write (project, cache.getMediaRefs(), [&] (const auto& p)
                 { placed = p; return test::makeProjectTree (1).toXmlString(); }));
    cache.relocateMedia (project, placed);

    auto good = clip->media;
    // Clearing the outside path leaves no fallback to the deleted file.
    good.externalPath = {}; // only the embedded range may supply audio here
    // mediaEnd is where the media area ends. The "into the text region" case starts exactly there.
    const auto mediaEnd = 512 + good.length;
    const auto max = std::numeric_limits<juce::int64>::max();

    // Each case breaks a different bound: starting before 512, ending one byte past mediaEnd,
    // negative values, and an offset plus length that overflows int64.
    const struct { const char* what; juce::int64 offset; juce::int64 length; } cases[] = {
        { "into the header", 0, good.length },
        { "one byte past the media", 513, good.length },
        { "into the text region", mediaEnd, 400 },
        { "negative offset", -100, good.length },
        { "negative length", 512, -1 },
        { "overflowing end", max - 10, 100 },
        { "huge length", 512, max },
    };

    for (const auto& c : cases)
    {
        auto ref = good;
        // A fresh id keeps each case from sharing an id with good or with an earlier case.
        ref.id = juce::Uuid();
        ref.offset = c.offset;
        ref.length = c.length;
        EXPECT_EQ (ref.createInputStream(), nullptr) << c.what;
        EXPECT_EQ (cache.getAudioData (ref)->lengthInSamples, 0) << c.what;
    }

    auto ref = good;
    ref.id = juce::Uuid();
    // The unchanged range still reads all 480 samples, so the failures above come from the ranges
    // alone.
    EXPECT_EQ (cache.getAudioData (ref)->lengthInSamples, 480);

    // A container that is not one any more gives no audio either.
    ASSERT_TRUE (project.replaceWithText (juce::String::repeatedString ("x", 100000)));
    ref.id = juce::Uuid();
    EXPECT_EQ (cache.getAudioData (ref)->lengthInSamples, 0);
}

} // namespace
} // namespace corvane
