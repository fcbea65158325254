/*
 * Checks the shapes returned by the Icons functions. Each one is a non-empty path within the unit
 * square, give or take a 0.1 stroke overhang. Icons::forMode maps modes 0 and 4 to known icons and
 * returns an empty path outside its range. Chosen points are filled or left as holes, which the
 * covers helper checks by filling each path at 100 x 100 and reading one pixel's alpha.
 */
#include "support/TestSupport.h"
#include "ui/Icons.h"

namespace corvane
{

namespace
{
    // Pairs each icon function with a name so SCOPED_TRACE can show which icon failed.
    struct NamedIcon
    {
        const char* name;
        juce::Path (*make)();
    };

    const NamedIcon allIcons[] = {
        { "play", Icons::play }, { "pause", Icons::pause }, { "stop", Icons::stop },
        { "recordDot", Icons::recordDot }, { "loop", Icons::loop }, { "plus", Icons::plus },
        { "minus", Icons::minus }, { "cross", Icons::cross }, { "checkMark", Icons::checkMark },
        { "chevronLeft", Icons::chevronLeft }, { "chevronRight", Icons::chevronRight },
        { "chevronDown", Icons::chevronDown }, { "levelBars", Icons::levelBars },
        { "lightBulb", Icons::lightBulb }, { "padGrid", Icons::padGrid },
        { "graduationCap", Icons::graduationCap }, { "folder", Icons::folder },
        { "musicNote", Icons::musicNote }, { "trash", Icons::trash },
        { "documentPlus", Icons::documentPlus }, { "copy", Icons::copy },
        { "mirrorHorizontal", Icons::mirrorHorizontal }, { "mirrorVertical", Icons::mirrorVertical },
        { "pointer", Icons::pointer }, { "trimBrackets", Icons::trimBrackets },
        { "scissors", Icons::scissors }, { "magnifier", Icons::magnifier },
        { "panArrows", Icons::panArrows }, { "magnet", Icons::magnet },
        { "gridLines", Icons::gridLines }, { "chainLink", Icons::chainLink },
        { "sliders", Icons::sliders }, { "warning", Icons::warning },
        { "questionMark", Icons::questionMark },
    };

    // Whether the unit-square point is covered when the icon is filled at 100 x 100.
    bool covers (const juce::Path& icon, float x, float y)
    {
        // The final argument clears the image to transparent, so only pixels the fill covers have
        // alpha.
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.fillPath (icon, juce::AffineTransform::scale (100.0f));
        }
        // Coordinates are truncated to whole pixels, so (0.5, 0.5) reads pixel (50, 50). An alpha
        // above 200 counts as filled, so a point touched only by antialiasing at an edge does not.
        return image.getPixelAt ((int) (x * 100.0f), (int) (y * 100.0f)).getAlpha() > 200;
    }
}

TEST (Icons, EveryIconIsANonEmptyAreaInsideTheUnitSquare)
{
    for (auto& icon : allIcons)
    {
        SCOPED_TRACE (icon.name);
        auto path = icon.make();
        ASSERT_FALSE (path.isEmpty());

        // Stroked outlines may pass the centre line by half their thickness (0.1 at most).
        auto bounds = path.getBounds();
        EXPECT_GE (bounds.getX(), -0.1f);
        EXPECT_GE (bounds.getY(), -0.1f);
        EXPECT_LE (bounds.getRight(), 1.1f);
        EXPECT_LE (bounds.getBottom(), 1.1f);
    }
}

TEST (Icons, ModeIconsAndUnknownModes)
{
    // Comparing bounds is how the test tells which icon forMode returned, since two Path objects
    // are not compared directly here.
    EXPECT_EQ (Icons::forMode (0).getBounds(), Icons::levelBars().getBounds());
    EXPECT_EQ (Icons::forMode (4).getBounds(), Icons::play().getBounds());
    // Modes 5 and -1 both give an empty path rather than an icon.
    EXPECT_TRUE (Icons::forMode (5).isEmpty());
    EXPECT_TRUE (Icons::forMode (-1).isEmpty());
}

TEST (Icons, OverlappingPartsStayFilledAndInnerMarksAreHoles)
{
    struct Case { const char* name; juce::Path path; float x, y; bool filled; };
    const Case cases[] = {
        { "cross centre", Icons::cross(), 0.5f, 0.5f, true },
        { "grid crossing", Icons::gridLines(), 0.36f, 0.36f, true },
        { "scissors crossing", Icons::scissors(), 0.5f, 0.38f, true },
        { "note stem on head", Icons::musicNote(), 0.46f, 0.7f, true },
        { "copy front over back outline", Icons::copy(), 0.35f, 0.35f, true },
        { "cap body under board", Icons::graduationCap(), 0.5f, 0.55f, true },
        { "plus centre", Icons::plus(), 0.5f, 0.5f, true },
        { "magnifier plus centre", Icons::magnifier(), 0.37f, 0.375f, true },
        { "magnifier lens", Icons::magnifier(), 0.25f, 0.3f, false },
        { "chain links meet", Icons::chainLink(), 0.52f, 0.48f, true },
        { "pan arrow joins bar", Icons::panArrows(), 0.17f, 0.5f, true },
        { "warning mark is a hole", Icons::warning(), 0.5f, 0.5f, false },
        { "warning body", Icons::warning(), 0.3f, 0.8f, true },
        { "trash slot is a hole", Icons::trash(), 0.4f, 0.6f, false },
        { "trash bin", Icons::trash(), 0.3f, 0.6f, true },
        { "third level bar spans the height", Icons::levelBars(), 0.5f, 0.01f, true },
    };

    // Each point lies where parts overlap or where an inner mark is cut out. A filled result means
    // overlaps did not cancel each other, and an unfilled one means the mark is a real hole.
    for (auto& c : cases)
        EXPECT_EQ (covers (c.path, c.x, c.y), c.filled) << c.name;
}

} // namespace corvane
