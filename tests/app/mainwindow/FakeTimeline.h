/*
 * A Sample-page track tab for tests that runs over its own project, saved editor state and drag
 * payload, with the real tab and sound editor but a counting fake playback. FakeTabModel is
 * inherited before TrackTabBase, so its members already exist when the base constructor is handed
 * references to them. The Recorder is attached to the sound editor for the tab's lifetime and logs
 * every change kind the editor reports. addClips must run before selectFirst, which reads track
 * 0's first clip.
 */
#pragma once

#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "timeline/TrackTabBase.h"

#include <memory>
#include <vector>

namespace corvane::test
{

// Each transport call sets the playing flag and counts itself, so tests can check both the state
// and how often each command arrived.
struct FakePlayback : TrackPlaybackControl
{
    bool isPlaying() const override { return playing; }
    void play() override { playing = true; ++plays; }
    void pause() override { playing = false; ++pauses; }
    void stop() override { playing = false; ++stops; }

    bool playing = false;
    int plays = 0, pauses = 0, stops = 0;
};

// What a fake tab owns before its base is built.
struct FakeTabModel
{
    ProjectContext ownProject;
    SavedTrackEditorState ownSaved;
    DragPayload ownPayload;
};

// A Sample page track tab over a project of its own: the real tab and sound editor, with a fake
// playback for the transport commands.
struct FakeTrackTab : FakeTabModel, TrackTabBase
{
    FakeTrackTab()
        : TrackTabBase (ownPayload, ownProject, ownSaved, AppMode::sample, TrackTabOptions::forSamplePage())
    {
        editor.addListener (&recorder);
    }

    // The recorder is a member of this class and is destroyed before the base's editor, so it has
    // to be detached first.
    ~FakeTrackTab() override { editor.removeListener (&recorder); }

    TrackPlaybackControl& getPlayback() override { return playback; }

    // Clip i on each track starts at 2.0 * i and lasts one second. With three clips per track they
    // sit at 0, 2 and 4, each followed by a one-second gap.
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

    // This needs at least one track that holds a clip, as addClips provides.
    void selectFirst()
    {
        auto* track = project.tracks.getTrack (0);
        editor.getSelection().select (track->getClip (0), track, false);
    }

    struct Recorder : TrackChangeListener
    {
        void trackEditorChanged (int kind) override { kinds.push_back (kind); }
        std::vector<int> kinds;
    };

    ProjectContext& project = ownProject;
    SavedTrackEditorState& saved = ownSaved;
    DragPayload& payload = ownPayload;
    // The base is already built by the time this member is initialised, so its options and editor
    // can be bound here.
    TrackTabOptions& options = getTabOptions();
    TrackEditor& editor = getSoundEditor();
    FakePlayback playback;
    Recorder recorder;
    std::vector<int>& kinds = recorder.kinds;
};

} // namespace corvane::test
