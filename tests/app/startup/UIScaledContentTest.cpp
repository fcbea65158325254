/*
 * Checks the wrapper that fits a component into a window by scaling it. The wrapper starts at the
 * child's size. Each later resize picks a scale, sizes the child to the wrapper's size divided by
 * that scale, and applies the scale as a transform, so the scaled child covers the wrapper.
 */
#include "app/startup/AppWindows.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

TEST (UIScaledContent, ScalesDownButNeverUp)
{
    struct Case { int w, h; double scale; int childW, childH; };
    // The cases fit a scale of √(width / 1920), kept between 0.75 and 1, and 1 when either side is
    // zero. For example, 1600 gives √0.8333 = 0.912871 and a child width of 1600 / 0.912871 =
    // 1753. 960 gives 0.707, which is raised to 0.75, so the child is 1280 × 667.
    const Case cases[] = {
        { 1920, 1000, 1.0,      1920, 1000 },
        { 2560, 1440, 1.0,      2560, 1440 },
        { 1600,  900, 0.912871, 1753,  986 },
        { 1366,  768, 0.84348,  1620,  911 },
        { 1280,  720, 0.816497, 1568,  882 },
        {  960,  500, 0.75,     1280,  667 },
        {  800,  600, 0.75,     1067,  800 },
        {    0,  600, 1.0,         0,  600 },
        {  800,    0, 1.0,       800,    0 },
    };

    for (const auto& c : cases)
    {
        auto child = std::make_unique<juce::Component>();
        child->setSize (300, 200);
        auto* raw = child.get();
        UIScaledContent wrapper (std::move (child));
        EXPECT_EQ (wrapper.getWidth(), 300);   // takes the child's size first

        wrapper.setSize (c.w, c.h);
        EXPECT_NEAR (wrapper.getScale(), c.scale, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR (UIScaledContent::computeScale (c.w, c.h), c.scale, 1e-5);
        EXPECT_EQ (raw->getWidth(), c.childW) << c.w << "x" << c.h;
        EXPECT_EQ (raw->getHeight(), c.childH) << c.w << "x" << c.h;
        EXPECT_NEAR (raw->getTransform().mat00, c.scale, 1e-5);
        EXPECT_NEAR (raw->getTransform().mat11, c.scale, 1e-5);

        // Scaled back, the child covers the wrapper exactly (to the pixel).
        const auto onScreen = wrapper.getLocalArea (raw, raw->getLocalBounds());
        EXPECT_NEAR (onScreen.getWidth(), c.w, 1);
        EXPECT_NEAR (onScreen.getHeight(), c.h, 1);
    }
}

} // namespace
} // namespace corvane
