/*
 * Dropdown shows the chosen item, or a placeholder dash when it stands for mixed values, and opens
 * a DropdownListContent in a call-out box on click. The list reports the picked row through a
 * chooser made by makeChooser, which updates the dropdown's selection and calls onChange. The
 * dropdown's index, mixed flag and hover flag drive both its painting and what the list marks as
 * selected.
 */
#include "ui/Dropdown.h"

#include "ui/Icons.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // Drawn in place of an item's label while the dropdown is mixed.
    const juce::String mixedLabel = juce::String::charToString ((juce::juce_wchar) 0x2013);

    juce::Font listFont() { return makeUiFont (5, 10.5f); }
}

Dropdown::Dropdown (juce::StringArray itemsToShow, juce::StringArray tooltips)
    : items (std::move (itemsToShow)), itemTooltips (std::move (tooltips))
{
}

void Dropdown::setSelectedIndex (int index, bool notify)
{
    // Choosing the current index again is allowed only while mixed, so that it clears the mixed
    // state.
    if (index < 0 || index >= items.size() || (index == selectedIndex && ! mixed))
        return;

    selectedIndex = index;
    mixed = false;
    repaint();

    if (notify && onChange)
        onChange (selectedIndex);
}

void Dropdown::setMixed (bool shouldBeMixed)
{
    if (mixed != shouldBeMixed)
    {
        mixed = shouldBeMixed;
        repaint();
    }
}

juce::String Dropdown::getTooltip()
{
    // An index with no tooltip gives an empty string from StringArray, so items without tooltips
    // show none.
    return itemTooltips[selectedIndex];
}

void Dropdown::paint (juce::Graphics& g)
{
    auto w = getWidth(), h = getHeight();

    g.setColour (Theme::selector::background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);
    g.setColour (hovered ? Theme::selector::selectedOutline : Theme::selector::outline);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 5.0f, 1.0f);

    // Example for a width of 100: inner is 88, the chevron takes 8 and a 3 px gap is kept, leaving
    // 77 for the text from x = 6. The chevron then sits at x 86 to 94, keeping 6 px to the right
    // edge.
    auto inner = juce::jmax (w - 12, 0);
    auto chevronWidth = juce::jmin (inner, 8);
    auto textWidth = (inner - chevronWidth) - juce::jmin (inner - chevronWidth, 3);

    g.setColour (hovered ? Theme::selector::hoverText : Theme::selector::selectedText);
    g.setFont (listFont());
    g.drawText (mixed ? mixedLabel : items[selectedIndex], 6, 0, textWidth, h, juce::Justification::centredLeft, false);

    auto chevronArea = juce::Rectangle<float> ((float) (6 + inner - chevronWidth), 0.0f, (float) chevronWidth, (float) h);
    auto chevronBox = chevronArea.withSizeKeepingCentre (8.0f, 4.0f);
    auto chevron = Icons::chevronDown();
    g.fillPath (chevron, chevron.getTransformToScaleToFit (chevronBox, true));
}

void Dropdown::mouseEnter (const juce::MouseEvent&)
{
    if (! hovered)
    {
        hovered = true;
        repaint();
    }
}

void Dropdown::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void Dropdown::mouseUp (const juce::MouseEvent& e)
{
    auto pos = e.getPosition();

    // Only a release inside the bounds opens the list, so dragging off the control before letting
    // go cancels the click.
    if (pos.x >= 0 && pos.y >= 0 && pos.x < getWidth() && pos.y < getHeight())
        showList();
}

std::function<void (int)> Dropdown::makeChooser (Dropdown& dropdown)
{
    // The list's call-out box can outlive the dropdown, so the chooser holds a SafePointer and
    // does nothing once the dropdown is deleted. It repeats the checks of setSelectedIndex but
    // always calls onChange.
    return [safe = juce::Component::SafePointer<Dropdown> (&dropdown)] (int index)
    {
        auto* d = safe.getComponent();

        if (d == nullptr || index < 0 || index >= d->items.size())
            return;

        if (index == d->selectedIndex && ! d->mixed)
            return;

        d->selectedIndex = index;
        d->mixed = false;
        d->repaint();

        if (d->onChange)
            d->onChange (index);
    };
}

void Dropdown::showList()
{
    // While mixed, -1 is passed so that no row is marked as selected.
    auto content = std::make_unique<DropdownListContent> (items, itemTooltips, mixed ? -1 : selectedIndex,
                                                          getWidth(), makeChooser (*this));

    // A null parent puts the box on the desktop. The box deletes the content when it is dismissed.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), getScreenBounds(), nullptr);
    box.setLookAndFeel (&CorvaneCallOutLookAndFeel::getShared());
}

//==============================================================================
DropdownListContent::DropdownListContent (juce::StringArray labelsToShow, juce::StringArray tooltipsToShow,
                                          int selected, int minimumWidth, std::function<void (int)> chooser)
    : labels (std::move (labelsToShow)), tooltips (std::move (tooltipsToShow)),
      selectedIndex (selected), onChoose (std::move (chooser))
{
    float widest = 0.0f;
    for (auto& label : labels)
        widest = juce::jmax (widest, getTextWidth (listFont(), label));

    // Example for three labels with the widest at 50.3 px: the width is the larger of minimumWidth
    // and 71, and the height is 22 × 3 + 8 = 74.
    setSize (juce::jmax (minimumWidth, (int) std::ceil (widest) + 20), rowHeight * labels.size() + 2 * padding);
}

int DropdownListContent::rowAt (juce::Point<int> position) const
{
    // The top and bottom padding bands fall through the loop and also give -1, as does any point
    // outside the width.
    if (position.x < 0 || position.x >= getWidth())
        return -1;

    for (int i = 0; i < labels.size(); ++i)
    {
        auto top = padding + rowHeight * i;
        if (position.y >= top && position.y < top + rowHeight)
            return i;
    }

    return -1;
}

juce::String DropdownListContent::getTooltip()
{
    // While no row is hovered the index is -1, which StringArray answers with an empty string, so
    // no tooltip appears.
    return tooltips[hoveredIndex];
}

void DropdownListContent::mouseMove (const juce::MouseEvent& e)
{
    auto row = rowAt (e.getPosition());
    if (row != hoveredIndex)
    {
        hoveredIndex = row;
        repaint();
    }
}

void DropdownListContent::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void DropdownListContent::mouseUp (const juce::MouseEvent& e)
{
    auto row = rowAt (e.getPosition());
    if (row < 0)
        return;

    // The choice is reported before the box is dismissed, while this content still exists.
    if (onChoose)
        onChoose (row);

    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void DropdownListContent::paint (juce::Graphics& g)
{
    auto w = getWidth();
    g.setFont (listFont());

    for (int i = 0; i < labels.size(); ++i)
    {
        auto y = padding + rowHeight * i;
        auto row = juce::Rectangle<float> (3.0f, (float) y, (float) juce::jmax (w - 6, 0), (float) rowHeight);

        // The selected fill wins over the hover fill, so a hovered selected row looks the same as
        // when it is not hovered.
        if (i == selectedIndex)
        {
            g.setColour (Theme::selector::selectedFill);
            g.fillRoundedRectangle (row, 4.0f);
        }
        else if (i == hoveredIndex)
        {
            g.setColour (Theme::border.withAlpha ((juce::uint8) 89));
            g.fillRoundedRectangle (row, 4.0f);
        }

        g.setColour (i == selectedIndex ? Theme::selector::selectedText : Theme::selector::idleText);
        g.drawText (labels[i], 6, y, juce::jmax (w - 12, 0), rowHeight, juce::Justification::centredLeft, false);
    }
}

} // namespace corvane
