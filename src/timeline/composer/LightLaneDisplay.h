#pragma once
#include "timeline/LightThumbnails.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackLaneDisplayBase.h"

#include <array>
#include <map>
#include <memory>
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
    bool drawsBackgroundStrip() const override { return true; }
    void blendBackgroundRow (juce::PixelARGB* row, int width, double pps, double scroll) const override;
    float plainUnderlayEnd (double pps, double scroll) const override;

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
    /** A picture on its dark rounded tile, in three parts: the rows with the rounded corners
        see-through, those between them opaque, so that most of it is a plain copy. */
    struct TilePictures
    {
        juce::Image top, middle, bottom;
    };

    static TilePictures splitTile (const juce::Image& tile);
    /** The tile of a placement's picture at the factor. The lane's placements showing the same
        picture share one tile, so an edit redraws only the pictures it changed. */
    const TilePictures& tileFor (const LightClip& placement, const LightThumbnail& thumbnail, int factor);

    struct Tile
    {
        juce::Image source; // held, so a new picture never reuses its address
        int factor = 0;
        std::shared_ptr<const TilePictures> pictures;
    };

    LightTrack& lightTrack;
    LightTrackEditor& lightEditor;
    PlacementThumbnailCache thumbnails;
    std::map<const LightClip*, Tile> tiles;
    using TileKey = std::pair<int, std::array<juce::uint32, 100>>; // factor, picture pixels
    std::map<TileKey, std::shared_ptr<const TilePictures>> sharedTiles;
    std::array<juce::Image, 3> badgeImages; // parameters, parameters hovered, link
    LaneHit hoverHit;
    juce::Point<float> hoverPosition;
};
} // namespace corvane
