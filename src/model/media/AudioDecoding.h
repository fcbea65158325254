#pragma once

#include "model/media/AudioFileData.h"

#include <functional>

namespace corvane
{

/** The process-wide format manager the media cache decodes with (WAV, AIFF, FLAC, Ogg Vorbis) and
    the thumbnail cache its thumbnails are made with. Created on first use, message thread only. */
juce::AudioFormatManager& getMediaFormatManager();
juce::AudioThumbnailCache& getMediaThumbnailCache();

/** Longest audio accepted, per channel, and the most samples over all channels: a 60-minute
    stereo song at 96 kHz passes with room to spare. Longer audio is refused as unreadable
    rather than exhausting memory. */
constexpr juce::int64 maxDecodedSamplesPerChannel = (juce::int64) 96000 * 60 * 90;
constexpr juce::int64 maxDecodedSamplesTotal = 2 * maxDecodedSamplesPerChannel;

/** Most sample frames a compressed stream may yield per byte present: beyond what the formats
    can encode even for silence, so only a length the file merely claims is cut. Within that,
    compressed audio is decoded only a little past the end of its stream. */
constexpr juce::int64 maxCompressedFramesPerByte = 8192;

/** Samples (over all channels) all decoded audio alive at once may hold: half the memory, at
    most 16 GiB of samples. Audio that would pass it is refused as unreadable. */
juce::int64 getDecodedAudioBudget();

/** Tests set a small budget; 0 or less restores the default. */
void setDecodedAudioBudget (juce::int64 samples);

/** Samples of decoded audio alive now. */
juce::int64 getDecodedSamplesHeld();

/** Decodes a whole audio stream into new data with its thumbnail. The format is told by the
    stream's first bytes; the length decoded is bounded by the bytes the stream holds, not by the
    length the file claims. A stream that is null, not in a known format, too long for the limits
    or the budget, or whose memory cannot be had gives empty data (length 0, no samples) that
    still has a thumbnail. */
std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream);

/** What a decode in the background reports while it runs, on the decoding thread. */
struct DecodeProgress
{
    /** Told the fraction decoded so far (0 .. 1); returning false stops the decode, which then
        gives empty data. */
    std::function<bool (double fraction)> onProgress;

    /** When set, the waveform is built into this thumbnail while the samples arrive (so a view
        can show it growing) and the decoded data keeps it. */
    std::shared_ptr<juce::AudioThumbnail> thumbnail;
};

/** The same, reporting its progress and stoppable through it. */
std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream, const DecodeProgress& progress);

/** What an audio stream's header tells, without decoding it: the format is told by the first
    bytes, the reader may read only a bounded stretch to find it, and the length is bounded by the
    bytes present. Empty (length 0) for anything that is not readable audio. */
struct AudioStreamInfo
{
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    int numChannels = 0;

    double getLengthInSeconds() const noexcept { return sampleRate > 0.0 ? (double) lengthInSamples / sampleRate : 0.0; }
};

AudioStreamInfo readAudioStreamInfo (std::unique_ptr<juce::InputStream> stream);

/** The same for a file; a folder or a missing file gives the empty info. */
AudioStreamInfo readAudioFileInfo (const juce::File& file);

} // namespace corvane
