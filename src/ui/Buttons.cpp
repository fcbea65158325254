/*
 * Paints the application's button kinds from Theme colours, sizing strokes, fonts and knobs from
 * the current width and height. Most classes derive from AppButton and change only how they paint,
 * while ToggleSwitch also changes what a click does to its mixed state. SegmentedSwitch is a plain
 * component: it tracks hover and selection from its own mouse events and reports a new selection
 * through onChange. Label setters and state setters repaint only when the value really changes.
 */
#include "ui/Buttons.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // Scales the alpha, rounds it and caps it at 255; for example, alpha 200 with factor 0.35
    // becomes 70.
    juce::Colour withAlphaScaled (juce::Colour c, float factor)
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
    }
}

//==============================================================================
PrimaryButton::PrimaryButton (const juce::String& name, const juce::String& labelText, juce::Path iconPath)
    : AppButton (name), label (labelText), icon (std::move (iconPath))
{
}

void PrimaryButton::setLabel (const juce::String& newLabel)
{
    if (newLabel != label)
    {
        label = newLabel;
        repaint();
    }
}

// The fill follows a priority: disabled beats pressed, and pressed beats hover.
void PrimaryButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    auto enabled = isEnabled();

    juce::Colour fill = ! enabled ? Theme::primaryButton::disabledFill
                      : isDown ? Theme::primaryButton::pressedFill
                      : isHighlighted ? Theme::primaryButton::hoverFill
                      : Theme::primaryButton::fill;

    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);

    // The outline is drawn only on an enabled button, inset by one pixel so the stroke stays
    // inside the bounds.
    if (enabled)
    {
        g.setColour (Theme::primaryButton::outline);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 9.0f, 1.0f);
    }

    g.setColour (enabled ? Theme::white : Theme::primaryButton::disabledText);
    // Font and icon sizes follow the height: at h = 40 the font is 14.4 and the icon size 17.6.
    drawIconAndText (g, { 0.0f, 0.0f, w, h }, label, makeUiFont (0, 0.36f * h), 0.44f * h, 10.0f, icon);
}

//==============================================================================
SecondaryButton::SecondaryButton (const juce::String& name, const juce::String& labelText, juce::Path iconPath)
    : AppButton (name), label (labelText), icon (std::move (iconPath))
{
}

void SecondaryButton::setLabel (const juce::String& newLabel)
{
    if (newLabel != label)
    {
        label = newLabel;
        repaint();
    }
}

void SecondaryButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    // Hover or press counts as active. Active changes the outline and the text colour, while the
    // fill still tells a press apart from a hover.
    auto active = isHighlighted || isDown;

    g.setColour (isDown ? Theme::secondaryButton::pressedFill
                        : isHighlighted ? Theme::secondaryButton::hoverFill
                                        : Theme::secondaryButton::fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);

    g.setColour (active ? Theme::secondaryButton::activeOutline : Theme::secondaryButton::outline);
    // The half-pixel inset centres the one-pixel stroke inside the bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, cornerRadius, 1.0f);

    // A fontHeight of zero derives the size from the height: h = 30 gives 10.2.
    auto font = makeUiFont (0, fontHeight > 0.0f ? fontHeight : 0.34f * h);
    g.setColour (active ? Theme::white : Theme::secondaryButton::text);

    // A single line goes through the icon-and-text path. With two or more lines the icon is
    // dropped and the label wraps within a 10-pixel inset on each side; jmax keeps the width at
    // zero for buttons narrower than 20.
    if (maxLines < 2)
    {
        drawIconAndText (g, { 0.0f, 0.0f, w, h }, label, font, 0.42f * h, 10.0f, icon);
    }
    else
    {
        g.setFont (font);
        g.drawFittedText (label, juce::Rectangle<int> (10, 0, juce::jmax (getWidth() - 20, 0), getHeight()),
                          juce::Justification::centred, maxLines, 1.0f);
    }
}

//==============================================================================
ToggleSwitch::ToggleSwitch (const juce::String& name)
    : AppButton (name)
{
    // Clicking flips the toggle state, which paintButton reads.
    setClickingTogglesState (true);
}

void ToggleSwitch::setMixed (bool shouldBeMixed)
{
    if (mixed != shouldBeMixed)
    {
        mixed = shouldBeMixed;
        repaint();
    }
}

// A click ends the mixed state, so the knob leaves the middle and shows the toggle state.
void ToggleSwitch::clicked()
{
    if (mixed)
    {
        mixed = false;
        repaint();
    }
}

void ToggleSwitch::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    // While mixed, the track uses the off colour whatever the toggle state.
    auto on = getToggleState() && ! mixed;
    // A disabled switch draws every colour at 35% of its alpha.
    auto factor = isEnabled() ? 1.0f : 0.35f;

    auto track = on ? Theme::accent : Theme::toggleSwitch::offFill;
    // Press darkens and hover brightens whichever track colour was chosen.
    track = isDown ? track.darker (0.15f) : isHighlighted ? track.brighter (0.1f) : track;

    g.setColour (withAlphaScaled (track, factor));
    // A radius of half the height rounds the ends fully.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (withAlphaScaled (Theme::toggleSwitch::outline, factor));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, h / 2.0f, 1.0f);

    // The knob leaves a 2-pixel margin. At w = 40, h = 20 it is 16 across and sits at x = 2 off, x
    // = 22 on and x = 12 mixed.
    auto d = h - 4.0f;
    auto knobX = mixed ? w / 2.0f - d / 2.0f : on ? w - 2.0f - d : 2.0f;
    g.setColour (withAlphaScaled (Theme::white, factor));
    g.fillEllipse (knobX, 2.0f, d, d);
}

//==============================================================================
SegmentedSwitch::SegmentedSwitch (juce::StringArray segmentLabels)
    : labels (std::move (segmentLabels))
{
}

// Any index is stored; one that matches no segment paints none selected.
void SegmentedSwitch::setSelectedIndex (int index)
{
    if (index != selectedIndex)
    {
        selectedIndex = index;
        repaint();
    }
}

float SegmentedSwitch::segmentWidth() const
{
    // jmax avoids a division by zero when there are no labels.
    return (float) getWidth() / (float) juce::jmax (1, labels.size());
}

int SegmentedSwitch::segmentAt (juce::Point<int> position) const
{
    auto segW = segmentWidth();
    auto px = (float) position.x;

    // Points above or below the switch miss. Across the switch, with w = 90 and three labels each
    // segment is 30 wide, so x = 45 falls in segment 1, and x < 0 or x ≥ 90 gives -1.
    if (position.y < 0 || position.y >= getHeight())
        return -1;

    for (int i = 0; i < labels.size(); ++i)
        if (px >= (float) i * segW && px < (float) i * segW + segW)
            return i;

    return -1;
}

void SegmentedSwitch::mouseMove (const juce::MouseEvent& e)
{
    auto index = segmentAt (e.getPosition());
    if (index != hoveredIndex)
    {
        hoveredIndex = index;
        repaint();
    }
}

void SegmentedSwitch::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void SegmentedSwitch::mouseUp (const juce::MouseEvent& e)
{
    auto index = segmentAt (e.getPosition());

    // The release must land on a segment, so a drag off the switch selects nothing. Releasing on
    // the selected segment neither repaints nor calls onChange.
    if (index < 0 || index >= labels.size() || index == selectedIndex)
        return;

    selectedIndex = index;
    repaint();

    if (onChange)
        onChange (index);
}

void SegmentedSwitch::paint (juce::Graphics& g)
{
    auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (Theme::selector::background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 7.0f);
    g.setColour (Theme::selector::outline);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 7.0f, 1.0f);

    auto segW = segmentWidth();
    auto font = makeUiFont (6, 12.0f);

    for (int i = 0; i < labels.size(); ++i)
    {
        auto left = (float) i * segW;

        // The selected segment gets an inset rounded fill and outline; jmax keeps their sizes
        // non-negative on a very small switch.
        if (i == selectedIndex)
        {
            g.setColour (Theme::selector::selectedFill);
            g.fillRoundedRectangle (left + 2.0f, 2.0f, juce::jmax (segW - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f), 5.0f);
            g.setColour (Theme::selector::selectedOutline);
            g.drawRoundedRectangle (left + 2.5f, 2.5f, juce::jmax (segW - 5.0f, 0.0f), juce::jmax (h - 5.0f, 0.0f), 5.0f, 1.0f);
            g.setColour (Theme::selector::selectedText);
        }
        else
        {
            g.setColour (i == hoveredIndex ? Theme::selector::hoverText : Theme::selector::idleText);
        }

        // Segments pass no icon and no icon size, so only the label is drawn.
        drawIconAndText (g, { left, 0.0f, segW, h }, labels[i], font, 0.0f, 0.0f, {});
    }
}

//==============================================================================
DisclosureButton::DisclosureButton (const juce::String& label)
    : AppButton (label)
{
    // The label doubles as the button text, and the toggle state is the expanded state.
    setButtonText (label);
    setClickingTogglesState (true);
}

void DisclosureButton::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    auto w = getWidth(), h = getHeight();
    auto colour = isHighlighted ? Theme::accent.brighter (0.35f) : Theme::accent;
    g.setColour (colour);

    // The arrow column is 16 pixels wide, or the whole width if the button is narrower.
    auto arrowWidth = juce::jmin (w, 16);
    auto cx = (float) arrowWidth / 2.0f, cy = (float) h / 2.0f;

    juce::Path arrow;
    // When toggled, the triangle points down; otherwise it points right.
    if (getToggleState())
        arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 2.6f);
    else
        arrow.addTriangle (cx - 2.0f, cy - 4.0f, cx - 2.0f, cy + 4.0f, cx + 2.6f, cy);
    g.fillPath (arrow);

    auto font = makeUiFont (4, 12.0f);
    // The label gets its text width plus 10, capped to the space after the arrow.
    auto labelWidth = juce::jmin (w - arrowWidth, (int) getTextWidth (font, getButtonText()) + 10);
    g.setFont (font);
    g.drawText (getButtonText(), arrowWidth, 0, labelWidth, h, juce::Justification::centredLeft, false);

    auto ruleStart = arrowWidth + juce::jmax (labelWidth, 0);
    // The rule fills the rest of the width at mid-height, only when room is left: for w = 200 and
    // text 60 wide, the label takes 70 and the rule runs from 86 for 114 pixels.
    if (ruleStart < w)
    {
        g.setColour (Theme::border);
        g.fillRect (ruleStart, (h - 1) / 2, w - ruleStart, 1);
    }
}

//==============================================================================
ColourChevronButton::ColourChevronButton (const juce::String& name, bool shouldPointUp)
    : AppButton (name), pointsUp (shouldPointUp)
{
}

void ColourChevronButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // The chevron fits a 6-pixel inset, clamped to zero on tiny buttons.
    auto area = juce::Rectangle<float> (6.0f, 6.0f, (float) juce::jmax (getWidth() - 12, 0), (float) juce::jmax (getHeight() - 12, 0));
    auto icon = Icons::chevronDown();
    auto transform = icon.getTransformToScaleToFit (area, true);

    // The up chevron is the down icon turned half a turn about the centre of its area.
    if (pointsUp)
        transform = transform.followedBy (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, area.getCentreX(), area.getCentreY()));

    // Opacity is 0.28 when disabled, full on hover or press, and 0.7 otherwise.
    auto factor = ! isEnabled() ? 0.28f : (isHighlighted || isDown) ? 1.0f : 0.7f;
    g.setColour (Theme::mutedText.withMultipliedAlpha (factor));

    // Nothing is filled when the clip is empty or the icon path has no shape.
    if (! g.getClipBounds().isEmpty() && ! icon.isEmpty())
        g.fillPath (icon, transform);
}

} // namespace corvane
