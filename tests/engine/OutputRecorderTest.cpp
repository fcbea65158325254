/*
 * Checks that OutputRecorder turns the blocks handed to writeBlock into a 16-bit WAV held in
 * memory, honouring start, pause, resume, stop and cancel in the order a user would call them.
 * Each test decodes the recorder's data with readWav and compares the format and sample values
 * with what was written. The final test drives a SoundClipPlayer through fake devices and checks
 * that its recorder captures the player's mix block by block.
 */
#include "engine/OutputRecorder.h"
#include "engine/SoundClipPlayer.h"
#include "engine/FakeAudioDevice.h"
#include "model/SoundClip.h"

namespace corvane::test
{
namespace
{
    // Every block here is 256 frames, so expected file lengths are multiples of it; six blocks
    // give 1536 frames.
    constexpr int blockSize = 256;

    /** Block b carries the value b / 100 on channel 0 and its negative on channel 1. */
    juce::AudioBuffer<float> numberedBlock (int b)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            // Dividing by 100 gives each block its own level, so the value read back shows which
            // block landed where; up to block 8 that is at most 0.08, far from clipping.
            block.setSample (0, i, (float) b / 100.0f);
            block.setSample (1, i, -(float) b / 100.0f);
        }
        return block;
    }

    // valid stays false, and the other fields stay zero or empty, when the data cannot be parsed.
    struct ReadBack
    {
        bool valid = false;
        double sampleRate = 0;
        int channels = 0;
        int bits = 0;
        juce::AudioBuffer<float> samples;
    };

    ReadBack readWav (const juce::MemoryBlock& data)
    {
        ReadBack result;
        juce::WavAudioFormat wav;
        // The stream wraps data without copying, so data must outlive the reader; the true
        // argument lets the WAV reader delete the stream.
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (data, false), true));
        // Empty or malformed data, such as after a cancel, yields no reader.
        if (reader == nullptr)
            return result;

        result.valid = true;
        result.sampleRate = reader->sampleRate;
        result.channels = (int) reader->numChannels;
        result.bits = (int) reader->bitsPerSample;
        result.samples.setSize (result.channels, (int) reader->lengthInSamples);
        reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return result;
    }
}

TEST (OutputRecorderTest, AStoppedRecordingIsACompleteWavWithoutThePausedBlocks)
{
    OutputRecorder recorder;
    recorder.start (48000.0, 2);
    ASSERT_TRUE (recorder.isRecording());

    // Blocks 3 and 4 arrive while paused; the file continues seamlessly with block 5.
    for (int b = 1; b <= 8; ++b)
    {
        // Pausing before block 3 and resuming before block 5 drops exactly blocks 3 and 4.
        if (b == 3) recorder.pause();
        if (b == 5) recorder.resume();
        recorder.writeBlock (numberedBlock (b), 0, blockSize);
    }
    EXPECT_FALSE (recorder.isPaused());
    recorder.stop();
    EXPECT_FALSE (recorder.isRecording());

    const auto wav = readWav (recorder.getRecordedData());
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.bits, 16);
    // Eight blocks written minus two paused gives 6 * 256 = 1536 frames.
    ASSERT_EQ (wav.samples.getNumSamples(), 6 * blockSize);

    const int recordedBlocks[] = { 1, 2, 5, 6, 7, 8 };
    for (int i = 0; i < 6; ++i)
    {
        const auto expected = (float) recordedBlocks[i] / 100.0f;
        // The first frame on channel 0 and the last on channel 1 of each block pin both order and
        // alignment; 1e-4 covers 16-bit rounding, whose step is about 3e-5.
        EXPECT_NEAR (wav.samples.getSample (0, i * blockSize), expected, 1.0e-4) << "block " << i;
        EXPECT_NEAR (wav.samples.getSample (1, i * blockSize + blockSize - 1), -expected, 1.0e-4) << "block " << i;
    }

    // Stopping again changes nothing; the data stays for saving.
    const auto size = recorder.getRecordedData().getSize();
    recorder.stop();
    EXPECT_EQ (recorder.getRecordedData().getSize(), size);
}

TEST (OutputRecorderTest, IdleCallsChangeNothingAndCancelLeavesNoData)
{
    OutputRecorder recorder;
    // None of these calls has a recording to act on, so all must be harmless and leave no data.
    recorder.stop();
    recorder.pause();
    recorder.resume();
    recorder.writeBlock (numberedBlock (1), 0, blockSize);
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_FALSE (recorder.isPaused());
    EXPECT_EQ (recorder.getRecordedData().getSize(), 0u);

    recorder.start (44100.0, 2);
    recorder.writeBlock (numberedBlock (1), 0, blockSize);
    // Cancel discards what was already written, unlike stop.
    recorder.cancel();
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_EQ (recorder.getRecordedData().getSize(), 0u);
}

TEST (OutputRecorderTest, ASecondRecordingReplacesTheFirst)
{
    OutputRecorder recorder;
    recorder.start (44100.0, 2);
    for (int b = 1; b <= 4; ++b)
        recorder.writeBlock (numberedBlock (b), 0, blockSize);
    recorder.start (48000.0, 1); // ignored while recording
    recorder.stop();
    // Four blocks at the first format prove the second start neither restarted nor cut the
    // recording.
    EXPECT_EQ (readWav (recorder.getRecordedData()).samples.getNumSamples(), 4 * blockSize);

    // A fresh start after stop replaces the earlier data: only block 7, mono at 22050 Hz, remains.
    recorder.start (22050.0, 1);
    recorder.writeBlock (numberedBlock (7), 0, blockSize);
    recorder.stop();
    const auto wav = readWav (recorder.getRecordedData());
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ (wav.sampleRate, 22050.0);
    EXPECT_EQ (wav.channels, 1);
    ASSERT_EQ (wav.samples.getNumSamples(), blockSize);
    // Block 7 carries 7 / 100 = 0.07 on channel 0.
    EXPECT_NEAR (wav.samples.getSample (0, 0), 0.07f, 1.0e-4);
}

TEST (OutputRecorderTest, AWriterThatCannotBeMadeStartsNothing)
{
    OutputRecorder recorder;
    // A zero or negative channel count must leave the recorder idle, and writing to it then must
    // do nothing.
    for (const auto channels : { 0, -3 })
    {
        recorder.start (48000.0, channels);
        EXPECT_FALSE (recorder.isRecording());
        recorder.writeBlock (numberedBlock (1), 0, blockSize);
    }
    // A zero sample rate is refused the same way.
    recorder.start (0.0, 2);
    EXPECT_FALSE (recorder.isRecording());
    recorder.stop();

    // Still usable afterwards.
    recorder.start (48000.0, 2);
    EXPECT_TRUE (recorder.isRecording());
    recorder.stop();
    EXPECT_TRUE (readWav (recorder.getRecordedData()).valid);
}

TEST (OutputRecorderTest, ABlockWithFewerChannelsRepeatsThem)
{
    OutputRecorder recorder;
    recorder.start (48000.0, 2);
    juce::AudioBuffer<float> mono (1, blockSize);
    mono.clear();
    mono.setSample (0, 5, 0.5f);
    recorder.writeBlock (mono, 0, blockSize);
    recorder.stop();

    const auto wav = readWav (recorder.getRecordedData());
    ASSERT_EQ (wav.samples.getNumSamples(), blockSize);
    // Channel 1 holds the mono channel's sample at frame 5, so a block with fewer channels is
    // spread across the file's channels.
    EXPECT_NEAR (wav.samples.getSample (1, 5), 0.5f, 1.0e-4);
}

class PlayerRecordingTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        // Fake devices let the player run its audio callback without hardware.
        useFakeDevices ("Fake", false);
    }
};

TEST_F (PlayerRecordingTest, RecordsThePlayersOwnMixBlockByBlock)
{
    auto audio = std::make_shared<AudioFileData>();
    // One second of constant 0.3 and -0.3 outlasts the 20 recorded blocks (5120 frames), so the
    // clip sounds throughout.
    audio->samples.setSize (2, 48000);
    for (int i = 0; i < 48000; ++i)
    {
        audio->samples.setSample (0, i, 0.3f);
        audio->samples.setSample (1, i, -0.3f);
    }
    audio->sampleRate = 48000.0;
    audio->lengthInSamples = 48000;
    SoundClip clip;
    clip.audio = audio;
    clip.end = 1.0;

    SoundClipPlayer player;
    player.prepareToPlay (blockSize, 48000.0);
    services().setMasterVolume (0.1f); // applied after the recorder, so not in the file
    player.getRecorder().start (player.getSampleRate(), player.getOutputChannels());

    ClipPlayParams params;
    params.gain = 0.5f;
    // Gain 0.5 on a 0.3 source gives the 0.15 expected in the file.
    player.play (clip, params);

    constexpr int blocks = 20;
    juce::AudioBuffer<float> block (2, blockSize);
    // Each callback hands one block to the recorder, so 20 callbacks give 20 * 256 frames.
    for (int b = 0; b < blocks; ++b)
        player.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));

    player.getRecorder().stop();
    const auto wav = readWav (player.getRecorder().getRecordedData());
    ASSERT_TRUE (wav.valid);
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.channels, 2);
    ASSERT_EQ (wav.samples.getNumSamples(), blocks * blockSize);
    // The last frame is still 0.15, showing playback lasted all 20 blocks and the 0.1 master
    // volume never reached the file.
    EXPECT_NEAR (wav.samples.getSample (0, blocks * blockSize - 1), 0.15f, 1.0e-4);
    EXPECT_NEAR (wav.samples.getSample (1, 100), -0.15f, 1.0e-4);
}

} // namespace corvane::test
