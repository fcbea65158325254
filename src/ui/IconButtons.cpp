/*
 * IconButton paints a vector icon over one of several background styles, scaled into a centred box
 * that shrinks while pressed. TextPillButton draws a rounded pill with an icon and its text.
 * makeDragLabelImage renders a text label as an image for drag previews. Hover, press, highlight,
 * toggle and enabled state together decide the fill and the icon colour on each paint.
 */
#include "ui/IconButtons.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

IconButton::IconButton (const juce::String& name, juce::Path iconPath, int buttonStyle)
    : AppButton (name), icon (std::move (iconPath)), style (buttonStyle)
{
}

// The offsets are fractions of the button's width and height, as applied in getIconArea.
void IconButton::setIcon (juce::Path newIcon, float offsetX, float offsetY)
{
    icon = std::move (newIcon);
    iconOffsetX = offsetX;
    iconOffsetY = offsetY;
    repaint();
}

void IconButton::setIconScale (float scale)
{
    iconScale = scale;
    repaint();
}

void IconButton::setCircularHover (bool shouldBeCircular)
{
    circularHover = shouldBeCircular;
    repaint();
}

void IconButton::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted != shouldBeHighlighted)
    {
        highlighted = shouldBeHighlighted;
        repaint();
    }
}

void IconButton::setIconColour (juce::Colour colour)
{
    iconColour = colour;
    hasIconColour = true;
    repaint();
}

float IconButton::getEffectiveScale() const
{
    // Any positive scale set through setIconScale overrides the per-style default.
    if (iconScale > 0.0f)
        return iconScale;

    return style == filledCircle ? 0.44f : 0.6f;
}

juce::Rectangle<float> IconButton::getIconArea (bool isDown) const
{
    auto w = (float) getWidth(), h = (float) getHeight();
    auto s = getEffectiveScale();

    if (isDown && isEnabled())
        s *= 0.86f;

    // Example for a 30 × 30 button at scale 0.6: an 18 px box at (6, 6). When pressed, the scale
    // is 0.516, giving a 15.48 px box at 7.26. An offset of 0.1 moves the box 3 px.
    return { (w - w * s) / 2.0f + w * iconOffsetX, (h - h * s) / 2.0f + h * iconOffsetY, w * s, h * s };
}

void IconButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    auto enabled = isEnabled();
    // Highlighted draws the button as hovered even when the mouse is elsewhere, but never while
    // disabled.
    auto active = enabled && (isOver || isDown || highlighted);
    juce::Colour colour;

    switch (style)
    {
        case filledCircle:
        {
            auto fill = active ? Theme::iconButton::circleHover : Theme::iconButton::circleFill;
            if (! enabled)
                fill = fill.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) fill.getAlpha() * 0.35f)));

            g.setColour (fill);
            g.fillEllipse (0.0f, 0.0f, w, h);
            colour = Theme::iconButton::circleIcon;
            break;
        }

        case toggle:
            // A toggled-on button draws the same fill whether or not it is hovered.
            if (getToggleState())
            {
                g.setColour (Theme::iconButton::toggleFill);
                g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
                colour = Theme::iconButton::toggleIcon;
            }
            else
            {
                if (active)
                {
                    g.setColour (Theme::iconButton::hoverFill);
                    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
                }
                colour = active ? Theme::white : Theme::iconButton::icon;
            }
            break;

        case danger:
            if (active)
            {
                g.setColour (Theme::iconButton::dangerFill);
                g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
            }
            colour = active ? Theme::red : Theme::iconButton::icon;
            break;

        case plain:
        default:
            if (active)
            {
                g.setColour (Theme::iconButton::hoverFill);

                if (circularHover)
                {
                    // Around the icon's own box, without its offset, so the ring stays centred.
                    auto s = getEffectiveScale();
                    // The ring is the unpressed, unoffset icon box grown by 4 px, so it neither
                    // shrinks on press nor follows the icon's offset.
                    auto box = juce::Rectangle<float> ((w - w * s) / 2.0f, (h - h * s) / 2.0f, w * s, h * s).expanded (4.0f);
                    g.fillEllipse (box.withWidth (juce::jmax (0.0f, box.getWidth())).withHeight (juce::jmax (0.0f, box.getHeight())));
                }
                else
                {
                    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
                }
            }

            if (hasIconColour)
                colour = active ? iconColour.brighter (0.4f) : iconColour;
            else
                colour = active ? Theme::white : Theme::iconButton::icon;
            break;
    }

    // Disabled overrides every colour chosen above, including a custom icon colour.
    if (! enabled)
        colour = Theme::iconButton::disabledIcon;

    // An empty path still gets its background painted.
    if (icon.isEmpty())
        return;

    g.setColour (colour);
    g.fillPath (icon, icon.getTransformToScaleToFit (getIconArea (isDown), true));
}

//==============================================================================
TextPillButton::TextPillButton (const juce::String& name, const juce::String& buttonText, juce::Path iconPath)
    : AppButton (name), icon (std::move (iconPath))
{
    setButtonText (buttonText);
}

void TextPillButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    auto active = isOver || isDown;

    g.setColour (Theme::textPill::fill);
    // A corner radius of half the height gives fully round ends.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (active ? Theme::textPill::activeOutline : Theme::textPill::outline);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, h / 2.0f, 1.0f);

    g.setColour (active ? Theme::white : Theme::textPill::text);
    // The content rectangle is inset by a quarter of the height on each side.
    drawIconAndText (g, { h / 4.0f, 0.0f, w - h / 2.0f, h }, getButtonText(), makeUiFont (6, 13.0f), 12.0f, 7.0f, icon);
}

//==============================================================================
juce::ScaledImage makeDragLabelImage (const juce::String& text)
{
    auto font = makeUiFont (2, 14.0f);
    auto width = juce::roundToInt (getTextWidth (font, text)) + 16;

    // Each label image is 22 px high and 16 px wider than the rounded text width, giving 8 px on
    // each side.
    juce::Image image (juce::Image::ARGB, width, 22, true, juce::NativeImageType());
    {
        // The Graphics lives in its own scope so drawing is finished before the image is wrapped
        // and returned.
        juce::Graphics g (image);
        g.setColour (Theme::black.withAlpha ((juce::uint8) 153));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, 22.0f, 5.0f);
        g.setColour (Theme::white);
        g.setFont (font);
        g.drawText (text, 0, 0, width, 22, juce::Justification::centred, true);
    }

    return juce::ScaledImage (image, 1.0);
}

} // namespace corvane
