#include "timeline/TrackLaneDisplayBase.h"

#include "model/ProjectContext.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/TrackLaneHitTest.h"
#include "ui/PlainFill.h"
#include "ui/Theme.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace corvane
{
namespace
{
const juce::Colour marqueeFill = juce::Colours::white.withAlpha ((juce::uint8) 0x14);
const juce::Colour marqueeOutline = juce::Colours::white.withAlpha ((juce::uint8) 0x66);
const juce::Colour cursorColour = juce::Colours::white.withAlpha ((juce::uint8) 0x99);
const juce::Colour previewOutline = juce::Colours::white.withAlpha ((juce::uint8) 0x80);

/** Blends a small picture at whole pixels with full opacity, as drawImageAt does: a fill with the
    picture as its pattern gives the same pixels without the edge table an image draw builds on
    every call, which cost most of a frame of narrow clips. Leaves the picture as the fill. */
void drawPicture (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    g.setFillType (juce::FillType (image, juce::AffineTransform::translation ((float) x, (float) y)));
    g.fillRect (x, y, image.getWidth(), image.getHeight());
}
} // namespace

/** Hears every repaint the lane is asked for, so that the kept picture is only moved when
    nothing but the scroll changed since it was painted. */
class TrackLaneDisplayBase::ScrollPicture : public juce::CachedComponentImage
{
public:
    explicit ScrollPicture (TrackLaneDisplayBase& l) : lane (l) {}

    void paint (juce::Graphics& g) override { lane.paintThroughPicture (g); }

    bool invalidateAll() override
    {
        if (! lane.repaintingForScroll)
            lane.pictureValid = false;
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        // Many scattered requests before a paint: repainting it all is as cheap.
        if (lane.pictureDirty.getNumRectangles() >= 32)
            lane.pictureValid = false;
        else
            lane.pictureDirty.add (area);
        return true;
    }

    void releaseResources() override { lane.forgetPicture(); }

private:
    TrackLaneDisplayBase& lane;
};

TrackLaneDisplayBase::TrackLaneDisplayBase (TrackBase& t, TrackEditorBase& e, const TrackTabOptions& o)
    : track (t), editor (e), options (o)
{
    setOpaque (true);
    setCachedComponentImage (new ScrollPicture (*this));
    repaint();
    editor.addListener (this);
}

TrackLaneDisplayBase::~TrackLaneDisplayBase()
{
    // The component owns the picture object, which refers to members that go before it.
    setCachedComponentImage (nullptr);
    editor.removeListener (this);
}

LaneHit TrackLaneDisplayBase::findHit (double x) const
{
    auto part = TrackHitPart::none;

    if (hitTestHandle (x, part))
        return { part };

    return findLaneHit (editor.getView(), track, x, showsEdgeHandles());
}

double TrackLaneDisplayBase::timeAtX (double x) const
{
    return editor.getView().xToTime (x);
}

LaneHit TrackLaneDisplayBase::hitPartAt (juce::Point<float> position)
{
    return findHit (position.x);
}

juce::Colour TrackLaneDisplayBase::getEdgeHandleColour (const TrackItemBase&, bool)
{
    return Theme::trackLaneParts::edgeHandle;
}

void TrackLaneDisplayBase::drawItemContent (juce::Graphics&, juce::Rectangle<float>, TrackItemBase&, double, double,
                                            juce::Colour)
{
}

//==============================================================================
void TrackLaneDisplayBase::repaintHoverStrip (int x)
{
    repaint (x - hoverStripWidth / 2, 0, hoverStripWidth, getHeight());
}

void TrackLaneDisplayBase::mouseEnter (const juce::MouseEvent& e)
{
    hovering = true;
    hoverX = e.x;

    if (feedsHover())
        repaintHoverStrip (hoverX);
}

void TrackLaneDisplayBase::mouseMove (const juce::MouseEvent& e)
{
    hovering = true;

    if (feedsHover())
    {
        repaintHoverStrip (hoverX);
        repaintHoverStrip (e.x);
    }

    hoverX = e.x;
}

void TrackLaneDisplayBase::mouseExit (const juce::MouseEvent&)
{
    if (feedsHover())
        repaintHoverStrip (hoverX);

    hovering = false;
}

void TrackLaneDisplayBase::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<TrackLaneDisplayBase> self (this);
    focusTrackEditingSurface (*this);

    dragging = false;
    pressMods = e.mods.getRawFlags();
    pressConsumed = handleMouseDown (e);

    if (self == nullptr || pressConsumed)
        return;

    const double time = timeAtX (e.position.x);

    if (onLanePressed)
    {
        onLanePressed (time);
        if (self == nullptr)
            return;
    }

    editor.itemPressed (track, hitPartAt (e.position), time, e.mods.getRawFlags());
}

void TrackLaneDisplayBase::mouseDrag (const juce::MouseEvent& e)
{
    if (pressConsumed || ! (options.tools || options.allowMarquee || options.allowMove))
        return;

    // Also after the drag started: back inside the circle, the editor hears nothing.
    if (e.getDistanceFromDragStart() < dragThreshold)
        return;

    juce::Component::SafePointer<TrackLaneDisplayBase> self (this);

    if (! dragging)
    {
        dragging = true;
        const auto press = e.getMouseDownPosition();
        const auto hit = hitPartAt (press.toFloat());
        editor.dragStarted (track, hit, timeAtX (press.x), e.mods.getRawFlags());

        if (self == nullptr)
            return;

        const bool ctrlLeft = (pressMods & TrackEditorBase::ctrlFlag) != 0
                              && (pressMods & TrackEditorBase::rightButtonFlag) == 0;

        if (hit.part == TrackHitPart::body && ! ctrlLeft && startItemDrag())
            return;

        if (self == nullptr)
            return;
    }

    editor.dragMoved (track, timeAtX (e.position.x));
}

void TrackLaneDisplayBase::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<TrackLaneDisplayBase> self (this);
    const bool wasDragging = std::exchange (dragging, false);
    const bool wasConsumed = std::exchange (pressConsumed, false);

    if (wasDragging)
        editor.dragEnded (track, timeAtX (e.position.x));
    else if (! wasConsumed)
        editor.itemClicked (track, hitPartAt (e.position), timeAtX (e.position.x), e.mods.getRawFlags());

    juce::ignoreUnused (self);
}

//==============================================================================
void TrackLaneDisplayBase::forgetPicture()
{
    scrollPicture = {};
    pictureValid = false;
    pictureDirty.clear();
}

void TrackLaneDisplayBase::addEdgeItemAreas (juce::RectangleList<int>& areas, double pps, double scroll)
{
    // An item box across an edge of the view is laid out from its part in view, and whether a
    // fill goes into the strip depends on the boxes drawn before it: such an item and those
    // reaching it change as the view scrolls.
    if (! usesBackgroundStrip())
        return;

    const int W = getWidth();
    const int H = getHeight();
    const auto reach = [] (const ItemLayout& layout)
    { return juce::Range<float> (layout.xs - 3.0f, layout.xe + 3.0f); };

    std::vector<juce::Range<float>> across;
    for (juce::int32 i = 0, n = track.getNumItems(); i < n; ++i)
        if (auto* item = track.getItem (i))
            if (ItemLayout layout; layoutItem (*item, pps, scroll, layout) && (layout.xs < 0.0f || layout.xe > (float) W))
                across.push_back (reach (layout));

    if (across.empty())
        return;

    for (juce::int32 i = 0, n = track.getNumItems(); i < n; ++i)
    {
        auto* item = track.getItem (i);
        ItemLayout layout;
        if (item == nullptr || ! layoutItem (*item, pps, scroll, layout))
            continue;

        const auto range = reach (layout);
        if (std::any_of (across.begin(), across.end(), [&range] (juce::Range<float> r) { return r.intersects (range); }))
        {
            const int from = (int) std::floor (juce::jmax (0.0f, range.getStart()));
            const int to = (int) std::ceil (juce::jmin ((float) W, range.getEnd()));
            if (to > from)
                areas.add ({ from, 0, to - from, H });
        }
    }
}

void TrackLaneDisplayBase::paintThroughPicture (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();

    // The picture is made at one screen pixel per lane pixel; anything else paints as it always did.
    // A lane whose look follows the pointer would move that look with the content.
    if (! keepsPictureWhileScrolling() || W <= 0 || H <= 0 || getAlpha() < 1.0f || getNumChildComponents() > 0
        || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || (feedsHover() && hovering))
    {
        forgetPicture();
        paintEntireComponent (g, false);
        return;
    }

    const double pps = getPixelsPerSecond();
    const double scroll = std::round (editor.getView().getScrollX());
    const double shift = pictureScroll - scroll; // columns the content moves right

    if (! pictureValid || scrollPicture.getWidth() != W || scrollPicture.getHeight() != H || pps != picturePps
        || ! (std::abs (shift) < (double) W))
    {
        if (scrollPicture.getWidth() != W || scrollPicture.getHeight() != H)
            scrollPicture = juce::Image (juce::Image::RGB, W, H, false);

        pictureDirty = juce::RectangleList<int> (getLocalBounds());
    }
    else if (shift != 0.0)
    {
        const int d = (int) shift;
        shiftPictureColumns (scrollPicture, d);

        // What was asked to be repainted moved with the rest. Beside the columns that came into
        // view, a few at each edge are the view's own: the frame, and item fills that end short
        // of an edge they cross.
        auto moved = pictureDirty;
        moved.offsetAll (d, 0);
        pictureDirty.add (moved);
        const int edge = std::abs (d) + 4;
        pictureDirty.add ({ 0, 0, edge, H });
        pictureDirty.add ({ W - edge, 0, edge, H });

        // Scroll-dependent areas, where they were (now moved) and where they are.
        juce::RectangleList<int> before;
        addEdgeItemAreas (before, pps, pictureScroll);
        addScrollDependentAreas (before, pps, pictureScroll);
        before.offsetAll (d, 0);
        pictureDirty.add (before);
        addEdgeItemAreas (pictureDirty, pps, scroll);
        addScrollDependentAreas (pictureDirty, pps, scroll);
    }

    pictureDirty.clipTo (getLocalBounds());
    pictureValid = true;
    picturePps = pps;
    pictureScroll = scroll;

    // Each run of dirty columns is painted on its own: with one clip over both edges, every
    // shape between them would be built only to be clipped away.
    const auto dirty = std::exchange (pictureDirty, {});
    std::vector<juce::Range<int>> runs;
    for (const auto& r : dirty)
        runs.push_back ({ r.getX(), r.getRight() });
    std::sort (runs.begin(), runs.end(), [] (juce::Range<int> a, juce::Range<int> b) { return a.getStart() < b.getStart(); });

    for (size_t i = 0; i < runs.size();)
    {
        auto run = runs[i++];
        while (i < runs.size() && runs[i].getStart() <= run.getEnd())
            run = run.getUnionWith (runs[i++]);

        juce::Graphics pg (scrollPicture);
        if (pg.reduceClipRegion (dirty) && pg.reduceClipRegion (run.getStart(), 0, run.getLength(), H))
            paintEntireComponent (pg, true);
    }

    g.drawImageAt (scrollPicture, 0, 0);
}

void TrackLaneDisplayBase::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const double pps = getPixelsPerSecond();
    const double scroll = std::round (editor.getView().getScrollX());

    if (usesBackgroundStrip())
    {
        drawBackgroundStrip (g, pps, scroll);
    }
    else
    {
        stripFills.clear();
        g.fillAll (Theme::trackLane::background);

        // The song start and what lies before it.
        const double x0 = -scroll;
        if (x0 > 0.0)
        {
            g.setColour (Theme::trackLaneParts::beforeSongStart);
            g.fillRect (0.0f, 0.0f, (float) juce::jmin ((double) W, x0), (float) H);
        }

        if (x0 >= 0.0 && x0 <= W)
        {
            g.setColour (Theme::trackLaneParts::songStartLine);
            g.fillRect ((int) std::round (x0), 0, 1, H);
        }

        g.setColour (Theme::trackLaneParts::gridLine);
        forEachGridLine (pps, scroll, [&g, H] (int x) { g.fillRect (x, 0, 1, H); });
    }

    drawItems (g, pps, scroll);
    drawDropPreview (g, pps, scroll);

    const auto& marquee = editor.getMarquee();
    if (marquee.active && track.index >= juce::jmin (marquee.startTrack, marquee.endTrack)
        && track.index <= juce::jmax (marquee.startTrack, marquee.endTrack))
    {
        const double x1 = pps * juce::jmin (marquee.startTime, marquee.endTime) - scroll;
        const double x2 = pps * juce::jmax (marquee.startTime, marquee.endTime) - scroll;
        const juce::Rectangle<float> area ((float) x1, 0.0f, (float) (x2 - x1), (float) H);
        g.setColour (marqueeFill);
        g.fillRect (area);
        g.setColour (marqueeOutline);
        g.drawRect (area, 1.0f);
    }

    drawBeforeCursor (g, pps, scroll);

    if (options.showCursor && editor.getCursorTrack() == track.index)
    {
        const double cx = pps * editor.getCursorTime() - scroll;
        if (cx >= 0.0 && cx < W)
        {
            g.setColour (cursorColour);
            g.fillRect ((int) std::round (cx) - 1, 0, 2, H);
        }
    }

    drawOverlay (g, pps, scroll);

    g.setColour (Theme::trackLaneParts::border);
    g.drawRect (0, 0, W, H, 1);
}

void TrackLaneDisplayBase::forEachGridLine (double pps, double scroll, const std::function<void (int)>& draw) const
{
    // Beat grid, never left of the song start.
    const double bpm = editor.getProject().bpm;
    if (! (bpm > 0.0 && std::isfinite (bpm)))
        return;

    const double spacing = 60.0 / bpm * pps;
    if (! (spacing > 4.0 && std::isfinite (spacing)))
        return;

    const int W = getWidth();
    const double x0 = -scroll;

    // The beat at time 0 would cover the song start line: that pixel keeps the line.
    const auto startPixel = std::round (x0);

    for (double x = spacing - std::fmod (scroll, spacing); x < W; x += spacing)
        if (x >= x0 && std::round (x) != startPixel)
            draw ((int) std::round (x));
}

bool TrackLaneDisplayBase::usesBackgroundStrip() const
{
    return drawsBackgroundStrip() && Theme::trackLane::background.isOpaque();
}

bool TrackLaneDisplayBase::layoutItem (TrackItemBase& item, double pps, double scroll, ItemLayout& layout) const
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float fpps = (float) pps;
    const float fscroll = (float) scroll;
    const float xs = (float) item.start * fpps - fscroll;
    const float xe = (float) item.getEnd() * fpps - fscroll;

    if (xe < 0.0f || xs > W || ! std::isfinite (xs) || ! std::isfinite (xe))
        return false;

    const float left = juce::jmax (0.0f, xs);
    const float visible = juce::jmin (W, xe) - left;
    const float inset = visible > 10.0f ? 1.0f : 0.0f;
    const float w = juce::jmax (3.0f, visible - 2.0f * inset);
    const bool selected = editor.getSelection().isSelected (&item);

    layout.xs = xs;
    layout.xe = xe;
    layout.box = { left + inset, 1.0f, w, H - 2.0f };
    layout.radius = juce::jmin (4.0f, w / 2.0f);
    layout.edgeColour = selected ? juce::Colours::white : track.colour.interpolatedWith (juce::Colours::white, 0.55f);
    layout.thickness = selected ? 2.5f : 2.0f;
    layout.wholePixels = w >= 4.0f && layout.edgeColour.isOpaque() && layout.box.getHeight() > 2.0f * layout.radius + 2.0f;
    layout.whole = { std::round (layout.box.getX()), layout.box.getY(), std::round (layout.box.getWidth()), layout.box.getHeight() };
    return true;
}

void TrackLaneDisplayBase::drawBackgroundStrip (juce::Graphics& g, double pps, double scroll)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto n = (size_t) juce::jmax (0, (int) track.getNumItems());
    stripFills.assign (n, {});

    if (W <= 0 || H <= 0)
        return;

    // Two rows: the one above and below the boxes, and the one through their fills.
    std::vector<juce::PixelARGB> rows ((size_t) W * 2, Theme::trackLane::background.getPixelARGB());
    auto* outer = rows.data();
    auto* through = outer + W;
    const auto blend = [W] (juce::PixelARGB* row, int from, int to, juce::Colour colour)
    {
        const auto pixel = colour.getPixelARGB();
        for (int x = juce::jmax (0, from), end = juce::jmin (W, to); x < end; ++x)
            row[x].blend (pixel);
    };

    const double x0 = -scroll;
    if (x0 > 0.0)
        blend (outer, 0, (int) juce::jmin ((double) W, x0), Theme::trackLaneParts::beforeSongStart);
    if (x0 >= 0.0 && x0 <= W)
        blend (outer, (int) std::round (x0), (int) std::round (x0) + 1, Theme::trackLaneParts::songStartLine);
    forEachGridLine (pps, scroll, [&] (int x) { blend (outer, x, x + 1, Theme::trackLaneParts::gridLine); });
    blendBackgroundRow (outer, W, pps, scroll);
    std::copy (outer, outer + W, through);

    // A fill may lie in the picture only where nothing drawn before it (the lane's own lines,
    // an earlier box, its outline or handles) covers it.
    const float limit = plainUnderlayEnd (pps, scroll);
    const int plainEnd = std::isfinite (limit) ? (int) std::floor (juce::jlimit (-1.0f, (float) W, limit)) : 0;
    const auto fill = track.colour.withAlpha ((juce::uint8) 0x59);
    std::vector<juce::Range<int>> drawn;
    int throughTop = 0, throughBottom = 0;

    for (size_t i = 0; i < n; ++i)
    {
        auto* item = track.getItem ((juce::int32) i);
        ItemLayout layout;
        if (item == nullptr || ! layoutItem (*item, pps, scroll, layout))
            continue;

        const auto& shape = layout.wholePixels ? layout.whole : layout.box;
        // The outline reaches at most 2 px past the box; the handles lie between xs and xe.
        const juce::Range<int> extent ((int) std::floor (juce::jmin (layout.xs, shape.getX() - 2.0f)),
                                       (int) std::ceil (juce::jmax (layout.xe, shape.getRight() + 2.0f)));

        if (layout.wholePixels)
        {
            const auto inner = layout.whole.reduced (1.0f).toNearestInt();
            const auto plain = inner.getIntersection ({ 0, inner.getY(), plainEnd, inner.getHeight() });
            const bool covered = std::any_of (drawn.begin(), drawn.end(), [&plain] (juce::Range<int> r)
            {
                return r.intersects ({ plain.getX(), plain.getRight() });
            });

            if (! plain.isEmpty() && ! covered)
            {
                blend (through, plain.getX(), plain.getRight(), fill);
                stripFills[i] = plain;
                throughTop = plain.getY();
                throughBottom = plain.getBottom();
            }
        }

        drawn.push_back (extent);
    }

    // The picture covers only the columns being painted: a scroll step paints thin strips at the
    // view's edges, and the rows change with every step. It is kept while its rows stay the same.
    const auto clip = g.getClipBounds().getIntersection ({ 0, 0, W, H });
    if (clip.isEmpty())
        return;

    const int from = clip.getX(), width = clip.getWidth();
    std::vector<juce::uint32> key;
    key.reserve (rows.size() + 4);
    for (auto& pixel : rows)
        key.push_back (pixel.getNativeARGB());
    key.push_back ((juce::uint32) throughTop);
    key.push_back ((juce::uint32) throughBottom);
    key.push_back ((juce::uint32) from);
    key.push_back ((juce::uint32) width);

    if (key != stripKey || strip.getWidth() != width || strip.getHeight() != H)
    {
        stripKey = std::move (key);
        strip = juce::Image (juce::Image::RGB, width, H, false);
        juce::Image::BitmapData data (strip, juce::Image::BitmapData::writeOnly);
        int firstOf[2] = { -1, -1 };

        for (int y = 0; y < H; ++y)
        {
            const int kind = y >= throughTop && y < throughBottom ? 1 : 0;

            if (firstOf[kind] >= 0)
            {
                std::memcpy (data.getLinePointer (y), data.getLinePointer (firstOf[kind]), (size_t) (width * data.pixelStride));
                continue;
            }

            firstOf[kind] = y;
            const auto* row = (kind == 1 ? through : outer) + from;
            for (int x = 0; x < width; ++x)
                reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y))->set (row[x]);
        }
    }

    g.setOpacity (1.0f);
    g.drawImageAt (strip, from, 0);
}

void TrackLaneDisplayBase::fillItemBox (juce::Graphics& g, size_t index, juce::Rectangle<int> inner, juce::Colour fill)
{
    g.setColour (fill);
    const auto inStrip = index < stripFills.size() ? stripFills[index] : juce::Rectangle<int>();

    if (inStrip.isEmpty())
    {
        g.fillRect (inner);
        return;
    }

    // The strip holds the fill left of its plain end; the rest lies over the lane's own lines.
    if (inStrip.getX() > inner.getX())
        g.fillRect (inner.withRight (inStrip.getX()));
    if (inStrip.getRight() < inner.getRight())
        g.fillRect (inner.withLeft (inStrip.getRight()));
}

void TrackLaneDisplayBase::drawItems (juce::Graphics& g, double pps, double scroll)
{
    const bool edges = showsEdgeHandles();
    const auto colour = track.colour;
    const auto fill = colour.withAlpha ((juce::uint8) 0x59);

    // A repaint of a few columns (hover, playhead) draws only the items that reach them.
    const auto repainted = g.getClipBounds();
    const float repaintedLeft = (float) repainted.getX(), repaintedRight = (float) repainted.getRight();

    for (juce::int32 i = 0, n = track.getNumItems(); i < n; ++i)
    {
        auto* item = track.getItem (i);
        ItemLayout layout;
        if (item == nullptr || ! layoutItem (*item, pps, scroll, layout))
            continue;

        const float xs = layout.xs, xe = layout.xe, r = layout.radius;
        const auto box = layout.box;
        const float w = box.getWidth();

        // The outline reaches at most 2 px past the box, the handles 1 px past xs and xe.
        if (juce::jmax (xe, box.getRight()) + 4.0f < repaintedLeft || juce::jmin (xs, box.getX()) - 4.0f > repaintedRight)
            continue;

        if (layout.wholePixels)
        {
            // Whole pixels, so the outline's corners can come from small cached pictures. The
            // opaque outline covers a band of at least 1 px inside the box, corners included, so
            // the fill and the content need only a rectangle clip; a rounded clip region per clip
            // cost most of the frame.
            const auto whole = layout.whole;
            const auto inner = whole.reduced (1.0f);
            fillItemBox (g, (size_t) i, inner.toNearestInt(), fill);
            {
                juce::Graphics::ScopedSaveState state (g);
                if (g.reduceClipRegion (inner.toNearestIntEdges()))
                    drawItemContent (g, whole, *item, (whole.getX() - xs) / pps, (whole.getRight() - xs) / pps, colour);
            }
            drawRoundedOutline (g, whole, r, layout.edgeColour, layout.thickness);
        }
        else
        {
            if (w >= 4.0f)
            {
                juce::Graphics::ScopedSaveState state (g);
                juce::Path shape;
                shape.addRoundedRectangle (box, r);
                g.reduceClipRegion (shape);
                g.setColour (fill);
                g.fillRect (box);
                drawItemContent (g, box, *item, (box.getX() - xs) / pps, (box.getRight() - xs) / pps, colour);
            }
            else
            {
                g.setColour (fill);
                g.fillRoundedRectangle (box, r);
            }

            g.setColour (layout.edgeColour);
            g.drawRoundedRectangle (box, r, layout.thickness);
        }

        if (edges && w >= 4.0f)
            drawEdgeHandles (g, xs, xe, getEdgeHandleColour (*item, true), getEdgeHandleColour (*item, false));
    }
}

void TrackLaneDisplayBase::drawRoundedOutline (juce::Graphics& g, juce::Rectangle<float> box, float radius,
                                               juce::Colour colour, float thickness)
{
    // The box lies on whole pixels. Its four corners are cached pictures of a small outlined
    // rounded box, cut in quarters; the straight sides are plain bands between them.
    const int r = juce::jlimit (1, 4, juce::jmin ((int) radius, ((int) box.getWidth() - 2) / 2, ((int) box.getHeight() - 2) / 2));
    const int pad = (int) std::ceil (thickness / 2.0f);
    const int quarter = pad + r + 1;

    struct Corners { juce::Image part[4]; };   // top-left, top-right, bottom-right, bottom-left
    static thread_local std::map<std::tuple<int, int, juce::uint32>, Corners> cache;

    const auto key = std::make_tuple (r, juce::roundToInt (thickness * 4.0f), colour.getARGB());
    auto found = cache.find (key);

    if (found == cache.end())
    {
        if (cache.size() > 64)
            cache.clear();

        const int size = 2 * quarter;
        juce::Image whole (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics gi (whole);
            gi.setColour (colour);
            gi.drawRoundedRectangle (juce::Rectangle<float> ((float) pad, (float) pad, (float) (2 * r + 2), (float) (2 * r + 2)),
                                     (float) r, thickness);
        }

        Corners corners;
        const juce::Point<int> origins[4] { { 0, 0 }, { quarter, 0 }, { quarter, quarter }, { 0, quarter } };
        for (int c = 0; c < 4; ++c)
            corners.part[c] = whole.getClippedImage ({ origins[c].x, origins[c].y, quarter, quarter }).createCopy();

        found = cache.emplace (key, std::move (corners)).first;
    }

    const auto& part = found->second.part;
    const int x = (int) box.getX(), y = (int) box.getY();
    const int right = x + (int) box.getWidth(), bottom = y + (int) box.getHeight();
    const float half = thickness / 2.0f;

    g.setColour (colour);
    const int across = right - x - 2 * (r + 1);
    const int down = bottom - y - 2 * (r + 1);
    const auto band = [&g, half, thickness] (int bx, int by, int w, int h, bool horizontal)
    {
        // An even thickness lies on whole pixels: the plain fill is much cheaper than a smoothed one.
        if (half == std::floor (half))
        {
            const int t = (int) thickness, hf = (int) half;
            if (horizontal) g.fillRect (bx, by - hf, w, t);
            else            g.fillRect (bx - hf, by, t, h);
        }
        else if (horizontal)
            g.fillRect (juce::Rectangle<float> ((float) bx, (float) by - half, (float) w, thickness));
        else
            g.fillRect (juce::Rectangle<float> ((float) bx - half, (float) by, thickness, (float) h));
    };

    if (across > 0)
    {
        band (x + r + 1, y, across, 0, true);
        band (x + r + 1, bottom, across, 0, true);
    }
    if (down > 0)
    {
        band (x, y + r + 1, 0, down, false);
        band (right, y + r + 1, 0, down, false);
    }

    const juce::Point<int> at[4] { { x - pad, y - pad }, { right - r - 1, y - pad }, { right - r - 1, bottom - r - 1 },
                                   { x - pad, bottom - r - 1 } };
    for (int c = 0; c < 4; ++c)
    {
        // The pattern fill blends at full opacity; a see-through outline takes its colour's.
        if (colour.isOpaque())
            drawPicture (g, part[c], at[c].x, at[c].y);
        else
            g.drawImageAt (part[c], at[c].x, at[c].y);
    }

    g.setColour (colour);
}

void TrackLaneDisplayBase::drawEdgeHandles (juce::Graphics& g, float xs, float xe, juce::Colour startColour,
                                            juce::Colour endColour)
{
    const float H = (float) getHeight();
    const float tick = juce::jlimit (0.0f, 10.0f, (xe - xs - 13.0f) * 0.5f);
    constexpr float bar = 3.5f;

    if (usesBackgroundStrip())
    {
        // With every clip's handles in view, building a path per bar cost most of the frame.
        drawHandlePicture (g, xs, bar, H - 2.0f, 1.0f, 1.75f, startColour);
        drawHandlePicture (g, xe - bar, bar, H - 2.0f, 1.0f, 1.75f, endColour);

        if (tick > 0.0f)
        {
            drawHandlePicture (g, xs + bar, tick, 3.0f, 1.0f, 1.5f, startColour);
            drawHandlePicture (g, xs + bar, tick, 3.0f, H - 4.0f, 1.5f, startColour);
            drawHandlePicture (g, xe - bar - tick, tick, 3.0f, 1.0f, 1.5f, endColour);
            drawHandlePicture (g, xe - bar - tick, tick, 3.0f, H - 4.0f, 1.5f, endColour);
        }

        return;
    }

    g.setColour (startColour);
    g.fillRoundedRectangle (xs, 1.0f, bar, H - 2.0f, 1.75f);
    if (tick > 0.0f)
    {
        g.fillRoundedRectangle (xs + bar, 1.0f, tick, 3.0f, 1.5f);
        g.fillRoundedRectangle (xs + bar, H - 4.0f, tick, 3.0f, 1.5f);
    }

    g.setColour (endColour);
    g.fillRoundedRectangle (xe - bar, 1.0f, bar, H - 2.0f, 1.75f);
    if (tick > 0.0f)
    {
        g.fillRoundedRectangle (xe - bar - tick, 1.0f, tick, 3.0f, 1.5f);
        g.fillRoundedRectangle (xe - bar - tick, H - 4.0f, tick, 3.0f, 1.5f);
    }
}

void TrackLaneDisplayBase::drawHandlePicture (juce::Graphics& g, float x, float width, float height, float y,
                                              float radius, juce::Colour colour)
{
    // Positions and widths are taken to 1/64 px, far below what the eye sees, so a few pictures
    // serve every clip at every zoom. y and height are whole pixels.
    constexpr juce::int64 steps = 64;
    const auto at = (juce::int64) std::floor (x * (float) steps + 0.5f);
    const auto wide = (juce::int64) std::floor (width * (float) steps + 0.5f);
    const auto left = (int) (at >= 0 ? at / steps : -((-at + steps - 1) / steps));
    const auto offset = (int) (at - (juce::int64) left * steps);
    const int pictureWidth = (int) ((offset + wide + steps - 1) / steps);

    if (left + pictureWidth < 0 || left > getWidth() || wide <= 0 || height < 1.0f)
        return;

    // A tall handle is alike in every row between its rounded ends: only the ends are pictures,
    // the rows between are one fill per column.
    struct Picture
    {
        juce::Image top, bottom;        // the whole picture when nothing lies between
        int middleFrom = 0, middleTo = 0;
        std::vector<juce::uint8> columnAlpha;
    };

    using Key = std::tuple<juce::uint32, int, int, int, int>;
    static thread_local std::map<Key, Picture> cache;
    const Key key { colour.getARGB(), offset, (int) wide, (int) height, juce::roundToInt (radius * (float) steps) };
    auto found = cache.find (key);

    if (found == cache.end())
    {
        // Enough for every tick width a frame of narrow clips shows, a few MB at most.
        if (cache.size() > 4096)
            cache.clear();

        const int h = (int) height;
        juce::Image whole (juce::Image::ARGB, pictureWidth, h, true);
        {
            juce::Graphics pg (whole);
            pg.setColour (colour);
            pg.fillRoundedRectangle ((float) offset / (float) steps, 0.0f, (float) wide / (float) steps, height, radius);
        }

        Picture picture;
        const int ends = (int) std::ceil (radius) + 1;

        if (h > 2 * ends + 2 && colour.isOpaque())
        {
            const int mid = h / 2;
            juce::Image::BitmapData data (whole, juce::Image::BitmapData::readOnly);
            const auto sameAsMiddle = [&data, mid, pictureWidth] (int row)
            {
                return std::memcmp (data.getLinePointer (row), data.getLinePointer (mid), (size_t) (pictureWidth * data.pixelStride)) == 0;
            };

            int from = ends, to = h - ends;
            while (from > 0 && sameAsMiddle (from - 1)) --from;
            while (to < h && sameAsMiddle (to)) ++to;

            bool uniform = from > 0 && to < h;
            for (int r = from; r < to && uniform; ++r)
                uniform = sameAsMiddle (r);

            if (uniform)
            {
                picture.middleFrom = from;
                picture.middleTo = to;
                for (int c = 0; c < pictureWidth; ++c)
                    picture.columnAlpha.push_back (whole.getPixelAt (c, mid).getAlpha());
                picture.top = whole.getClippedImage ({ 0, 0, pictureWidth, from }).createCopy();
                picture.bottom = whole.getClippedImage ({ 0, to, pictureWidth, h - to }).createCopy();
            }
        }

        if (picture.columnAlpha.empty())
            picture.top = whole;

        found = cache.emplace (key, std::move (picture)).first;
    }

    const auto& picture = found->second;
    const int top = (int) y;

    if (picture.top.isValid())
        drawPicture (g, picture.top, left, top);

    if (picture.columnAlpha.empty())
    {
        g.setColour (colour);
        return;
    }

    drawPicture (g, picture.bottom, left, top + picture.middleTo);

    const int rows = picture.middleTo - picture.middleFrom;
    for (int c = 0; c < pictureWidth;)
    {
        const auto alpha = picture.columnAlpha[(size_t) c];
        int run = 1;
        while (c + run < pictureWidth && picture.columnAlpha[(size_t) (c + run)] == alpha)
            ++run;

        if (alpha > 0)
        {
            g.setColour (colour.withAlpha (alpha));
            g.fillRect (left + c, top + picture.middleFrom, run, rows);
        }

        c += run;
    }
}

void TrackLaneDisplayBase::drawDropPreview (juce::Graphics& g, double pps, double scroll)
{
    const auto& payload = editor.getDragPayload();
    if (! payload.previewShown)
        return;

    const int W = getWidth();
    const int H = getHeight();
    const int offsetHere = track.index - payload.previewTrackIndex;
    const auto fill = track.colour.withAlpha ((juce::uint8) 0x66);

    forEachDraggedEntry ([&] (double timeOffset, double length, int trackOffset)
    {
        if (trackOffset != offsetHere)
            return;

        const double start = payload.previewTime + timeOffset;
        const double xsd = std::round (start * pps - scroll);
        const double xed = std::round ((start + length) * pps - scroll);
        if (! (xed >= 0.0 && xsd <= W))
            return;

        const juce::Rectangle<float> box ((float) xsd + 1.0f, 1.0f, (float) (xed - xsd) - 2.0f, (float) H - 2.0f);
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            return;

        g.setColour (fill);
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (previewOutline);
        g.drawRoundedRectangle (box, 4.0f, 2.0f);
    });
}

//==============================================================================
void TrackLaneDisplayBase::trackEditorChanged (int kind)
{
    const bool repaints = (kind >= (int) TrackChangeKind::zoomChanged && kind <= (int) TrackChangeKind::itemGeometryChanged
                           && kind != (int) TrackChangeKind::verticalLayoutChanged)
                          || kind == (int) TrackChangeKind::contentChanged;
    if (! repaints)
        return;

    // A scroll keeps the picture: paintThroughPicture moves it by the scroll's change. The lane
    // paints at the scroll rounded to whole pixels, so a smaller step changes nothing shown.
    repaintingForScroll = kind == (int) TrackChangeKind::scrollChanged;
    if (repaintingForScroll && pictureValid && pictureDirty.isEmpty() && std::round (editor.getView().getScrollX()) == pictureScroll
        && getPixelsPerSecond() == picturePps)
    {
        repaintingForScroll = false;
        return;
    }

    repaint();
    repaintingForScroll = false;
}
} // namespace corvane
