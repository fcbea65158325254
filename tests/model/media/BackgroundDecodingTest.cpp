/*
 * Exercises background decoding at three levels: BackgroundJobs delivering results on the message
 * thread, decodeAudio reporting progress into a caller-supplied thumbnail and stopping when its
 * callback returns false, and MediaCache handing out audio data marked loading at once and
 * replacing it with the decoded result later. Each test writes WAVs into the fixture's temporary
 * folder and compares the outcome with a one-shot decode through expectSameAudio. Asynchronous
 * results are awaited by pumping the message loop with test::pumpUntil or test::pumpMessages, so
 * deliveries posted to the message thread actually run before the expectations.
 */
#include "model/media/MediaTestSupport.h"
#include "model/media/AudioDecoding.h"
#include "model/media/BackgroundJobs.h"
#include "model/media/MediaCache.h"
#include "support/TestSupport.h"

#include <atomic>

namespace corvane
{
namespace
{

class BackgroundDecodingTest : public test::TempFolderTest
{
protected:
    // Defaults to 8000 Hz, so frame counts map to short lengths: 20000 frames is 2.5 s and 200000
    // frames is 25 s.
    juce::File wav (const juce::String& name, int frames, int channels = 2, double rate = 8000.0)
    {
        return test::writeTestWav (tempFolder.getChildFile (name), frames, channels, rate);
    }

    // Requires bit-identical samples (memcmp per channel) and the same waveform: channel 0 of each
    // thumbnail is compared over 50 equal slices of its length, so a thumbnail filled stretch by
    // stretch must match one filled in a single pass.
    static void expectSameAudio (const AudioFileData& a, const AudioFileData& b)
    {
        ASSERT_EQ (a.lengthInSamples, b.lengthInSamples);
        EXPECT_EQ (a.sampleRate, b.sampleRate);
        ASSERT_EQ (a.samples.getNumChannels(), b.samples.getNumChannels());
        ASSERT_EQ (a.samples.getNumSamples(), b.samples.getNumSamples());

        for (int c = 0; c < a.samples.getNumChannels(); ++c)
            EXPECT_EQ (std::memcmp (a.samples.getReadPointer (c), b.samples.getReadPointer (c),
                                    sizeof (float) * (size_t) a.samples.getNumSamples()), 0) << c;

        // ASSERT only returns from this helper, so on a null thumbnail the checks below are
        // skipped but the calling test goes on.
        ASSERT_NE (a.thumbnail, nullptr);
        ASSERT_NE (b.thumbnail, nullptr);
        EXPECT_DOUBLE_EQ (a.thumbnail->getTotalLength(), b.thumbnail->getTotalLength());

        // The waveform built in stretches is the one built at once.
        const auto length = a.thumbnail->getTotalLength();
        for (int i = 0; i < 50; ++i)
        {
            const auto t0 = length * i / 50.0, t1 = length * (i + 1) / 50.0;
            float lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
            a.thumbnail->getApproximateMinMax (t0, t1, 0, lo1, hi1);
            b.thumbnail->getApproximateMinMax (t0, t1, 0, lo2, hi2);
            EXPECT_EQ (lo1, lo2) << i;
            EXPECT_EQ (hi1, hi2) << i;
        }
    }
};

TEST_F (BackgroundDecodingTest, JobsDeliverOnTheMessageThreadAndDropWhatWasCancelled)
{
    std::vector<int> delivered;
    auto jobs = std::make_unique<BackgroundJobs> (2);

    for (int i = 0; i < 4; ++i)
        jobs->run<int> ([i] (const BackgroundJobs::ShouldStop&) { return i * 10; },
                        [&delivered] (int value)
                        {
                            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
                            delivered.push_back (value);
                        });

    // Results are posted to the message thread, so the loop is pumped until nothing is pending;
    // the values are sorted because the jobs may finish in any order.
    ASSERT_TRUE (test::pumpUntil ([&] { return jobs->getNumPending() == 0; }, 5000));
    std::sort (delivered.begin(), delivered.end());
    EXPECT_EQ (delivered, (std::vector<int> { 0, 10, 20, 30 }));

    // Cancelled work is told to stop and its result never arrives.
    delivered.clear();
    // started lets the test wait until the job is really running, so cancelAll hits work in
    // progress; the job polls shouldStop every millisecond for up to 5 s, and sawStop records
    // whether the stop request was seen.
    std::atomic<bool> sawStop { false }, started { false };
    jobs->run<int> ([&sawStop, &started] (const BackgroundJobs::ShouldStop& shouldStop)
                    {
                        started = true;
                        const auto until = juce::Time::getMillisecondCounter() + 5000;
                        while (! shouldStop() && juce::Time::getMillisecondCounter() < until)
                            juce::Thread::sleep (1);
                        sawStop = shouldStop();
                        return 1;
                    },
                    [&delivered] (int value) { delivered.push_back (value); });
    while (! started.load())
        juce::Thread::sleep (1);
    jobs->cancelAll();
    // Submitted after cancelAll, this job must still run and deliver, so cancelling affects only
    // work handed in before it.
    jobs->run<int> ([] (const BackgroundJobs::ShouldStop&) { return 2; }, [&delivered] (int value) { delivered.push_back (value); });
    // finishAll waits up to 5000 ms; the expected {2} shows the cancelled job's result 1 was
    // dropped even though its function returned it.
    ASSERT_TRUE (jobs->finishAll (5000));
    EXPECT_TRUE (sawStop.load());
    EXPECT_EQ (delivered, (std::vector<int> { 2 }));

    // Work still running when its owner goes delivers nothing later.
    jobs->run<int> ([] (const BackgroundJobs::ShouldStop&) { juce::Thread::sleep (20); return 3; },
                    [&delivered] (int value) { delivered.push_back (value); });
    // The job sleeps 20 ms, so it is most likely still running when the jobs object is destroyed;
    // pumping 50 ms afterwards gives any late delivery the chance to show up.
    jobs.reset();
    test::pumpMessages (50);
    EXPECT_EQ (delivered, (std::vector<int> { 2 }));
}

TEST_F (BackgroundDecodingTest, ADecodeReportsItsProgressGrowsTheWaveformAndCanBeStopped)
{
    // More than one stretch, and a length that is no multiple of them.
    const auto file = wav ("long.wav", (1 << 18) * 2 + 1234);
    // 525522 frames at 8000 Hz, about 65.7 s; this decode without progress is the reference the
    // progressive decode must match.
    const auto whole = decodeAudio (juce::File (file).createInputStream());

    std::vector<double> fractions;
    DecodeProgress progress;
    // The caller makes the thumbnail and decodeAudio fills it as it goes; the returned data must
    // point at this same object.
    progress.thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());
    progress.onProgress = [&] (double f)
    {
        fractions.push_back (f);
        // The waveform holds what has been decoded so far.
        EXPECT_GT (progress.thumbnail->getNumSamplesFinished(), 0);
        // Returning true lets the decode continue.
        return true;
    };

    const auto reported = decodeAudio (juce::File (file).createInputStream(), progress);
    // At least three reports, never decreasing, ending exactly at 1.0.
    ASSERT_GE (fractions.size(), 3u);
    EXPECT_TRUE (std::is_sorted (fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ (fractions.back(), 1.0);
    EXPECT_EQ (reported->thumbnail, progress.thumbnail);
    EXPECT_FALSE (reported->loading);
    expectSameAudio (*reported, *whole);

    // Stopped half way: no audio, and the waveform made for the claimed length is emptied.
    int calls = 0;
    // A fresh thumbnail, as the previous one is now held by reported.
    progress.thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());
    // Trace: the first call makes calls 1 and returns true; the second makes it 2 and returns
    // false, which stops the decode; calls staying at 2 shows no report follows a refusal.
    progress.onProgress = [&calls] (double) { return ++calls < 2; };
    const auto stopped = decodeAudio (juce::File (file).createInputStream(), progress);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (stopped->lengthInSamples, 0);
    EXPECT_EQ (stopped->samples.getNumSamples(), 0);
    EXPECT_DOUBLE_EQ (stopped->getLengthInSeconds(), 0.0);
}

TEST_F (BackgroundDecodingTest, TheCacheGivesAStandInAtOnceAndTheDecodedAudioTakesItsPlace)
{
    const auto file = wav ("Song.wav", 20000);
    const auto junk = tempFolder.getChildFile ("notes.wav");
    ASSERT_TRUE (junk.replaceWithText ("just some words"));

    // A cache without setDecodesInBackground decodes the same file once more to give the reference
    // audio.
    MediaCache synchronous;
    auto* reference = synchronous.createSoundClip (synchronous.makeExternalRef (file));

    MediaCache cache;
    cache.setDecodesInBackground (true);
    int ready = 0;
    cache.onAudioReady = [&ready] { ++ready; };

    const auto ref = cache.makeExternalRef (file);
    auto* dropped = cache.createSoundClip (ref);
    // Recreates a clip as a project load would, from the data the cache already hands out for the
    // ref, with a trim the arrival of the decoded audio must leave alone.
    auto* loaded = cache.addToPool (makeSoundClip (ref, cache.getAudioData (ref)));
    loaded->start = 0.5;
    loaded->end = 1.0;   // as a project file has it

    // At once: the length from the header, no samples yet, marked as loading.
    ASSERT_NE (dropped->audio, nullptr);
    EXPECT_TRUE (dropped->audio->loading);
    EXPECT_EQ (dropped->audio, loaded->audio);
    EXPECT_EQ (dropped->audio->lengthInSamples, 20000);
    EXPECT_EQ (dropped->audio->samples.getNumSamples(), 0);
    // The length comes from the header before any samples exist: 20000 frames / 8000 Hz = 2.5 s.
    EXPECT_DOUBLE_EQ (dropped->getLength(), 2.5);
    EXPECT_TRUE (cache.isLoading());
    EXPECT_EQ (cache.getMediaRefs().size(), 1u);   // it is audio, so a save embeds it

    // A file that is no audio needs no decoder: its empty data is there at once.
    auto* unreadable = cache.createSoundClip (cache.makeExternalRef (junk));
    EXPECT_FALSE (unreadable->audio->loading);
    EXPECT_EQ (unreadable->audio->lengthInSamples, 0);
    EXPECT_DOUBLE_EQ (unreadable->getLength(), 0.0);

    // Waits for the background decode; ready counts onAudioReady, which fires once for the file
    // even though two clips share it, and not for the unreadable one.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! cache.isLoading(); }, 5000));
    EXPECT_EQ (ready, 1);
    EXPECT_DOUBLE_EQ (cache.getLoadingProgress(), 1.0);
    EXPECT_FALSE (dropped->audio->loading);
    EXPECT_EQ (dropped->audio, loaded->audio);
    // After the decode both clips and the cache lookup agree on one data object.
    EXPECT_EQ (cache.getAudioData (ref), dropped->audio);
    expectSameAudio (*dropped->audio, *reference->audio);
    // dropped's end follows the decoded length, matching the reference, while loaded keeps its 0.5
    // to 1.0 trim set by hand.
    EXPECT_DOUBLE_EQ (dropped->end, reference->end);
    EXPECT_DOUBLE_EQ (loaded->start, 0.5);
    EXPECT_DOUBLE_EQ (loaded->end, 1.0);
}

TEST_F (BackgroundDecodingTest, AClearedOrDestroyedCacheDropsItsDecodesUnderWay)
{
    // 25 s at 8000 Hz, so clear() and destruction are meant to land while the decode is under way.
    const auto file = wav ("Song.wav", 200000);

    {
        MediaCache cache;
        cache.setDecodesInBackground (true);
        int ready = 0;
        cache.onAudioReady = [&ready] { ++ready; };
        cache.createSoundClip (cache.makeExternalRef (file));
        cache.clear();
        EXPECT_FALSE (cache.isLoading());
        EXPECT_TRUE (cache.getPool().empty());
        // 100 ms of pumping would let a leftover delivery run; ready staying 0 shows the cleared
        // decode was dropped.
        test::pumpMessages (100);
        EXPECT_EQ (ready, 0);

        // Cleared, it works as a new one, with its setting kept.
        auto* clip = cache.createSoundClip (cache.makeExternalRef (file));
        EXPECT_TRUE (clip->audio->loading);
        // finishLoading returns only after delivery: ready is 1 and all 200000 samples are present
        // without any pumping.
        cache.finishLoading();
        EXPECT_EQ (ready, 1);
        EXPECT_EQ (clip->audio->samples.getNumSamples(), 200000);
    }

    {
        MediaCache cache;
        cache.setDecodesInBackground (true);
        cache.createSoundClip (cache.makeExternalRef (file));
    }   // gone while decoding
    // Pumping after destruction runs anything the decode may have posted; it must not reach the
    // destroyed cache.
    test::pumpMessages (50);

    // A move takes the audio whole.
    MediaCache source;
    source.setDecodesInBackground (true);
    source.createSoundClip (source.makeExternalRef (file));
    MediaCache target;
    // Move assignment while a decode runs: the target must hold finished audio at once, not
    // loading and with all 200000 frames, with no pumping.
    target = std::move (source);
    ASSERT_EQ (target.getPool().size(), 1u);
    EXPECT_FALSE (target.getPool().front()->audio->loading);
    EXPECT_EQ (target.getPool().front()->audio->lengthInSamples, 200000);
}

} // namespace
} // namespace corvane
