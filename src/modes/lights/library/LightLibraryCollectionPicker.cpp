/*
 * Draws a rounded box with the label on the left and a down chevron on the right, recolouring the
 * border and text while hovered. On a press inside it, it asks getItems for fresh items and opens
 * LightLibraryMenu at its screen bounds.
 */
#include "modes/lights/library/LightLibraryCollectionPicker.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

LightLibraryCollectionPicker::LightLibraryCollectionPicker()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LightLibraryCollectionPicker::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto box = getLocalBounds().toFloat();

    g.setColour (Theme::insetBackground);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (hovered ? Theme::accent.withAlpha ((juce::uint8) 0x8c) : Theme::border);
    g.drawRoundedRectangle (box.reduced (0.5f), 5.0f, 1.0f);

    const auto colour = hovered ? Theme::text : Theme::accent;
    g.setColour (colour);

    const int inner = juce::jmax (w - 16, 0);
    g.setFont (makeUiFont (6, 12.0f));
    // The label stops 20 pixels before the right edge to clear the chevron: for width 100 it runs
    // from 8 to 80.
    g.drawText (label, 8, 0, juce::jmax (0, inner - 12), h, juce::Justification::centredLeft, true);

    auto chevron = Icons::chevronDown();
    // An 8 by 4 chevron sits 16 pixels from the right edge, vertically centred: height 24 puts it
    // at y 10.
    const juce::Rectangle<float> iconBox ((float) (w - 16), (float) (h - 4) * 0.5f, 8.0f, 4.0f);
    g.fillPath (chevron, chevron.getTransformToScaleToFit (iconBox, true));
}

void LightLibraryCollectionPicker::setHovered (bool shouldBeHovered)
{
    // Repaints only when the hover state actually changes.
    if (hovered == shouldBeHovered)
        return;

    hovered = shouldBeHovered;
    repaint();
}

void LightLibraryCollectionPicker::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void LightLibraryCollectionPicker::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void LightLibraryCollectionPicker::mouseDown (const juce::MouseEvent& e)
{
    // Nothing opens when no item provider is set.
    if (! getLocalBounds().contains (e.getPosition()) || ! getItems)
        return;

    LightLibraryMenu::show (getItems(), getScreenBounds());
}

} // namespace corvane
