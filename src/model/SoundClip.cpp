/*
 * A sound clip plays its audio from time start, with end set to the audio's length in seconds, or
 * 0 without audio. drawContent paints the visible part, from start + from to start + to in the
 * audio, in a lightened colour. With at most 32 samples per pixel column it reads the samples and
 * takes each column's min and max over all channels. Beyond that it draws one bar per column from
 * the thumbnail's approximate levels of channel 0.
 */
#include "model/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

SoundClip::SoundClip (MediaRef mediaRef, std::shared_ptr<AudioFileData> audioData)
    : media (std::move (mediaRef)), audio (std::move (audioData))
{
    end = audio != nullptr ? audio->getLengthInSeconds() : 0.0;
}

juce::Colour SoundClip::lightenForWaveform (juce::Colour colour) noexcept
{
    // Moves each channel 2/7 of the way towards 255: 0 becomes 72 after truncation, 255 stays 255;
    // alpha is kept.
    const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255.0 - c) * 5.0 / 7.0); };
    return juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                         colour.getAlpha());
}

void SoundClip::drawContent (juce::Graphics& g, juce::Rectangle<float> area, double from, double to,
                             juce::Colour colour) const
{
    g.setColour (lightenForWaveform (colour));

    const auto w = (double) area.getWidth();
    // No audio, a width that is zero, negative or NaN, or non-finite times draw nothing, though
    // the colour is still set.
    if (audio == nullptr || ! (w > 0.0) || ! std::isfinite (from) || ! std::isfinite (to))
        return;

    const auto rate = audio->sampleRate;
    const auto& buffer = audio->samples;
    const auto n = std::min<juce::int64> (audio->lengthInSamples, buffer.getNumSamples());

    // Samples per column: at 44100 Hz, 0.5 s over 1000 px is 22.05, so this sample-reading path is
    // taken.
    if (rate > 0.0 && n > 0 && rate * (to - from) / w <= 32.0)
    {
        const auto first = (juce::int64) (rate * (start + from));
        // A count under 1 means less than one sample is visible, so nothing is drawn.
        const auto count = (juce::int64) (rate * (start + to)) - first;
        if (count < 1)
            return;

        const auto half = area.getHeight() * 0.5f;
        const auto centre = area.getY() + half;
        const auto columns = (int) w;
        // A cleared buffer reads as silence: lo and hi stay 0, so no bar is filled.
        const auto silent = buffer.hasBeenCleared();

        for (int i = 0; i < columns; ++i)
        {
            // s0 is clamped to a valid index and s1 may equal n as an exclusive end; stop keeps at
            // least one sample per column when columns outnumber samples.
            const auto s0 = std::clamp<juce::int64> (first + (juce::int64) (i / w * (double) count), 0, n - 1);
            const auto s1 = std::clamp<juce::int64> (first + (juce::int64) ((i + 1) / w * (double) count), 0, n);
            const auto stop = std::max (s1, s0 + 1);
            // Starting lo and hi at 0 makes each bar reach the centre line.
            float lo = 0.0f, hi = 0.0f;

            if (! silent)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                {
                    const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch, (int) s0),
                                                                                   (int) (stop - s0));
                    lo = std::min (lo, range.getStart());
                    hi = std::max (hi, range.getEnd());
                }
            }

            // Screen y grows downwards, so positive peaks go above the centre.
            const auto top = centre - hi * half;
            const auto bottom = centre - lo * half;
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (area.getX() + (float) i), top, 1.0f,
                                                    bottom - top));
        }

        return;
    }

    // Zoomed out: one bar per pixel column from the thumbnail's levels. Plain bars keep the
    // rectangle clip fast, where the thumbnail's own drawing builds a shape per clip.
    if (auto* thumbnail = audio->thumbnail.get(); thumbnail != nullptr && thumbnail->getNumChannels() > 0)
    {
        const auto box = area.toNearestInt();
        const auto columns = box.getWidth();
        if (columns <= 0 || box.getHeight() <= 0)
            return;

        const auto half = (float) box.getHeight() * 0.5f;
        const auto centre = (float) box.getY() + half;
        const auto step = (to - from) / (double) columns;

        for (int i = 0; i < columns; ++i)
        {
            const auto t0 = start + from + step * i;
            float lo = 0.0f, hi = 0.0f;
            thumbnail->getApproximateMinMax (t0, t0 + step, 0, lo, hi);
            // Clamped so bars stay inside the box even when the thumbnail reports peaks beyond
            // full scale.
            lo = juce::jlimit (-1.0f, 1.0f, lo);
            hi = juce::jlimit (-1.0f, 1.0f, hi);

            // Whole-pixel bars: the plain fill is several times cheaper than a smoothed one.
            const auto top = (int) std::floor (centre - hi * half);
            const auto bottom = (int) std::ceil (centre - lo * half);
            if (bottom > top)
                g.fillRect (box.getX() + i, top, 1, bottom - top);
        }
    }
}

} // namespace corvane
