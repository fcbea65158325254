#pragma once

#include "model/media/AudioFileData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace corvane
{

/** Feeds one voice from the decoded audio of a clip's sound file. Past the audio's end it gives
    silence; the read position still advances. */
class PreloadedAudioSource : public juce::AudioSource
{
public:
    explicit PreloadedAudioSource (std::shared_ptr<const AudioFileData> audioData);

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    void setReadPosition (juce::int64 newPosition) noexcept { readPosition = newPosition; }
    juce::int64 getReadPosition() const noexcept { return readPosition; }

    /** Samples per channel that can be read. */
    juce::int64 getLengthInSamples() const noexcept { return length; }

private:
    const AudioFileData* data = nullptr;
    std::shared_ptr<const AudioFileData> keepAlive;
    juce::int64 readPosition = 0;
    int numChannels = 0;
    juce::int64 length = 0;

    JUCE_DECLARE_NON_COPYABLE (PreloadedAudioSource)
};

/** One voice's signal chain: the preloaded audio, resampled from its own rate to the device rate. */
class VoiceSource
{
public:
    explicit VoiceSource (std::shared_ptr<const AudioFileData> audioData);

    /** Prepares the resampler for the device. */
    void prepare (int blockSize, double newDeviceRate);

    /** Sets the read position in the audio's samples, clamped to the audio, and drops what the
        resampler still holds from the old position. */
    void setReadPosition (juce::int64 samplePosition);
    juce::int64 getLengthInSamples() const noexcept { return preloaded.getLengthInSamples(); }

    /** Fills samples 0 .. numSamples of the buffer at the given playing speed. */
    void render (juce::AudioBuffer<float>& buffer, int numSamples, double speed);

    /** Source samples per output sample at a playing speed. */
    double ratioFor (double speed) const noexcept;

    PreloadedAudioSource preloaded;
    juce::ResamplingAudioSource resampler { &preloaded, false, 2 };
    double sourceRate = 44100.0;
    double deviceRate = 44100.0;
    double pitch = 0.0; // carried with the voice, not applied to the sound
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (VoiceSource)
};

} // namespace corvane
