/*
 * Restyles JUCE widgets through four LookAndFeel_V4 subclasses: application tooltips, call-out
 * boxes, a slim horizontal slider and a vertical fader. The tooltip bounds and the tooltip
 * painting both build their text with layoutTooltip and use the same 7 px side and 3 px top
 * padding, so the window that is sized is the window that is drawn. The call-out style is one
 * shared instance. The slim slider reads its public hasOrigin and originValue fields each time it
 * paints. The fader's getSliderLayout keeps a margin that the fader's drawing relies on to keep
 * its thumb inside the component.
 */
#include "ui/LookAndFeels.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // Builds the wrapped, centred tooltip text. getTooltipBounds and drawTooltip both call it, so
    // any change to the font, wrap or width here changes the measured size and the painted text
    // together.
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::centred);
        s.setWordWrap (juce::AttributedString::byWord);
        s.append (text, makeStyleFont (7), colour);

        juce::TextLayout layout;
        // Lines wrap at 400 px, and the huge height means only the width ever limits the layout,
        // so no line is dropped.
        layout.createLayout (s, 400.0f, 10000000.0f);
        return layout;
    }
}

//==============================================================================
void CorvaneLookAndFeel::setTooltipColours()
{
    // drawTooltip reads these ids with findColour, so the Theme tooltip colours only take effect
    // once this has been called.
    setColour (juce::TooltipWindow::backgroundColourId, Theme::tooltip::background);
    setColour (juce::TooltipWindow::textColourId, Theme::tooltip::text);
    setColour (juce::TooltipWindow::outlineColourId, Theme::tooltip::outline);
}

juce::Typeface::Ptr CorvaneLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // No typeface of our own: the framework's lookup gives the platform's default sans-serif.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Rectangle<int> CorvaneLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // Only the size is wanted here, so the colour has no effect on the result.
    auto layout = layoutTooltip (text, juce::Colours::black);
    // The extra 14 and 6 px are the 7 px and 3 px insets that drawTooltip uses, so a 120.4 x 16
    // layout gives a 134 x 22 window.
    auto width = (int) layout.getWidth() + 14;
    auto height = (int) layout.getHeight() + 6;

    // On the right half of the parent the tooltip goes left of the pointer with a 12 px gap,
    // otherwise 24 px to its right. With the centre at 500, the pointer at 800 and width 134, x =
    // 800 - 134 - 12 = 654.
    auto x = parentArea.getCentreX() < screenPos.x ? screenPos.x - width - 12 : screenPos.x + 24;
    // This uses the unpadded layout height, so with a 16 px layout a tooltip above the pointer
    // spans sy - 28 to sy - 6, and its bottom sits 6 px above the pointer, just as a tooltip below
    // starts 6 px under it.
    auto y = parentArea.getCentreY() < screenPos.y ? screenPos.y - (int) layout.getHeight() - 12 : screenPos.y + 6;

    // Moves the rectangle back inside the parent area, and shrinks it if it is larger than that
    // area.
    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void CorvaneLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The fill covers the whole window, then a 1 px outline goes on its edge, inside the padding
    // that the text keeps clear of.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // Rebuilds the layout in the text colour and places it inside the same insets that
    // getTooltipBounds added. jmax keeps the text area from going negative when the window is
    // smaller than the padding.
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 7.0f, 3.0f, (float) juce::jmax (width - 14, 0), (float) juce::jmax (height - 6, 0) });
}

//==============================================================================
CorvaneCallOutLookAndFeel& CorvaneCallOutLookAndFeel::getShared()
{
    // A function-local static is created on the first call, with thread-safe initialisation, and
    // lives until static destruction after main returns.
    static CorvaneCallOutLookAndFeel instance;
    return instance;
}

void CorvaneCallOutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g,
                                                          const juce::Path& path, juce::Image&)
{
    // The image argument is unused, so only the fill and the optional outline are painted.
    g.setColour (Theme::selector::background);
    g.fillPath (path);

    // The outline is skipped when nothing is visible or the path is empty.
    if (! g.getClipBounds().isEmpty() && ! path.isEmpty())
    {
        g.setColour (Theme::selector::outline);
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
}

float CorvaneCallOutLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    // The call-out box rounds its path with this radius.
    return 6.0f;
}

//==============================================================================
SlimSliderLookAndFeel::SlimSliderLookAndFeel()
{
    // A default juce::Colour is transparent, so the text box has no outline and no background.
    setColour (juce::Slider::backgroundColourId, Theme::insetBackground);
    setColour (juce::Slider::trackColourId, Theme::accent);
    setColour (juce::Slider::thumbColourId, Theme::white);
    setColour (juce::Slider::textBoxTextColourId, Theme::text);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour());
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour());
}

void SlimSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only horizontal sliders get the slim style; every other orientation is drawn by the V4 base
    // class.
    if (! slider.isHorizontal())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    auto background = slider.findColour (juce::Slider::backgroundColourId);

    // The track is 4 px tall and centred vertically: at height 20 it starts 8 px down.
    auto trackY = fy + (fh - 4.0f) / 2.0f;
    g.setColour (background);
    g.fillRoundedRectangle (fx, trackY, fw, 4.0f, 2.0f);

    // The fill starts at the origin's position along the track, or at the left edge without an
    // origin. Width 200 and an origin at proportion 0.5 give originX = x + 100.
    auto originX = hasOrigin ? fx + (float) slider.valueToProportionOfLength (originValue) * fw : fx;
    // Taking min and max lets the fill run either way from the origin: with the thumb at x + 60 it
    // spans x + 60 to x + 100.
    auto fillStart = juce::jmin (originX, sliderPos);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (fillStart, trackY, juce::jmax (originX, sliderPos) - fillStart, 4.0f, 2.0f);

    if (hasOrigin)
    {
        // The origin mark is 2 x 12 px, centred on the origin, in a brightened track colour so
        // that it shows on the track.
        g.setColour (background.brighter (0.4f));
        g.fillRoundedRectangle (originX - 1.0f, fy + fh / 2.0f - 6.0f, 2.0f, 12.0f, 1.0f);
    }

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    // The thumb is 9 x 18 px and centred on sliderPos. Its outline is inset by half a pixel so the
    // 1 px stroke stays within the fill.
    g.fillRoundedRectangle (sliderPos - 4.5f, fy + fh / 2.0f - 9.0f, 9.0f, 18.0f, 4.5f);
    g.setColour (Theme::sliderThumb::outline);
    g.drawRoundedRectangle (sliderPos - 4.0f, fy + fh / 2.0f - 8.5f, 8.0f, 17.0f, 4.5f, 1.0f);
}

//==============================================================================
juce::Slider::SliderLayout FaderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The value range is inset 6 px at the top and bottom, half of the 12 px thumb, so the thumb
    // stays inside the component at either end. A 100 px slider gets bounds from y 6 with height
    // 88.
    layout.sliderBounds = { 0, 6, juce::jmax (slider.getWidth(), 0), juce::jmax (slider.getHeight() - 12, 0) };
    return layout;
}

void FaderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    auto fx = (float) x, fy = (float) y, fh = (float) height;
    // A 4 px track, centred horizontally in the slider bounds.
    auto trackX = fx + (float) (width - 4) / 2.0f;

    g.setColour (Theme::fader::ticks);
    // Five ticks at 0, 25, 50, 75 and 100 % of the height, on each side of the track. The -0.5
    // centres each 1 px tick on its position.
    for (int i = 0; i < 5; ++i)
    {
        auto tickY = fy + (float) i * 0.25f * fh - 0.5f;
        g.fillRect (trackX - 9.0f, tickY, 5.0f, 1.0f);
        g.fillRect (trackX + 8.0f, tickY, 5.0f, 1.0f);
    }

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (trackX, fy, 4.0f, fh, 2.0f);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // The level fills from the thumb down to the bottom. jmax keeps the height from going negative
    // if sliderPos lies below the track.
    g.fillRoundedRectangle (trackX, sliderPos, 4.0f, juce::jmax (fy + fh - sliderPos, 0.0f), 2.0f);

    // The thumb is 20 x 12 px and centred on the track and on sliderPos. The 10 x 2 px grip line
    // below is painted in the outline colour, at the thumb's middle.
    auto thumbX = fx + (float) width / 2.0f - 10.0f;
    auto thumbY = sliderPos - 6.0f;
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumbX, thumbY, 20.0f, 12.0f, 3.5f);
    g.setColour (Theme::sliderThumb::outline);
    g.drawRoundedRectangle (thumbX + 0.5f, thumbY + 0.5f, 19.0f, 11.0f, 3.5f, 1.0f);
    g.fillRoundedRectangle (thumbX + 5.0f, thumbY + 5.0f, 10.0f, 2.0f, 1.0f);
}

} // namespace corvane
