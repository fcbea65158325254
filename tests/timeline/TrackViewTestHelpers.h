#pragma once
#include "TimelineTestHelpers.h"
#include "model/media/AudioDecoding.h"
#include "timeline/AudioTrackDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace corvane::test
{
/** Feeds one press, its drags and its release to a component as the framework delivers them:
    every event remembers where and when the press was. Modifier flags are raw; the left button
    is added unless the right one is given. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& c) : target (c) {}

    void press (float x, float y, int mods = 0)
    {
        down = { x, y };
        downTime = juce::Time::getCurrentTime();
        target.mouseDown (event ({ x, y }, mods, false));
    }

    void drag (float x, float y, int mods = 0) { target.mouseDrag (event ({ x, y }, mods, true)); }
    void release (float x, float y, int mods = 0) { target.mouseUp (event ({ x, y }, mods, true)); }

    void click (float x, float y, int mods = 0)
    {
        press (x, y, mods);
        release (x, y, mods);
    }

    juce::MouseEvent event (juce::Point<float> position, int mods, bool dragged) const
    {
        const bool rightButton = (mods & juce::ModifierKeys::rightButtonModifier) != 0;
        const juce::ModifierKeys keys (mods | (rightButton ? 0 : juce::ModifierKeys::leftButtonModifier));
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, keys,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                 juce::Time::getCurrentTime(), down, downTime, 1, dragged);
    }

private:
    juce::Component& target;
    juce::Point<float> down;
    juce::Time downTime;
};

/** One wheel notch as X11 reports it through the framework: 50/256 of a step. */
constexpr float x11WheelNotch = 50.0f / 256.0f;

/** Decoded-looking audio: a tone whose loudness swells, with its thumbnail, as the media cache
    makes it for a file. */
inline std::shared_ptr<AudioFileData> makeToneAudio (double seconds, double rate = 8000.0)
{
    auto data = makeAudioFileData();
    const int n = (int) std::llround (seconds * rate);
    data->sampleRate = rate;
    data->lengthInSamples = n;
    data->samples.setSize (1, n);

    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double envelope = 0.15 + 0.8 * std::abs (std::sin (t * 1.3)) * (0.6 + 0.4 * std::sin (t * 7.0));
        data->samples.setSample (0, i, (float) (envelope * std::sin (t * 2.0 * juce::MathConstants<double>::pi * 220.0)));
    }

    data->thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());
    data->thumbnail->reset (1, rate, n);
    data->thumbnail->addBlock (0, data->samples, 0, n);
    return data;
}

/** The Sample page's sound track display over the fixture's project, unattached, 1200 px wide:
    lanes from x 180 to 1116, 60 px per second at the start. */
struct DisplayFixture : TimelineFixture
{
    static constexpr int width = 1200;

    explicit DisplayFixture (int numTracks = 3) : TimelineFixture (numTracks, width)
    {
        display = std::make_unique<AudioTrackDisplay> (editor, project, options);
        display->setBounds (0, 0, width, 560);
    }

    ~DisplayFixture() { display.reset(); }

    AudioRowDisplay& row (int index) { return *display->getAudioRow (index); }
    AudioLaneDisplay& lane (int index) { return row (index).getAudioLane(); }

    /** A clip of its own audio, length seconds of a tone, at start. */
    Clip* addToneClip (int trackIndex, double start, double length, std::shared_ptr<AudioFileData> audio = {})
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = audio != nullptr ? audio : makeToneAudio (length + 1.0);
        sound->start = 0.0;
        sound->end = length;
        return track (trackIndex).addClip (project.mediaCache.addToPool (std::move (sound)), start);
    }

    std::unique_ptr<AudioTrackDisplay> display;
};
} // namespace corvane::test
