#pragma once

#include "model/UndoFocusRequest.h"

#include <optional>
#include <vector>

namespace corvane
{

class DraftPainter;
class LightEffect;
class LightTrackEditor;
class TrackEditorBase;
class TrackEditingSurface;

/** What the Lights page's logic asks of the views it hosts: the composer area with its title bar,
    the painter, the library and the clip-light view. The page implements it over its own views;
    tests implement it with plain records. Every getter may return null while the view has
    nothing open, and callers fetch again after anything that may rebuild a view. */
class LightsPageViews
{
public:
    virtual ~LightsPageViews() = default;

    // Composer area
    virtual bool isComposerReadOnly() = 0;
    /** Stores the flag, hands it to the title bar's palette strip and rebuilds the open tab. */
    virtual void setComposerReadOnly (bool readOnly) = 0;
    virtual void showInComposer (LightEffect* effect) = 0;
    /** The open composer tab's editor, or null. */
    virtual LightTrackEditor* getComposerEditor() = 0;
    virtual TrackEditingSurface* getComposerSurface() = 0;
    /** The open tab's loop toggle, set without notification. */
    virtual void setComposerLoop (bool looping) = 0;
    /** The selected clip that uses the open effect: whether it has a sound, and its light length. */
    virtual void setSelectedClipInfo (bool hasSound, std::optional<double> guide) = 0;
    virtual bool isPlaySoundOn() = 0;
    virtual void showPreviewPlayhead (bool playing, double position) = 0;
    /** The title bar's chain, outermost first; hover cleared, thumbnails and layout redone. */
    virtual void setBreadcrumbs (const std::vector<LightEffect*>& chain) = 0;
    virtual void refreshTitleBar() = 0;
    virtual void showParametersAt (const std::vector<UndoFocusRequest::ParameterPoint>& points) = 0;
    /** Refreshes the open floating panel when it is a light parameter popup; false otherwise. */
    virtual bool refreshOpenParameterPopup() = 0;

    // Painter
    virtual DraftPainter* getDraftPainter() = 0;
    virtual LightEffect* getPainterEffect() = 0;
    /** A new effect for the painter: a fresh empty draft, its palette and display pointed at it. */
    virtual void setPainterEffect (LightEffect* effect) = 0;
    /** Read-only: the painter goes to Preview and its mode switch is held there. */
    virtual void setPainterLocked (bool locked) = 0;
    /** 0 Paint, 1 Preview. */
    virtual int getPainterMode() = 0;
    virtual void setPainterMode (int mode) = 0;
    virtual void setFrameAtCursor (bool frameAtCursor) = 0;
    /** Re-reads the effect's flags and origin, rebuilds the palette strip, redraws the pixels. */
    virtual void refreshPainter() = 0;
    virtual bool isPainterOnDevice() = 0;
    /** On: listens to the Launchpad and mirrors the draft in Paint mode. Off: stops listening and
        writes every pad it drove unlit. */
    virtual void setPainterOnDevice (bool onDevice) = 0;

    // Library
    /** Switches to the song's effects, selects the effect and scrolls to it. */
    virtual void showInLibrary (LightEffect& effect) = 0;

    // Clip-light view
    virtual TrackEditorBase* getClipLightEditor() = 0;
    virtual TrackEditingSurface* getClipLightSurface() = 0;
};

} // namespace corvane
