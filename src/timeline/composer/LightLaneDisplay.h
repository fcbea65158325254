#pragma once
#include "timeline/LightThumbnails.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackLaneDisplayBase.h"

#include <vector>

namespace corvane
{
class LightClip;
class LightEffect;
class LightTrack;

/** The lane of one light track in the composer: each placement as a box with tiled pictures of
    its content, a parameters badge and a link badge, the shaded region past the effect's end, and
    in stretch mode the handles and brackets. Badge presses, double-clicks and right-clicks open
    the parameter popup, a sub-effect, the library or the context menu; drags carry the selected
    placements and drops of light effects land on the track. Every change goes through the light
    track editor. */
class LightLaneDisplay : public TrackLaneDisplayBase,
                         public juce::DragAndDropTarget,
                         public juce::TooltipClient
{
public:
    static constexpr const char* libraryDragDescription = "LIBRARY_EFFECT_DRAG";
    static constexpr const char* placementDragDescription = "LIGHTEFFECT_DRAG";
    static constexpr int badgeSize = 18;

    LightLaneDisplay (LightTrack& track, LightTrackEditor& editor, const TrackTabOptions& options);
    ~LightLaneDisplay() override;

    LightClip* itemAt (juce::Point<float> position) const;
    juce::Rectangle<float> itemBounds (const LightClip& placement) const;
    /** Empty when the box is too small for it. */
    juce::Rectangle<float> parametersBadgeBounds (const LightClip& placement) const;
    juce::Rectangle<float> linkBadgeBounds (const LightClip& placement) const;
    LightTrack* findTrackOfItem (const LightClip* placement) const;
    std::vector<LightClip*> placementsForParameters (LightClip* placement) const;
    void openParametersFor (LightClip* placement, juce::Rectangle<float> anchor);
    void showParametersForSelection (const std::vector<LightClip*>& placements);
    void openParameterPopup (std::vector<LightClip*> placements, LightClip* clicked, juce::Rectangle<float> anchor);
    void openEffectLater (LightEffect& target);

    /** The placement's content is an effect; it is linked when it does not belong to the edited one. */
    static LightEffect* effectOf (const LightClip& placement);
    bool isLinked (const LightEffect& shown) const;
    bool isSubEffect (const LightEffect& shown) const;
    /** Some placement of the edited effect still shows it. */
    bool isShownOnTracks (const LightEffect* shown) const;

    /** The entries of the context menu for a placement, in order (labels only change per content). */
    std::vector<juce::String> contextMenuLabels (LightClip& placement) const;
    void showContextMenu (LightClip& placement, juce::Point<int> position);

    LightTrack& getLightTrack() noexcept { return lightTrack; }
    LightTrackEditor& getLightEditor() noexcept { return lightEditor; }
    PlacementThumbnailCache& getThumbnailCache() noexcept { return thumbnails; }

    void drawItems (juce::Graphics& g, double pps, double scroll) override;
    void drawItemContent (juce::Graphics& g, juce::Rectangle<float> box, TrackItemBase& item, double from, double to,
                          juce::Colour trackColour) override;
    bool showsEdgeHandles() const override;
    juce::Colour getEdgeHandleColour (const TrackItemBase& item, bool isStartEdge) override;
    void drawOverlay (juce::Graphics& g, double pps, double scroll) override;
    bool hitTestHandle (double x, TrackHitPart& part) const override;
    bool handleMouseDown (const juce::MouseEvent&) override;
    bool startItemDrag() override;
    bool tracksHover() const override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    juce::String getTooltip() override;
    /** The tooltip with the mouse at a lane point. */
    juce::String tooltipAt (juce::Point<float> mouse);

protected:
    void forEachDraggedEntry (const EntryVisitor& visit) override;

private:
    bool editingAllowed() const noexcept { return options.tools; }
    bool stretchTool() const noexcept { return editor.getTool() == TrackEditorBase::trimTool; }
    /** The stretch bracket x positions for this lane, when it draws them. */
    bool bracketRange (float& xs, float& xe, bool& first, bool& last) const;
    void drawEndRegion (juce::Graphics& g, double pps, double scroll);
    void drawPictures (juce::Graphics& g, juce::Rectangle<float> box, LightClip& placement);
    void drawMissingContent (juce::Graphics& g, juce::Rectangle<float> box, LightClip& placement);
    void drawParametersBadge (juce::Graphics& g, juce::Rectangle<float> badge, bool hovered);
    void drawLinkBadge (juce::Graphics& g, juce::Rectangle<float> badge);

    LightTrack& lightTrack;
    LightTrackEditor& lightEditor;
    PlacementThumbnailCache thumbnails;
    LaneHit hoverHit;
    juce::Point<float> hoverPosition;
};
} // namespace corvane
