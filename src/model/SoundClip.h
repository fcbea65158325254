#pragma once

#include "model/TrackBase.h"
#include "model/media/AudioFileData.h"
#include "model/media/MediaRef.h"

#include <memory>

namespace corvane
{

/** A stretch of one audio file, pooled in the media cache; clips point to it. */
class SoundClip : public ILaneContent
{
public:
    SoundClip() = default;

    /** start 0, end the audio's length in seconds. */
    SoundClip (MediaRef mediaRef, std::shared_ptr<AudioFileData> audioData);

    double getLength() const override { return end - start; }

    /** The waveform of [start + from, start + to] in the colour lightened towards white. */
    void drawContent (juce::Graphics& g, juce::Rectangle<float> area, double from, double to,
                      juce::Colour colour) const override;

    /** The waveform colour: each of red, green and blue moved 2/7 of the way to white. */
    static juce::Colour lightenForWaveform (juce::Colour colour) noexcept;

    MediaRef media;
    std::shared_ptr<AudioFileData> audio;
    double start = 0.0; // seconds in the file
    double end = 0.0;
};

} // namespace corvane
