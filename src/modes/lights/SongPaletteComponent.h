/*
 * Declares a clickable circle for one song colour (or the add button) and the section that lays
 * those circles out, with Unlink and Delete actions for the selected one. The section reads the
 * colours through a shared SongPaletteAccess and reports clicks through its std::function
 * callbacks. Each circle caches its number and effect, so it can repaint without reading the
 * palette.
 */
#pragma once

#include "model/SongPalette.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** One song colour as a numbered circle, or the add button after them. */
class SongColourCircle : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    // An add button is built with a null id and never shows a number or effect.
    SongColourCircle (const juce::Uuid& songColourId, bool isAddButton);

    std::function<void (SongColourCircle&)> onClick;

    const juce::Uuid& getSongColourId() const noexcept { return id; }
    bool isAddButton() const noexcept { return addButton; }
    int getNumber() const noexcept { return number; }
    const ColourEffect& getEffect() const noexcept { return effect; }
    bool isSelected() const noexcept { return selected; }

    void setSelected (bool shouldBeSelected);
    void setColour (int displayNumber, const ColourEffect& newEffect);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    const juce::Uuid id;
    const bool addButton;
    int number = 0;
    // A copy kept for painting, updated by setColour().
    ColourEffect effect;
    bool selected = false;
    bool hovered = false;
};

/** The "SONG COLOURS" section of the palette slot panel and the binding picker. It changes
    nothing itself: its owner acts on the callbacks through the song palette. */
class SongPaletteComponent : public juce::Component
{
public:
    SongPaletteComponent (std::shared_ptr<SongPaletteAccess> songPalette, int layoutWidth);

    // Each callback is checked for null before it is called, so any of them may be left unset.
    std::function<void (juce::Uuid)> onUseSongColour;
    std::function<void()> onAddSongColour;
    std::function<void()> onUnlinkSongColour;
    std::function<void (juce::Uuid)> onDeleteSongColour;
    std::function<void()> onHeightChanged;

    // Re-reads the palette, updates every circle and resizes; call it after anything changes the
    // song colours.
    void refresh();
    /** All zero selects none. */
    void setSelectedSongColour (const juce::Uuid& id);
    void hideUnlinkButton();
    void hideEmptyHint();

    int getPreferredHeight() const;
    int getColumns() const noexcept;

    const juce::Uuid& getSelectedSongColour() const noexcept { return selectedId; }
    int getNumCircles() const noexcept { return circles.size(); }
    SongColourCircle& getCircle (int index) { return *circles[index]; }
    SongColourCircle& getAddCircle() noexcept { return addCircle; }
    SecondaryButton& getUnlinkButton() noexcept { return unlinkButton; }
    SecondaryButton& getDeleteButton() noexcept { return deleteButton; }
    juce::String getInfoText() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool showsInfoRow() const noexcept;

    std::shared_ptr<SongPaletteAccess> palette;
    // Fixed at construction; refresh() always sets the width to this value and uses it for the
    // column count.
    const int layoutWidth;
    juce::Uuid selectedId { juce::Uuid::null() };
    bool hasSelection = false;
    int selectedNumber = 0;
    int selectedUses = 0;
    bool showUnlink = true;
    bool showEmptyHint = true;
    // In the order getSongColours() returns, with the same index for each circle.
    juce::OwnedArray<SongColourCircle> circles;
    // Always present and laid out in the cell after the last circle.
    SongColourCircle addCircle { juce::Uuid::null(), true };
    SecondaryButton unlinkButton { "unlinkSongColour", "Unlink" };
    SecondaryButton deleteButton { "deleteSongColour", "Delete" };
    juce::Rectangle<int> headerArea, infoArea;
};

} // namespace corvane
