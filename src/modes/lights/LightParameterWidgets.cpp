/*
 * Small JUCE controls for the light parameter popup: a rounded numeric label that restyles its
 * inline editor, a toggle chip that has a third mixed look, and a clickable header with a chevron.
 * Each control paints itself with theme colours. Each one asks for a repaint only when its own
 * look flag changes. The two file-local helpers fit an icon path into a box and lighten a colour
 * for the pressed state.
 */
#include "modes/lights/LightParameterWidgets.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
void fillIconFitted (juce::Graphics& g, juce::Path path, juce::Rectangle<float> area)
{
    // An empty path or area has nothing to fit, so nothing is drawn instead of a degenerate scale.
    if (path.isEmpty() || area.isEmpty())
        return;

    // Passing true keeps the path's proportions, so a non-square area leaves empty space around
    // the icon.
    g.fillPath (path, path.getTransformToScaleToFit (area, true));
}

/** Each channel moved towards white by the amount, as a brightened press fill. */
juce::Colour brightenedForPress (juce::Colour c, float amount)
{
    // Each channel's distance from 255 is divided by 1 + amount. With amount 0.1, a channel of 200
    // becomes 255 − 55 / 1.1 = 205, 0 becomes 23 and 255 stays 255. Alpha is kept as it was.
    auto up = [amount] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}
}

//==============================================================================
LightParameterField::LightParameterField()
{
    // Editing starts on a single or a double click, and losing focus keeps the typed text instead
    // of discarding it.
    setEditable (true, true, false);
    setJustificationType (juce::Justification::centred);
    setFont (makeUiFont (2, 12.0f));
    setColour (juce::Label::textColourId, Theme::parameterField::text);
    setBorderSize ({});
}

void LightParameterField::editorShown (juce::TextEditor* textEditor)
{
    if (textEditor == nullptr)
        return;

    // Typing and pasting are limited to nine characters made of digits, dot and minus.
    textEditor->setInputRestrictions (maxInputLength, allowedCharacters());
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setFont (getFont());
    // The editor is made transparent so that the rounded box drawn by paint stays visible behind
    // it.
    textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::textColourId, Theme::parameterField::text);
    textEditor->setColour (juce::TextEditor::highlightColourId, Theme::parameterField::accent.withAlpha ((juce::uint8) 0x59));
    textEditor->setColour (juce::CaretComponent::caretColourId, Theme::parameterField::accent);
    // With everything selected, the first keystroke replaces the shown value.
    textEditor->selectAll();
}

void LightParameterField::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (Theme::parameterField::background);
    g.fillRoundedRectangle (bounds, 4.0f);

    // While editing, the outline switches from the plain outline colour to the accent, marking the
    // active field.
    g.setColour (isBeingEdited() ? Theme::parameterField::accent.withAlpha ((juce::uint8) 0xbf)
                                 : Theme::parameterField::outline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    // Text is painted only when not editing, because the open editor draws its own copy on top.
    if (! isBeingEdited())
    {
        g.setColour (Theme::parameterField::text);
        g.setFont (getFont());
        g.drawText (getText(), getLocalBounds(), getJustificationType(), true);
    }
}

//==============================================================================
LightChip::LightChip (const juce::String& name, juce::Path iconPath)
    : AppButton (name), icon (std::move (iconPath))
{
    // Clicking flips the toggle state before clicked runs, so clicked already sees the new state.
    setClickingTogglesState (true);
}

void LightChip::showValue (std::optional<bool> value)
{
    // Remembered so that a repaint is asked for only when the mixed look turns on or off.
    const auto wasMixed = mixed;
    // With no value the chip is set off, so the next click turns it on.
    setToggleState (value.value_or (false), juce::dontSendNotification);
    mixed = ! value.has_value();

    if (mixed != wasMixed)
        repaint();
}

void LightChip::clicked()
{
    // A click on a mixed chip ends the mixed look, and the chip then shows the toggle state the
    // click set.
    if (mixed)
    {
        mixed = false;
        repaint();
    }
}

void LightChip::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // A mixed chip never draws as on, even when its toggle state is true.
    const auto on = getToggleState() && ! mixed;
    const auto accent = Theme::parameterField::accent;

    auto fill = on ? accent.withAlpha ((juce::uint8) 0x2e) : Theme::parameterField::background;
    auto outline = on ? accent.withAlpha ((juce::uint8) 0x8c) : Theme::parameterField::outline;
    auto foreground = on ? accent : Theme::parameterField::mutedText;

    // The mixed colours replace both the on and the off colours.
    if (mixed)
    {
        fill = accent.withAlpha ((juce::uint8) 0x15);
        outline = accent.withAlpha ((juce::uint8) 0x3f);
        foreground = Theme::parameterField::text;
    }

    // Pressing takes precedence over hover. A pressed chip keeps its outline and only lightens its
    // fill.
    if (isDown)
    {
        fill = brightenedForPress (fill, 0.1f);
    }
    else if (isHighlighted)
    {
        outline = accent.withAlpha ((juce::uint8) 0x8c);
        if (! on)
            foreground = Theme::parameterField::text;
    }

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);

    g.setColour (foreground);

    if (! icon.isEmpty())
    {
        // The icon sits inside a 6-pixel inset. jmax keeps the size at zero on chips smaller than
        // 12 pixels, and fillIconFitted then skips the empty area.
        fillIconFitted (g, icon, { 6.0f, 6.0f, juce::jmax (0.0f, bounds.getWidth() - 12.0f),
                               juce::jmax (0.0f, bounds.getHeight() - 12.0f) });
    }
    else
    {
        g.setFont (makeUiFont (5, 12.0f));
        // Text is drawn only on chips that have no icon.
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
    }
}

//==============================================================================
void LightParameterDisclosure::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (Theme::parameterDisclosure::background);
    g.fillRoundedRectangle (bounds, 6.0f);

    // Hovering lays the rule colour over the background fill.
    if (hovered)
    {
        g.setColour (Theme::parameterDisclosure::rule);
        g.fillRoundedRectangle (bounds, 6.0f);
    }

    g.setColour (hovered ? Theme::parameterDisclosure::hover : Theme::parameterDisclosure::outline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    // This is the width left once 22 pixels are taken. The label box starts at x 28 and is
    // narrowed by another 17, so a 300-wide header gives text from 28 to 289, ending 11 pixels
    // from the right.
    const auto inner = juce::jmax (getWidth() - 22, 0);
    g.setColour (hovered ? Theme::parameterDisclosure::text : Theme::parameterDisclosure::mutedText);
    // The chevron is 8 pixels square, 11 pixels in and centred vertically, so a 34-high header
    // puts it at y 13. It points down while expanded.
    fillIconFitted (g, expanded ? Icons::chevronDown() : Icons::chevronRight(),
                { 11.0f, ((float) getHeight() - 8.0f) / 2.0f, 8.0f, 8.0f });

    g.setColour (Theme::parameterDisclosure::text);
    g.setFont (makeUiFont (3, 12.5f));
    g.drawText ("Parameters", juce::Rectangle<int> (28, 0, juce::jmax (0, inner - 17), getHeight()),
                juce::Justification::centredLeft, false);
}

void LightParameterDisclosure::mouseEnter (const juce::MouseEvent&)
{
    // Guarded so that repeated enter events don't repaint.
    if (! hovered)
    {
        hovered = true;
        repaint();
    }
}

void LightParameterDisclosure::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void LightParameterDisclosure::mouseUp (const juce::MouseEvent& e)
{
    // Fires only on a release of a non-right button inside the header, so dragging off before
    // releasing cancels the click. With no handler set, nothing happens.
    if (! e.mods.isRightButtonDown() && getLocalBounds().contains (e.getPosition()) && onClick != nullptr)
        onClick();
}

} // namespace corvane
