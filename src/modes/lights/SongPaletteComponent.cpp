/*
 * Draws the song colours as a grid of numbered circles, followed by an add circle, and below them
 * an info row with Unlink and Delete buttons for the selected colour. refresh() reads the colours
 * from the shared SongPaletteAccess and rebuilds the circles only when the list of ids or its
 * order has changed. It then updates each circle's number, colour and selection, counts the uses
 * of the selected colour and resizes the component to its preferred height. Clicks only call the
 * owner's callbacks and nothing here writes to the palette, so what is shown changes only when
 * refresh() runs again. resized() places the circles on a fixed pitch and puts the buttons at the
 * right of the info row.
 */
#include "modes/lights/SongPaletteComponent.h"

#include "modes/lights/ColourEffectPieces.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
// Each 26-pixel circle sits in a 34-pixel cell, which leaves an 8-pixel gap between neighbours.
constexpr int songCirclePitch = 34;
constexpr int songCircleSize = 26;

// Gives the colour that the circle's number is drawn against: the flat colour itself, or for any
// other effect its shade at the middle (0.5, 0.5).
juce::Colour songColourMiddle (const ColourEffect& effect)
{
    if (isFlatColourEffect (effect))
        return effect.sourceColour;

    return effect.getShadedColourAt (0.5, 0.5).toColour();
}
}

SongColourCircle::SongColourCircle (const juce::Uuid& songColourId, bool isAddButton)
    : id (songColourId), addButton (isAddButton)
{
}

void SongColourCircle::setSelected (bool shouldBeSelected)
{
    // Repaints only on a real change, so refresh() can call this for every circle on each pass at
    // little cost.
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

void SongColourCircle::setColour (int displayNumber, const ColourEffect& newEffect)
{
    // Same rule as setSelected: both the number and the effect must match for the call to do
    // nothing.
    if (number != displayNumber || effect != newEffect)
    {
        number = displayNumber;
        effect = newEffect;
        repaint();
    }
}

void SongColourCircle::paint (juce::Graphics& g)
{
    // The 2.5-pixel inset on each side leaves room for the selection ring outside e, and the clamp
    // turns a component too small for it into an empty ellipse rather than a negative size.
    const juce::Rectangle<float> e (2.5f, 2.5f, juce::jmax ((float) getWidth() - 5.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 5.0f, 0.0f));

    // The add circle draws a plus sign and returns, because it has no number or effect of its own.
    if (addButton)
    {
        g.setColour (Theme::raisedBackground);
        g.fillEllipse (e);
        g.setColour (hovered ? Theme::accent : Theme::border);
        g.drawEllipse (e, 1.5f);

        const auto c = e.getCentre();
        // Each arm of the plus reaches 22% of the diameter out from the centre.
        const auto r = 0.22f * e.getWidth();
        g.setColour (Theme::text);
        g.drawLine (c.x - r, c.y, c.x + r, c.y, 1.8f);
        g.drawLine (c.x, c.y - r, c.x, c.y + r, 1.8f);
        return;
    }

    fillColourEffectEllipse (g, e, effect);

    if (selected)
    {
        g.setColour (Theme::teal);
        // This ellipse lies 1.25 pixels inside the bounds, and with a 2.5-pixel stroke the ring
        // covers exactly the margin between the edge and e.
        g.drawEllipse (1.25f, 1.25f, e.getWidth() + 2.5f, e.getHeight() + 2.5f, 2.5f);
    }
    else
    {
        g.setColour (hovered ? Theme::accent : Theme::divider);
        g.drawEllipse (e, 1.5f);
    }

    // The number is drawn in a colour that contrasts strongly with the circle's middle, so it
    // stays readable on both light and dark colours.
    g.setColour (songColourMiddle (effect).contrasting (0.95f));
    g.setFont (makeUiFont (4, 11.0f));
    g.drawText (juce::String (number), e, juce::Justification::centred, false);
}

void SongColourCircle::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SongColourCircle::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SongColourCircle::mouseUp (const juce::MouseEvent& e)
{
    // Fires only if the mouse is released inside the circle, so dragging off before letting go
    // cancels the click.
    if (onClick != nullptr && getLocalBounds().contains (e.getPosition()))
        onClick (*this);
}

//==============================================================================
SongPaletteComponent::SongPaletteComponent (std::shared_ptr<SongPaletteAccess> songPalette, int width)
    : palette (std::move (songPalette)), layoutWidth (width)
{
    addCircle.setTooltip ("Add this colour to the song, so other effects can use it too");
    unlinkButton.setTooltip ("Keep the colour, but stop following the song colour");
    deleteButton.setTooltip ("Remove this song colour. Everything using it keeps the colour it has now.");
    for (auto* button : { &unlinkButton, &deleteButton })
    {
        button->fontHeight = 11.5f;
        button->cornerRadius = 6.0f;
    }

    unlinkButton.setComponentID ("unlinkSongColour");
    deleteButton.setComponentID ("deleteSongColour");

    addCircle.onClick = [this] (SongColourCircle&)
    {
        if (onAddSongColour != nullptr)
            onAddSongColour();
    };
    unlinkButton.onClick = [this]
    {
        if (onUnlinkSongColour != nullptr)
            onUnlinkSongColour();
    };
    deleteButton.onClick = [this]
    {
        // Delete does nothing without a selection and passes the id of the selected song colour.
        if (hasSelection && onDeleteSongColour != nullptr)
            onDeleteSongColour (selectedId);
    };

    addAndMakeVisible (addCircle);
    // These are added hidden; resized() shows them once a colour is selected.
    addChildComponent (unlinkButton);
    addChildComponent (deleteButton);
    // The first refresh() builds the circles and gives the component its size.
    refresh();
}

int SongPaletteComponent::getColumns() const noexcept
{
    // The 8 added back is the trailing gap that the last column doesn't need. Example: a width of
    // 300 gives (300 + 8) / 34 = 9 columns, and 9 cells take 306 − 8 = 298 pixels.
    return juce::jmax (1, (layoutWidth + 8) / songCirclePitch);
}

bool SongPaletteComponent::showsInfoRow() const noexcept
{
    // The row shows either the selected colour's info, or the hint when there are no colours and
    // the hint hasn't been hidden.
    return hasSelection || (showEmptyHint && circles.isEmpty());
}

int SongPaletteComponent::getPreferredHeight() const
{
    // The count includes the add circle: (n + cols) / cols is ceil((n + 1) / cols). With 9
    // columns, 8 circles give 16 / 9 = 1 row, and 9 circles give 18 / 9 = 2 rows, with the add
    // circle wrapping.
    const auto rows = (circles.size() + getColumns()) / getColumns();
    return rows * songCirclePitch + (showsInfoRow() ? 45 : 13);
}

void SongPaletteComponent::setSelectedSongColour (const juce::Uuid& id)
{
    selectedId = id;
    refresh();
}

void SongPaletteComponent::hideUnlinkButton()
{
    showUnlink = false;
    refresh();
}

void SongPaletteComponent::hideEmptyHint()
{
    showEmptyHint = false;
    refresh();
}

void SongPaletteComponent::refresh()
{
    // A null palette counts as an empty one, which leaves only the add circle.
    const auto colours = palette != nullptr ? palette->getSongColours() : juce::Array<PaletteSlot>();

    // The circles are kept when the ids match in order, so their components survive a refresh; any
    // change in count or order rebuilds all of them.
    bool same = colours.size() == circles.size();
    for (int i = 0; same && i < colours.size(); ++i)
        same = circles[i]->getSongColourId() == colours.getReference (i).slotId;

    if (! same)
    {
        circles.clear();

        for (const auto& colour : colours)
        {
            auto* circle = circles.add (new SongColourCircle (colour.slotId, false));
            circle->setTooltip ("Use this song colour. Change it once and everything using it follows.");
            circle->onClick = [this] (SongColourCircle& clicked)
            {
                if (onUseSongColour != nullptr)
                    onUseSongColour (clicked.getSongColourId());
            };
            addAndMakeVisible (circle);
        }
    }

    // The selection is recomputed from scratch each time, so an id no longer in the palette leaves
    // hasSelection false even though selectedId keeps it.
    hasSelection = false;
    selectedNumber = 0;

    for (int i = 0; i < colours.size(); ++i)
    {
        const auto& colour = colours.getReference (i);
        auto* circle = circles[i];
        circle->setColour (colour.number, colour.effect);

        // A null id never matches, which is how "select none" works.
        const auto isSelected = ! selectedId.isNull() && selectedId == colour.slotId;
        circle->setSelected (isSelected);

        if (isSelected)
        {
            hasSelection = true;
            selectedNumber = colour.number;
        }
    }

    selectedUses = hasSelection && palette != nullptr ? palette->countSongColourUses (selectedId) : 0;

    const auto oldHeight = getHeight();
    setSize (layoutWidth, getPreferredHeight());
    // Called explicitly because setSize does nothing when the size is unchanged, yet button
    // visibility and the info row depend on hasSelection, which can change without the height
    // changing.
    resized();
    repaint();

    // The owner hears about it only when the height actually changed.
    if (getHeight() != oldHeight && onHeightChanged != nullptr)
        onHeightChanged();
}

juce::String SongPaletteComponent::getInfoText() const
{
    if (hasSelection)
        return "Song colour " + juce::String (selectedNumber) + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + juce::String (selectedUses)
             + (selectedUses == 1 ? " use" : " uses");

    return "Add a colour here to reuse it across the song";
}

void SongPaletteComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The header takes up to 15 pixels and the gap up to 6, and both shrink when the component is
    // shorter.
    headerArea = { 0, 0, w, juce::jmin (h, 15) };
    const auto gap = juce::jmin (juce::jmax (h - headerArea.getHeight(), 0), 6);
    const auto top = headerArea.getHeight() + gap;
    const auto columns = getColumns();

    // Runs one step past the last circle so that index n puts the add circle in the next grid
    // cell.
    for (int i = 0; i <= circles.size(); ++i)
    {
        auto& circle = i < circles.size() ? *circles[i] : addCircle;
        circle.setBounds ((i % columns) * songCirclePitch, top + (i / columns) * songCirclePitch, songCircleSize, songCircleSize);
    }

    // Visibility is set before the isVisible() checks below, which decide whether each button
    // takes room in the row.
    unlinkButton.setVisible (hasSelection && showUnlink);
    deleteButton.setVisible (hasSelection);

    if (! showsInfoRow())
    {
        infoArea = {};
        return;
    }

    const auto rows = (circles.size() + columns) / columns;
    // Gives the bottom of the last circle row (its top plus 26). The 8-pixel gap and the row of up
    // to 24 pixels are then cut to the height that is left.
    auto y = top + rows * songCirclePitch - 8;
    auto rest = juce::jmax (0, h - y);
    const auto g8 = juce::jmin (rest, 8);
    y += g8;
    rest -= g8;
    auto row = juce::Rectangle<int> (0, y, w, juce::jmin (rest, 24));

    if (deleteButton.isVisible())
    {
        // Delete takes the rightmost 62 pixels plus a 6-pixel gap, Unlink sits to its left, and
        // whatever remains on the left becomes the text area.
        deleteButton.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), 62)));
        row.removeFromRight (juce::jmin (row.getWidth(), 6));
    }

    if (unlinkButton.isVisible())
    {
        unlinkButton.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), 62)));
        row.removeFromRight (juce::jmin (row.getWidth(), 6));
    }

    infoArea = row;
}

void SongPaletteComponent::paint (juce::Graphics& g)
{
    paintSectionCaption (g, "SONG COLOURS", headerArea);

    // With no info row, nothing is painted below the header.
    if (infoArea.isEmpty())
        return;

    g.setFont (makeUiFont (5, 11.5f));
    // The hint is drawn in a fixed dim colour, while a selected colour's info uses the theme text
    // colour.
    g.setColour (hasSelection ? Theme::text : juce::Colour (0xbf8b93ac));
    g.drawText (getInfoText(), infoArea, juce::Justification::centredLeft, true);
}

} // namespace corvane
