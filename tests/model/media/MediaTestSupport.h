/*
 * Provides writeTestWav, which writes a 16-bit WAV with a known repeating ramp so tests can check
 * decoded values and lengths; write failures are recorded as non-fatal gtest expectations.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

namespace corvane::test
{

/** A 16-bit WAV file whose sample i of channel c is ((i * (c + 1)) % 100) / 100. */
inline juce::File writeTestWav (const juce::File& file, int numSamples, int numChannels = 2,
                                double sampleRate = 48000.0)
{
    // FileOutputStream appends to an existing file, so any earlier file is removed first to get
    // exactly numSamples frames.
    file.deleteFile();
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) ((i * (c + 1)) % 100) / 100.0f);

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    EXPECT_TRUE (stream->openedOk());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 16, {}, 0));
    EXPECT_NE (writer, nullptr);

    // Without a writer the unique_ptr still owns the stream and closes it; the file is returned
    // either way, with the failure recorded by EXPECT.
    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, numSamples));
    }

    return file;
}

} // namespace corvane::test
