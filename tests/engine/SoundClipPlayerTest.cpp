/*
 * Checks SoundClipPlayer by pulling blocks from it directly, with no device in between, and
 * comparing the output with values worked out from the rates, speed, offsets and fades. The
 * helpers build in-memory AudioFileData whose every sample is chosen, wrap a span of it in a
 * SoundClip, and measure how long the output stays non-silent. Voice fields are read through
 * voiceCopyFields, which holds the player's voice lock while it copies them. SetUp installs fake
 * devices that never pull audio, so only render calls getNextAudioBlock. The last two tests
 * instead drive the player through a fake device's pump or a running JACK server.
 */
#include "engine/SoundClipPlayer.h"
#include "engine/FakeAudioDevice.h"
#include "model/SoundClip.h"

#include <cmath>

namespace corvane::test
{
namespace
{
    // Every render call pulls blocks of this size, so expectations such as "blockSize + 1" after
    // one rendered block depend on it.
    constexpr int blockSize = 256;

    // The length is rate times seconds, rounded, and each sample comes from value(channel, index,
    // length); e.g. 44100 Hz for 2.0 s gives 88200 samples. lengthInSamples is set to match the
    // buffer.
    std::shared_ptr<AudioFileData> makeAudio (double rate, double seconds, int channels,
                                              const std::function<float (int channel, int index, int length)>& value)
    {
        auto data = std::make_shared<AudioFileData>();
        const auto length = (int) std::lround (rate * seconds);
        data->samples.setSize (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                data->samples.setSample (c, i, value (c, i, length));
        data->sampleRate = rate;
        data->lengthInSamples = length;
        return data;
    }

    // Every sample of every channel holds the same level; the file is stereo unless channels says
    // otherwise.
    std::shared_ptr<AudioFileData> makeLevel (double rate, double seconds, float level, int channels = 2)
    {
        return makeAudio (rate, seconds, channels, [level] (int, int, int) { return level; });
    }

    // start and end are seconds into the file and mark the span the clip plays.
    SoundClip makeClip (std::shared_ptr<AudioFileData> audio, double start, double end)
    {
        SoundClip clip;
        clip.audio = std::move (audio);
        clip.start = start;
        clip.end = end;
        return clip;
    }

    /** Pulls whole blocks from the player, the way the device would, until numSamples are out. */
    juce::AudioBuffer<float> render (SoundClipPlayer& player, int numSamples, int channels = 2)
    {
        // The last block can run past numSamples; only its first n samples are copied. For
        // example, 600 samples take three blocks and copy 256, 256 and 88.
        juce::AudioBuffer<float> all (channels, numSamples);
        juce::AudioBuffer<float> block (channels, blockSize);
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            block.clear();
            // If the player added to the buffer instead of clearing it, sample 0 of every block
            // would read 99 and the level checks would fail.
            block.setSample (0, 0, 99.0f); // the player must clear what it is given
            player.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            const auto n = juce::jmin (blockSize, numSamples - pos);
            for (int c = 0; c < channels; ++c)
                all.copyFrom (c, pos, block, c, 0, n);
        }
        return all;
    }

    /** Index after the last sample that is not silent. */
    int soundingLength (const juce::AudioBuffer<float>& b)
    {
        // Scans backwards over every channel and returns one past the last non-zero sample, or 0
        // when the whole buffer is silent.
        for (int i = b.getNumSamples(); --i >= 0;)
            for (int c = 0; c < b.getNumChannels(); ++c)
                if (b.getSample (c, i) != 0.0f)
                    return i + 1;
        return 0;
    }
}

class SoundClipPlayerTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false); // nothing calls the players but the test
    }

    // A copy of the voice fields, so the checks run after the lock is released and hold no pointer
    // into the player.
    struct VoiceFields { juce::int64 endSample = 0; double fadeInLength = 0, fadeOutLength = 0; };

    VoiceFields voiceCopyFields (SoundClipPlayer& player, juce::uint64 id)
    {
        // The pointer from findVoice is only dereferenced while this lock is held.
        const juce::ScopedLock sl (player.getVoiceLock());
        auto* v = player.findVoice (id);
        EXPECT_NE (v, nullptr);
        // EXPECT_NE lets the test go on after a failure, so a missing voice yields zeroed fields
        // instead of a null dereference.
        if (v == nullptr)
            return {};
        return { v->endSample, v->fadeInLength, v->fadeOutLength };
    }
};

TEST_F (SoundClipPlayerTest, PlaysTheClipFromItsOffsetResampledToTheDeviceRate)
{
    struct Case { double sourceRate, deviceRate, speed; };
    const Case cases[] = {
        { 44100.0, 44100.0, 1.0 }, { 48000.0, 48000.0, 1.0 }, { 44100.0, 48000.0, 1.0 },
        { 48000.0, 44100.0, 1.0 }, { 48000.0, 48000.0, 2.0 }, { 44100.0, 48000.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sourceRate) + " -> " + juce::String (c.deviceRate) + " x" + juce::String (c.speed));

        // A ramp over the whole file; the right channel is its negative.
        auto audio = makeAudio (c.sourceRate, 2.0, 2, [] (int ch, int i, int n) { return (ch == 0 ? 1.0f : -1.0f) * (float) i / (float) n; });
        // The clip covers 0.5 to 1.5 s of a 2 s file. With the 0.25 s start offset, playback
        // begins at file time 0.75 s and 0.75 s of the clip remain.
        const auto clip = makeClip (audio, 0.5, 1.5);

        SoundClipPlayer player;
        player.prepareToPlay (blockSize, c.deviceRate);
        player.setSpeed (c.speed);

        ClipPlayParams params;
        params.gain = 0.5f;
        params.startOffset = 0.25;
        const auto id = player.play (clip, params);

        // The 0.75 s that remain, counted in device samples; at speed 2 on 48000 Hz this is 36000,
        // which plays out in 18000 output samples.
        const auto endSample = (juce::int64) (0.75 * c.deviceRate);
        const auto expectedLength = (int) std::ceil ((double) endSample / c.speed);
        // Four extra blocks let the voice finish and leave trailing silence in which to measure
        // where the sound ends.
        const auto out = render (player, expectedLength + 4 * blockSize);

        EXPECT_FALSE (player.isVoiceActive (id));
        EXPECT_NEAR (soundingLength (out), expectedLength, 1);

        const auto fileSamples = (double) audio->lengthInSamples;
        for (const double fraction : { 0.1, 0.5, 0.9 })
        {
            const auto k = (int) (fraction * expectedLength);
            // Playback starts at file sample 0.75 × sourceRate and moves sourceRate / deviceRate ×
            // speed file samples per output sample; for 44100 → 48000 at 0.5 that is 0.459375 per
            // sample.
            const auto filePos = 0.75 * c.sourceRate + k * c.sourceRate / c.deviceRate * c.speed;
            // The left channel is the ramp i / n times the 0.5 gain; the right channel is its
            // negative.
            const auto expected = 0.5 * filePos / fileSamples;
            EXPECT_NEAR (out.getSample (0, k), expected, 2.0e-3) << "sample " << k;
            EXPECT_NEAR (out.getSample (1, k), -expected, 2.0e-3) << "sample " << k;
        }
    }
}

TEST_F (SoundClipPlayerTest, FadesShapeTheVoiceAtBothRates)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto clip = makeClip (makeLevel (rate, 1.0, 0.5f), 0.0, 1.0);
        SoundClipPlayer player;
        player.prepareToPlay (blockSize, rate);

        ClipPlayParams params;
        params.fadeInMs = 10.0;
        params.fadeOutMs = 20.0;
        player.play (clip, params);

        // One block past the clip's second, so the silence after the end is also rendered.
        const auto out = render (player, (int) rate + blockSize);
        const auto fadeIn = 0.010 * rate;
        const auto fadeOut = 0.020 * rate;
        const auto end = (int) rate;

        // Points at the start of the fade-in, inside it, at its end, in the middle, and inside the
        // fade-out, up to the last sample.
        for (int k : { 0, (int) (fadeIn / 4), (int) (fadeIn / 2), (int) fadeIn, end / 2, end - (int) fadeOut, end - (int) (fadeOut / 2), end - 1 })
        {
            auto e = 1.0;
            // The expected envelope is linear in both fades; e.g. at 48000 Hz the fade-in is 480
            // samples, so k = 120 gives 0.25 and an expected sample of 0.125.
            if (k < fadeIn) e = k / fadeIn;
            if (end - k < fadeOut) e *= (end - k) / fadeOut;
            EXPECT_NEAR (out.getSample (0, k), 0.5 * e, 1.0e-4) << "sample " << k;
            EXPECT_NEAR (out.getSample (1, k), 0.5 * e, 1.0e-4) << "sample " << k;
        }
        // The fade-out reaches zero only after the last sample, so end - 1 still sounds and
        // nothing follows it.
        EXPECT_EQ (soundingLength (out), end);
    }
}

TEST_F (SoundClipPlayerTest, VoiceLengthFollowsOffsetAndExtendWithinTheFile)
{
    const double rate = 48000.0;
    // The file runs 1.5 s; the clip ends at 1.0 s, so at most 0.5 s can be added.
    const auto clip = makeClip (makeLevel (rate, 1.5, 0.5f), 0.25, 1.0);

    struct Case { const char* what; double offset, extendMs, expectedSeconds; };
    // The offset is clamped into the clip, so 5.0 s leaves only the 0.1 s extend. Extending past
    // the file stops at its end (0.75 + 0.5 = 1.25 s), and a negative extend adds nothing.
    const Case cases[] = {
        { "plain", 0.0, 0.0, 0.75 },
        { "offset", 0.5, 0.0, 0.25 },
        { "negative offset plays from the start", -1.0, 0.0, 0.75 },
        { "offset beyond the clip leaves only the tail", 5.0, 100.0, 0.1 },
        { "extend within the file", 0.0, 100.0, 0.85 },
        { "extend beyond the file", 0.0, 2000.0, 1.25 },
        { "negative extend", 0.0, -50.0, 0.75 },
    };

    SoundClipPlayer player;
    player.prepareToPlay (blockSize, rate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ClipPlayParams params;
        params.startOffset = c.offset;
        params.extendMs = c.extendMs;
        const auto id = player.play (clip, params);
        // endSample is in device samples, measured from the voice's start, and may be off by one
        // sample.
        EXPECT_NEAR ((double) voiceCopyFields (player, id).endSample, c.expectedSeconds * rate, 1.0);
        // Each case removes its voice, so the next case starts with no other voices.
        player.removeVoice (id);
    }

    // The tail really sounds: the extended voice plays the file's samples past the clip's end.
    ClipPlayParams params;
    params.extendMs = 2000.0;
    player.play (clip, params);
    // 1.3 s of output is enough to show sound up to 1.25 s, the limit set by the file's end.
    const auto out = render (player, (int) (1.3 * rate));
    EXPECT_NEAR (soundingLength (out), 1.25 * rate, 1.0);
    EXPECT_NEAR (out.getSample (0, (int) (1.2 * rate)), 0.5f, 1.0e-4);
}

TEST_F (SoundClipPlayerTest, FadesLongerThanTheVoiceAreFittedIn)
{
    const double rate = 44100.0;
    const auto clip = makeClip (makeLevel (rate, 1.0, 0.5f), 0.0, 1.0);
    SoundClipPlayer player;
    player.prepareToPlay (blockSize, rate);

    struct Case { double fadeIn, fadeOut, expectedIn, expectedOut; };
    // Each fade is clamped to the voice length, and the fade-out gets only what the fade-in
    // leaves: 2000/2000 ms on a 1 s voice gives 1.0 and 0, 600/600 gives 0.6 and 0.4. A negative
    // fade-in becomes 0.
    const Case cases[] = {
        { 2000.0, 2000.0, 1.0, 0.0 },
        { 600.0, 600.0, 0.6, 0.4 },
        { -10.0, 300.0, 0.0, 0.3 },
    };

    for (const auto& c : cases)
    {
        ClipPlayParams params;
        params.fadeInMs = c.fadeIn;
        params.fadeOutMs = c.fadeOut;
        const auto v = voiceCopyFields (player, player.play (clip, params));
        EXPECT_NEAR (v.fadeInLength, c.expectedIn * rate, 1.0);
        EXPECT_NEAR (v.fadeOutLength, c.expectedOut * rate, 1.0);
        // However the requests are clamped, the two fades together never exceed the voice's
        // length.
        EXPECT_LE (v.fadeInLength + v.fadeOutLength, (double) v.endSample);
    }
}

TEST_F (SoundClipPlayerTest, FadeOutVoiceContinuesFromTheCurrentLevel)
{
    const double rate = 48000.0;
    const auto clip = makeClip (makeLevel (rate, 2.0, 1.0f), 0.0, 2.0);
    SoundClipPlayer player;
    player.prepareToPlay (blockSize, rate);

    // Halfway through a fade-in of 4 blocks, fade out over 2 blocks.
    ClipPlayParams params;
    // A fade-in of exactly four blocks written in milliseconds: 4 × 256 / 48000 s, about 21.3 ms.
    params.fadeInMs = 4.0 * blockSize / rate * 1000.0;
    const auto id = player.play (clip, params);
    const auto before = render (player, 2 * blockSize);
    // The last sample of the second block lies halfway through the four-block fade-in, so the
    // level is about 0.5.
    const auto levelBefore = before.getSample (0, 2 * blockSize - 1);
    EXPECT_NEAR (levelBefore, 0.5, 0.01);

    {
        const juce::ScopedLock sl (player.getVoiceLock());
        // fadeOutVoice is called with the voice lock held, the same lock findVoice is used under.
        player.fadeOutVoice (*player.findVoice (id), 2.0 * blockSize / rate * 1000.0);
    }

    const auto after = render (player, 3 * blockSize);
    // The fade-out starts from the level the fade-in had reached; it does not jump back to full
    // level.
    EXPECT_NEAR (after.getSample (0, 0), levelBefore, 0.01);
    // One block into a two-block fade, the level is half of where it started.
    EXPECT_NEAR (after.getSample (0, blockSize), levelBefore / 2, 0.01);
    // After the two fade blocks the voice is silent.
    EXPECT_NEAR (soundingLength (after), 2 * blockSize, 1);
    EXPECT_FALSE (player.isVoiceActive (id));

    // A fade longer than what is left changes nothing; 0 ms still lasts one sample.
    const auto shortClip = makeClip (makeLevel (rate, 2.0, 1.0f), 0.0, 0.01);
    const auto a = player.play (shortClip, {});
    const auto b = player.play (clip, {});
    render (player, blockSize);
    {
        const juce::ScopedLock sl (player.getVoiceLock());
        auto* va = player.findVoice (a);
        const auto endBefore = va->endSample;
        player.fadeOutVoice (*va, 1000.0);
        EXPECT_EQ (va->endSample, endBefore);
        EXPECT_EQ (va->fadeOutLength, 0.0);

        auto* vb = player.findVoice (b);
        player.fadeOutVoice (*vb, 0.0);
        // After one block the voice stands at sample 256, and a 0 ms fade ends it one sample
        // later, at 257.
        EXPECT_EQ (vb->endSample, blockSize + 1);
    }
    const auto last = render (player, blockSize);
    EXPECT_FALSE (player.isVoiceActive (b));
    // That single remaining sample still sounds, at the start of the next block.
    EXPECT_GT (last.getSample (0, 0), 0.0f);
}

TEST_F (SoundClipPlayerTest, AtDoubleSpeedVoicesEndSoonerAndFadeFaster)
{
    const double rate = 48000.0;
    const auto clip = makeClip (makeLevel (rate, 1.0, 1.0f), 0.0, 1.0);
    SoundClipPlayer player;
    player.prepareToPlay (blockSize, rate);
    player.setSpeed (2.0);

    ClipPlayParams params;
    params.fadeInMs = 100.0;
    player.play (clip, params);
    const auto out = render (player, (int) rate);

    EXPECT_EQ (soundingLength (out), (int) rate / 2);
    // The 100 ms fade-in also runs at double speed: full level at 0.05 s of output, half level at
    // 0.025 s.
    EXPECT_NEAR (out.getSample (0, (int) (0.05 * rate)), 1.0, 1.0e-3);
    EXPECT_NEAR (out.getSample (0, (int) (0.025 * rate)), 0.5, 1.0e-3);

    // Speeds outside the playable range are clamped.
    player.setSpeed (0.0);
    // setSpeed clamps to the range 0.25 to 4.
    EXPECT_EQ (player.getSpeed(), 0.25);
    player.setSpeed (10.0);
    EXPECT_EQ (player.getSpeed(), 4.0);
}

TEST_F (SoundClipPlayerTest, AMonoFilePlaysOnBothChannelsAndSilenceStaysSilent)
{
    const double rate = 44100.0;
    const auto mono = makeClip (makeLevel (rate, 0.5, 0.25f, 1), 0.0, 0.5);
    auto silentData = makeLevel (rate, 0.5, 0.0f);
    silentData->samples.clear();
    const auto silent = makeClip (silentData, 0.0, 0.5);

    SoundClipPlayer player;
    player.prepareToPlay (blockSize, rate);
    player.play (mono, {});
    player.play (silent, {});
    player.play (makeClip (nullptr, 0.0, 0.1), {}); // no audio at all: silence for its length

    // The mono clip's 0.25 is the whole output, so the silent clip and the clip with no audio add
    // nothing.
    const auto out = render (player, blockSize * 4);
    for (int c = 0; c < 2; ++c)
        EXPECT_FLOAT_EQ (out.getSample (c, 100), 0.25f) << "channel " << c;

    // A one-channel device gets the first channel.
    const auto single = render (player, blockSize, 1);
    EXPECT_FLOAT_EQ (single.getSample (0, 100), 0.25f);
    // The player's output channel count follows the one-channel blocks it was just given.
    EXPECT_EQ (player.getOutputChannels(), 1);
}

TEST_F (SoundClipPlayerTest, VoiceIdsAreNeverReusedAndRemovalIsSafe)
{
    const auto clip = makeClip (makeLevel (44100.0, 1.0, 0.5f), 0.0, 1.0);
    SoundClipPlayer player;
    player.prepareToPlay (blockSize, 44100.0);

    // Ids start at 1 and count up.
    EXPECT_EQ (player.play (clip, {}), 1u);
    EXPECT_EQ (player.play (clip, {}), 2u);
    player.removeVoice (2);
    EXPECT_EQ (player.play (clip, {}), 3u);

    // Removing ids that are unknown (0, 99) or already removed leaves the voices untouched.
    player.removeVoice (0);
    player.removeVoice (99);
    EXPECT_EQ (player.getNumVoices(), 2);
    EXPECT_TRUE (player.isVoiceActive (1));
    EXPECT_FALSE (player.isVoiceActive (2));

    // releaseResources drops every voice but does not reset the id counter.
    player.releaseResources();
    EXPECT_EQ (player.getNumVoices(), 0);
    // This play takes id 4, so after removeAllVoices the next id is 5.
    player.play (clip, {});
    player.removeAllVoices();
    EXPECT_EQ (player.getNumVoices(), 0);
    EXPECT_EQ (player.play (clip, {}), 5u);
}

TEST_F (SoundClipPlayerTest, PlaysThroughTheDeviceAtTheMasterVolume)
{
    // With no arguments, the fake device runs at 48000 Hz with 256-sample blocks, as the next
    // checks confirm.
    useFakeDevices();
    services().setMasterVolume (0.5f);
    SoundClipPlayer player;
    auto* device = currentDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (player.getSampleRate(), 48000.0);
    EXPECT_EQ (player.getBlockSize(), 256);

    const auto id = player.play (makeClip (makeLevel (48000.0, 1.0, 0.8f), 0.0, 0.01), {});
    juce::AudioBuffer<float> out (2, 256);
    device->pump (out); // the gain ramps from where the source player stood
    device->pump (out);
    // Master volume 0.5 times the 0.8 level; the second block is checked because the first carries
    // the gain ramp.
    EXPECT_NEAR (out.getSample (0, 10), 0.4f, 1.0e-5);
    EXPECT_NEAR (out.getSample (1, 10), 0.4f, 1.0e-5);
    // The 480-sample clip has finished within the two 256-sample pumps.
    EXPECT_FALSE (player.isVoiceActive (id));
}

TEST_F (SoundClipPlayerTest, RealJackDeviceRunsThePlayer)
{
    // Runs only when CORVANE_JACK_RUNNING is set; otherwise the test is skipped.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_JACK_RUNNING", {}).isEmpty())
        GTEST_SKIP() << "no JACK server";

    // The device type factory is set empty before JACK is chosen by name.
    AudioServices::setDeviceTypeFactory ({});
    auto& dm = services().getDeviceManager();
    dm.setCurrentAudioDeviceType ("JACK", true);
    auto setup = dm.getAudioDeviceSetup();
    setup.outputDeviceName = "system";
    // setAudioDeviceSetup returns an empty error string on success.
    ASSERT_TRUE (dm.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (dm.getCurrentAudioDevice()->getTypeName(), "JACK");

    SoundClipPlayer player;
    EXPECT_EQ (player.getSampleRate(), dm.getCurrentAudioDevice()->getCurrentSampleRate());

    const auto id = player.play (makeClip (makeLevel (44100.0, 1.0, 0.5f), 0.0, 0.1), {});
    // The 0.1 s voice must finish within the 5000 limit of pumpUntil.
    EXPECT_TRUE (pumpUntil ([&] { return ! player.isVoiceActive (id); }, 5000));
}

} // namespace corvane::test
