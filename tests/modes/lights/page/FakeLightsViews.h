/*
 * Stands in for the Lights page's views in tests, recording each call in a field or counter that
 * the test reads. showInComposer builds a new LightTrackEditor and Surface only when the shown
 * effect changes, and setComposerReadOnly clears the shown effect first so that it always
 * rebuilds. The clip editor is built once in the constructor and lives as long as the fake. The
 * painter mode goes through setPainterMode, which forces mode 1 while locked and calls
 * onModeChanged only on a real change.
 */
#pragma once

#include "actions/editor/TrackTabOptions.h"
#include "actions/light/DraftPainter.h"
#include "model/ProjectContext.h"
#include "model/SavedTrackEditorState.h"
#include "modes/lights/page/LightsPageViews.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/TrackEditor.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane::test
{

/** The Lights page's views as plain records: a real composer editor per shown effect (made anew
    each time, as the composer area does), a real clip-light editor over the song's tracks and a
    real draft painter; everything else is remembered for the test to read. */
struct FakeLightsViews : LightsPageViews
{
    // Holds only a reference to its editor, so it must be destroyed before that editor.
    // showInComposer resets the surface before the composer for this reason.
    struct Surface : TrackEditingSurface
    {
        explicit Surface (TrackEditorBase& e) : editor (e) {}
        TrackEditorBase& getTrackEditor() override { return editor; }
        TrackEditorBase& editor;
    };

    // clipEditor reads clipState and clipPayload, and clipSurface reads clipEditor. The member
    // order declares each of these before the one that uses it.
    explicit FakeLightsViews (ProjectContext& p)
        : project (p), painter (p),
          clipEditor (p, clipState, clipPayload, (int) AppMode::lights, clipOptions()),
          clipSurface (clipEditor)
    {
    }

    static TrackTabOptions clipOptions()
    {
        TrackTabOptions o;
        o.clickSelects = true;
        o.allowMarquee = true;
        return o;
    }

    static TrackTabOptions composerOptions()
    {
        TrackTabOptions o;
        o.tools = o.lightTracks = o.snap = o.clickSelects = o.allowMarquee = o.allowMove = true;
        o.acceptLaneDrops = o.showCursor = o.itemInteraction = true;
        return o;
    }

    bool isComposerReadOnly() override { return readOnly; }
    void setComposerReadOnly (bool r) override
    {
        readOnly = r;
        ++readOnlyChanges;
        // The area shows the same effect again in a new tab.
        auto* shown = shownEffect;
        shownEffect = nullptr;
        showInComposer (shown);
    }

    void showInComposer (LightEffect* effect) override
    {
        // A repeated call with the same effect returns early and does not count a build. A call
        // with nullptr while nothing is shown also returns early.
        if (effect == shownEffect && (effect == nullptr || composer != nullptr))
            return;

        shownEffect = effect;
        composerSurface.reset();
        composer.reset();
        ++composerBuilds;

        if (effect != nullptr)
        {
            // composerState and composerOpts are members, so every rebuilt editor shares the same
            // saved state and options.
            composer = std::make_unique<LightTrackEditor> (*effect, project, composerState, composerOpts, lightPayload);
            composerSurface = std::make_unique<Surface> (*composer);
        }
    }

    LightTrackEditor* getComposerEditor() override { return composer.get(); }
    TrackEditingSurface* getComposerSurface() override { return composerSurface.get(); }
    void setComposerLoop (bool l) override { loop = l; }
    void setSelectedClipInfo (bool s, std::optional<double> g) override { hasSound = s; guide = g; }
    bool isPlaySoundOn() override { return playSound; }
    void showPreviewPlayhead (bool playing, double position) override { playhead = { playing, position }; }
    void setBreadcrumbs (const std::vector<LightEffect*>& c) override { chain = c; }
    void refreshTitleBar() override { ++titleRefreshes; }
    void showParametersAt (const std::vector<UndoFocusRequest::ParameterPoint>& p) override { parameterPoints = p; }
    // Always reports that no parameter popup was open to refresh.
    bool refreshOpenParameterPopup() override { return false; }

    DraftPainter* getDraftPainter() override { return &painter; }
    LightEffect* getPainterEffect() override { return painter.getEffect(); }
    void setPainterEffect (LightEffect* e) override { painter.setEditedEffect (e); }
    void setPainterLocked (bool l) override
    {
        // Locking moves the mode to 1 only when the lock turns on. Unlocking leaves the mode where
        // it was.
        if (l != locked && l)
            mode = 1;
        locked = l;
    }
    int getPainterMode() override { return mode; }
    void setPainterMode (int m) override
    {
        // While locked, every request is recorded as 1. For example, setPainterMode (0) with mode
        // already 1 records 1 and fires no callback.
        const auto wanted = locked ? 1 : m;
        modeRequests.push_back (wanted);
        if (wanted != mode)
        {
            mode = wanted;
            if (onModeChanged)
                onModeChanged (mode);
        }
    }
    void setFrameAtCursor (bool f) override { frameAtCursor = f; }
    void refreshPainter() override { ++painterRefreshes; }
    bool isPainterOnDevice() override { return onDevice; }
    void setPainterOnDevice (bool on) override
    {
        // Counts every call, even one that repeats the current state.
        onDevice = on;
        (on ? registrations : unregistrations) += 1;
    }

    void showInLibrary (LightEffect& e) override { libraryShown.push_back (&e); }

    TrackEditorBase* getClipLightEditor() override { return &clipEditor; }
    TrackEditingSurface* getClipLightSurface() override { return &clipSurface; }

    ProjectContext& project;
    DraftPainter painter;
    SavedTrackEditorState clipState, composerState;
    DragPayload clipPayload;
    LightDragPayload lightPayload;
    TrackEditor clipEditor;
    Surface clipSurface;
    TrackTabOptions composerOpts = composerOptions();
    std::unique_ptr<LightTrackEditor> composer;
    std::unique_ptr<Surface> composerSurface;
    LightEffect* shownEffect = nullptr;

    bool readOnly = false;
    int readOnlyChanges = 0;
    int composerBuilds = 0;
    bool loop = false;
    bool hasSound = false;
    std::optional<double> guide;
    bool playSound = true;
    std::pair<bool, double> playhead { false, 0.0 };
    std::vector<LightEffect*> chain;
    int titleRefreshes = 0;
    std::vector<UndoFocusRequest::ParameterPoint> parameterPoints;
    bool locked = false;
    int mode = 0;
    std::vector<int> modeRequests;
    std::function<void (int)> onModeChanged;
    bool frameAtCursor = false;
    int painterRefreshes = 0;
    bool onDevice = false;
    int registrations = 0;
    int unregistrations = 0;
    std::vector<LightEffect*> libraryShown;
};

} // namespace corvane::test
