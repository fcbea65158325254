/*
 * Provides the four-way arrows that nudge the frame and the pencil cursor used for painting. Each
 * Arrow stores its direction and a fixed offset, tracks hover and press for its look, and on a
 * release inside itself calls onClick, which PixelNudgeArrows forwards to onNudge. The pencil
 * image is drawn once and held in one shared cursor, created on first use on the message thread
 * and deleted at shutdown.
 */
#include "modes/lights/painter/PainterCompanions.h"

#include "ui/Theme.h"

namespace corvane
{

namespace
{
    juce::Point<int> offsetFor (int direction)
    {
        switch (direction)
        {
            // Up raises y by one. Any direction that is not up, down or left gets the right
            // offset.
            case PixelNudgeArrows::Arrow::up:    return { 0, 1 };
            case PixelNudgeArrows::Arrow::down:  return { 0, -1 };
            case PixelNudgeArrows::Arrow::left:  return { -1, 0 };
            default:                             return { 1, 0 };
        }
    }

    const char* tooltipFor (int direction)
    {
        switch (direction)
        {
            case PixelNudgeArrows::Arrow::up:    return "Move frame up";
            case PixelNudgeArrows::Arrow::down:  return "Move frame down";
            case PixelNudgeArrows::Arrow::left:  return "Move frame left";
            default:                             return "Move frame right";
        }
    }
} // namespace

// The offset is worked out once here, so mouseUp only passes it on.
PixelNudgeArrows::Arrow::Arrow (int dir) : direction (dir), offset (offsetFor (dir))
{
    setTooltip (tooltipFor (dir));
}

void PixelNudgeArrows::Arrow::mouseEnter (const juce::MouseEvent&) { hovered = true;  repaint(); }
void PixelNudgeArrows::Arrow::mouseExit (const juce::MouseEvent&)  { hovered = false; repaint(); }
void PixelNudgeArrows::Arrow::mouseDown (const juce::MouseEvent&)  { pressed = true;  repaint(); }

void PixelNudgeArrows::Arrow::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    // The position is relative to the arrow, so a release anywhere outside its bounds sends
    // nothing.
    const auto p = e.getPosition();
    // A press dragged off the arrow before release is a change of mind, not a nudge.
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() && onClick != nullptr)
        onClick (offset);
}

juce::Path PixelNudgeArrows::Arrow::makeTriangle (int dir, float w, float h)
{
    // e is the inset on every side, and extra is the height left after both insets. For w = h =
    // 40: e = 11.2, extra = 17.6 and y1 = 28.8, so the triangle fills the box inset by 11.2. A box
    // shorter than 0.56w gives extra = 0 and a flat triangle.
    const auto e = 0.28f * w;
    const auto extra = juce::jmax (h - 0.56f * w, 0.0f);
    const auto x0 = e, y0 = e, x1 = 0.72f * w, y1 = e + extra;
    const auto cx = 0.5f * w, cy = e + extra / 2.0f;

    juce::Path p;

    switch (dir)
    {
        case up:    p.addTriangle (cx, y0, x0, y1, x1, y1); break;
        case down:  p.addTriangle (cx, y1, x0, y0, x1, y0); break;
        case left:  p.addTriangle (x0, cy, x1, y0, x1, y1); break;
        default:    p.addTriangle (x1, cy, x0, y0, x0, y1); break;
    }

    return p;
}

void PixelNudgeArrows::Arrow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The hover background is drawn first, so the triangle sits on top of it.
    if (hovered)
    {
        g.setColour (Theme::border);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    }

    g.setColour (pressed || hovered ? Theme::white : Theme::text);
    g.fillPath (makeTriangle (direction, w, h));
}

PixelNudgeArrows::PixelNudgeArrows()
{
    // The arrows are added in the order up, down, left, right, and resized looks them up by that
    // direction value.
    for (int dir : { Arrow::up, Arrow::down, Arrow::left, Arrow::right })
    {
        auto* arrow = arrows.add (new Arrow (dir));
        arrow->onClick = [this] (juce::Point<int> offset)
        {
            if (onNudge != nullptr)
                onNudge (offset);
        };
        addAndMakeVisible (arrow);
    }
}

void PixelNudgeArrows::resized()
{
    // Lays out a 3 x 3 grid of cells centred in the component. The arrows take the middle cell of
    // each edge, and the corners and centre stay empty.
    const int cx = (getWidth() - 3 * cellSize) / 2;
    const int cy = (getHeight() - 3 * cellSize) / 2;

    arrows[Arrow::up]->setBounds (cx + cellSize, cy, cellSize, cellSize);
    arrows[Arrow::down]->setBounds (cx + cellSize, cy + 2 * cellSize, cellSize, cellSize);
    arrows[Arrow::left]->setBounds (cx, cy + cellSize, cellSize, cellSize);
    arrows[Arrow::right]->setBounds (cx + 2 * cellSize, cy + cellSize, cellSize, cellSize);
}

juce::Image makePaintCursorImage()
{
    juce::Path pencil;
    // The pencil has its tip at (10, 44), a band above it and a tapering body. Rotating by a
    // quarter turn about the tip and then shifting by (-6, -4) puts the tip at (4, 40).
    pencil.addTriangle (10.0f, 44.0f, 3.5f, 32.0f, 16.5f, 32.0f);
    pencil.addRectangle (4.0f, 26.0f, 12.0f, 6.5f);
    pencil.startNewSubPath (5.5f, 26.0f);
    pencil.lineTo (7.5f, 6.0f);
    pencil.lineTo (12.5f, 6.0f);
    pencil.lineTo (14.5f, 26.0f);
    pencil.closeSubPath();

    pencil.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f, 10.0f, 44.0f)
                               .translated (-6.0f, -4.0f));

    juce::Image image (juce::Image::ARGB, 44, 44, true);
    juce::Graphics g (image);
    // A translucent dark outline is stroked under the white fill, so the pencil shows on light and
    // dark backgrounds.
    g.setColour (juce::Colour (0xbf000000));
    g.strokePath (pencil, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (Theme::white);
    g.fillPath (pencil);
    return image;
}

namespace
{
    struct SharedPaintCursor;
    SharedPaintCursor* sharedPaintCursor = nullptr;

    // Released with the GUI, before the display connection closes.
    struct SharedPaintCursor : public juce::DeletedAtShutdown
    {
        ~SharedPaintCursor() override { sharedPaintCursor = nullptr; }
        // At scale 2 the 44 px image shows at 22 logical px, and the tip at (4, 40) becomes (2,
        // 20), which is the hotspot.
        juce::MouseCursor cursor { juce::ScaledImage (makePaintCursorImage(), 2.0), { 2, 20 } };
    };
}

juce::MouseCursor makePaintCursor()
{
    // The shared pointer has no lock, so the cursor may only be made on the message thread. The
    // DeletedAtShutdown destructor resets the pointer, so a later call would build a new cursor
    // rather than use a deleted one.
    JUCE_ASSERT_MESSAGE_THREAD

    if (sharedPaintCursor == nullptr)
    {
        sharedPaintCursor = new SharedPaintCursor();
    }

    return sharedPaintCursor->cursor;
}

} // namespace corvane
