#pragma once

#include "model/media/AudioFileData.h"

#include <memory>

namespace corvane::bench
{

/** Quiet stereo noise, the same every run, as decoded audio at the given rate. */
inline std::shared_ptr<AudioFileData> makeNoiseAudio (double sampleRate, double seconds)
{
    auto data = std::make_shared<AudioFileData>();
    const auto length = (int) (sampleRate * seconds);
    data->samples.setSize (2, length);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            data->samples.setSample (c, i, random.nextFloat() * 0.2f - 0.1f);
    data->sampleRate = sampleRate;
    data->lengthInSamples = length;
    return data;
}

} // namespace corvane::bench
