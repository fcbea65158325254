#pragma once
#include "actions/SoundEditTestHelpers.h"
#include "model/media/AudioFileData.h"

namespace corvane::test
{
// The sound editing fixture with a viewport, for the geometry that depends on it.
struct TimelineFixture : SoundEditFixture
{
    explicit TimelineFixture (int numTracks = 2, int viewportWidth = 0) : SoundEditFixture (numTracks)
    {
        if (viewportWidth > 0)
            view().setViewportBounds ({ 0, 0, viewportWidth, 600 });
    }

    TrackViewState& view() { return editor.getView(); }
    Track& track (int index) { return *project.tracks.getTrack (index); }

    // A clip playing [audioStart, audioStart + length] of an audio source totalLength long.
    Clip* addAudioClip (int trackIndex, double start, double audioStart, double length, double totalLength,
                        juce::Uuid mediaId = {})
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = mediaId;
        sound->start = audioStart;
        sound->end = audioStart + length;
        auto audio = std::make_shared<AudioFileData>();
        audio->sampleRate = 1000.0;
        audio->lengthInSamples = (juce::int64) std::llround (totalLength * 1000.0);
        sound->audio = audio;
        return track (trackIndex).addClip (project.mediaCache.addToPool (std::move (sound)), start);
    }
};
} // namespace corvane::test
