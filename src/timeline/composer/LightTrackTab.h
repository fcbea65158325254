#pragma once
#include "actions/light/LightPlacementDrag.h"
#include "model/SavedTrackEditorState.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/TrackRulerDisplay.h"
#include "timeline/TrackTopBar.h"
#include "timeline/composer/LightEffectEndMarker.h"
#include "timeline/composer/LightTrackDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane
{
class LightEffect;
class ProjectContext;

/** The light composer for one light effect: its top bar (transport without a song playback,
    loop, sound, snapping, view and tools), ruler, light tracks and end marker, over a light track
    editor of its own. A new tab is made for every effect opened; its view is not saved. */
class LightTrackTab : public juce::Component,
                      public TrackEditingSurface
{
public:
    LightTrackTab (LightEffect& effect, ProjectContext& project, LightDragPayload& payload);
    ~LightTrackTab() override;

    /** The composer's options record. */
    static TrackTabOptions makeOptions();

    int getTopBarHeight() const;

    TrackEditorBase& getTrackEditor() override { return *editor; }
    TrackScrollAnimator* getScrollAnimator() override { return &scrollAnimator; }

    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }

    /** Points are (track index, time) pairs: opens the parameter popup for the placements that
        start exactly at those times. */
    void showParametersAt (const std::vector<std::pair<int, double>>& points);

    /** The preview's playhead: shown while playing or paused, at the effect time. */
    void showPreviewPlayhead (bool playing, double position);

    /** The length of the selected light that uses this effect: guide line, snap target of the end. */
    void setSyncedClipLength (std::optional<double> length);

    LightEffect& getEffect() noexcept { return effect; }
    LightTrackEditor& getLightEditor() noexcept { return *editor; }
    TrackTopBar& getTopBar() noexcept { return topBar; }
    TrackRulerDisplay& getRuler() noexcept { return ruler; }
    LightTrackDisplay& getDisplay() noexcept { return display; }
    LightEffectEndMarker& getEndMarker() noexcept { return endMarker; }
    const TrackTabOptions& getTabOptions() const noexcept { return options; }

    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;

private:
    LightEffect& effect;
    LightTrackList& tracks;
    SavedTrackEditorState savedState;
    TrackTabOptions options;
    std::unique_ptr<LightTrackEditor> editor;
    TrackTopBar topBar;
    TrackRulerDisplay ruler;
    LightTrackDisplay display;
    LightEffectEndMarker endMarker;
    TrackScrollAnimator scrollAnimator;
    bool readOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightTrackTab)
};
} // namespace corvane
