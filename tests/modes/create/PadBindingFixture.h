#pragma once

#include "actions/PadBindingActions.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "modes/create/LaunchpadBindingEditor.h"
#include "../../model/ModelTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane::test
{

// A project with one sound track, the Create page's drag payload and editor, and a glow clock
// that the test moves by hand.
struct PadBindingFixture
{
    PadBindingFixture()
    {
        project.tracks.addTrack();
        project.undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { focus = r; });
    }

    Clip* addClip (double start, double length = 1.0)
    {
        auto* sound = addPooledSound (project, 0.0, length);
        return project.tracks.getTrack (0)->addClip (sound, start);
    }

    // Deletes the clip outright, as if its track lost it outside the history.
    void destroyClip (Clip* clip)
    {
        project.tracks.getTrack (0)->removeClip (clip).reset();
    }

    PadBindingCell* cell (int page, int x, int y) { return project.launchpad.getBindingPages().getCell (page, x, y); }

    void bind (Clip* clip, int page, int x, int y) { cell (page, x, y)->addClip (clip->id); }

    // The live clip ids of a pad in start order.
    std::vector<juce::int64> idsOn (int page, int x, int y)
    {
        std::vector<juce::int64> ids;
        if (auto* c = cell (page, x, y))
            for (auto* clip : c->getClips())
                ids.push_back (clip->id);
        return ids;
    }

    juce::int64 activeOn (int page, int x, int y)
    {
        return getActiveClipId (project.launchpad, PadRef::at (page, x, y));
    }

    void makeActive (Clip* clip, int page, int x, int y)
    {
        const auto clips = cell (page, x, y)->getClips();
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i] == clip)
                project.launchpad.getState().padClipState.setActiveClipIndex (PageButton (page, x, y), (int) i);
    }

    static std::vector<juce::int64> ids (std::initializer_list<const Clip*> clips)
    {
        std::vector<juce::int64> result;
        for (auto* c : clips)
            result.push_back (c->id);
        return result;
    }

    bool undo() { return project.undoHistory.undo(); }
    bool redo() { return project.undoHistory.redo(); }
    int undoSteps() const { return project.undoHistory.getEditCount(); }

    ProjectContext project;
    DragPayload payload;
    std::uint32_t nowMs = 100000;
    LaunchpadBindingEditor editor { project, payload, [this] { return nowMs; } };
    UndoFocusRequest focus;
};

// Counts what the editor tells its listeners.
struct EditorEvents : LaunchpadBindingEditor::Listener
{
    void selectionChanged() override      { ++selection; }
    void padDragPreviewChanged() override { ++preview; }
    void highlightedPadsChanged() override { ++glow; }
    void pagesChanged() override          { ++pages; }

    int selection = 0, preview = 0, glow = 0, pages = 0;
};

} // namespace corvane::test
