#pragma once

#include "actions/editor/TrackChange.h"
#include "actions/light/DraftPainter.h"
#include "actions/light/LightPlacementDrag.h"
#include "model/ProjectChangeListener.h"
#include "model/UndoFocusRequest.h"
#include "modes/lights/page/PainterPlacement.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane
{

class Clip;
class LightEffect;
class LightEffectPlayer;
class LightsPageViews;
class ProjectContext;
class SongLightFollower;
class SoundClipPlayer;

/** The Lights page's own state and commands: which effect is open and the chain of effects above
    it, the composer's preview with the selected clip's sound, the painter's frame commands, the
    page's reactions to being shown and hidden, to its editors and to the project. The views are
    reached through LightsPageViews, always fetched anew, so a view rebuilt inside a
    notification is never called through an old pointer. Message thread only. */
class LightsPageController
{
public:
    LightsPageController (ProjectContext& project, LightsPageViews& views, LightEffectPlayer& lightPlayer,
                          SongLightFollower& songFollower, SoundClipPlayer& soundPlayer,
                          LightDragPayload& effectDragPayload);
    ~LightsPageController();

    /** Registers the project watcher and follows the clip-light editor's selection. */
    void attach();
    /** Undoes attach; the page calls it before its views go. */
    void detach();

    // Opening effects
    LightEffect* getCurrentEffect() const noexcept { return current; }
    const std::vector<LightEffect*>& getBackStack() const noexcept { return backStack; }
    void openEffect (LightEffect* effect);
    void openChildEffect (LightEffect* effect);
    void openRootEffect (LightEffect* effect);
    void goBackTo (int index);
    void goBack();
    bool isInProject (const LightEffect* effect) const;
    bool isSongEffect (const LightEffect* effect) const;
    void closeDeletedEffect();
    void pruneBackStack();
    void refreshBreadcrumbs();
    /** A light double-clicked on the timeline: shown in the library when it is a song effect, then opened. */
    void openClipEffect (LightEffect& effect);
    /** "Show in library" of the composer. */
    void showEffectInLibrary (LightEffect& effect);

    // The selected clip
    Clip* findSelectedClip() const;
    void updateSelectedClip();
    void revealSelectedClip();
    /** Effect duration over the selected clip's light length, 1 when either is missing. */
    double getPreviewSpeed() const;
    void updatePreviewSpeed();

    // Composer preview
    void playPreview();
    void pausePreview();
    void stopPreview();
    void playPreviewSound (double effectTime);
    void stopPreviewSound();
    void playSoundToggled (bool on);
    void loopToggled (bool on);
    void onPlayerStateChanged();
    void onPlayerLooped();
    void onPainterModeChanged (int mode);
    void followStarted();
    void followStopped();
    bool isPreviewing() const noexcept { return previewing; }
    std::uint64_t getPreviewSoundId() const noexcept { return previewSoundId; }

    // New effects and binding
    void newLightEffect();
    void newLightEffectForClip (Clip& clip);
    void bindLightEffect (Clip& dropClip);

    // Painter commands
    std::optional<painterplacement::FramePlacement> findFrameAtCursor() const;
    void updateFrameAtCursor();
    void addFrame();
    void replaceFrame();
    void addSubEffectAtCursor();
    void loadFrame (const LightFrame& frame);
    void clearFrame();
    /** "Turn Frame" with the draft's pixels as the turn button moved them. */
    void turnFrame (juce::Array<LightPixel> turnedPixels);
    void nudgeFrame (int dx, int dy);
    void paintStroke (std::vector<DraftPixelChange> changes);
    void setPressOrigin (int x, int y);
    void setRelativeToPress (bool value);
    void setSideButtonsLinked (bool value);
    void changePalette (juce::Array<PaletteSlot> paletteBefore);
    /** A live slot change in the title bar's strip: the painter shows it at once. */
    void livePaletteChanged();

    // Page hooks
    void modeShown();
    void modeHidden();
    void showUndoFocus (const UndoFocusRequest& request);
    void composerEditorChanged (int kind);
    void clipSelectionChanged (int kind);
    void projectChanged (int kind);

    /** Watches the composer's editor. */
    struct EditorWatcher : TrackChangeListener
    {
        explicit EditorWatcher (LightsPageController& c) : page (c) {}
        void trackEditorChanged (int kind) override { page.composerEditorChanged (kind); }
        LightsPageController& page;
    };

    /** Watches the clip-light editor. */
    struct ClipSelectionWatcher : TrackChangeListener
    {
        explicit ClipSelectionWatcher (LightsPageController& c) : page (c) {}
        void trackEditorChanged (int kind) override { page.clipSelectionChanged (kind); }
        LightsPageController& page;
    };

    /** Watches the project. */
    struct ProjectWatcher : ProjectChangeListener
    {
        explicit ProjectWatcher (LightsPageController& c) : page (c) {}
        void projectChanged (int kind) override { page.projectChanged (kind); }
        LightsPageController& page;
    };

    EditorWatcher& getEditorWatcher() noexcept { return editorWatcher; }

private:
    bool isFollowing() const;
    double getCursorTimeOrZero() const;
    void showStillAtCursor();

    ProjectContext& project;
    LightsPageViews& views;
    LightEffectPlayer& lightPlayer;
    SongLightFollower& songFollower;
    SoundClipPlayer& soundPlayer;
    LightDragPayload& effectDragPayload;

    std::vector<LightEffect*> backStack;
    EditorWatcher editorWatcher { *this };
    ClipSelectionWatcher clipSelectionWatcher { *this };
    ProjectWatcher projectWatcher { *this };
    LightEffect* current = nullptr;
    std::uint64_t previewSoundId = 0;
    bool previewing = false;
    bool previewWasPlaying = false;
    bool attached = false;

    JUCE_DECLARE_NON_COPYABLE (LightsPageController)
};

} // namespace corvane
