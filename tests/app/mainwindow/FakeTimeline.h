#pragma once

#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackTabBase.h"

#include <memory>
#include <vector>

namespace corvane::test
{

struct FakePlayback : TrackPlaybackControl
{
    bool isPlaying() const override { return playing; }
    void play() override { playing = true; ++plays; }
    void pause() override { playing = false; ++pauses; }
    void stop() override { playing = false; ++stops; }

    bool playing = false;
    int plays = 0, pauses = 0, stops = 0;
};

// A Sample page track tab over a project of its own: a real sound editor with a fake playback.
struct FakeTrackTab : TrackTabBase, TrackChangeListener
{
    FakeTrackTab() { editor.addListener (this); }
    ~FakeTrackTab() override { editor.removeListener (this); }

    TrackEditorBase& getTrackEditor() override { return editor; }
    TrackPlaybackControl& getPlayback() override { return playback; }
    void trackEditorChanged (int kind) override { kinds.push_back (kind); }

    void addClips (int tracks, int clipsPerTrack)
    {
        for (int t = 0; t < tracks; ++t)
        {
            auto* track = project.tracks.addTrack();
            for (int i = 0; i < clipsPerTrack; ++i)
            {
                auto sound = std::make_unique<SoundClip>();
                sound->end = 1.0;
                track->addClip (project.mediaCache.addToPool (std::move (sound)), 2.0 * i);
            }
        }
    }

    void selectFirst()
    {
        auto* track = project.tracks.getTrack (0);
        editor.getSelection().select (track->getClip (0), track, false);
    }

    ProjectContext project;
    SavedTrackEditorState saved;
    DragPayload payload;
    TrackTabOptions options = TrackTabOptions::forSamplePage();
    TrackEditor editor { project, saved, payload, (int) AppMode::sample, options };
    FakePlayback playback;
    std::vector<int> kinds;
};

} // namespace corvane::test
