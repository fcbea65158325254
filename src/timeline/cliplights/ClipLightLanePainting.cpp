/*
 * Paints the expanded clip-light lane in layered passes: it computes the geometry of every layout
 * entry, keeps only the entries that reach the repainted columns, then draws all clip blocks, then
 * all light bars, stems, highlights with remove buttons, and length handles. Because each layer is
 * drawn for every clip before the next, a later layer sits above earlier ones even where
 * neighbouring clips overlap. A light bar has three looks: an effect in its palette colours with
 * repeated thumbnails, a missing effect with hatching, or an empty light with a dashed outline and
 * plus sign. Selection, hover fields and the owner's drop state choose colours and extras.
 */
#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/SoundClip.h"
#include "timeline/cliplights/ClipLightLaneDisplay.h"
#include "timeline/cliplights/ClipLightTrackDisplay.h"
#include "ui/Icons.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{
namespace
{
// Low-alpha black painted three times by drawShadow, so the overlapping layers stack into a shadow
// that darkens towards the bar.
const juce::Colour shadowColour = juce::Colours::black.withAlpha ((juce::uint8) 0x38);
const juce::Colour missingAccent { 0xFFE86B6B };
const juce::Colour missingFill { 0xFF2C2530 };
const juce::Colour missingHatch { 0xFF3A2A33 };
const juce::Colour missingText { 0xFFF0A5A5 };
const juce::Colour emptyIdle { 0xFF44549A };
const juce::Colour emptyHover { 0xFF5B8DEF };
const juce::Colour emptyNarrow { 0xFF252D47 };
const juce::Colour emptyFill { 0xFF10141F };
const juce::Colour plusColour { 0xFF7D8DD6 };
const juce::Colour stemDark { 0xFF141A29 };
const juce::Colour dropOutline { 0xFF32CCC0 };
const juce::Colour removeRed { 0xFFFF4A4A };
const juce::Colour removeShade { 0xCC080C14 };
const juce::Colour frameFill { 0xFF15171C };
const juce::Colour handleDragged { 0xFFFFA94D };
const juce::Colour handleHovered { 0xFFFFC078 };
const juce::Colour handleIdle { 0xFFE08A3C };

// Radius is 4 unless the rectangle is smaller: a 6 x 20 bar gives 3, so rounding never exceeds
// half of either side.
float cornerOf (juce::Rectangle<float> r)
{
    return juce::jmin (4.0f, r.getWidth() / 2.0f, r.getHeight() / 2.0f);
}

// The rings grow by 3, 2 and 1 px and sit 1 px lower than the bar, so the shadow shows mostly
// below it.
void drawShadow (juce::Graphics& g, juce::Rectangle<float> bar, float r)
{
    g.setColour (shadowColour);
    for (float grow : { 3.0f, 2.0f, 1.0f })
        g.fillRoundedRectangle (bar.expanded (grow).translated (0.0f, 1.0f), r + grow);
}

// Inset by half the stroke so the whole outline stays inside the bar; selection gives a thicker
// white line.
void drawOutline (juce::Graphics& g, juce::Rectangle<float> bar, float r, bool selected, juce::Colour colour)
{
    const float thickness = selected ? 1.5f : 1.0f;
    g.setColour (selected ? juce::Colours::white : colour);
    g.drawRoundedRectangle (bar.reduced (thickness / 2.0f), r, thickness);
}

// The true argument preserves the icon's proportions while fitting it into the square.
void fillIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> square)
{
    g.fillPath (icon, icon.getTransformToScaleToFit (square, true));
}
} // namespace

const ColourFamilyPalette::Set& ClipLightLaneDisplay::coloursOf (Clip& clip)
{
    return ColourFamilyPalette::get (thumbnails.get (clip).colourFamily);
}

// During a drag that is not from the library, the owner alone decides the target; otherwise only
// the drop clip is highlighted, plus, for a library drop onto a selected clip, every other
// selected clip as well.
bool ClipLightLaneDisplay::isHighlighted (const Clip* clip) const
{
    if (owner->hasDragSource() && ! owner->isLibraryDrop())
        return owner->isDropTarget (clip);

    auto* dropClip = owner->getDropClip();
    if (dropClip == nullptr)
        return false;

    if (clip == dropClip)
        return true;

    const auto& selection = editor.getSelection();
    return owner->isLibraryDrop() && selection.isSelected (dropClip) && selection.isSelected (clip);
}

// When collapsed, the base class draws the lane and none of the clip-light parts appear.
void ClipLightLaneDisplay::drawItems (juce::Graphics& g, double pps, double scroll)
{
    if (isCollapsed())
    {
        AudioLaneDisplay::drawItems (g, pps, scroll);
        return;
    }

    const auto& layout = owner->getLayout (lightTrack);
    const auto& selection = editor.getSelection();
    const float W = (float) getWidth();

    // A repaint of some columns (a scroll step, the playhead) draws only the clips that reach
    // them; shadows, outlines and stem dots reach at most a few pixels past the parts.
    const auto repainted = g.getClipBounds().toFloat().expanded (8.0f, 0.0f);

    // Holds each entry's geometry once, so the five drawing passes below do not recompute it.
    struct Shown
    {
        const ClipLightLayout::Entry* entry;
        ClipLightGeometry geometry;
        bool selected;
    };
    std::vector<Shown> shown;

    for (auto& entry : layout.entries)
    {
        const bool selected = selection.isSelected (entry.clip);
        const auto geometry = computeGeometry (entry, pps, scroll, selected);

        // Skips entries whose block, bar and handle all end left of the view.
        if (geometry.clipBlock.getRight() < 0.0f && geometry.lightBar.getRight() < 0.0f
            && geometry.lengthHandle.getRight() < 0.0f)
            continue;

        // Skips entries whose block starts past the right edge of the view.
        if (geometry.clipBlock.getX() > W)
            continue;

        // Spans every part; an entry whose span misses the widened repaint area is left out, so a
        // scroll step repaints only the clips near the new columns.
        const auto reach = geometry.clipBlock.getUnion (geometry.lightBar).getUnion (geometry.lengthHandle);
        if (reach.getRight() < repainted.getX() || reach.getX() > repainted.getRight())
            continue;

        shown.push_back ({ &entry, geometry, selected });
    }

    // Blocks first, so light bars and stems from any clip paint over them.
    for (auto& s : shown)
        drawClipBlock (g, *s.entry, s.geometry, s.selected, pps, scroll);

    for (auto& s : shown)
        drawLightBar (g, *s.entry, s.geometry, s.selected);

    for (auto& s : shown)
        if (s.geometry.showStem)
            drawStem (g, *s.entry, s.geometry, s.selected);

    for (auto& s : shown)
        drawHighlightAndRemove (g, *s.entry, s.geometry);

    // Handles only for selected clips that have a light and a bar at least 4 px wide, drawn last
    // so nothing covers them.
    for (auto& s : shown)
        if (s.selected && s.entry->hasLight() && s.geometry.lightBar.getWidth() >= 4.0f)
            drawLengthHandle (g, *s.entry, s.geometry);
}

// A block that crosses the left edge (x < 0 < right) or the right edge is added, clipped to the
// lane; a block from -30 to 50 in a 400 px lane is added, one from 10 to 50 is not.
void ClipLightLaneDisplay::addScrollDependentAreas (juce::RectangleList<int>& areas, double pps, double scroll)
{
    // A waveform is laid out from the part of its block in view: a block across an edge of the
    // view changes inside as the view scrolls.
    const auto& layout = owner->getLayout (lightTrack);
    const auto& selection = editor.getSelection();
    const float W = (float) getWidth();

    for (auto& entry : layout.entries)
    {
        const auto block = computeGeometry (entry, pps, scroll, selection.isSelected (entry.clip)).clipBlock;
        if ((block.getX() < 0.0f && block.getRight() > 0.0f) || (block.getX() < W && block.getRight() > W))
            areas.add (block.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    }
}

// Wide blocks are clipped to their rounded shape before filling, so the waveform cannot spill past
// the corners; blocks under 4 px get only a filled shape.
void ClipLightLaneDisplay::drawClipBlock (juce::Graphics& g, const ClipLightLayout::Entry& entry,
                                          const ClipLightGeometry& geometry, bool selected, double pps, double scroll)
{
    const auto block = geometry.clipBlock;
    const float r = cornerOf (block);
    const auto colour = track.colour;
    const auto fill = colour.withAlpha ((juce::uint8) 0x59);

    if (block.getWidth() >= 4.0f)
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path shape;
        shape.addRoundedRectangle (block, r);
        g.reduceClipRegion (shape);
        g.setColour (fill);
        g.fillRect (block);

        const float left = juce::jmax (block.getX(), 0.0f);
        const float right = juce::jmin (block.getRight(), (float) getWidth());
        auto* sound = entry.clip->getSoundClip();

        // The pps > 0 check keeps the division below from dividing by zero, and only the part of
        // the block in view is drawn.
        if (right - left >= 4.0f && pps > 0.0 && sound != nullptr)
        {
            // Block's left edge in lane pixels; with pps 100, start 2 and scroll 250 it is -50, so
            // view pixels 0 and 400 map to 0.5 and 4.5 time units into the clip.
            const double xs = pps * entry.start - scroll;
            const juce::Rectangle<float> part (left, block.getY(), right - left, block.getHeight());
            sound->drawContent (g, part, (left - xs) / pps, (right - xs) / pps, colour);
        }
    }
    else
    {
        g.setColour (fill);
        g.fillRoundedRectangle (block, r);
    }

    if (selected)
    {
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (block, r, 2.5f);
    }
    else
    {
        g.setColour (colour.interpolatedWith (juce::Colours::white, 0.55f));
        g.drawRoundedRectangle (block, r, 2.0f);
    }
}

void ClipLightLaneDisplay::drawLightBar (juce::Graphics& g, const ClipLightLayout::Entry& entry,
                                         const ClipLightGeometry& geometry, bool selected)
{
    const auto bar = geometry.lightBar;
    const float r = cornerOf (bar);
    // Bars under 10 px get a single solid fill with no shadow, content or outline.
    const bool narrow = bar.getWidth() < 10.0f;

    if (entry.hasEffect)
    {
        const auto& colours = coloursOf (*entry.clip);

        if (narrow)
        {
            g.setColour (selected ? juce::Colours::white : colours.accent.withAlpha ((juce::uint8) 0xCC));
            g.fillRoundedRectangle (bar, r);
            return;
        }

        drawShadow (g, bar, r);
        g.setColour (colours.fill);
        g.fillRoundedRectangle (bar, r);
        {
            // Content is clipped to a rounded rectangle inset 1 px, so thumbnails and text cannot
            // cover the outline drawn after it.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path inner;
            inner.addRoundedRectangle (bar.reduced (1.0f), juce::jmax (0.0f, r - 1.0f));
            g.reduceClipRegion (inner);
            drawEffectContent (g, *entry.clip, bar, colours);
        }
        drawOutline (g, bar, r, selected, colours.outline);
        return;
    }

    if (entry.hasMissingEffect)
    {
        if (narrow)
        {
            g.setColour (selected ? juce::Colours::white : missingAccent.withAlpha ((juce::uint8) 0xCC));
            g.fillRoundedRectangle (bar, r);
            return;
        }

        drawShadow (g, bar, r);
        g.setColour (missingFill);
        g.fillRoundedRectangle (bar, r);

        const float thickness = selected ? 1.5f : 1.0f;
        const auto inner = bar.reduced (thickness);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (inner.toNearestInt());
            g.setColour (missingHatch);

            const float h = inner.getHeight();
            const float step = 10.0f;
            // Each hatch line rises from (x0, bottom) to (x0 + h, top), so starting at left - h
            // makes the first line end at the bar's top-left corner.
            float x0 = inner.getX() - h;
            // Only the visible lines, on the grid of the bar's own left edge.
            if (x0 + h < 0.0f)
                x0 += std::floor ((-h - x0) / step) * step;

            // Stops at the bar's right edge or the view's right edge, whichever comes first.
            for (; x0 < inner.getRight() && x0 <= (float) getWidth(); x0 += step)
                g.drawLine (x0, inner.getBottom(), x0 + h, inner.getY(), 2.0f);
        }

        drawOutline (g, bar, r, selected, missingAccent);

        // A status value of 1 picks the first message; every other value shows the second.
        const auto text = entry.clip->lightRef.status == 1 ? juce::String ("needs newer Corvane")
                                                           : juce::String ("missing effect");
        const auto font = makeUiFont (4, 11.0f);
        // The message is drawn only when the bar is at least 16 px tall and leaves 12 px of room
        // beside the text.
        if (inner.getHeight() >= 16.0f && inner.getWidth() >= getTextWidth (font, text) + 12.0f)
        {
            g.setColour (missingText);
            g.setFont (font);
            g.drawText (text, inner, juce::Justification::centred, false);
        }
        return;
    }

    // An empty light counts as hovered only when the pointer is on this clip's emptyLight part.
    const bool hovered = hoveredClip == entry.clip && hoveredPart == ClipLightHitPart::emptyLight;
    const auto colour = selected ? juce::Colours::white : hovered ? emptyHover : emptyIdle;

    if (narrow)
    {
        g.setColour (selected || hovered ? colour : emptyNarrow);
        g.fillRoundedRectangle (bar, r);
        return;
    }

    g.setColour (emptyFill);
    g.fillRoundedRectangle (bar, r);

    juce::Path outline, dashed;
    // Inset by half a pixel so the 1 px dashes (3 on, 2 off) fall inside the bar.
    outline.addRoundedRectangle (bar.reduced (0.5f), r);
    const float dashes[] = { 3.0f, 2.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (colour);
    g.fillPath (dashed);

    if (bar.getWidth() >= 16.0f)
    {
        // Icon side is the least of 12, 0.6 of the width and 0.6 of the height: a 40 x 14 bar
        // gives 8.4.
        const float side = juce::jmin (12.0f, 0.6f * bar.getWidth(), 0.6f * bar.getHeight());
        g.setColour (plusColour);
        fillIcon (g, Icons::plus(), juce::Rectangle<float> (side, side).withCentre (bar.getCentre()));
    }
}

// Picks a thumbnail size f and frame padding p from the bar's pixel size, renders that size once
// into the cache, then draws a framed copy at the left, the effect name if it fits, and further
// copies every step pixels to the right.
void ClipLightLaneDisplay::drawEffectContent (juce::Graphics& g, Clip& clip, juce::Rectangle<float> barArea,
                                              const ColourFamilyPalette::Set& colours)
{
    const auto bar = barArea.toNearestInt();
    const int x = bar.getX(), W = bar.getWidth(), H = bar.getHeight();

    int f = 0, p = 0;
    // Larger bars get larger thumbnails; a bar under 14 px tall or 18 px wide gets no content at
    // all.
    if (H >= 36 && W >= 40)      { f = 3; p = 2; }
    else if (H >= 24 && W >= 28) { f = 2; p = 1; }
    else if (H >= 14 && W >= 18) { f = 1; p = 1; }
    else                         return;

    auto& entry = thumbnails.get (clip);
    if (! entry.hasPicture)
        return;

    auto& picture = entry.padThumbnails[(size_t) f];
    if (! picture.isValid())
        picture = renderPadThumbnail (entry.thumbnail, f);

    if (! picture.isValid())
        return;

    // Frame side o is the picture plus padding on both sides; m centres it vertically within 1..3
    // px: a 20 px picture with p = 1 gives o = 22, and H = 30 gives m = 3.
    const int o = picture.getWidth() + 2 * p;
    const int top = bar.getCentreY() - o / 2;
    const int m = juce::jlimit (1, 3, (H - o) / 2);
    const int first = x + m;
    const int rightEnd = x + W - m;

    // If even one frame does not fit between the margins, nothing is drawn.
    if (first + o > rightEnd)
        return;

    const auto drawFramed = [&] (int left)
    {
        g.setColour (frameFill);
        g.fillRoundedRectangle ((float) left, (float) top, (float) o, (float) o, juce::jmin (0.2f * (float) o, 4.0f));
        g.drawImageAt (picture, left + p, top + p);
    };

    drawFramed (first);
    // Start of the space left for repeats after the first frame, moved past the name when the name
    // is drawn.
    int next = first + o + 8;

    if (H >= 16)
    {
        auto* lightEffect = clip.getLightEffect();
        const auto name = lightEffect != nullptr ? lightEffect->name : juce::String();
        const auto font = makeUiFont (4, 12.0f);
        const int textWidth = (int) std::ceil (getTextWidth (font, name));
        const int textX = first + o + 8;

        if (name.isNotEmpty() && textX + textWidth <= rightEnd)
        {
            g.setColour (colours.text);
            g.setFont (font);
            g.drawText (name, textX, bar.getY(), textWidth, H, juce::Justification::centredLeft, false);
            next = textX + textWidth + 8;
        }
    }

    // Repeats sit at least 160 px apart and never nearer than the first frame plus the step.
    const int step = juce::jmax (160, o + 8);
    int position = juce::jmax (next, first + step);
    const int visibleRight = getWidth();

    // Left of the view, skip whole steps so the repeats keep their grid while scrolling.
    if (position + o < 0)
        position += ((-o - position) / step) * step;

    for (; position < visibleRight && position + o <= rightEnd; position += step)
        if (position + o >= 0)
            drawFramed (position);
}

// The stem is drawn in layers: a dark 4 px rod and 10 px end dots beneath a 2 px coloured core and
// 7 px dots, so the light's colour shows with a dark rim.
void ClipLightLaneDisplay::drawStem (juce::Graphics& g, const ClipLightLayout::Entry& entry,
                                     const ClipLightGeometry& geometry, bool selected)
{
    juce::Colour light;
    if (selected)
        light = juce::Colours::white;
    else if (entry.hasEffect)
        light = coloursOf (*entry.clip).accent;
    else if (entry.hasMissingEffect)
        light = missingAccent;
    else
        light = emptyIdle;

    const float x = geometry.stemX;
    const float top = 58.0f;
    const float bottom = geometry.lightBar.getY();

    g.setColour (stemDark);
    // The jmax keeps the height at zero when the bar's top lies above y = 58.
    g.fillRect (x - 2.0f, top, 4.0f, juce::jmax (0.0f, bottom - top));
    g.fillEllipse (x - 5.0f, top - 5.0f, 10.0f, 10.0f);
    g.fillEllipse (x - 5.0f, bottom - 5.0f, 10.0f, 10.0f);

    g.setColour (selected ? light : stemDark.interpolatedWith (light, 0.6f));
    g.fillRect (x - 1.0f, top, 2.0f, juce::jmax (0.0f, bottom - top));

    g.setColour (light);
    g.fillEllipse (x - 3.5f, top - 3.5f, 7.0f, 7.0f);
    g.fillEllipse (x - 3.5f, bottom - 3.5f, 7.0f, 7.0f);
}

void ClipLightLaneDisplay::drawHighlightAndRemove (juce::Graphics& g, const ClipLightLayout::Entry& entry,
                                                   const ClipLightGeometry& geometry)
{
    // Drop highlight is inset 1 px so its 2 px line stays within the bar.
    if (isHighlighted (entry.clip))
    {
        g.setColour (dropOutline);
        g.drawRoundedRectangle (geometry.lightBar.reduced (1.0f), cornerOf (geometry.lightBar), 2.0f);
    }

    if (! geometry.showRemoveButton || hoveredClip != entry.clip
        || (hoveredPart != ClipLightHitPart::lightBar && hoveredPart != ClipLightHitPart::removeButton))
        return;

    const auto button = geometry.removeButton;
    const auto cross = Icons::cross();

    // Hovering the button itself gives a solid red circle 1 px larger; hovering only the bar gives
    // a dark circle with a red ring.
    if (hoveredPart == ClipLightHitPart::removeButton)
    {
        const auto circle = button.expanded (1.0f);
        g.setColour (removeRed);
        g.fillEllipse (circle);
        g.setColour (juce::Colours::white);
        const float side = circle.getWidth() * 0.45f;
        fillIcon (g, cross, juce::Rectangle<float> (side, side).withCentre (circle.getCentre()));
    }
    else
    {
        g.setColour (removeShade);
        g.fillEllipse (button);
        g.setColour (removeRed);
        g.drawEllipse (button.reduced (0.75f), 1.5f);
        const float side = button.getWidth() * 0.45f;
        fillIcon (g, cross, juce::Rectangle<float> (side, side).withCentre (button.getCentre()));
    }
}

void ClipLightLaneDisplay::drawLengthHandle (juce::Graphics& g, const ClipLightLayout::Entry& entry,
                                             const ClipLightGeometry& geometry)
{
    const bool hovered = hoveredClip == entry.clip && hoveredPart == ClipLightHitPart::lengthHandle;
    // A dragged handle takes the dragged colour first, then a hovered one takes the hover colour,
    // else the idle colour.
    g.setColour (isLengthDragged (entry.clip) ? handleDragged : hovered ? handleHovered : handleIdle);

    constexpr float bar = 3.5f;
    const auto handle = geometry.lengthHandle;
    // The 3.5 px bar sits against the handle's right edge; the ticks extend left from it at the
    // top and bottom.
    const float barX = handle.getRight() - bar;
    g.fillRoundedRectangle (barX, handle.getY(), bar, handle.getHeight(), 1.75f);

    const float tick = juce::jlimit (0.0f, 10.0f, (geometry.lightWidth - 13.0f) * 0.5f);
    if (tick > 0.0f)
    {
        g.fillRoundedRectangle (barX - tick, handle.getY(), tick, 3.0f, 1.5f);
        g.fillRoundedRectangle (barX - tick, handle.getBottom() - 3.0f, tick, 3.0f, 1.5f);
    }
}
} // namespace corvane
