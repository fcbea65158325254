#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace corvane
{

/** One decoded audio file, held whole in memory. Shared: every SoundClip of that audio keeps a
    reference and every playing voice takes one more. Never changed once made, so the audio
    thread may read it while it holds a reference. */
struct AudioFileData
{
    juce::AudioBuffer<float> samples;        // all channels; the clear flag means all silence
    double sampleRate = 44100.0;
    juce::int64 lengthInSamples = 0;         // per channel
    std::shared_ptr<juce::AudioThumbnail> thumbnail; // waveform overview; may be null
    std::shared_ptr<const void> budgetShare; // its part of the decoded audio budget, given back with it
    bool loading = false;                    // a stand-in told by the header while the samples are decoded

    /** How much of a stand-in's audio has arrived, 0 .. 1, from its growing waveform; 1 otherwise. */
    double getLoadedFraction() const
    {
        if (! loading || lengthInSamples <= 0 || thumbnail == nullptr)
            return 1.0;

        return juce::jlimit (0.0, 1.0, (double) thumbnail->getNumSamplesFinished() / (double) lengthInSamples);
    }

    /** Length in seconds as the thumbnail reports it; 0 without a thumbnail. */
    double getLengthInSeconds() const
    {
        return thumbnail != nullptr ? thumbnail->getTotalLength() : 0.0;
    }
};

using AudioFileDataPtr = std::shared_ptr<AudioFileData>;

/** Empty data: no samples, 44100 Hz, length 0, no thumbnail. */
std::shared_ptr<AudioFileData> makeAudioFileData();

/** A thumbnail with 32 source samples per thumbnail sample. The format manager and cache must
    outlive it. */
std::shared_ptr<juce::AudioThumbnail> makeAudioThumbnail (juce::AudioFormatManager& formatManager,
                                                          juce::AudioThumbnailCache& thumbnailCache);

} // namespace corvane
