#pragma once

#include "model/media/AudioFileData.h"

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

/** Decodes a whole audio stream into new data with its thumbnail. A stream that is null, not in a
    known format or too long gives empty data (length 0, no samples) that still has a thumbnail. */
std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream);

} // namespace corvane
