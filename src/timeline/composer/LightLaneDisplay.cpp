/*
 * Draws one light track's lane in the composer and adds light-specific mouse handling, menus and
 * drag-and-drop on top of TrackLaneDisplayBase. Each placement box shows its effect's thumbnail as
 * a row of rounded tiles. The tiles are cached per placement in tiles and shared by picture
 * content in sharedTiles; badge images are drawn once for each kind. Behind the boxes the lane
 * shades the time past the effect's end and draws the end and synced-length lines to match
 * LightEffectEndMarker. In the stretch tool it draws and hit-tests selection brackets. The menu
 * and parameter popup go through ComposerServices, and opening an effect is deferred and
 * rechecked.
 */
#include "timeline/composer/LightLaneDisplay.h"

#include "model/LightEffect.h"
#include "model/LightTrack.h"
#include "timeline/composer/ComposerServices.h"
#include "ui/IconButtons.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane
{
namespace
{
// Colour of the text label on placements whose content is missing.
const juce::Colour missingLabelColour { 0xffed9191 };
const juce::Colour endShade = Theme::black.withAlpha ((juce::uint8) 0x29);

const juce::String linkedBadgeTip ("Linked to an effect in the library. Changes to it show up everywhere it is used. "
                                   "Right-click and pick 'Make private copy' to get a version of your own here.");

// Built in a unit square and scaled to fit when drawn: two horizontal tracks, each with a knob.
juce::Path makeSlidersGlyph()
{
    juce::Path p;
    p.addRoundedRectangle (0.04f, 0.26f, 0.92f, 0.1f, 0.05f);
    p.addRoundedRectangle (0.04f, 0.62f, 0.92f, 0.1f, 0.05f);
    p.addRoundedRectangle (0.6f, 0.14f, 0.15f, 0.34f, 0.05f);
    p.addRoundedRectangle (0.22f, 0.5f, 0.15f, 0.34f, 0.05f);
    return p;
}

// Two chain links, stroked into a fillable outline so the glyph can be filled like the sliders
// glyph.
juce::Path makeLinkGlyph()
{
    juce::Path links;
    Icons::addChainLink (links, 0.06f, 0.46f);
    Icons::addChainLink (links, 0.42f, 0.24f);

    juce::Path stroked;
    juce::PathStrokeType (0.11f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (stroked, links);
    return stroked;
}

// Each glyph is built on first use and kept for the rest of the program's life.
const juce::Path& slidersGlyph()
{
    static const juce::Path glyph = makeSlidersGlyph();
    return glyph;
}

const juce::Path& linkGlyph()
{
    static const juce::Path glyph = makeLinkGlyph();
    return glyph;
}
} // namespace

LightLaneDisplay::LightLaneDisplay (LightTrack& t, LightTrackEditor& e, const TrackTabOptions& o)
    : TrackLaneDisplayBase (t, e, o), lightTrack (t), lightEditor (e)
{
}

LightLaneDisplay::~LightLaneDisplay()
{
    // Released here, before the base-class part of the lane is destroyed.
    thumbnails.clear();
    onLanePressed = nullptr;
}

//==============================================================================
LightEffect* LightLaneDisplay::effectOf (const LightClip& placement)
{
    return dynamic_cast<LightEffect*> (placement.placement.content);
}

// A shown effect counts as linked when its parent is not the edited effect; isSubEffect is the
// exact opposite, so every shown effect is one or the other.
bool LightLaneDisplay::isLinked (const LightEffect& shown) const
{
    return shown.parent != &lightEditor.getEffect();
}

bool LightLaneDisplay::isSubEffect (const LightEffect& shown) const
{
    return shown.parent == &lightEditor.getEffect();
}

bool LightLaneDisplay::isShownOnTracks (const LightEffect* shown) const
{
    // Searches every clip of every track of the edited effect, not just this lane, comparing
    // content addresses. This lets a deferred call confirm the pointer still shows before using
    // it.
    if (shown == nullptr)
        return false;

    for (auto* t : lightEditor.getEffect().tracks.tracks)
        for (auto* clip : t->clips)
            if (clip->placement.content == shown)
                return true;

    return false;
}

LightTrack* LightLaneDisplay::findTrackOfItem (const LightClip* placement) const
{
    if (placement == nullptr)
        return nullptr;

    // Compared by address only: the placement may already be gone.
    for (auto* t : lightEditor.getEffect().tracks.tracks)
        if (t->clips.contains (placement))
            return t;

    return nullptr;
}

juce::Rectangle<float> LightLaneDisplay::itemBounds (const LightClip& placement) const
{
    // Converts the placement's time span to lane pixels, clipped to the lane width. Returns an
    // empty box when the span is wholly out of view or not finite. Boxes wider than 10 px are
    // inset 1 px on each side, and no box is narrower than 3 px. For example, pps 100, scroll 0,
    // start 1 s and length 0.5 s give x0 100 and x1 150, so the box starts at x 101 with width 48.
    const double pps = getPixelsPerSecond();
    const double scroll = std::round (editor.getView().getScrollX());
    const double W = getWidth();
    const double x0 = placement.start * pps - scroll;
    const double x1 = (placement.start + placement.getLength()) * pps - scroll;

    if (x1 < 0.0 || x0 > W || ! std::isfinite (x0) || ! std::isfinite (x1))
        return {};

    const double left = std::max (0.0, x0);
    const double w = std::min (W, x1) - left;
    const double m = w > 10.0 ? 1.0 : 0.0;
    return { (float) (left + m), 1.0f, (float) std::max (3.0, w - 2.0 * m), (float) getHeight() - 2.0f };
}

juce::Rectangle<float> LightLaneDisplay::parametersBadgeBounds (const LightClip& placement) const
{
    const auto box = itemBounds (placement);

    // Hidden on boxes narrower than 38 px or shorter than 24 px. It sits 3 px in from the
    // top-right of the visible part of the box.
    if (box.getWidth() < 38.0f || box.getHeight() < 24.0f)
        return {};

    return { box.getRight() - 3.0f - (float) badgeSize, box.getY() + 3.0f, (float) badgeSize, (float) badgeSize };
}

juce::Rectangle<float> LightLaneDisplay::linkBadgeBounds (const LightClip& placement) const
{
    const auto box = itemBounds (placement);

    // Needs 62 px, more than the parameters badge, so boxes 38–61 px wide show only that badge. It
    // sits 3 px in from the top-left.
    if (box.getWidth() < 62.0f || box.getHeight() < 24.0f)
        return {};

    return { box.getX() + 3.0f, box.getY() + 3.0f, (float) badgeSize, (float) badgeSize };
}

LightClip* LightLaneDisplay::itemAt (juce::Point<float> position) const
{
    // Searches from the last clip back, so where boxes overlap, the later clip in the list wins.
    for (int i = lightTrack.clips.size(); --i >= 0;)
        if (auto* clip = lightTrack.clips[i]; clip != nullptr && itemBounds (*clip).contains (position))
            return clip;

    return nullptr;
}

//==============================================================================
void LightLaneDisplay::drawItems (juce::Graphics& g, double pps, double scroll)
{
    // The end shade and lines are drawn first, so the boxes the base draws afterwards cover them.
    drawEndRegion (g, pps, scroll);

    // Entries for removed placements are never erased one by one; the whole cache is dropped once
    // it grows 32 past the clip count.
    if (tiles.size() > (size_t) lightTrack.clips.size() + 32)
        tiles.clear();

    // Edge-handle hover is worked out once per paint for getEdgeHandleColour, and is empty while
    // stretching or when no handles are shown.
    hoverHit = isHovering() && showsEdgeHandles() && ! lightEditor.isStretching() ? findHit (getHoverX()) : LaneHit {};
    TrackLaneDisplayBase::drawItems (g, pps, scroll);
}

void LightLaneDisplay::drawEndRegion (juce::Graphics& g, double pps, double scroll)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const auto& edited = lightEditor.getEffect();
    const double end = lightEditor.draggedEnd.value_or (edited.duration);
    const float xe = (float) (end * pps - scroll);

    // Nothing is shaded when the end lies at or past the right edge.
    if (xe < W)
    {
        // With the strip, the shade's whole columns lie in it; only a column it half covers is left.
        const float from = std::max (xe, 0.0f);
        const float to = usesBackgroundStrip() ? std::ceil (from) : W;
        if (to > from)
        {
            g.setColour (endShade);
            g.fillRect (from, 0.0f, to - from, H);
        }
    }

    if (lightEditor.syncedClipLength.has_value())
        drawDashedTimeLine (g, (float) (*lightEditor.syncedClipLength * pps - scroll), 0.0f, H,
                            Theme::text.withAlpha ((juce::uint8) 0x59));

    // Uses the same strength and hot rules as the marker on the ruler, so the two read as one
    // continuous line.
    const bool strong = lightEditor.draggedEnd.has_value() || edited.pinnedEnd.has_value();
    const auto colour = lightEditor.endMarkerHot ? Theme::text : Theme::mutedText;
    g.setColour (colour.withAlpha ((juce::uint8) (strong ? 204 : 102)));
    g.fillRect (xe - 0.5f, 0.0f, 1.0f, H);
}

void LightLaneDisplay::drawItemContent (juce::Graphics& g, juce::Rectangle<float>, TrackItemBase& item, double,
                                        double, juce::Colour)
{
    auto* placement = dynamic_cast<LightClip*> (&item);
    if (placement == nullptr)
        return;

    // The base passes the box it clipped to; the badges need the full, unrounded item box.
    const auto box = itemBounds (*placement);
    if (box.isEmpty())
        return;

    // A placement whose content did not resolve gets the striped warning instead of pictures and
    // badges.
    if (placement->placement.content == nullptr)
    {
        drawMissingContent (g, box, *placement);
        return;
    }

    // Pictures take the opacity of the colour last set, which is the box's see-through fill.
    g.setOpacity (1.0f);
    drawPictures (g, box, *placement);

    if (auto* shown = effectOf (*placement))
    {
        // The badges are the same few pictures everywhere: drawn once, placed on whole pixels.
        const auto badgeImage = [this] (int kind)
        {
            // Index 0 is the parameters badge, 1 the hovered parameters badge and 2 the link
            // badge. Each is rendered on first need and reused after that.
            auto& image = badgeImages[(size_t) kind];
            if (! image.isValid())
            {
                image = juce::Image (juce::Image::ARGB, badgeSize, badgeSize, true);
                juce::Graphics gi (image);
                const juce::Rectangle<float> at (0.0f, 0.0f, (float) badgeSize, (float) badgeSize);
                if (kind == 2)
                    drawLinkBadge (gi, at);
                else
                    drawParametersBadge (gi, at, kind == 1);
            }
            return image;
        };

        // Drawn only where handleMouseDown accepts a click on it: editing allowed and not the
        // stretch tool.
        if (editingAllowed() && ! stretchTool())
            if (auto badge = parametersBadgeBounds (*placement); ! badge.isEmpty())
                g.drawImageAt (badgeImage (isHovering() && badge.contains (hoverPosition) ? 1 : 0),
                               juce::roundToInt (badge.getX()), juce::roundToInt (badge.getY()));

        if (isLinked (*shown))
            if (auto badge = linkBadgeBounds (*placement); ! badge.isEmpty())
                g.drawImageAt (badgeImage (2), juce::roundToInt (badge.getX()), juce::roundToInt (badge.getY()));
    }
}

void LightLaneDisplay::drawPictures (juce::Graphics& g, juce::Rectangle<float> box, LightClip& placement)
{
    const double pps = getPixelsPerSecond();
    // w comes from the full placement length, not the clipped box, so the tiles are laid out over
    // the whole placement.
    const int w = (int) std::lround (placement.getLength() * pps);
    const int h = (int) std::lround (box.getHeight());
    const int w4 = std::max (0, w - 4);
    const int h4 = std::max (0, h - 4);
    // f is the tile scale, capped at 6, and the tile side is A = 10·f + 6. Boxes too small for f =
    // 2 show no pictures. For example, w 200 and h 40 give w4 196 and h4 36, so f = min(6, 30/10)
    // = 3 and A = 36.
    const int f = std::min (6, (std::min (w4, h4) - 6) / 10);

    if (f < 2)
        return;

    const int A = 10 * f + 6;
    const int B = 3 * A;
    // Tiles repeat every 3A (one tile, then a 2A gap), and the count is made odd so a tile sits at
    // the centre. Continuing the example: (72 + 196)/108 = 2, which becomes 1.
    int count = std::max (1, (2 * A + w4) / B);
    if (count % 2 == 0)
        --count;

    // The thumbnail is fetched only after the size check has passed.
    const auto& thumbnail = thumbnails.getThumbnail (placement, lightEditor.getEffect());
    if (! thumbnail.hasPicture())
        return;

    const int startX = (int) std::lround (placement.start * pps - editor.getView().getScrollX());
    // Centres the run of tiles inside the placement, not the visible box. In the example, x =
    // startX + 2 + 98 − 18 = startX + 82, so the tile's centre is at startX + 100.
    int x = startX + 2 + w4 / 2 - ((count - 1) * 2 * A + count * A) / 2;
    const int y = (int) box.getY() + 2 + h4 / 2 - A / 2;
    const TilePictures* pictures = nullptr;

    for (int i = 0; i < count; ++i, x += B)
    {
        const juce::Rectangle<float> tile ((float) x, (float) y, (float) A, (float) A);
        if (! tile.intersects (box))
            continue;

        // The tile pieces are looked up only once some tile is actually visible.
        if (pictures == nullptr)
            pictures = &tileFor (placement, thumbnail, f);

        // The pieces are stacked: the see-through top rows, the opaque middle, then the
        // see-through bottom rows.
        g.drawImageAt (pictures->top, x, y);
        g.drawImageAt (pictures->middle, x, y + pictures->top.getHeight());
        g.drawImageAt (pictures->bottom, x, y + pictures->top.getHeight() + pictures->middle.getHeight());
    }
}

// Cuts the tile into its see-through top and bottom rows and the opaque (RGB) rows between.
// The rounded fill leaves its right column at 253 of 255 alpha: such pixels count as opaque,
// which changes that column by less than one colour step.
LightLaneDisplay::TilePictures LightLaneDisplay::splitTile (const juce::Image& tile)
{
    const int A = tile.getWidth();
    const juce::Image::BitmapData data (tile, juce::Image::BitmapData::readOnly);
    const auto rowIsOpaque = [&data, A] (int y)
    {
        for (int x = 0; x < A; ++x)
            if (data.getPixelColour (x, y).getAlpha() < 0xfd)
                return false;
        return true;
    };

    // Both ends scan inward to the first fully opaque row. If no row is opaque, top reaches the
    // full height, the whole tile lands in the top piece and middle stays unset.
    int top = 0, bottom = tile.getHeight();
    while (top < bottom && ! rowIsOpaque (top))
        ++top;
    while (bottom > top && ! rowIsOpaque (bottom - 1))
        --bottom;

    TilePictures parts;
    parts.top = tile.getClippedImage ({ 0, 0, A, top }).createCopy();
    parts.bottom = tile.getClippedImage ({ 0, bottom, A, tile.getHeight() - bottom }).createCopy();
    if (bottom <= top)
        return parts;

    // Stored as RGB, which is why the copy loop below forces full alpha.
    parts.middle = juce::Image (juce::Image::RGB, A, bottom - top, false);

    juce::Image::BitmapData middle (parts.middle, juce::Image::BitmapData::writeOnly);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < A; ++x)
            middle.setPixelColour (x, y - top, data.getPixelColour (x, y).withAlpha ((juce::uint8) 0xff));

    return parts;
}

const LightLaneDisplay::TilePictures& LightLaneDisplay::tileFor (const LightClip& placement,
                                                                 const LightThumbnail& thumbnail, int factor)
{
    // tiles remembers, per placement, the image, factor and shared pieces it last used. An
    // unchanged thumbnail then costs only a pixel-data identity check.
    auto& tile = tiles[&placement];

    // Rebuilt when the thumbnail's pixel data is a different object, when the factor changed, or
    // when the entry is new.
    if (tile.source.getPixelData() != thumbnail.image.getPixelData() || tile.factor != factor || tile.pictures == nullptr)
    {
        // Keyed by what the picture shows: the placements of one frame share their tiles, and
        // the pictures an edit left alone are not drawn again.
        TileKey key { factor, {} };
        const juce::Image::BitmapData data (thumbnail.image, juce::Image::BitmapData::readOnly);
        // The key is the factor plus the ARGB values of the thumbnail's first 10×10 pixels.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                key.second[(size_t) (y * 10 + x)] = data.getPixelColour (x, y).getARGB();

        auto found = sharedTiles.find (key);
        if (found == sharedTiles.end())
        {
            // Filling the rounded tile per box and frame cost more than the picture itself.
            const auto picture = renderPadThumbnail (thumbnail, factor);
            const int A = 10 * factor + 6;
            // The rounded dark tile has 3 px of padding around the picture, which is where the +6
            // in A comes from.
            juce::Image whole (juce::Image::ARGB, A, A, true);
            {
                juce::Graphics g (whole);
                g.setColour (Theme::fixed::nearBlack);
                g.fillRoundedRectangle (0.0f, 0.0f, (float) A, (float) A, 5.0f);
                if (picture.isValid())
                    g.drawImageAt (picture, 3, 3);
            }

            // Placements still showing a dropped tile hold it until they draw again.
            if (sharedTiles.size() >= 128)
                sharedTiles.clear();

            found = sharedTiles.emplace (key, std::make_shared<const TilePictures> (splitTile (whole))).first;
        }

        tile.pictures = found->second;
        tile.source = thumbnail.image;
        tile.factor = factor;
    }

    return *tile.pictures;
}

void LightLaneDisplay::drawMissingContent (juce::Graphics& g, juce::Rectangle<float> box, LightClip& placement)
{
    // The saved state restores the clip region after the stripes, which overrun the box.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());

    g.setColour (Theme::red.withAlpha ((juce::uint8) 0x29));
    g.fillRect (box);

    const float h = box.getHeight();
    const float startX = (float) (placement.start * getPixelsPerSecond() - std::round (editor.getView().getScrollX()));
    // Stripes are phased from the placement's start, so the pattern stays fixed to the placement
    // while scrolling. Stepping back 10 px at a time reaches the first stripe that can still cross
    // the box. For example, start 30, box x 30 and h 20 step t from 30 to 20 to 10. Each stripe
    // rises h px over h px of width.
    float t = startX;
    while (t > box.getX() - h)
        t -= 10.0f;

    g.setColour (Theme::red.withAlpha ((juce::uint8) 0x61));
    for (; t < box.getRight(); t += 10.0f)
        g.drawLine (t, box.getBottom(), t + h, box.getY(), 2.0f);

    if (! placement.contentRef.isEmpty() && box.getWidth() >= 54.0f)
    {
        g.setColour (missingLabelColour);
        g.setFont (makeUiFont (4, 11.0f));
        // Status 1 picks the first message; any other status picks the second.
        g.drawText (placement.contentRef.status == 1 ? "needs newer Corvane" : "missing effect", box,
                    juce::Justification::centred, true);
    }
}

void LightLaneDisplay::drawParametersBadge (juce::Graphics& g, juce::Rectangle<float> badge, bool hovered)
{
    // Drawn at the origin of a cached badge image. The outline is offset half a pixel so its 1 px
    // stroke lands on whole pixels.
    g.setColour (hovered ? Theme::accent.withAlpha ((juce::uint8) 0xe6) : Theme::panelBackground.withAlpha ((juce::uint8) 0xe0));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (hovered ? juce::Colours::white.withAlpha ((juce::uint8) 0xbf) : Theme::border);
    g.drawRoundedRectangle (badge.getX() + 0.5f, badge.getY() + 0.5f, 17.0f, 17.0f, 4.0f, 1.0f);

    const float side = 10.44f;
    const auto square = juce::Rectangle<float> (side, side).withCentre (badge.getCentre());
    g.setColour (hovered ? juce::Colours::white : Theme::text);
    g.fillPath (slidersGlyph(), slidersGlyph().getTransformToScaleToFit (square, true));
}

void LightLaneDisplay::drawLinkBadge (juce::Graphics& g, juce::Rectangle<float> badge)
{
    g.setColour (Theme::panelBackground.withAlpha ((juce::uint8) 0xe0));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (Theme::accent.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (badge.getX() + 0.5f, badge.getY() + 0.5f, 17.0f, 17.0f, 4.0f, 1.0f);

    const juce::Rectangle<float> square (badge.getX() + 2.52f, badge.getY() + 2.52f, 12.96f, 12.96f);
    g.setColour (Theme::accent);
    g.fillPath (linkGlyph(), linkGlyph().getTransformToScaleToFit (square, true));
}

//==============================================================================
bool LightLaneDisplay::showsEdgeHandles() const
{
    // Edge handles show only in the stretch tool while there are no selection bounds; with a
    // selection, the brackets from drawOverlay take their place.
    return editingAllowed() && stretchTool() && ! lightEditor.getSelectionBounds().has_value();
}

bool LightLaneDisplay::tracksHover() const
{
    // Hover is tracked only outside the stretch tool, where it drives the parameters badge's hover
    // look.
    return editingAllowed() && ! stretchTool();
}

void LightLaneDisplay::blendBackgroundRow (juce::PixelARGB* row, int width, double pps, double scroll) const
{
    // Applies the same end shade as drawEndRegion, but writes it into a background strip row,
    // starting at the first whole column at or after the end. drawEndRegion fills the half-covered
    // column before it. For example, an end at 120.4 blends columns 121 and up, while 120.4–121 is
    // filled there.
    const double end = lightEditor.draggedEnd.value_or (lightEditor.getEffect().duration);
    const float xe = (float) (end * pps - scroll);

    // Written as a negation so that a NaN end also returns here.
    if (! (xe < (float) width))
        return;

    const auto shade = endShade.getPixelARGB();
    for (int x = (int) std::ceil (std::max (xe, 0.0f)); x < width; ++x)
        row[x].blend (shade);
}

float LightLaneDisplay::plainUnderlayEnd (double pps, double scroll) const
{
    // The shade past the end, the end line and the synced length line lie under the boxes.
    const double end = lightEditor.draggedEnd.value_or (lightEditor.getEffect().duration);
    // The earlier of the end line and the synced line, less 1.5 px; a non-finite value gives 0.
    // For example, end 4 s, synced 3 s, pps 100 and scroll 50 give min(348.5, 248.5) = 248.5.
    double limit = end * pps - scroll - 1.5;

    if (lightEditor.syncedClipLength.has_value())
        limit = std::min (limit, *lightEditor.syncedClipLength * pps - scroll - 1.5);

    return std::isfinite (limit) ? (float) limit : 0.0f;
}

juce::Colour LightLaneDisplay::getEdgeHandleColour (const TrackItemBase& item, bool isStartEdge)
{
    const auto& stretch = lightEditor.getOperations().getStretchDrag();

    // During a stretch drag, only the grabbed edge of a placement being stretched lights up.
    // grabbedEnd is true for the end edge, so it matches when isStartEdge is false.
    if (stretch.inProgress)
    {
        const bool grabbed = lightEditor.isBeingStretched (dynamic_cast<const LightClip*> (&item))
                             && stretch.grabbedEnd != isStartEdge;
        return grabbed ? Theme::trackLaneParts::activeHandle : Theme::trackLaneParts::edgeHandle;
    }

    const auto hoveredPart = isStartEdge ? TrackHitPart::startEdge : TrackHitPart::endEdge;
    if (hoverHit.item == &item && hoverHit.part == hoveredPart)
        return Theme::trackLaneParts::hoveredHandle;

    return Theme::trackLaneParts::edgeHandle;
}

bool LightLaneDisplay::bracketRange (float& xs, float& xe, bool& first, bool& last) const
{
    if (! editingAllowed() || ! stretchTool())
        return false;

    const auto bounds = lightEditor.getSelectionBounds();
    // Only lanes from firstTrack to lastTrack draw brackets. first and last tell whether this lane
    // caps the bracket with top or bottom arms.
    if (! bounds.has_value() || track.index < bounds->firstTrack || track.index > bounds->lastTrack)
        return false;

    const double pps = getPixelsPerSecond();
    // Uses rounded scroll, as itemBounds does, so the brackets line up with the boxes.
    const double scroll = std::round (editor.getView().getScrollX());
    xs = (float) (bounds->start * pps - scroll);
    xe = (float) (bounds->end * pps - scroll);
    first = track.index == bounds->firstTrack;
    last = track.index == bounds->lastTrack;
    return true;
}

void LightLaneDisplay::drawOverlay (juce::Graphics& g, double, double)
{
    float xs = 0, xe = 0;
    bool first = false, last = false;

    if (! bracketRange (xs, xe, first, last))
        return;

    const float H = (float) getHeight();
    // Arms grow up to 10 px but shrink so the bars and arms leave a gap between them. For example,
    // a 20 px span gives (20 − 13)/2 = 3.5 px arms; spans of 13 px or less get no arms.
    const float arm = juce::jlimit (0.0f, 10.0f, (xe - xs - 7.0f - 6.0f) * 0.5f);
    constexpr float bar = 3.5f;
    const auto& stretch = lightEditor.getOperations().getStretchDrag();

    const auto colourFor = [&stretch] (bool endEdge)
    {
        // The bracket on the grabbed side of an active stretch drag takes the active colour.
        return stretch.inProgress && stretch.grabbedEnd == endEdge ? Theme::trackLaneParts::activeHandle
                                                                   : Theme::trackLaneParts::edgeHandle;
    };

    g.setColour (colourFor (false));
    g.fillRoundedRectangle (xs, 0.0f, bar, H, 1.75f);
    if (arm > 0.0f)
    {
        if (first)
            g.fillRoundedRectangle (xs + bar, 0.0f, arm, 3.0f, 1.5f);
        if (last)
            g.fillRoundedRectangle (xs + bar, H - 3.0f, arm, 3.0f, 1.5f);
    }

    g.setColour (colourFor (true));
    g.fillRoundedRectangle (xe - bar, 0.0f, bar, H, 1.75f);
    if (arm > 0.0f)
    {
        if (first)
            g.fillRoundedRectangle (xe - bar - arm, 0.0f, arm, 3.0f, 1.5f);
        if (last)
            g.fillRoundedRectangle (xe - bar - arm, H - 3.0f, arm, 3.0f, 1.5f);
    }
}

bool LightLaneDisplay::hitTestHandle (double x, TrackHitPart& part) const
{
    if (! editingAllowed() || ! stretchTool())
        return false;

    const auto bounds = lightEditor.getSelectionBounds();
    if (! bounds.has_value() || track.index < bounds->firstTrack || track.index > bounds->lastTrack)
        return false;

    const auto& view = editor.getView();
    const double xs = view.timeToX (bounds->start);
    const double xe = view.timeToX (bounds->end);

    // Each bracket grabs 10 px inward from its edge. The start is tested first, so it wins where
    // narrow brackets overlap.
    if (x >= xs && x <= xs + 10.0)
        part = TrackHitPart::selectionStartBracket;
    else if (x >= xe - 10.0 && x <= xe)
        part = TrackHitPart::selectionEndBracket;
    else
        return false;

    return true;
}

//==============================================================================
void LightLaneDisplay::mouseEnter (const juce::MouseEvent& e)
{
    // Kept so drawItemContent can tell whether the pointer is over a parameters badge.
    hoverPosition = e.position;
    TrackLaneDisplayBase::mouseEnter (e);
}

void LightLaneDisplay::mouseMove (const juce::MouseEvent& e)
{
    hoverPosition = e.position;
    TrackLaneDisplayBase::mouseMove (e);
}

void LightLaneDisplay::mouseExit (const juce::MouseEvent& e)
{
    TrackLaneDisplayBase::mouseExit (e);
}

bool LightLaneDisplay::handleMouseDown (const juce::MouseEvent& e)
{
    // Returning false leaves the press to the base. Nothing is taken outside editing or in the
    // stretch tool.
    if (! editingAllowed() || stretchTool())
        return false;

    if (e.mods.isRightButtonDown())
    {
        auto* placement = itemAt (e.position);
        if (placement == nullptr)
            return false;

        showContextMenu (*placement, e.getPosition());
        return true;
    }

    // Clips are checked in list order, so with overlapping badges the earlier clip opens, unlike
    // itemAt.
    for (auto* placement : lightTrack.clips)
    {
        if (placement == nullptr || effectOf (*placement) == nullptr)
            continue;

        if (auto badge = parametersBadgeBounds (*placement); badge.contains (e.position))
        {
            openParametersFor (placement, badge);
            return true;
        }
    }

    return false;
}

void LightLaneDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! editingAllowed() || stretchTool() || e.mods.isRightButtonDown())
        return;

    // isLinked decides in openEffectLater whether this opens the effect or shows it in the
    // library.
    if (auto* placement = itemAt (e.position))
        if (auto* shown = effectOf (*placement))
            openEffectLater (*shown);
}

void LightLaneDisplay::openEffectLater (LightEffect& target)
{
    // Runs after the current event returns. The raw effect pointer is dereferenced only after
    // isShownOnTracks finds it still placed; a sub-effect goes to onOpenEffect, a linked one to
    // onShowInLibrary.
    juce::Component::SafePointer<LightLaneDisplay> lane (this);
    auto* shown = &target;

    juce::MessageManager::callAsync ([lane, shown]
    {
        // The effect is only dereferenced once a placement of the edited effect still shows it.
        if (lane == nullptr || ! lane->isShownOnTracks (shown))
            return;

        auto& ed = lane->lightEditor;
        if (lane->isSubEffect (*shown))
        {
            if (ed.onOpenEffect)
                ed.onOpenEffect (*shown);
        }
        else if (ed.onShowInLibrary)
        {
            ed.onShowInLibrary (*shown);
        }
    });
}

//==============================================================================
std::vector<juce::String> LightLaneDisplay::contextMenuLabels (LightClip& placement) const
{
    // showContextMenu matches on these exact strings, so any change to a label must be made there
    // too.
    std::vector<juce::String> labels;

    if (auto* shown = effectOf (placement))
    {
        labels.push_back ("Parameters");
        labels.push_back (isLinked (*shown) ? "Show in library" : "Open");
    }

    if (lightEditor.canMakeEffectFromSelection())
        labels.push_back ("New effect from selection");

    if (lightEditor.canMakePrivateCopy())
        labels.push_back ("Make private copy");

    return labels;
}

void LightLaneDisplay::showContextMenu (LightClip& placement, juce::Point<int> position)
{
    auto& selection = editor.getSelection();
    // An unselected placement is selected first, so the selection-based entries and the parameter
    // list include it.
    if (! selection.isSelected (&placement))
    {
        selection.select (&placement, &lightTrack, false);
        editor.broadcast (TrackChangeKind::selectionChanged);
    }

    // Actions run after the menu closes, when the lane or the placement may be gone. Each action
    // checks the SafePointer, and placement actions also check that some track still holds P.
    juce::Component::SafePointer<LightLaneDisplay> lane (this);
    auto* P = &placement;
    std::vector<ComposerServices::MenuItem> items;

    for (auto& label : contextMenuLabels (placement))
    {
        std::function<void()> action;

        if (label == "Parameters")
        {
            action = [lane, P]
            {
                if (lane == nullptr || lane->findTrackOfItem (P) == nullptr)
                    return;

                auto anchor = lane->parametersBadgeBounds (*P);
                lane->openParametersFor (P, anchor.isEmpty() ? lane->itemBounds (*P) : anchor);
            };
        }
        else if (label == "Show in library" || label == "Open")
        {
            auto* shown = effectOf (placement);
            action = [lane, P, shown]
            {
                // Also bails out if the placement's content changed since the menu was built.
                if (lane == nullptr || lane->findTrackOfItem (P) == nullptr || P->placement.content != shown)
                    return;

                lane->openEffectLater (*shown);
            };
        }
        else if (label == "New effect from selection")
        {
            action = [lane]
            {
                if (lane == nullptr)
                    return;

                auto& ed = lane->lightEditor;
                if (auto* made = ed.newEffectFromSelection(); made != nullptr && ed.onShowInLibrary)
                    ed.onShowInLibrary (*made);
            };
        }
        else
        {
            action = [lane]
            {
                if (lane != nullptr)
                    lane->lightEditor.makePrivateCopyOfSelection();
            };
        }

        items.push_back ({ label, std::move (action) });
    }

    if (items.empty())
        return;

    if (auto& show = ComposerServices::get().showMenu)
    {
        const auto screen = localPointToGlobal (position);
        // The menu is anchored to an area 190 px wide and 1 px tall, centred on the click.
        show (std::move (items), { screen.x - 95, screen.y, 190, 1 });
    }
}

//==============================================================================
std::vector<LightClip*> LightLaneDisplay::placementsForParameters (LightClip* placement) const
{
    // A selected placement brings the whole selection, limited to placements that show an effect.
    // An unselected one is edited alone, and a null placement yields a list holding one null.
    if (placement != nullptr && editor.getSelection().isSelected (placement))
    {
        std::vector<LightClip*> list;
        for (auto& [clip, owner] : lightEditor.getSelectedPlacements())
            if (effectOf (*clip) != nullptr)
                list.push_back (clip);

        return list;
    }

    return { placement };
}

void LightLaneDisplay::openParametersFor (LightClip* placement, juce::Rectangle<float> anchor)
{
    openParameterPopup (placementsForParameters (placement), placement, anchor);
}

void LightLaneDisplay::showParametersForSelection (const std::vector<LightClip*>& placements)
{
    if (placements.empty() || placements.front() == nullptr || effectOf (*placements.front()) == nullptr)
        return;

    // Anchored on the first placement's badge, or on its box when the badge is hidden.
    auto anchor = parametersBadgeBounds (*placements.front());
    openParameterPopup (placements, placements.front(), anchor.isEmpty() ? itemBounds (*placements.front()) : anchor);
}

void LightLaneDisplay::openParameterPopup (std::vector<LightClip*> placements, LightClip* clicked,
                                           juce::Rectangle<float> anchor)
{
    if (placements.empty())
        return;

    // Without an installed service, nothing opens.
    if (auto& open = ComposerServices::get().openParameterPopup)
        open (*this, std::move (placements), clicked, anchor.toNearestInt());
}

//==============================================================================
bool LightLaneDisplay::startItemDrag()
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Needs an active payload from the editor and a drag container among the parents; false leaves
    // the drag to other handling.
    if (! editor.getDragPayload().active || container == nullptr)
        return false;

    const auto count = (int) editor.getSelection().size();
    const auto label = juce::String (count) + (count == 1 ? " effect" : " effects");
    container->startDragging (placementDragDescription, this, makeDragLabelImage (label), false, nullptr, nullptr);
    return true;
}

void LightLaneDisplay::forEachDraggedEntry (const EntryVisitor& visit)
{
    for (auto& entry : lightEditor.getLightPayload().entries)
    {
        // Entries with a source placement report its current length; the others use the stored
        // length.
        const double length = entry.sourcePlacement != nullptr ? entry.sourcePlacement->getLength() : entry.length;
        visit (entry.relativeStart, length, entry.relativeTrack);
    }
}

bool LightLaneDisplay::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    // Accepts only library effects and placements from lanes, and only while the options and the
    // editor allow drops.
    return options.acceptLaneDrops
           && (description == libraryDragDescription || description == placementDragDescription)
           && lightEditor.canAcceptDrop();
}

void LightLaneDisplay::itemDragEnter (const SourceDetails& details)
{
    // Treated as a move so the drop preview appears on entry.
    itemDragMove (details);
}

void LightLaneDisplay::itemDragMove (const SourceDetails& details)
{
    lightEditor.updateDropPreview (lightTrack, timeAtX (details.localPosition.x));
}

void LightLaneDisplay::itemDragExit (const SourceDetails&)
{
    lightEditor.clearDropPreview();
}

void LightLaneDisplay::itemDropped (const SourceDetails& details)
{
    lightEditor.dropOntoTrack (lightTrack, timeAtX (details.localPosition.x));
}

//==============================================================================
juce::String LightLaneDisplay::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat());
}

juce::String LightLaneDisplay::tooltipAt (juce::Point<float> mouse)
{
    // Mirrors the mouse rules: no tips outside editing or in the stretch tool. A linked effect
    // gets the link tip only over its badge.
    if (! editingAllowed() || stretchTool())
        return {};

    auto* placement = itemAt (mouse);
    auto* shown = placement != nullptr ? effectOf (*placement) : nullptr;

    if (shown == nullptr)
        return {};

    if (isLinked (*shown))
        return linkBadgeBounds (*placement).contains (mouse) ? linkedBadgeTip
                                                             : "Double-click to show it in the library. Right-click for more.";

    return "Double-click to open. Right-click for more.";
}
} // namespace corvane
