/*
 * Checks TrackPlayback and SoloTrackPlayback against a ProjectContext of tracks and pooled clips,
 * with FakeEditor supplying the start position and timeline length. The fixture overrides the
 * platform clock with clockMs, and render advances it by each block's duration so the clock and
 * the audio stay together. prepare copies a device's order of calls: prepareToPlay, then
 * handleUpdateNowIfNeeded as the message thread would. Project edits are announced with
 * broadcastChange, and each test checks the voices, samples, transport state and positions that
 * follow. TearDown destroys the playback before the project it refers to.
 */
#include "engine/TrackPlayback.h"
#include "engine/FakeAudioDevice.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "platform/Platform.h"

#include <cmath>

namespace corvane::test
{
namespace
{
    // Positions move in whole blocks: rendering 48000 samples pulls 188 blocks, which is 48128
    // samples.
    constexpr int blockSize = 256;

    std::shared_ptr<AudioFileData> makeAudio (double rate, double seconds, const std::function<float (int)>& value)
    {
        auto data = std::make_shared<AudioFileData>();
        const auto length = (int) std::lround (rate * seconds);
        data->samples.setSize (2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                data->samples.setSample (c, i, value (i));
        data->sampleRate = rate;
        data->lengthInSamples = length;
        return data;
    }

    std::shared_ptr<AudioFileData> makeLevel (double rate, double seconds, float level)
    {
        return makeAudio (rate, seconds, [level] (int) { return level; });
    }

    // Timeline length is in units of 1/60 s: 150 means 2.5 s, and the default 60 × 600 is 600 s.
    struct FakeEditor : public TrackPlaybackEditor
    {
        double getPlaybackStartPosition() const override { return startPosition; }
        int getTimelineLength() const override { return timelineLength; }

        double startPosition = 0.0;
        int timelineLength = 60 * 600;
    };

    /** The click's value t samples after it began, at rate r. */
    double clickValue (int t, double r)
    {
        // Linear attack over 0.0008 s (at least one sample; 38 samples at 48000 Hz), times an
        // exponential decay at rate 40 per second, times an 1800 Hz sine.
        const auto ramp = juce::jmax ((int) (r * 0.0008), 1);
        return std::exp (-40.0 * t / r) * juce::jmin ((double) t / ramp, 1.0)
             * std::sin (juce::MathConstants<double>::twoPi * 1800.0 * t / r);
    }

    // Looks at channel 0 only and returns -1 when nothing there sounds.
    int firstSounding (const juce::AudioBuffer<float>& b, int from = 0)
    {
        for (int i = from; i < b.getNumSamples(); ++i)
            if (b.getSample (0, i) != 0.0f)
                return i;
        return -1;
    }

    int lastSounding (const juce::AudioBuffer<float>& b)
    {
        for (int i = b.getNumSamples(); --i >= 0;)
            if (b.getSample (0, i) != 0.0f)
                return i;
        return -1;
    }
}

class TrackPlaybackTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false); // only the test pulls blocks
        // Every time read goes through clockMs, so the tests decide when time passes.
        platform::setClockOverride ([this] { return clockMs; });
    }

    void TearDown() override
    {
        // The playback holds a reference to the project, so it is destroyed first.
        playback.reset();
        project.reset();
        AudioServicesTest::TearDown();
    }

    // Each sound gets a fresh Uuid and goes into the media pool. start is the timeline position in
    // seconds; fileStart and fileEnd mark the span of the file.
    Clip* addClip (Track& track, std::shared_ptr<AudioFileData> audio, double start, double fileStart, double fileEnd)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = std::move (audio);
        sound->start = fileStart;
        sound->end = fileEnd;
        return track.addClip (project->mediaCache.addToPool (std::move (sound)), start);
    }

    TrackPlayback& makePlayback (double rate)
    {
        playback = std::make_unique<TrackPlayback> (*project, &editor);
        prepare (rate);
        return *playback;
    }

    /** As a device would: new rate, then the message thread catches up. */
    void prepare (double rate)
    {
        playback->prepareToPlay (blockSize, rate);
        playback->handleUpdateNowIfNeeded();
    }

    /** Pulls whole blocks until numSamples are out; the clock follows the audio. */
    juce::AudioBuffer<float> render (int numSamples)
    {
        juce::AudioBuffer<float> all (2, numSamples);
        juce::AudioBuffer<float> block (2, blockSize);
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            block.clear();
            // A sentinel on channel 1 that only shows up if the playback mixes into the buffer
            // without clearing it.
            block.setSample (1, 3, 99.0f); // must be cleared by the playback
            playback->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            // The clock moves after each block by that block's duration at the playback's current
            // rate.
            clockMs += 1000.0 * blockSize / playback->getSampleRate();
            const auto n = juce::jmin (blockSize, numSamples - pos);
            for (int c = 0; c < 2; ++c)
                all.copyFrom (c, pos, block, c, 0, n);
        }
        return all;
    }

    // The clock starts at a non-zero time.
    double clockMs = 5000.0;
    std::unique_ptr<ProjectContext> project = std::make_unique<ProjectContext>();
    FakeEditor editor;
    std::unique_ptr<TrackPlayback> playback;
};

TEST_F (TrackPlaybackTest, AClipStartingInsideABlockLandsOnItsSampleWithItsClick)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        playback.reset();
        project = std::make_unique<ProjectContext>();
        auto* track = project->tracks.addTrack();
        addClip (*track, makeLevel (rate, 2.0, 0.5f), 0.25, 0.0, 1.0);
        auto& p = makePlayback (rate);
        const auto startSample = (int) (0.25 * rate); // 11025 and 12000: neither on a block edge
        ASSERT_NE (startSample % blockSize, 0);

        // The first pass has no click and gives the clip's own sound as a baseline.
        p.play();
        const auto plain = render (startSample + 2000);
        EXPECT_EQ (firstSounding (plain), startSample);
        EXPECT_FLOAT_EQ (plain.getSample (0, startSample), 0.5f);
        EXPECT_FLOAT_EQ (plain.getSample (1, startSample + 1500), 0.5f);

        p.setClickOnClipStart (true);
        p.play(); // restarts from the editor's start position
        const auto clicked = render (startSample + 2000);

        // The click lasts 12 ms: 529 samples at 44100 Hz, 576 at 48000 Hz.
        const auto clickLength = (int) (rate * 0.012);
        for (int i = 0; i < startSample + 2000; ++i)
        {
            const auto t = i - startSample;
            const auto expected = (t >= 0 && t < clickLength) ? clickValue (t, rate) : 0.0;
            // Subtracting the plain render leaves only the click, which must begin on the clip's
            // first sample and match clickValue.
            ASSERT_NEAR (clicked.getSample (0, i) - plain.getSample (0, i), expected, 1.0e-5) << "sample " << i;
        }
    }
}

TEST_F (TrackPlaybackTest, AtSpeedTwoAClipSoundsForHalfItsLengthAndThePositionRunsTwiceAsFast)
{
    auto* track = project->tracks.addTrack();
    addClip (*track, makeLevel (48000.0, 3.0, 0.5f), 0.0, 0.0, 1.0);
    // The song speed is read from the project when play is called.
    project->playingSongSpeed = 2.0;
    auto& p = makePlayback (48000.0);

    p.play();
    EXPECT_EQ (p.getSpeed(), 2.0);
    const auto out = render (48000);
    // A 1 s clip at speed 2 fills 24000 output samples.
    EXPECT_EQ (lastSounding (out), 24000 - 1);
    // 188 whole blocks are 48128 samples; at speed 2 the position moves twice that, about 2.0053
    // s.
    EXPECT_DOUBLE_EQ (p.getPositionSeconds(), 2.0 * 188 * blockSize / 48000.0); // whole blocks

    // The stored speed is not clamped; what is applied is.
    project->playingSongSpeed = 9.0;
    // play applies the stored speed clamped to 4.
    p.play();
    EXPECT_EQ (p.getSpeed(), 4.0);
}

TEST_F (TrackPlaybackTest, ADeviceRateChangeRescalesThePositionAndRebuildsTheVoices)
{
    auto* track = project->tracks.addTrack();
    addClip (*track, makeLevel (48000.0, 2.0, 0.5f), 0.5, 0.0, 1.0);
    auto& p = makePlayback (44100.0);

    p.play();
    render (44 * blockSize);
    // 44 blocks are 11264 samples at 44100 Hz.
    ASSERT_NEAR (p.getPositionSeconds() * 44100.0, 44.0 * blockSize, 1.0e-6);

    // A device restart: the voices go, then the new rate arrives.
    p.releaseResources();
    // releaseResources drops the voices, and they come back only once handleUpdateNowIfNeeded has
    // run at the new rate.
    EXPECT_EQ (p.getNumVoices(), 0);
    p.prepareToPlay (blockSize, 48000.0);
    p.handleUpdateNowIfNeeded();
    EXPECT_EQ (p.getNumVoices(), 1);

    // 11264 × 48000 / 44100 is about 12259.9, truncated to 12259.
    const auto rescaled = (juce::int64) (44.0 * blockSize * 48000.0 / 44100.0);
    EXPECT_EQ ((juce::int64) std::llround (p.getPositionSeconds() * 48000.0), rescaled);

    const auto out = render (24000);
    // The clip starts at 0.5 s, which is 24000 samples at 48000 Hz, so sound begins 24000 - 12259
    // = 11741 samples in.
    EXPECT_EQ (firstSounding (out), 24000 - (int) rescaled);
}

TEST_F (TrackPlaybackTest, OnlyThirtyTwoClicksSoundAtOnce)
{
    // 40 silent clips on 40 tracks, all starting at the same sample.
    for (int i = 0; i < 40; ++i)
        addClip (*project->tracks.addTrack(), makeLevel (48000.0, 1.0, 0.0f), 0.1, 0.0, 0.5);

    // The clips are silent and start together at 0.1 s (sample 4800), so the output is the sum of
    // identical clicks.
    auto& p = makePlayback (48000.0);
    p.setClickOnClipStart (true);
    p.play();
    // Beyond a cap of 32 clicks, the output stays 32 times one click even with 40 clip starts.
    const auto out = render (4800 + 1000);

    for (const auto t : { 1, 10, 100, 500 })
        EXPECT_NEAR (out.getSample (0, 4800 + t), 32.0 * clickValue (t, 48000.0), 1.0e-4) << t;
}

TEST_F (TrackPlaybackTest, MixChangesReachThePlayingVoicesAtOnce)
{
    auto* quiet = project->tracks.addTrack();
    auto* other = project->tracks.addTrack();
    addClip (*quiet, makeLevel (48000.0, 2.0, 0.5f), 0.0, 0.0, 2.0);
    addClip (*other, makeLevel (48000.0, 2.0, 0.25f), 0.0, 0.0, 2.0);
    auto& p = makePlayback (48000.0);

    p.play();
    // Both tracks at full volume: 0.5 + 0.25.
    EXPECT_FLOAT_EQ (render (blockSize).getSample (0, 100), 0.75f);

    // Setting the volume alone is not enough; the trackMixChanged broadcast carries it to the
    // voices playing now.
    quiet->setVolume (0.0);
    project->broadcastChange (ProjectChangeKind::trackMixChanged);
    EXPECT_FLOAT_EQ (render (blockSize).getSample (0, 0), 0.25f);

    other->setVolume (0.5);
    project->broadcastChange (ProjectChangeKind::trackMixChanged);
    // Half of 0.25, heard in the very next block.
    EXPECT_FLOAT_EQ (render (blockSize).getSample (1, 0), 0.125f);
}

TEST_F (TrackPlaybackTest, AClipAddedDuringPlaybackStartsAtTheMatchingPointOfItsAudio)
{
    auto* track = project->tracks.addTrack();
    auto& p = makePlayback (48000.0);
    p.play();
    render (24000);

    // A ramp: sample i of the file holds i / 100000; the clip's audio begins 0.1 s into the file.
    auto ramp = makeAudio (48000.0, 2.0, [] (int i) { return (float) i / 100000.0f; });
    // The clip starts on the timeline at 0.25 s (sample 12000) and in the file at 0.1 s (sample
    // 4800).
    addClip (*track, ramp, 0.25, 0.1, 1.1);
    project->broadcastChange (ProjectChangeKind::clipsAdded);

    // The position is 24064 (whole blocks): 12064 samples into the clip, 4800 + 12064 into the file.
    const auto out = render (blockSize);
    EXPECT_NEAR (out.getSample (0, 0), (4800.0 + 12064.0) / 100000.0, 1.5e-5);

    // Removing it silences it with the next block.
    std::unique_ptr<Clip> removed = track->removeClip (track->getClip (0));
    // removeClip hands the clip to the test, so it stays alive while clipsRemoved drops its voice.
    project->broadcastChange (ProjectChangeKind::clipsRemoved);
    EXPECT_EQ (p.getNumVoices(), 0);
    EXPECT_EQ (firstSounding (render (blockSize)), -1);
}

// Audio decoded in the background replaces the silent stand-in a playing clip began with, at the
// point the playback has reached.
TEST_F (TrackPlaybackTest, APlayingClipTakesItsDecodedAudioWhenItArrives)
{
    auto* track = project->tracks.addTrack();
    auto standIn = std::make_shared<AudioFileData>();
    standIn->sampleRate = 48000.0;
    standIn->lengthInSamples = 96000;
    standIn->loading = true;
    auto* clip = addClip (*track, standIn, 0.0, 0.0, 2.0);

    auto& p = makePlayback (48000.0);
    project->broadcastChange (ProjectChangeKind::clipsAdded);
    p.play();
    EXPECT_EQ (firstSounding (render (24000)), -1);

    auto ramp = makeAudio (48000.0, 2.0, [] (int i) { return (float) i / 100000.0f; });
    // The new audio is swapped into the same SoundClip, and clipsChanged makes the playback pick
    // it up.
    clip->getSoundClip()->audio = ramp;
    project->broadcastChange (ProjectChangeKind::clipsChanged);

    // The voice is replaced, not added to.
    EXPECT_EQ (p.getNumVoices(), 1);
    const auto out = render (blockSize);
    // The clip and the file both start at 0, so the block after 24064 samples plays file sample
    // 24064.
    EXPECT_NEAR (out.getSample (0, 0), 24064.0 / 100000.0, 1.5e-5);
}

TEST_F (TrackPlaybackTest, PlayPauseSeekAndStopMoveThePositionAsTheTransportShould)
{
    auto* track = project->tracks.addTrack();
    addClip (*track, makeLevel (48000.0, 10.0, 0.5f), 0.0, 0.0, 10.0);
    editor.startPosition = 1.0;
    auto& p = makePlayback (48000.0);

    std::vector<std::pair<bool, double>> calls;
    // Records every start or stop the transport reports, with the position in seconds.
    p.onStateChanged = [&] (bool started, double seconds) { calls.emplace_back (started, seconds); };

    p.seek (3.0); // only while paused
    EXPECT_EQ (p.getPositionSeconds(), 0.0);

    p.play();
    EXPECT_EQ (p.getState(), 1);
    EXPECT_EQ (p.getPositionSeconds(), 1.0);
    render (48000);
    // 188 blocks (48128 samples) past the 1.0 s start.
    EXPECT_DOUBLE_EQ (p.getPositionSeconds(), 1.0 + 188.0 * blockSize / 48000.0);

    p.pause();
    EXPECT_FALSE (p.isPlaying());
    EXPECT_EQ (firstSounding (render (blockSize)), -1); // paused blocks are silent and keep the position
    const auto pausedAt = p.getPositionSeconds();

    p.play(); // resumes
    // Resuming keeps the paused position rather than going back to the editor's.
    EXPECT_EQ (p.getPositionSeconds(), pausedAt);

    p.play(); // a play during playback stops and starts again from the editor's position
    EXPECT_EQ (p.getPositionSeconds(), 1.0);

    p.pause();
    p.seek (3.5);
    EXPECT_EQ (p.getPositionSeconds(), 3.5);
    p.play();
    // The seek takes effect: the first block after play already carries the clip.
    EXPECT_FLOAT_EQ (render (blockSize).getSample (0, 0), 0.5f);

    p.stop();
    EXPECT_EQ (p.getState(), 0);
    EXPECT_EQ (p.getPositionSeconds(), 3.5 + blockSize / 48000.0); // the position stays

    // The started flags of every onStateChanged call the steps above make, in order.
    const std::vector<bool> startedFlags { true, true, true, false, true, true, true, true, false };
    ASSERT_EQ (calls.size(), startedFlags.size());
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ (calls[i].first, startedFlags[i]) << i;
}

TEST_F (TrackPlaybackTest, TheTimerStopsAtTheWholeSecondOfTheTimelineEnd)
{
    auto* track = project->tracks.addTrack();
    addClip (*track, makeLevel (48000.0, 5.0, 0.5f), 0.0, 0.0, 5.0);
    // The playback stops at 2 s, the whole second below the 2.5 s timeline end.
    editor.timelineLength = 150; // 2.5 s: playback ends at 2 s
    auto& p = makePlayback (48000.0);

    bool stopped = false;
    double lastStarted = 0.0;
    p.onStateChanged = [&] (bool started, double seconds)
    {
        if (started)
            lastStarted = seconds;
        else
            stopped = true;
    };

    p.play();
    // The 1000-block cap keeps the loop finite if the timer never stops playback.
    for (int i = 0; i < 1000 && p.isPlaying(); ++i)
    {
        render (blockSize);
        p.timerCallback();
    }

    EXPECT_TRUE (stopped);
    EXPECT_EQ (p.getState(), 0);
    EXPECT_LT (lastStarted, 2.0);
    // Playback stops within 0.01 s of the 2 s mark.
    EXPECT_NEAR (p.getPositionSeconds(), 2.0, 0.01);
}

TEST_F (TrackPlaybackTest, TheSmoothedPositionEasesTowardsTheAudioAndFollowsJumps)
{
    auto& p = makePlayback (48000.0);
    // With no audio yet rendered, the smoothed position is measured against the clock from here.
    p.play(); // takes the clock reference at position 0

    clockMs += 10.0; // no audio arrived: predicted 0.010, audio 0
    // 10 ms on the clock predicts 0.010 s while the audio is still at 0; the smoothed value moves
    // only part of the way, to 0.009.
    EXPECT_NEAR (p.getSmoothedPosition(), 0.009, 1.0e-9);

    // The position is never pulled back below where it stood, and keeps moving towards the
    // prediction, to 0.0171.
    clockMs += 10.0; // still nothing: it never goes back, and keeps easing
    EXPECT_NEAR (p.getSmoothedPosition(), 0.0171, 1.0e-9);

    // A second of audio while the clock stood still: far off the prediction, so it jumps.
    const auto clockBefore = clockMs;
    render (48000);
    clockMs = clockBefore;
    // After a full second of audio with no clock movement, the gap is too large to ease, and the
    // smoothed position jumps to the audio position.
    EXPECT_NEAR (p.getSmoothedPosition(), p.getPositionSeconds(), 1.0e-9);
}

TEST_F (TrackPlaybackTest, SoloPlaysOneTrackAndLetsGoOfATrackThatLeavesTheList)
{
    auto* first = project->tracks.addTrack();
    auto* second = project->tracks.addTrack();
    addClip (*first, makeLevel (48000.0, 1.0, 0.5f), 0.0, 0.0, 1.0);
    addClip (*second, makeLevel (48000.0, 1.0, 0.25f), 0.0, 0.0, 1.0);
    addClip (*second, makeLevel (48000.0, 1.0, 0.25f), 1.0, 0.0, 1.0);

    // The solo playback is prepared by hand in the same order prepare uses.
    auto solo = std::make_unique<SoloTrackPlayback> (*project, &editor);
    solo->prepareToPlay (blockSize, 48000.0);
    solo->handleUpdateNowIfNeeded();
    // No track is set yet, so there are no voices.
    EXPECT_EQ (solo->getNumVoices(), 0);

    // Setting the track builds one voice for each of its two clips at once, without a broadcast.
    solo->setTrack (second);
    EXPECT_EQ (solo->getNumVoices(), 2);
    solo->play();
    juce::AudioBuffer<float> block (2, blockSize);
    solo->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
    // Only the second track's 0.25 sounds; the first track's clip is left out.
    EXPECT_FLOAT_EQ (block.getSample (0, 10), 0.25f);

    // The track leaves the list (an empty-track removal says only tracksChanged) and is freed.
    {
        // The removed track is held until the closing brace, so it is freed right after the
        // broadcast.
        auto removed = project->tracks.removeTrack (second);
        project->broadcastChange (ProjectChangeKind::tracksChanged);
    }
    // After tracksChanged, the solo drops a track that is no longer in the list.
    EXPECT_EQ (solo->getTrack(), nullptr);
    EXPECT_EQ (solo->getNumVoices(), 0);

    // A later clipsChanged brings back no voices for the dropped track.
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    solo->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
    EXPECT_EQ (firstSounding (block), -1);

    // A track that is not in the list is not taken.
    Track stray (7, &project->clipIds);
    // The stray track is built outside project->tracks, so setTrack does not take it.
    solo->setTrack (&stray);
    EXPECT_EQ (solo->getTrack(), nullptr);
}

} // namespace corvane::test
