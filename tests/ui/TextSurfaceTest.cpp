/*
 * Checks that a component mixing in TextSurface answers a point with the text of the last
 * registered area that contains it. Registering the same rectangle again changes its text without
 * moving it in the order. Empty text stops an area from answering, and clearing drops every area.
 */
#include "support/TestSupport.h"
#include "ui/TextSurface.h"

namespace corvane
{

TEST (TextSurface, AreasAnswerWithTheLastMatchingEntry)
{
    struct Surface : juce::Component, TextSurface {} surface;
    surface.setSize (200, 100);

    surface.setAreaTooltip ({ 0, 0, 100, 100 }, "left");
    surface.setAreaTooltip ({ 50, 0, 100, 50 }, "overlap");
    EXPECT_EQ (surface.getTooltipAt ({ 10, 10 }), "left");
    EXPECT_EQ (surface.getTooltipAt ({ 60, 10 }), "overlap");
    EXPECT_EQ (surface.getTooltipAt ({ 180, 80 }), "");

    surface.setAreaTooltip ({ 0, 0, 100, 100 }, "renamed");
    // The renamed left area still comes before the overlap entry, so the overlap still wins at
    // (60, 10).
    EXPECT_EQ (surface.getTooltipAt ({ 60, 10 }), "overlap") << "replacing keeps the entry's place";
    EXPECT_EQ (surface.getTooltipAt ({ 10, 10 }), "renamed");

    surface.setAreaTooltip ({ 50, 0, 100, 50 }, {});
    // With the overlap's text emptied, the point falls through to the earlier left area.
    EXPECT_EQ (surface.getTooltipAt ({ 60, 10 }), "renamed");

    surface.clearAreaTooltips();
    EXPECT_EQ (surface.getTooltipAt ({ 10, 10 }), "");
}

} // namespace corvane
