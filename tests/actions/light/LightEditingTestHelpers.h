/*
 * Builds a project whose song collection holds an edited effect at index 0. Over that effect sits
 * a LightTrackEditor with its own drag payload, plus recorders for project change kinds, editor
 * notification kinds and undo focus requests. Tests edit through ops and compare snapshot strings.
 * The take methods hand back what was recorded and clear it, so each check sees only the latest
 * step.
 */
#pragma once
#include "actions/light/LightEditingOperations.h"
#include "timeline/LightTrackEditor.h"
#include "files/LightContentTree.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"
#include "LightTreeCanonical.h"
#include "model/ProjectContext.h"
#include "../../model/ModelTestHelpers.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace corvane::test
{
// A song with one edited effect, a light track editor over it and recorders of every change
// kind, every editor kind and every undo focus request.
struct LightEditFixture
{
    // edited is set in the initialiser list because editor, declared after it, dereferences it
    // when constructed. project is declared earlier, so it already exists by then.
    explicit LightEditFixture (int numTracks = 2) : edited (makeEditedEffect (project, numTracks))
    {
        project.listeners.add (&projectKinds);
        ops.getListeners().add (&editorKinds);
        project.undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { focus.push_back (r); });
    }

    // The recorders are members destroyed before project and editor, so they are unregistered here
    // first.
    ~LightEditFixture()
    {
        project.listeners.remove (&projectKinds);
        ops.getListeners().remove (&editorKinds);
    }

    LightTrack* track (int index) const { return edited->tracks.getTrack (index); }

    LightClip* place (int trackIndex, LightClipContent* content, double start, double length)
    {
        auto* clip = track (trackIndex)->createClip (content, start, length);
        edited->updateDuration(); // as an edit would, so that snapshots compare like with like
        return clip;
    }

    LightFrame* addFrame (const juce::String& name = "Frame")
    {
        return edited->addFrame (std::make_unique<LightFrame> (name));
    }

    LightEffect* addSubEffect (double duration = 1.0)
    {
        auto sub = std::make_unique<LightEffect> ("Sub");
        sub->tracks.addNewTrack();
        sub->setPinnedEnd (duration);
        return edited->addSubEffect (std::move (sub));
    }

    LightEffect* addSongEffect (const juce::String& name, double duration)
    {
        auto e = std::make_unique<LightEffect> (name);
        e->tracks.addNewTrack();
        e->setPinnedEnd (duration);
        // Appends the effect at the end of the song's collection, after the edited effect at index
        // 0.
        return project.lightEffects.insertEffect (std::move (e), project.lightEffects.getNumEffects());
    }

    // The effect's serialised state, with the lists whose order undo may change sorted.
    juce::String snapshot() const { return canonical (lightContentToTree (*edited)).toXmlString(); }

    static juce::ValueTree canonical (const juce::ValueTree& tree) { return canonicalLightTree (tree); }

    // The objects on each track, by track, in an order undo does not change.
    std::vector<std::vector<const LightClip*>> clipObjects() const
    {
        std::vector<std::vector<const LightClip*>> result;

        for (auto* t : edited->tracks.tracks)
        {
            std::vector<const LightClip*> clips (t->clips.begin(), t->clips.end());
            // Sorting by pointer value makes the comparison independent of clip order on the
            // track, which undo may change.
            std::sort (clips.begin(), clips.end());
            result.push_back (clips);
        }

        return result;
    }

    // std::exchange returns the recorded list and leaves an empty one in its place.
    std::vector<int> takeProjectKinds() { return std::exchange (projectKinds.kinds, {}); }
    std::vector<int> takeEditorKinds() { return std::exchange (editorKinds.kinds, {}); }
    std::vector<UndoFocusRequest> takeFocus() { return std::exchange (focus, {}); }

    struct EditorRecorder : public TrackChangeListener
    {
        void trackEditorChanged (int kind) override { kinds.push_back (kind); }
        std::vector<int> kinds;
    };

    ProjectContext project;
    LightEffect* edited = nullptr;
    LightDragPayload payload;
    SavedTrackEditorState savedState;
    TrackTabOptions options;
    // Member order matters here. editor needs project, edited, savedState, options and payload
    // already built, and ops binds to the editor's operations object.
    LightTrackEditor editor { *edited, project, savedState, options, payload };
    LightTrackEditorOperations& ops = editor.getOperations();
    RecordingListener projectKinds;
    EditorRecorder editorKinds;
    std::vector<UndoFocusRequest> focus;

private:
    static LightEffect* makeEditedEffect (ProjectContext& p, int numTracks)
    {
        auto created = std::make_unique<LightEffect> ("Edited");
        // One palette slot is added and numbered, so the edited effect does not start with an
        // empty palette.
        created->palette.add (PaletteSlot {});
        created->renumberPaletteSlots();

        for (int i = 0; i < numTracks; ++i)
            created->tracks.addNewTrack();

        // The duration is updated after the tracks are added, the same way place does it, so
        // snapshots start from comparable state.
        created->updateDuration();
        // Inserting at index 0 puts the edited effect first in the song's collection.
        return p.lightEffects.insertEffect (std::move (created), 0);
    }

};
} // namespace corvane::test
