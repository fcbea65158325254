#pragma once

// Audio files made on the spot with the framework's writers, for the tests and the benchmarks
// alike (so no test framework here).
#include <juce_audio_formats/juce_audio_formats.h>

namespace corvane::test
{

/** A sine at amplitude 0.5 on every channel, channel c a quarter turn later than channel c - 1. */
inline juce::AudioBuffer<float> makeSine (int numChannels, int numFrames, double sampleRate, double hz = 440.0)
{
    juce::AudioBuffer<float> audio (numChannels, numFrames);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            audio.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate
                                                            + juce::MathConstants<double>::halfPi * c));

    return audio;
}

/** The audio as one of the framework's writers encodes it; empty when the writer refuses. */
inline juce::MemoryBlock encodeAudio (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio,
                                      double sampleRate, int bitsPerSample, int quality = 0)
{
    // A file, since the FLAC writer goes back to fill in its header once the frames are written.
    juce::TemporaryFile temp;
    {
        auto out = std::make_unique<juce::FileOutputStream> (temp.getFile());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            out.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, quality));

        if (writer == nullptr)
            return {};

        out.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    juce::MemoryBlock bytes;
    temp.getFile().loadFileAsData (bytes);
    return bytes;
}

/** A plain 44-byte WAV header: the "fmt " chunk and the start of a "data" chunk claiming
    `dataBytes`, whatever follows (format tag 1 for integer samples, 3 for float). */
inline juce::MemoryBlock wavHeader (int formatTag, int channels, int sampleRate, int bitsPerSample, juce::int64 dataBytes)
{
    const auto blockAlign = channels * bitsPerSample / 8;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (dataBytes + 36));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    return out.getMemoryBlock();
}

/** Offset of the first audio frame of a FLAC stream that starts with "fLaC" (after its metadata
    blocks); -1 when the blocks run past the bytes. */
inline juce::int64 flacFirstFrameOffset (const juce::MemoryBlock& flac)
{
    const auto* bytes = static_cast<const unsigned char*> (flac.getData());
    juce::int64 at = 4;

    for (;;)
    {
        if (at + 4 > (juce::int64) flac.getSize())
            return -1;

        const bool last = (bytes[at] & 0x80) != 0;
        at += 4 + ((bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);

        if (last)
            return at <= (juce::int64) flac.getSize() ? at : -1;
    }
}

/** Makes the FLAC stream's header (its STREAMINFO block, the first one) claim this many frames. */
inline void claimFlacLength (juce::MemoryBlock& flac, juce::uint64 totalSamples)
{
    // The 36-bit count starts 4 bits into byte 13 of the block's data (block data at byte 8).
    auto* info = static_cast<unsigned char*> (flac.getData()) + 8;
    info[13] = (unsigned char) ((info[13] & 0xf0) | ((totalSamples >> 32) & 0x0f));

    for (int i = 0; i < 4; ++i)
        info[14 + i] = (unsigned char) (totalSamples >> (8 * (3 - i)));
}

/** Bytes that are no audio, the same every run. */
inline juce::MemoryBlock makeGarbage (size_t size, juce::int64 seed)
{
    juce::MemoryBlock bytes (size);
    juce::Random (seed).fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

/** A hostile FLAC: a real stream of `realFrames` frames of this many channels whose header
    claims `claimed` frames, followed by `garbageBytes` of noise. */
inline juce::MemoryBlock makeFlacClaiming (int numChannels, juce::uint64 claimed, int realFrames, size_t garbageBytes)
{
    juce::FlacAudioFormat flac;
    auto bytes = encodeAudio (flac, makeSine (numChannels, realFrames, 48000.0), 48000.0, 16);

    if (bytes.isEmpty())
        return bytes;

    claimFlacLength (bytes, claimed);
    const auto garbage = makeGarbage (garbageBytes, (juce::int64) claimed);
    bytes.append (garbage.getData(), garbage.getSize());
    return bytes;
}

} // namespace corvane::test
