/*
 * Builds the Lights page and connects it to its LightsPageController. The constructor creates the
 * views, the light player, the song follower and the controller, then arranges them in nested
 * resizable containers whose splits are stored in the project's panel layouts. installCallbacks
 * routes view, player and follower events to controller calls. The controller drives the page back
 * through the LightsPageViews overrides in the second half of the file, and most of these forward
 * to the composer, painter, library or clip-light tab. The destructor detaches the controller and
 * clears the hooks that outside members hold into this object.
 */
#include "modes/lights/LightsTab.h"

#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "modes/lights/LightParameterPopup.h"
#include "modes/lights/LightSettingsPopup.h"
#include "modes/lights/painter/ColorPalette.h"
#include "timeline/TrackTabBase.h"
#include "ui/FloatingPanel.h"

namespace corvane
{

// Members are built in their declaration order in the header, not in the order written here. So
// clipLightTab exists before songFollower asks it for its track playback, and controller comes
// after every member it is handed.
LightsTab::LightsTab (ProjectContext& p)
    : PanelContainer (0, 14, 10.0f),
      project (&p),
      lightPlayer (p.launchpad),
      clipLightTab (clipDragPayload, p, clipLightEditorState, TrackTabOptions::forLightsPage()),
      composer (p, effectDragPayload),
      library (p, effectDragPayload),
      painter (p),
      songFollower (clipLightTab.getTrackPlayback(), p.tracks, lightPlayer, p.launchpad),
      controller (p, *this, lightPlayer, songFollower, soundPlayer, effectDragPayload),
      songPalette (makeProjectSongPalette (p, AppMode::lights))
{
    // Each of the three containers gets its own key in the project's panel layouts, so their
    // splits are stored separately.
    setLayoutStore (&p.panelLayouts, "lightsRoot");
    leftColumn.setLayoutStore (&p.panelLayouts, "lightsLeft");
    rightColumn.setLayoutStore (&p.panelLayouts, "lightsRight");

    // Every panel can be resized between 5% and 100% of its container; only the starting fraction
    // differs between calls.
    const auto share = [] (double fraction)
    {
        PanelOptions o;
        o.fraction = fraction;
        o.minFraction = 0.05;
        o.maxFraction = 1.0;
        o.resizable = true;
        return o;
    };

    // Within each container the starting fractions add up to 1: 0.47 + 0.53 for the two columns,
    // 0.535 + 0.465 for clip lights and library row, and 0.6 + 0.4 for painter and composer.
    addPanel (&leftColumn, share (0.47));
    addPanel (&rightColumn, share (0.53));
    leftColumn.addPanel (&clipLightTab, share (0.535));
    leftColumn.addPanel (&libraryRow, share (0.465));
    libraryRow.addPanel (&library, share (1.0));
    rightColumn.addPanel (&painter, share (0.6));
    rightColumn.addPanel (&composer, share (0.4));

    // The title bar takes ownership of the strip, so only a raw pointer is kept. It is set before
    // installCallbacks, which hands it the song palette.
    auto strip = std::make_unique<ColorPalette> (0);
    titlePalette = strip.get();
    composer.getTitleBar().setPaletteStrip (std::move (strip));

    installCallbacks();
}

LightsTab::~LightsTab()
{
    // The controller is detached first, before any hook it relies on is removed.
    controller.detach();
    // The open floating panel is closed while the views it may use still exist. A light settings
    // popup, for example, holds the clip-light tab's sound editor.
    FloatingPanel::getOpenPanelHolder().reset();

    // These members outlive this body, and their hooks capture this. They are cleared, and the
    // follower's timer stopped, so nothing calls into the page while its members are torn down.
    lightPlayer.onLightsSent = nullptr;
    lightPlayer.wantsProgressReports = nullptr;
    lightPlayer.onRestarted = nullptr;
    songFollower.onStarted = nullptr;
    songFollower.onStopped = nullptr;
    songFollower.stopTimer();

    // The sound editor belongs to clipLightTab, which is also destroyed after this body, so its
    // four selection hooks are cleared here too.
    auto& editor = clipLightTab.getSoundEditor();
    editor.onDeleteSelection = nullptr;
    editor.onCopySelection = nullptr;
    editor.onPaste = nullptr;
    editor.onCanPaste = nullptr;
}

// Nearly every hook is a one-line forward to a controller method. Order matters at one point:
// attach runs after the editing and palette hooks are set and before the composer transport,
// follower, player and painter-mode hooks.
void LightsTab::installCallbacks()
{
    auto& display = clipLightTab.getClipLightDisplay();
    auto& editor = clipLightTab.getSoundEditor();
    auto& titleBar = composer.getTitleBar();

    composer.onCreateEffect = [this] { controller.newLightEffect(); };                            // 1
    library.onNewEffect = [this] { controller.newLightEffect(); };                                // 2
    library.onOpenEffect = [this] (LightEffect* e) { controller.openRootEffect (e); };            // 3
    display.onLibraryEffectDropped = [this] (Clip& clip) { controller.bindLightEffect (clip); };  // 4
    display.onCreateLightForClip = [this] (Clip& clip) { controller.newLightEffectForClip (clip); }; // 5
    display.onLightSettingsRequested = [this] (const std::vector<Clip*>& clips, juce::Component& anchor,
                                               juce::Rectangle<int> area) { openLightSettings (clips, anchor, area); }; // 6

    // 7 to 10: Delete, Copy and Paste act on the lights of the selected clips, never on the clips.
    editor.onDeleteSelection = [this]
    {
        // The selection is read from the display when the delete happens, and the removal is
        // recorded under the name "Remove Lights".
        auto& d = clipLightTab.getClipLightDisplay();
        d.removeLights (d.getSelectedClips(), "Remove Lights");
    };
    editor.onCopySelection = [this] { clipLightTab.getClipLightDisplay().copyLights(); };
    editor.onPaste = [this] { clipLightTab.getClipLightDisplay().pasteLights(); };
    editor.onCanPaste = [this] { return clipLightTab.getClipLightDisplay().canPasteLights(); };

    painter.onAddFrame = [this] { controller.addFrame(); };                                      // 11
    painter.onReplaceFrame = [this] { controller.replaceFrame(); };                              // 12
    painter.onAddSubEffect = [this] { controller.addSubEffectAtCursor(); };                      // 13
    composer.onOpenEffect = [this] (LightEffect& e) { controller.openChildEffect (&e); };         // 14
    composer.onShowInLibrary = [this] (LightEffect& e) { controller.showEffectInLibrary (e); };  // 15
    titleBar.onOpenChainEntry = [this] (int index) { controller.goBackTo (index); };            // 16
    titleBar.onBack = [this] { controller.goBack(); };                                          // 17
    display.onOpenEffect = [this] (LightEffect& e) { controller.openClipEffect (e); };          // 18

    // 19: an edit session in either strip is one "Change Palette" step; both share the song colours.
    painter.onPaletteChanged = [this] (const juce::Array<PaletteSlot>& before) { controller.changePalette (before); };
    // The title bar receives a copy of the painter's handler, so both strips end in the same
    // controller call.
    titleBar.onPaletteEditFinished = painter.onPaletteChanged;
    // One shared SongPaletteAccess is handed to the painter's palette and to the title strip.
    painter.palette.setSongPalette (songPalette);

    // titlePalette is set in the constructor before this method runs; the check only guards the
    // raw pointer.
    if (titlePalette != nullptr)
        titlePalette->setSongPalette (songPalette);

    titleBar.onPaletteChanged = [this] { controller.livePaletteChanged(); };                    // 20
    painter.onSideButtonsLinkedChanged = [this] (bool on) { controller.setSideButtonsLinked (on); }; // 21
    painter.onRelativeToPressChanged = [this] (bool on) { controller.setRelativeToPress (on); };     // 22
    // The pad point is split into x and y for the controller.
    painter.onOriginChanged = [this] (juce::Point<int> pad) { controller.setPressOrigin (pad.x, pad.y); }; // 23
    painter.paintDisplay.onPixelsChanged = [this] (std::vector<LaunchpadPaintDisplay::PixelChange> changes)
    {
        controller.paintStroke (std::move (changes));                                            // 24
    };
    painter.onNudge = [this] (juce::Point<int> offset) { controller.nudgeFrame (offset.x, offset.y); }; // 25
    painter.onTransform = [this] (LaunchpadPainterTab::DraftTransform t)                        // 26
    {
        // With no draft the transform does nothing. Otherwise the draft's pixels are transformed
        // and handed to turnFrame as a whole new frame.
        if (auto* draft = painter.getDraft())
            controller.turnFrame (LaunchpadPainterTab::transformPixels (draft->pixels, t));
    };
    painter.onClearFrame = [this] { controller.clearFrame(); };                                  // 27

    controller.attach();   // the project watcher, and the clip-light selection (before row 39)

    composer.onFrameSelected = [this] (LightFrame& frame)                                        // 28
    {
        // A frame picked in the composer is loaded into the painter only in paint mode; in preview
        // mode selecting a frame leaves the painter untouched.
        if (painter.getMode() == LaunchpadPainterTab::Mode::paint)
            controller.loadFrame (frame);
    };
    composer.onPlay = [this] { controller.playPreview(); };                                      // 29
    composer.onPause = [this] { controller.pausePreview(); };                                    // 30
    composer.onStop = [this] { controller.stopPreview(); };                                      // 31
    composer.onPlaySoundChanged = [this] (bool on) { controller.playSoundToggled (on); };        // 32
    composer.onShowSyncedClip = [this] { controller.revealSelectedClip(); };                     // 33
    composer.onLoopChanged = [this] (bool on) { controller.loopToggled (on); };                  // 34
    songFollower.onStarted = [this] { controller.followStarted(); };                             // 35
    songFollower.onStopped = [this] { controller.followStopped(); };                             // 36
    lightPlayer.onLightsSent = [this] { controller.onPlayerStateChanged(); };                    // 37
    lightPlayer.wantsProgressReports = [this] { return controller.isPreviewing(); };  // only a preview's playhead moves with them
    lightPlayer.onRestarted = [this] { controller.onPlayerLooped(); };                           // 38
    // The mode crosses to the controller as an int; setPainterMode maps it back, with 0 as paint.
    painter.onModeChanged = [this] (LaunchpadPainterTab::Mode m) { controller.onPainterModeChanged ((int) m); }; // 39
}

void LightsTab::openLightSettings (const std::vector<Clip*>& clips, juce::Component& anchor, juce::Rectangle<int> area)
{
    // An empty clip list opens no popup.
    if (clips.empty())
        return;

    // The popup edits the given clips through the clip-light tab's sound editor and is placed
    // using anchor and area.
    showFloatingPanel (std::make_unique<LightSettingsPopup> (*project, clipLightTab.getSoundEditor(), clips), anchor, area);
}

//==============================================================================
TrackTabBase* LightsTab::getTrackTab()
{
    return &clipLightTab;
}

void LightsTab::showUndoFocus (const UndoFocusRequest& request)
{
    controller.showUndoFocus (request);
}

void LightsTab::modeShown()
{
    controller.modeShown();
}

void LightsTab::modeHidden()
{
    controller.modeHidden();
}

void LightsTab::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    // Both payloads are checked whenever any drag ends, whatever its kind, so a dropped or
    // cancelled drag leaves no stale payload for the next drag.
    if (clipDragPayload.active)
        clipDragPayload.clear();

    if (effectDragPayload.active)
        effectDragPayload.clear();
}

//==============================================================================
bool LightsTab::isComposerReadOnly()
{
    return composer.readOnly;
}

void LightsTab::setComposerReadOnly (bool readOnly)
{
    // The flag lives on the composer; the title palette strip is set to match it.
    composer.readOnly = readOnly;

    if (titlePalette != nullptr)
        titlePalette->setReadOnly (readOnly);

    // The area builds its tab anew for the same effect, now with the new state.
    auto* shown = composer.getOpenEffect();
    // shown is read before clearing, otherwise the effect to restore would be lost. Clearing and
    // showing it again makes the composer build its tab with the new flag.
    composer.clearOpenEffect();
    composer.showEffect (shown);
}

void LightsTab::showInComposer (LightEffect* shown)
{
    composer.showEffect (shown);
}

LightTrackEditor* LightsTab::getComposerEditor()
{
    auto* tab = composer.getTab();
    // Without an open composer tab there is no editor, and nullptr is returned.
    return tab != nullptr ? &tab->getLightEditor() : nullptr;
}

TrackEditingSurface* LightsTab::getComposerSurface()
{
    return composer.getTab();
}

void LightsTab::setComposerLoop (bool looping)
{
    if (auto* tab = composer.getTab())
        tab->getTopBar().setLooping (looping);
}

void LightsTab::setSelectedClipInfo (bool hasSound, std::optional<double> guide)
{
    // The values are stored on the composer and the title bar even when no tab is open. They are
    // pushed into the tab only when one exists. guide is empty when no synced clip length applies.
    composer.playSoundEnabled = hasSound;
    composer.syncedClipLength = guide;

    auto& titleBar = composer.getTitleBar();
    titleBar.syncedClipLength = guide;
    titleBar.repaint();

    if (auto* tab = composer.getTab())
    {
        tab->getTopBar().setPlaySoundEnabled (hasSound);
        tab->setSyncedClipLength (guide);
        tab->repaint();
    }
}

bool LightsTab::isPlaySoundOn()
{
    return composer.playSound;
}

void LightsTab::showPreviewPlayhead (bool playing, double position)
{
    if (auto* tab = composer.getTab())
        tab->showPreviewPlayhead (playing, position);
}

void LightsTab::setBreadcrumbs (const std::vector<LightEffect*>& chain)
{
    auto& titleBar = composer.getTitleBar();
    titleBar.setChain (chain);
    titleBar.repaint();
}

void LightsTab::refreshTitleBar()
{
    composer.getTitleBar().refresh();
}

void LightsTab::showParametersAt (const std::vector<UndoFocusRequest::ParameterPoint>& points)
{
    if (auto* tab = composer.getTab())
    {
        // The tab takes plain (track, time) pairs, so each point's track index is narrowed to int.
        // An empty list still reaches the tab.
        std::vector<std::pair<int, double>> pairs;

        for (const auto& point : points)
            pairs.emplace_back ((int) point.trackIndex, point.time);

        tab->showParametersAt (pairs);
    }
}

bool LightsTab::refreshOpenParameterPopup()
{
    // Only a LightParameterPopup counts. Any other open panel, or none, returns false, so the
    // caller can tell that nothing was refreshed.
    if (auto* popup = dynamic_cast<LightParameterPopup*> (FloatingPanel::getOpenPanelHolder().get()))
    {
        popup->getModel().refresh();
        return true;
    }

    return false;
}

DraftPainter* LightsTab::getDraftPainter()
{
    return &painter;
}

LightEffect* LightsTab::getPainterEffect()
{
    return painter.getEffect();
}

void LightsTab::setPainterEffect (LightEffect* edited)
{
    painter.setEffect (edited);
}

void LightsTab::setPainterLocked (bool locked)
{
    painter.setLocked (locked);
}

int LightsTab::getPainterMode()
{
    return (int) painter.getMode();
}

void LightsTab::setPainterMode (int mode)
{
    // Modes cross LightsPageViews as ints: 0 selects paint and every other value selects preview.
    painter.setMode (mode == 0 ? LaunchpadPainterTab::Mode::paint : LaunchpadPainterTab::Mode::preview);
}

void LightsTab::setFrameAtCursor (bool frameAtCursor)
{
    painter.setFrameAtCursor (frameAtCursor);
}

void LightsTab::refreshPainter()
{
    // Pixels, effect controls and palette slots are all refreshed, so the painter matches the
    // effect after an outside change.
    painter.paintDisplay.refreshPixels();
    painter.refreshEffectControls();
    painter.palette.rebuildSlots();
    painter.paintDisplay.refreshPixels();
}

bool LightsTab::isPainterOnDevice()
{
    return painter.isShowingOnDevice();
}

void LightsTab::setPainterOnDevice (bool onDevice)
{
    painter.setShowingOnDevice (onDevice);
}

void LightsTab::showInLibrary (LightEffect& shown)
{
    library.showEffect (&shown);
}

TrackEditorBase* LightsTab::getClipLightEditor()
{
    return &clipLightTab.getTrackEditor();
}

TrackEditingSurface* LightsTab::getClipLightSurface()
{
    return &clipLightTab;
}

} // namespace corvane
