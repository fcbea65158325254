/*
 * Builds a project with a given number of sound tracks, a track editor set up as the Sample page,
 * and two listeners that record the change kinds sent by the project and by the editor. Tests add
 * clips backed by pooled sounds, bind them to launchpad cells, then compare the text snapshot and
 * the map of clip pointers taken before an edit with those taken after undo and redo. The
 * listeners are attached in the constructor and detached in the destructor, so the recorded kinds
 * cover everything done in between; the take methods read them and clear them.
 */
#pragma once
#include "timeline/TrackEditor.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "../model/ModelTestHelpers.h"

#include <algorithm>
#include <map>

namespace corvane::test
{
// A project with sound tracks, a Sample page editor over it and a recorder of every change kind.
struct SoundEditFixture
{
    SoundEditFixture (int numTracks = 2)
    {
        for (int i = 0; i < numTracks; ++i)
            project.tracks.addTrack();

        project.listeners.add (&projectKinds);
        editor.addListener (&editorKinds);
    }

    ~SoundEditFixture()
    {
        project.listeners.remove (&projectKinds);
        editor.removeListener (&editorKinds);
    }

    Clip* addClip (int trackIndex, double start, double length)
    {
        // start places the clip on the given track; the sound itself is asked for from 0.0 for the
        // given length.
        auto* sound = addPooledSound (project, 0.0, length);
        return project.tracks.getTrack (trackIndex)->addClip (sound, start);
    }

    void bind (const Clip& clip, int page, int x, int y)
    {
        project.launchpad.getBindingPages().getCell (page, x, y)->addClip (clip.id);
    }

    std::vector<PageButton> padsOf (const Clip& clip) const
    {
        return project.launchpad.getBindingPages().findButtonsForClip (clip.id);
    }

    // Everything the sound edits touch; clips by id, since undo appends them at the end.
    juce::String snapshot() const
    {
        juce::String s;
        for (auto* track : project.tracks.tracks)
        {
            s << track->index << ":" << track->name << ":" << track->colour.toString() << ":" << track->volume
              << (track->collapsed ? ":c" : "") << "\n";

            std::vector<const Clip*> clips (track->clips.begin(), track->clips.end());
            // For example, clips with ids 5 and 3 always print 3 then 5, whatever order they sit
            // in on the track.
            std::sort (clips.begin(), clips.end(), [] (auto* a, auto* b) { return a->id < b->id; });

            for (auto* clip : clips)
            {
                s << "  " << (juce::int64) clip->id << "@" << clip->start << "+" << clip->getLength()
                  << " v" << clip->volume << " [" << clip->getSoundClip()->start << "," << clip->getSoundClip()->end << "]";
                // Each pad the clip is bound to is appended, so a binding lost or not restored by
                // undo changes the snapshot.
                for (auto& pad : project.launchpad.getBindingPages().findButtonsForClip (clip->id))
                    s << " p" << pad.page << "." << pad.index;
                s << "\n";
            }
        }
        return s;
    }

    // Clip objects by id, to check that redo brings back the same objects.
    std::map<juce::int64, const Clip*> clipObjects() const
    {
        std::map<juce::int64, const Clip*> m;
        for (auto* track : project.tracks.tracks)
            for (auto* clip : track->clips)
                m[clip->id] = clip;
        return m;
    }

    // std::exchange returns the kinds gathered so far and leaves an empty list behind, so each
    // take sees only the changes since the previous take.
    std::vector<int> takeProjectKinds() { return std::exchange (projectKinds.kinds, {}); }
    std::vector<int> takeEditorKinds() { return std::exchange (editorKinds.kinds, {}); }

    struct EditorRecorder : public TrackChangeListener
    {
        void trackEditorChanged (int kind) override { kinds.push_back (kind); }
        std::vector<int> kinds;
    };

    ProjectContext project;
    DragPayload payload;
    SavedTrackEditorState savedState;
    TrackTabOptions options = TrackTabOptions::forSamplePage();
    // Declared after project, savedState, payload and options because members are initialised in
    // declaration order, and the editor is built from references to all four.
    TrackEditor editor { project, savedState, payload, (int) AppMode::sample, options };
    RecordingListener projectKinds;
    EditorRecorder editorKinds;
};

// Turns a change kind into an int so it can be compared with the kinds the recorders store.
inline int kindOf (ProjectChangeKind k) { return toInt (k); }
} // namespace corvane::test
