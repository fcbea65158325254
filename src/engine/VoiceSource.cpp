/*
 * Decoded audio is read block by block by PreloadedAudioSource, and a ResamplingAudioSource owned
 * by VoiceSource and pointed at it converts that audio to the device rate. prepare must run before
 * render. setReadPosition flushes the resampler only once prepared. Each render sets the ratio
 * from the current speed first, so a speed change takes effect from the next block on.
 */
#include "engine/VoiceSource.h"

namespace corvane
{

PreloadedAudioSource::PreloadedAudioSource (std::shared_ptr<const AudioFileData> audioData)
    : data (audioData.get()), keepAlive (std::move (audioData))
{
    // With no audio, numChannels and length stay 0, so every block comes out as silence.
    if (data != nullptr)
    {
        numChannels = data->samples.getNumChannels();
        // Never read beyond what the buffer holds, whatever length the data claims.
        length = juce::jlimit ((juce::int64) 0, (juce::int64) data->samples.getNumSamples(), data->lengthInSamples);
    }
}

void PreloadedAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& out = *info.buffer;
    const auto n = info.numSamples;

    // Example: with length 1000, readPosition 900 and n 256, available is 100 and the last 156
    // samples are cleared. A negative or past-end position gives 0.
    const auto available = (readPosition >= 0 && readPosition < length) ? (int) juce::jmin ((juce::int64) n, length - readPosition) : 0;

    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        if (available > 0 && numChannels > 0)
        {
            if (data->samples.hasBeenCleared())
                out.clear (c, info.startSample, available);
            else
                out.copyFrom (c, info.startSample, data->samples, c % numChannels, (int) readPosition, available);

            if (available < n)
                out.clear (c, info.startSample + available, n - available);
        }
        else
        {
            out.clear (c, info.startSample, n);
        }
    }

    readPosition += n;
}

VoiceSource::VoiceSource (std::shared_ptr<const AudioFileData> audioData)
    : preloaded (audioData)
{
    // preloaded was given a copy of the pointer, so audioData is still set here. Without audio the
    // rate keeps its 44100 default.
    if (audioData != nullptr)
        sourceRate = audioData->sampleRate;
}

void VoiceSource::prepare (int blockSize, double newDeviceRate)
{
    deviceRate = newDeviceRate;
    // Sized for the fastest speed, so that the audio thread never grows the resampler's buffer.
    resampler.setResamplingRatio (ratioFor (4.0));
    resampler.prepareToPlay (juce::jmax (1, blockSize), newDeviceRate);
    prepared = true;
}

void VoiceSource::setReadPosition (juce::int64 samplePosition)
{
    preloaded.setReadPosition (juce::jlimit ((juce::int64) 0, getLengthInSamples(), samplePosition));

    if (prepared)
        resampler.flushBuffers();
}

double VoiceSource::ratioFor (double speed) const noexcept
{
    // A damaged file may claim a rate of 0; play it at the device rate then rather than stall.
    const auto rate = sourceRate > 0.0 ? sourceRate : deviceRate;
    // Example: 48000 Hz audio on a 44100 Hz device at speed 1 reads about 1.088 source samples per
    // output sample. The floor keeps the ratio above zero for a speed of 0 or below.
    const auto ratio = deviceRate > 0.0 ? rate / deviceRate * speed : speed;
    return juce::jmax (1.0e-6, ratio);
}

void VoiceSource::render (juce::AudioBuffer<float>& buffer, int numSamples, double speed)
{
    resampler.setResamplingRatio (ratioFor (speed));
    resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, numSamples));
}

} // namespace corvane
