/*
 * Exercises the typography helpers. makeUiFont takes boldness from the numbered style and height
 * from the caller, while makeStyleFont supplies a style's own height. getTextWidth caches widths
 * per font and text, and its cache is capped. fitFontToWidth scales font, icon and gap together
 * down to a 0.6 floor and drops the icon when even that is too wide. drawIconAndText is checked by
 * rendering into an image and reading pixel alpha to find the icon.
 */
#include "support/TestSupport.h"
#include "ui/Typography.h"

namespace corvane
{

TEST (Typography, FontsTakeTheWeightFromTheStyleAndTheHeightFromTheCaller)
{
    struct Case { TextStyle style; float height; bool bold; };
    // Style -1 lies outside the numbered styles but must still give a regular-weight font at the
    // height asked for.
    const Case cases[] = { { 6, 11.5f, true }, { 5, 13.0f, false }, { 9, 12.0f, false }, { 0, 40.0f, true },
                           { 1, 8.5f, true }, { 2, 110.0f, false }, { 3, 13.0f, true }, { 4, 9.0f, true },
                           { 7, 13.0f, false }, { -1, 12.0f, false } };

    for (auto& c : cases)
    {
        auto font = makeUiFont (c.style, c.height);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << "style " << c.style;
        EXPECT_EQ (font.isBold(), c.bold) << "style " << c.style;
        // Every style uses the platform's default sans-serif face; only weight and height change
        // between styles.
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }

    // makeStyleFont uses the style's own height: 18 px bold for style 0, 13 px regular for style
    // 7.
    EXPECT_FLOAT_EQ (makeStyleFont (0).getHeight(), 18.0f);
    EXPECT_TRUE (makeStyleFont (0).isBold());
    EXPECT_FLOAT_EQ (makeStyleFont (7).getHeight(), 13.0f);
    EXPECT_FALSE (makeStyleFont (7).isBold());
}

TEST (Typography, TextWidthsAreMemoisedPerFontAndText)
{
    auto regular = makeUiFont (2, 13.0f);
    auto bold = makeUiFont (3, 13.0f);
    auto tall = makeUiFont (2, 26.0f);

    EXPECT_EQ (getTextWidth (regular, {}), 0.0f);

    auto w = getTextWidth (regular, "Launchpad");
    EXPECT_GT (w, 0.0f);
    // Asking again for the same font and text must give a bit-identical width, which EXPECT_EQ
    // checks with no float tolerance.
    EXPECT_EQ (getTextWidth (regular, "Launchpad"), w);
    // Doubling the height must widen the text by more than half, so the memo must tell fonts of
    // different heights apart, not just styles.
    EXPECT_GT (getTextWidth (tall, "Launchpad"), w * 1.5f);
    // Style 3 is bold at the same height, so its width must differ from the regular one's.
    EXPECT_NE (getTextWidth (bold, "Launchpad"), w);
    // Trailing spaces must add width, so the text is neither trimmed before measuring nor before
    // it is used as a key.
    EXPECT_GT (getTextWidth (regular, "Launchpad  "), w) << "trailing spaces count";
}

TEST (Typography, TheMemoStaysBounded)
{
    auto font = makeUiFont (2, 13.0f);
    // 5000 distinct strings are more than the memo may keep; afterwards it must hold at most 4097
    // entries.
    for (int i = 0; i < 5000; ++i)
        getTextWidth (font, "row " + juce::String (i));

    EXPECT_LE (getTextWidthMemoSize(), 4097);
}

TEST (Typography, FittingShrinksTheFontAndDropsTheIconWhenTooNarrow)
{
    // Pick a font size at which the text is close to 100 px, then compute from its real width.
    auto font = makeUiFont (2, 13.0f);
    const juce::String text ("A fairly long label");
    auto w = getTextWidth (font, text);
    // need is the width the label takes with the icon shown: text width plus the 10 px icon plus
    // the 6 px gap passed below.
    auto need = w + 16.0f;

    // With 50 px to spare nothing shrinks: the font stays 13, the icon 10, and the total is
    // exactly text + icon + gap.
    auto roomy = fitFontToWidth (need + 50.0f, font, text, 10.0f, 6.0f, true);
    EXPECT_FLOAT_EQ (roomy.font.getHeight(), 13.0f);
    EXPECT_TRUE (roomy.showIcon);
    EXPECT_FLOAT_EQ (roomy.iconSize, 10.0f);
    EXPECT_FLOAT_EQ (roomy.totalWidth, w + 16.0f);

    // At 95% of the needed width every part scales by the same ratio: font 13 becomes 12.35, icon
    // 10 becomes 9.5 and gap 6 becomes 5.7, and the icon stays.
    auto squeezed = fitFontToWidth (need * 0.95f, font, text, 10.0f, 6.0f, true);
    EXPECT_TRUE (squeezed.showIcon);
    EXPECT_NEAR (squeezed.font.getHeight(), 13.0f * 0.95f, 0.001f);
    EXPECT_NEAR (squeezed.iconSize, 9.5f, 0.001f);
    EXPECT_NEAR (squeezed.gap, 5.7f, 0.001f);

    // Half the bare text width cannot fit even at the 0.6 floor, so the icon is dropped and the
    // font clamps to 13 × 0.6 = 7.8; the total is then the text width alone.
    auto narrow = fitFontToWidth (w * 0.5f, font, text, 10.0f, 6.0f, true);
    EXPECT_FALSE (narrow.showIcon);
    EXPECT_NEAR (narrow.font.getHeight(), 13.0f * 0.6f, 0.001f) << "never below 0.6";
    EXPECT_FLOAT_EQ (narrow.totalWidth, narrow.textWidth);

    // A negative width also stops at the 0.6 floor rather than giving a zero or negative height.
    auto negative = fitFontToWidth (-20.0f, font, text, 0.0f, 0.0f, false);
    EXPECT_NEAR (negative.font.getHeight(), 13.0f * 0.6f, 0.001f);
}

TEST (Typography, IconAndTextAreCentredAndTheIconIsDrawn)
{
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
        // The unit-square path is scaled into the 12 px icon box, with a 6 px gap before the text
        // "Go", inside a 200 × 30 box.
        drawIconAndText (g, { 0.0f, 0.0f, 200.0f, 30.0f }, "Go", makeUiFont (2, 13.0f), 12.0f, 6.0f, square);
    }

    auto font = makeUiFont (2, 13.0f);
    // The icon and text together span text width + 12 + 6 and are centred on x 100, so the icon's
    // left edge is 100 − total / 2, rounded up to the first column the square covers.
    auto total = getTextWidth (font, "Go") + 18.0f;
    auto iconLeft = (int) std::ceil (100.0f - total / 2.0f);
    // One pixel inside the icon's left edge at mid-height is fully opaque white, while three
    // pixels left of that edge are untouched.
    EXPECT_EQ (image.getPixelAt (iconLeft + 1, 15).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (iconLeft - 3, 15).getAlpha(), 0);
    // A 12 px icon centred in a 30 px box spans y 9 to 21, so row 4 above it stays transparent.
    EXPECT_EQ (image.getPixelAt (iconLeft + 5, 4).getAlpha(), 0) << "the icon is 12 px, centred vertically";
}

} // namespace corvane
