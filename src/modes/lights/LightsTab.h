/*
 * Declares the Lights page component. It is a panel container, a drag-and-drop container for clip
 * and effect drags, and a mode tab, and it privately implements the LightsPageViews interface that
 * its controller calls. It owns every view, engine object and drag payload the page uses. The
 * public accessors and forwarders let other code reach these without going through the controller.
 */
#pragma once

#include "actions/editor/DragPayload.h"
#include "actions/light/LightPlacementDrag.h"
#include "engine/LightEffectPlayer.h"
#include "engine/SongLightFollower.h"
#include "engine/SoundClipPlayer.h"
#include "model/SavedTrackEditorState.h"
#include "modes/lights/composer/LightTrackTabArea.h"
#include "modes/lights/library/LightEffectLibrary.h"
#include "modes/lights/page/LightsPageController.h"
#include "modes/lights/page/LightsPageViews.h"
#include "modes/lights/painter/LaunchpadPainterTab.h"
#include "timeline/cliplights/ClipLightTrackDisplay.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

#include <memory>

namespace corvane
{

// Only pointers and shared pointers to these types are held here, so forward declarations are
// enough.
class ColorPalette;
class ProjectContext;
class SongPaletteAccess;

/** The Lights mode page: the song's clips with their lights and the effect library on the left,
    the painter over the composer on the right. It owns the views, the light player that previews
    on the Launchpad, the song light follower and the clip sound of a preview; what it does with
    them lives in its LightsPageController. */
class LightsTab : public PanelContainer,
                  public juce::DragAndDropContainer,
                  public ModeTab,
                  private LightsPageViews
{
public:
    explicit LightsTab (ProjectContext& project);
    ~LightsTab() override;

    TrackTabBase* getTrackTab() override;
    void showUndoFocus (const UndoFocusRequest& request) override;
    void modeShown() override;
    void modeHidden() override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

    using EditorWatcher = LightsPageController::EditorWatcher;
    using ClipSelectionWatcher = LightsPageController::ClipSelectionWatcher;
    using ProjectWatcher = LightsPageController::ProjectWatcher;

    // Effect navigation is forwarded unchanged to the controller.
    void openEffect (LightEffect* toOpen) { controller.openEffect (toOpen); }
    void openChildEffect (LightEffect* toOpen) { controller.openChildEffect (toOpen); }
    void openRootEffect (LightEffect* toOpen) { controller.openRootEffect (toOpen); }
    void goBackTo (int index) { controller.goBackTo (index); }
    LightEffect* getCurrentEffect() const noexcept { return controller.getCurrentEffect(); }

    // Each accessor returns a reference to an owned member, valid for as long as the page lives.
    LightsPageController& getController() noexcept { return controller; }
    ClipLightTrackTab& getClipLightTab() noexcept { return clipLightTab; }
    LightTrackTabArea& getComposer() noexcept { return composer; }
    LightEffectLibrary& getLibrary() noexcept { return library; }
    LaunchpadPainterTab& getPainter() noexcept { return painter; }
    LightEffectPlayer& getLightPlayer() noexcept { return lightPlayer; }
    SongLightFollower& getSongFollower() noexcept { return songFollower; }
    DragPayload& getClipDragPayload() noexcept { return clipDragPayload; }
    LightDragPayload& getEffectDragPayload() noexcept { return effectDragPayload; }

private:
    // LightsPageViews
    bool isComposerReadOnly() override;
    void setComposerReadOnly (bool readOnly) override;
    void showInComposer (LightEffect* effect) override;
    LightTrackEditor* getComposerEditor() override;
    TrackEditingSurface* getComposerSurface() override;
    void setComposerLoop (bool looping) override;
    void setSelectedClipInfo (bool hasSound, std::optional<double> guide) override;
    bool isPlaySoundOn() override;
    void showPreviewPlayhead (bool playing, double position) override;
    void setBreadcrumbs (const std::vector<LightEffect*>& chain) override;
    void refreshTitleBar() override;
    void showParametersAt (const std::vector<UndoFocusRequest::ParameterPoint>& points) override;
    bool refreshOpenParameterPopup() override;
    DraftPainter* getDraftPainter() override;
    LightEffect* getPainterEffect() override;
    void setPainterEffect (LightEffect* effect) override;
    void setPainterLocked (bool locked) override;
    int getPainterMode() override;
    void setPainterMode (int mode) override;
    void setFrameAtCursor (bool frameAtCursor) override;
    void refreshPainter() override;
    bool isPainterOnDevice() override;
    void setPainterOnDevice (bool onDevice) override;
    void showInLibrary (LightEffect& effect) override;
    TrackEditorBase* getClipLightEditor() override;
    TrackEditingSurface* getClipLightSurface() override;

    // Called once, at the end of the constructor, after the title strip exists.
    void installCallbacks();
    void openLightSettings (const std::vector<Clip*>& clips, juce::Component& anchor, juce::Rectangle<int> area);

    // Not owned; the ProjectContext must outlive the page.
    ProjectContext* project;
    // Declaration order is construction order. The payloads, player and editor state come before
    // the views built from them, clipLightTab comes before songFollower, and controller comes
    // after everything it receives, so reordering these fields breaks the constructor.
    DragPayload clipDragPayload;
    LightDragPayload effectDragPayload;
    LightEffectPlayer lightPlayer;
    SavedTrackEditorState clipLightEditorState;   // the page's timeline view while the project is open
    ClipLightTrackTab clipLightTab;
    LightTrackTabArea composer;
    LightEffectLibrary library;
    LaunchpadPainterTab painter;
    SongLightFollower songFollower;
    // Held only to be passed to the controller.
    SoundClipPlayer soundPlayer;
    LightsPageController controller;
    // Shared by the painter's palette and the title strip.
    std::shared_ptr<SongPaletteAccess> songPalette;
    ColorPalette* titlePalette = nullptr;   // owned by the title bar
    // The containers are declared after the views they hold. They are therefore destroyed first,
    // while their child views still exist.
    PanelContainer rightColumn { 1, 5, 1.0f };
    PanelContainer leftColumn { 1, 5, 1.0f };
    PanelContainer libraryRow { 0, 5, 1.0f };

    JUCE_DECLARE_NON_COPYABLE (LightsTab)
};

} // namespace corvane
