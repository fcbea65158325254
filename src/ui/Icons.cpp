/*
 * Builds every icon as a juce::Path inside the unit square, ready to be scaled and filled in one
 * colour. Filled shapes are unions of rounded rectangles, ellipses and polygons, and addPolygon
 * first turns each polygon clockwise so that overlaps add up under the default non-zero rule.
 * Line-like shapes start as open polylines or arcs and pass through stroked, which replaces them
 * with their filled outline. The trash, magnifier and warning icons switch to the even-odd rule so
 * that inner shapes cut holes, and forMode picks one of five icons by number.
 */
#include "ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::Icons
{

namespace
{
    using P = juce::Point<float>;

    // Every filled part turns the same way as the framework's rectangles and ellipses (clockwise on
    // screen), so parts that overlap add up instead of cutting holes under the non-zero rule.
    void addPolygon (juce::Path& path, std::vector<P> points)
    {
        // The shoelace sum, twice the signed area; with y pointing down, a positive value means
        // clockwise on screen. For (0,0), (1,0), (0,1) it gives 1, so that order is kept; the
        // reverse order gives -1 and gets flipped.
        float area = 0.0f;

        for (size_t i = 0; i < points.size(); ++i)
        {
            // The modulo pairs the last vertex with the first, closing the loop. With fewer than
            // three points the sum stays zero and the order is kept.
            auto a = points[i], b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }

        if (area < 0.0f)
            std::reverse (points.begin(), points.end());

        path.startNewSubPath (points.front());

        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo (points[i]);

        path.closeSubPath();
    }

    juce::Path roundedPolygon (std::vector<P> points, float radius)
    {
        juce::Path p;
        addPolygon (p, std::move (points));
        // Rounding happens after orienting, so the rounded path keeps the clockwise direction.
        return p.createPathWithRoundedCorners (radius);
    }

    // The path is left open because it is only a centre line for stroked; an empty list gives an
    // empty path.
    juce::Path polyline (std::initializer_list<P> points)
    {
        juce::Path p;
        bool first = true;

        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);

            first = false;
        }

        return p;
    }

    void addRounded (juce::Path& p, float x, float y, float w, float h, float r)
    {
        p.addRoundedRectangle (x, y, w, h, r);
    }
}

// Curved joins and rounded ends make corners and line ends round. The result is an outline to be
// filled, and thickness is in unit-square terms, so 0.13 is 13 percent of the icon size.
juce::Path stroked (const juce::Path& path, float thickness)
{
    juce::Path out;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (out, path);
    return out;
}

// Any vertex order works, since addPolygon makes the triangle clockwise.
void addTriangle (juce::Path& path, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    addPolygon (path, { a, b, c });
}

void addChainLink (juce::Path& path, float x, float y)
{
    juce::Path link;
    // The radius is half the 0.30 height, so the link is a stadium with fully round ends.
    link.addRoundedRectangle (x, y, 0.52f, 0.30f, 0.15f);
    // Turns the link by -45 degrees about its own centre (x + 0.26, y + 0.15), so on screen it
    // rises to the right.
    link.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f, x + 0.26f, y + 0.15f));
    path.addPath (link);
}

juce::Path forMode (int mode)
{
    switch (mode)
    {
        case 0:  return levelBars();
        case 1:  return lightBulb();
        case 2:  return padGrid();
        case 3:  return graduationCap();
        case 4:  return play();
        // Numbers outside 0 to 4 fall through to an empty path, which draws nothing.
        default: return {};
    }
}

juce::Path play()
{
    return roundedPolygon ({ { 0.2f, 0.04f }, { 0.94f, 0.5f }, { 0.2f, 0.96f } }, 0.12f);
}

juce::Path pause()
{
    juce::Path p;
    addRounded (p, 0.22f, 0.12f, 0.18f, 0.76f, 0.07f);
    addRounded (p, 0.6f, 0.12f, 0.18f, 0.76f, 0.07f);
    return p;
}

juce::Path stop()
{
    juce::Path p;
    addRounded (p, 0.16f, 0.16f, 0.68f, 0.68f, 0.14f);
    return p;
}

juce::Path recordDot()
{
    juce::Path p;
    p.addEllipse (0.08f, 0.08f, 0.84f, 0.84f);
    return p;
}

juce::Path loop()
{
    // Angles are radians measured clockwise from twelve o'clock; 5.7177 is two pi minus 0.5655, so
    // the two ends sit symmetrically about twelve o'clock with a gap of about 65 degrees between
    // them.
    constexpr float cx = 0.5f, cy = 0.52f, r = 0.32f, from = 0.5655f, to = 5.7177f;

    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    auto p = stroked (arc, 0.12f);

    // Angles run clockwise from twelve o'clock, so the direction of travel at the end is (cos, sin).
    P end { cx + r * std::sin (to), cy - r * std::cos (to) };
    // For to = 5.7177, sin is about -0.536 and cos about 0.844, so the end lies near (0.33, 0.25)
    // and the head points right and up, following the clockwise arc.
    P along { std::cos (to), std::sin (to) };
    P across { -along.y, along.x };
    // The tip lies 0.17 ahead of the arc end and the base spans 0.11 to each side, wider than the
    // stroke's 0.06 half-thickness.
    addTriangle (p, end + along * 0.17f, end + across * 0.11f, end - across * 0.11f);
    return p;
}

juce::Path plus()
{
    juce::Path p;
    addRounded (p, 0.42f, 0.1f, 0.16f, 0.8f, 0.07f);
    addRounded (p, 0.1f, 0.42f, 0.8f, 0.16f, 0.07f);
    return p;
}

juce::Path minus()
{
    juce::Path p;
    addRounded (p, 0.1f, 0.42f, 0.8f, 0.16f, 0.07f);
    return p;
}

juce::Path cross()
{
    auto lines = polyline ({ { 0.2f, 0.2f }, { 0.8f, 0.8f } });
    lines.addPath (polyline ({ { 0.8f, 0.2f }, { 0.2f, 0.8f } }));
    // Both diagonals go into one path so a single stroke builds the whole cross.
    return stroked (lines, 0.13f);
}

juce::Path checkMark()
{
    return stroked (polyline ({ { 0.16f, 0.54f }, { 0.4f, 0.79f }, { 0.84f, 0.2f } }), 0.13f);
}

juce::Path chevronLeft()
{
    return stroked (polyline ({ { 0.62f, 0.12f }, { 0.3f, 0.5f }, { 0.62f, 0.88f } }), 0.14f);
}

juce::Path chevronRight()
{
    return stroked (polyline ({ { 0.38f, 0.12f }, { 0.7f, 0.5f }, { 0.38f, 0.88f } }), 0.14f);
}

juce::Path chevronDown()
{
    return stroked (polyline ({ { 0.12f, 0.38f }, { 0.5f, 0.7f }, { 0.88f, 0.38f } }), 0.14f);
}

juce::Path levelBars()
{
    juce::Path p;
    const float heights[] = { 0.45f, 0.75f, 1.0f, 0.6f, 0.85f };

    for (int i = 0; i < 5; ++i)
        addRounded (p, 0.22f * (float) i, (1.0f - heights[i]) / 2.0f, 0.12f, heights[i], 0.06f);

    return p;
}

juce::Path lightBulb()
{
    juce::Path p;
    p.addEllipse (0.22f, 0.0f, 0.56f, 0.56f);
    addRounded (p, 0.34f, 0.62f, 0.32f, 0.12f, 0.05f);
    addRounded (p, 0.4f, 0.8f, 0.2f, 0.1f, 0.05f);
    return p;
}

juce::Path padGrid()
{
    juce::Path p;

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            addRounded (p, 0.37f * (float) column, 0.37f * (float) row, 0.26f, 0.26f, 0.06f);

    return p;
}

juce::Path graduationCap()
{
    auto p = roundedPolygon ({ { 0.5f, 0.02f }, { 0.98f, 0.3f }, { 0.5f, 0.58f }, { 0.02f, 0.3f } }, 0.05f);
    addRounded (p, 0.26f, 0.52f, 0.48f, 0.32f, 0.1f);
    // The cord spans x 0.9 to 0.95, and the ball below it is centred at x 0.925, the middle of the
    // cord.
    addRounded (p, 0.9f, 0.3f, 0.05f, 0.34f, 0.025f);
    p.addEllipse (0.865f, 0.66f, 0.12f, 0.12f);
    return p;
}

juce::Path folder()
{
    juce::Path p;
    addRounded (p, 0.04f, 0.14f, 0.42f, 0.24f, 0.08f);
    // The body starts at y 0.26, so the tab shows 0.12 above it and the overlap merges under
    // non-zero winding.
    addRounded (p, 0.04f, 0.26f, 0.92f, 0.6f, 0.1f);
    return p;
}

juce::Path musicNote()
{
    juce::Path p;
    p.addEllipse (0.14f, 0.64f, 0.36f, 0.28f);
    addRounded (p, 0.42f, 0.08f, 0.09f, 0.7f, 0.045f);
    // The flag starts at x 0.51, the right edge of the stem (0.42 + 0.09).
    p.addPath (roundedPolygon ({ { 0.51f, 0.08f }, { 0.84f, 0.3f }, { 0.84f, 0.46f }, { 0.51f, 0.3f } }, 0.05f));
    return p;
}

juce::Path trash()
{
    juce::Path p;
    // Even-odd: the two slots lie wholly inside the body (x 0.22 to 0.78, y 0.3 to 0.96) and
    // become holes, while the handle, lid and body do not overlap one another and stay filled.
    p.setUsingNonZeroWinding (false);
    addRounded (p, 0.4f, 0.02f, 0.2f, 0.1f, 0.04f);
    addRounded (p, 0.14f, 0.14f, 0.72f, 0.1f, 0.05f);
    addRounded (p, 0.22f, 0.3f, 0.56f, 0.66f, 0.08f);
    addRounded (p, 0.37f, 0.42f, 0.06f, 0.42f, 0.03f);
    addRounded (p, 0.57f, 0.42f, 0.06f, 0.42f, 0.03f);
    return p;
}

juce::Path documentPlus()
{
    juce::Path page;
    addPolygon (page, { { 0.16f, 0.04f }, { 0.58f, 0.04f }, { 0.84f, 0.3f }, { 0.84f, 0.96f }, { 0.16f, 0.96f } });
    // Only the page is stroked, giving an outline with a cut corner; the plus is added filled
    // afterwards.
    auto p = stroked (page.createPathWithRoundedCorners (0.06f), 0.1f);
    addRounded (p, 0.46f, 0.52f, 0.08f, 0.32f, 0.04f);
    addRounded (p, 0.34f, 0.64f, 0.32f, 0.08f, 0.04f);
    return p;
}

juce::Path copy()
{
    juce::Path back;
    addRounded (back, 0.3f, 0.06f, 0.64f, 0.64f, 0.12f);
    auto p = stroked (back, 0.1f);
    // The front square is filled over the stroked back outline, hiding the part of it that lies
    // beneath.
    addRounded (p, 0.06f, 0.3f, 0.64f, 0.64f, 0.12f);
    return p;
}

juce::Path mirrorHorizontal()
{
    juce::Path p;
    addRounded (p, 0.46f, 0.02f, 0.08f, 0.96f, 0.04f);
    addTriangle (p, { 0.38f, 0.14f }, { 0.38f, 0.86f }, { 0.04f, 0.5f });
    addTriangle (p, { 0.62f, 0.14f }, { 0.62f, 0.86f }, { 0.96f, 0.5f });
    return p;
}

juce::Path mirrorVertical()
{
    juce::Path p;
    addRounded (p, 0.02f, 0.46f, 0.96f, 0.08f, 0.04f);
    addTriangle (p, { 0.14f, 0.38f }, { 0.86f, 0.38f }, { 0.5f, 0.04f });
    addTriangle (p, { 0.14f, 0.62f }, { 0.86f, 0.62f }, { 0.5f, 0.96f });
    return p;
}

juce::Path pointer()
{
    return roundedPolygon ({ { 0.28f, 0.04f }, { 0.28f, 0.78f }, { 0.45f, 0.61f }, { 0.56f, 0.9f },
                             { 0.68f, 0.85f }, { 0.57f, 0.57f }, { 0.8f, 0.56f } }, 0.04f);
}

juce::Path trimBrackets()
{
    juce::Path p;
    addRounded (p, 0.1f, 0.1f, 0.12f, 0.8f, 0.05f);
    addRounded (p, 0.78f, 0.1f, 0.12f, 0.8f, 0.05f);
    addRounded (p, 0.28f, 0.46f, 0.44f, 0.08f, 0.04f);
    return p;
}

juce::Path scissors()
{
    auto blades = polyline ({ { 0.3f, 0.06f }, { 0.68f, 0.7f } });
    blades.addPath (polyline ({ { 0.7f, 0.06f }, { 0.32f, 0.7f } }));
    auto p = stroked (blades, 0.12f);

    juce::Path rings;
    rings.addEllipse (0.1f, 0.66f, 0.3f, 0.3f);
    rings.addEllipse (0.6f, 0.66f, 0.3f, 0.3f);
    // The rings are stroked on their own at 0.1, so they come out thinner than the 0.12 blades.
    p.addPath (stroked (rings, 0.1f));
    return p;
}

juce::Path magnifier()
{
    juce::Path p;
    p.setUsingNonZeroWinding (false);
    p.addEllipse (0.06f, 0.06f, 0.62f, 0.62f);
    // The inner ellipse, 0.1 inside the outer one on each side, cuts the ring's hole under
    // even-odd; the plus below lies in that hole, so its area is covered three times and shows
    // filled.
    p.addEllipse (0.16f, 0.16f, 0.42f, 0.42f);

    // One cross-shaped outline, so the even-odd rule does not punch out the middle of the plus.
    constexpr float cx = 0.37f, cy = 0.375f, arm = 0.1f, half = 0.03f;
    addPolygon (p, { { cx - half, cy - arm }, { cx + half, cy - arm }, { cx + half, cy - half },
                     { cx + arm, cy - half }, { cx + arm, cy + half }, { cx + half, cy + half },
                     { cx + half, cy + arm }, { cx - half, cy + arm }, { cx - half, cy + half },
                     { cx - arm, cy + half }, { cx - arm, cy - half }, { cx - half, cy - half } });

    // The handle starts where its round cap just meets the ring, so the two never overlap.
    p.addPath (stroked (polyline ({ { 0.64f, 0.64f }, { 0.9f, 0.9f } }), 0.14f));
    return p;
}

juce::Path panArrows()
{
    juce::Path p;
    addRounded (p, 0.16f, 0.44f, 0.68f, 0.12f, 0.05f);
    addTriangle (p, { 0.0f, 0.5f }, { 0.18f, 0.34f }, { 0.18f, 0.66f });
    addTriangle (p, { 1.0f, 0.5f }, { 0.82f, 0.34f }, { 0.82f, 0.66f });
    return p;
}

juce::Path magnet()
{
    juce::Path u;
    u.startNewSubPath (0.28f, 0.06f);
    u.lineTo (0.28f, 0.52f);
    // The control points sit 0.32 below the ends of the legs, bending them into a round bottom.
    u.cubicTo (0.28f, 0.84f, 0.72f, 0.84f, 0.72f, 0.52f);
    u.lineTo (0.72f, 0.06f);
    // The 0.2 stroke makes each pole 0.2 wide around x 0.28 and x 0.72.
    return stroked (u, 0.2f);
}

juce::Path gridLines()
{
    juce::Path lines;
    for (auto v : { 0.36f, 0.64f })
    {
        lines.addPath (polyline ({ { v, 0.08f }, { v, 0.92f } }));
        // The same two values give two vertical and two horizontal lines, splitting the square
        // into nearly equal thirds.
        lines.addPath (polyline ({ { 0.08f, v }, { 0.92f, v } }));
    }
    return stroked (lines, 0.1f);
}

juce::Path chainLink()
{
    juce::Path links;
    addChainLink (links, 0.06f, 0.46f);
    addChainLink (links, 0.42f, 0.24f);
    return stroked (links, 0.11f);
}

juce::Path sliders()
{
    juce::Path p;
    addRounded (p, 0.04f, 0.26f, 0.92f, 0.1f, 0.05f);
    addRounded (p, 0.04f, 0.62f, 0.92f, 0.1f, 0.05f);
    // Each knob overlaps its track: the upper one spans y 0.14 to 0.48 around the track at 0.26 to
    // 0.36.
    addRounded (p, 0.6f, 0.14f, 0.15f, 0.34f, 0.05f);
    addRounded (p, 0.22f, 0.5f, 0.15f, 0.34f, 0.05f);
    return p;
}

juce::Path warning()
{
    juce::Path p;
    // Even-odd, so the bar and the dot inside the triangle show as cut-outs.
    p.setUsingNonZeroWinding (false);
    addTriangle (p, { 0.5f, 0.06f }, { 0.98f, 0.9f }, { 0.02f, 0.9f });
    addRounded (p, 0.44f, 0.36f, 0.12f, 0.28f, 0.06f);
    p.addEllipse (0.435f, 0.7f, 0.13f, 0.13f);
    return p;
}

juce::Path questionMark()
{
    // These two angles are measured from the x axis; the framework's arcs start at twelve o'clock.
    constexpr float quarterTurn = juce::MathConstants<float>::halfPi;
    juce::Path hook;
    hook.addCentredArc (0.5f, 0.34f, 0.19f, 0.19f, 0.0f, -2.6704f + quarterTurn, 1.9478f + quarterTurn, true);
    // The stem runs straight down from the arc's end to y 0.63; the dot below starts at y 0.75 and
    // stays apart from it.
    hook.lineTo (0.5f, 0.63f);
    auto p = stroked (hook, 0.12f);
    p.addEllipse (0.425f, 0.75f, 0.15f, 0.15f);
    return p;
}

} // namespace corvane::Icons
