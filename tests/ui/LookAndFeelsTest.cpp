/*
 * Tests the custom LookAndFeel classes. CorvaneLookAndFeel places tooltips beside the mouse within
 * the parent and takes their colours from Theme. SlimSliderLookAndFeel fills a track from the left
 * edge or from an origin value. FaderLookAndFeel lays out a vertical fader and places its ticks on
 * whole pixel rows, and CorvaneCallOutLookAndFeel gives call-out boxes small corners. Rendering
 * checks sample single pixels against Theme colours within a tolerance.
 */
#include "support/TestSupport.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{

TEST (CorvaneLookAndFeel, TooltipsSitBesideTheMouseAndInsideTheParent)
{
    CorvaneLookAndFeel lf;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);

    // In the right half of the parent the tip goes to the mouse's left, ending 12 px before it,
    // and below it.
    auto rightHalf = lf.getTooltipBounds ("Loop", { 700, 100 }, parent);
    EXPECT_EQ (rightHalf.getRight(), 700 - 12);
    EXPECT_GT (rightHalf.getY(), 100);

    auto leftHalf = lf.getTooltipBounds ("Loop", { 100, 100 }, parent);
    // In the left half it starts at 100 + 24 and 6 px below the mouse.
    EXPECT_EQ (leftHalf.getX(), 124);
    EXPECT_EQ (leftHalf.getY(), 106);

    auto lowerHalf = lf.getTooltipBounds ("Loop", { 100, 700 }, parent);
    // In the lower half the tip goes above the mouse.
    EXPECT_LT (lowerHalf.getBottom(), 700);

    auto nearEdge = lf.getTooltipBounds ("A tooltip at the very edge", { 990, 795 }, { 900, 700, 100, 100 });
    // With the mouse 10 px from the right and 5 px from the bottom, the tip is pushed back to lie
    // wholly inside the 100 x 100 parent.
    EXPECT_TRUE (juce::Rectangle<int> (900, 700, 100, 100).contains (nearEdge));

    auto longTip = lf.getTooltipBounds (juce::String::repeatedString ("words that wrap ", 40), { 100, 100 }, parent);
    // Long text is wrapped to at most 414 px wide, so it grows taller instead.
    EXPECT_LE (longTip.getWidth(), 414);
    EXPECT_GT (longTip.getHeight(), 40);
}

TEST (CorvaneLookAndFeel, TooltipColoursComeFromTheTheme)
{
    CorvaneLookAndFeel lf;
    lf.setTooltipColours();
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::backgroundColourId), Theme::panelBackground);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::textColourId), Theme::text);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), Theme::border);
}

TEST (SlimSliderLookAndFeel, FillsFromTheLeftOrFromTheOrigin)
{
    SlimSliderLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setRange (-1.0, 1.0);
    slider.setBounds (0, 0, 200, 30);
    slider.setValue (-0.5);

    auto fromLeft = test::renderOn (slider, Theme::black);
    // The thumb's pixel position for -0.5; the sample points lie halfway between it and points
    // further along the track.
    auto thumbX = (int) slider.getPositionOfValue (-0.5);

    lf.hasOrigin = true;
    lf.originValue = 0.0;
    auto fromOrigin = test::renderOn (slider, Theme::black);
    slider.setLookAndFeel (nullptr);

    const int trackY = 15;
    // Without an origin, the fill runs from the left edge to the thumb, and the track after the
    // thumb is inset.
    EXPECT_TRUE (test::near (fromLeft.getPixelAt (thumbX / 2, trackY), Theme::accent, 10));
    EXPECT_TRUE (test::near (fromLeft.getPixelAt ((thumbX + 150) / 2, trackY), Theme::insetBackground, 10));

    // With origin 0, the part left of the thumb is unfilled, and the fill runs from the thumb
    // toward the origin near the centre.
    EXPECT_TRUE (test::near (fromOrigin.getPixelAt (thumbX / 2, trackY), Theme::insetBackground, 10));
    EXPECT_TRUE (test::near (fromOrigin.getPixelAt ((thumbX + 100) / 2, trackY), Theme::accent, 10));
    // A few pixels above the track at the origin's position something other than the black
    // background is drawn.
    EXPECT_FALSE (test::near (fromOrigin.getPixelAt ((int) slider.getPositionOfValue (0.0), trackY - 5), Theme::black, 10))
        << "the origin mark";
}

TEST (FaderLookAndFeel, LayoutAndTicks)
{
    FaderLookAndFeel lf;
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setBounds (0, 0, 40, 124);
    auto layout = lf.getSliderLayout (fader);
    // The fader's slider area loses 6 px at top and bottom: 124 - 12 = 112, with no text box.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 6, 40, 112));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());

    // A 112 px fader drawn from y = 10.5 puts its ticks on whole rows 10, 38, 66, 94 and 122.
    juce::Image image (juce::Image::RGB, 40, 130, true);
    {
        juce::Graphics g (image);
        fader.setColour (juce::Slider::backgroundColourId, Theme::insetBackground);
        // The half-pixel shift moves the drawing from y = 10 to 10.5.
        g.addTransform (juce::AffineTransform::translation (0.0f, 0.5f));
        lf.drawLinearSlider (g, 0, 10, 40, 112, 60.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, fader);
    }

    // Tick rows are 112 / 4 = 28 px apart, starting at 10. Row 24, midway between two ticks, stays
    // the cleared black.
    for (int row : { 10, 38, 66, 94, 122 })
        EXPECT_FALSE (test::near (image.getPixelAt (18 - 9 + 2, row), Theme::black, 5)) << "row " << row;
    EXPECT_TRUE (test::near (image.getPixelAt (18 - 9 + 2, 24), Theme::black, 5));
}

TEST (CorvaneCallOutLookAndFeel, SmallCorners)
{
    juce::Component content;
    content.setSize (50, 30);
    juce::Component parent;
    parent.setSize (400, 400);
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);
    // The shared call-out look gives every box a corner size of 6.
    EXPECT_EQ (CorvaneCallOutLookAndFeel::getShared().getCallOutBoxCornerSize (box), 6.0f);
}

} // namespace corvane
