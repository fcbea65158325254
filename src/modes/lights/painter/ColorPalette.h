#pragma once

#include "model/LightEffect.h"
#include "model/SongPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** One circular swatch of the palette strip. */
class PaletteSlotButton : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    PaletteSlotButton (const juce::Uuid& slotId, int displayNumber, const ColourEffect& effect);

    std::function<void (PaletteSlotButton&)> onSelect;
    std::function<void (PaletteSlotButton&)> onEdit;

    const juce::Uuid slotId;
    const int displayNumber;

    const ColourEffect& getColourEffect() const noexcept { return colourEffect; }
    void setColourEffect (const ColourEffect& effect);

    bool isHovered() const noexcept { return hovered; }
    bool isSelected() const noexcept { return selected; }
    bool followsSongColour() const noexcept { return songColourMark; }
    int getInset() const noexcept { return inset; }
    float getNumberTextSize() const noexcept { return numberTextSize; }
    bool isSelectable() const noexcept { return selectable; }

    void setSelected (bool shouldBeSelected);
    void setFollowsSongColour (bool follows);
    void setInset (int newInset) { inset = newInset; }
    void setNumberTextSize (float size) { numberTextSize = size; }
    void setSelectable (bool canBeSelected);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    ColourEffect colourEffect;
    bool hovered = false;
    bool selected = false;
    bool songColourMark = false;
    int inset = 9;
    float numberTextSize = 16.0f;
    bool selectable = true;
};

/** The round plus after the swatches. */
class PaletteAddButton : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    std::function<void()> onClick;
    bool hovered = false;
    int inset = 9;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The palette strip of one light effect: a row (0) or column (1) of numbered swatches and an add
    button. A right-click or double-click edits a slot in a call-out; the strip changes the
    effect's palette live and, when the editor closes, hands the palette as it was before the
    session to its owner, which records the whole session as one step. */
class ColorPalette : public juce::Component
{
public:
    explicit ColorPalette (int orientation);
    ~ColorPalette() override;

    /** The palette before the session that just ended. */
    std::function<void (const juce::Array<PaletteSlot>&)> onPaletteEdited;
    /** A live change of a slot's colour, colour effect or song-colour link. */
    std::function<void()> onPaletteChanged;
    std::function<void()> onSelectedSlotChanged;

    const int orientation;

    void setEffect (LightEffect* newEffect);
    LightEffect* getEffect() const noexcept { return effect; }
    void setSongPalette (std::shared_ptr<SongPaletteAccess> palette);

    void makeCompact();
    bool isCompact() const noexcept { return compact; }
    void disableSelection();
    bool isSelectionEnabled() const noexcept { return selectionEnabled; }
    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }

    void rebuildSlots();
    void layoutSlots();

    /** Selects a slot (all zero: none); onSelectedSlotChanged when it differs. */
    void setSelectedSlot (const juce::Uuid& slotId);
    const juce::Uuid& getSelectedSlotId() const noexcept { return selectedSlotId; }

    void addSlot();
    void editSlot (PaletteSlotButton& button);
    void removeSlot (const juce::Uuid& slotId);
    void setSlotColourEffect (const juce::Uuid& slotId, const ColourEffect& effect);
    void setSlotSongColour (const juce::Uuid& slotId, const juce::Uuid& songColourId, const ColourEffect& effect);
    void beginEditing();
    void finishEditing();
    PaletteSlotButton* findSlotButton (const juce::Uuid& slotId) const;

    bool isEditing() const noexcept { return editingOpen; }
    const juce::OwnedArray<PaletteSlotButton>& getSlotButtons() const noexcept { return slotButtons; }

    void resized() override;

    /** Read them; they change through setSelectedSlot and disableSelection. */
    juce::Uuid selectedSlotId { juce::Uuid::null() };
    bool selectionEnabled = true;

    juce::Label header;
    juce::Viewport viewport;
    juce::Component content;
    PaletteAddButton addButton;

private:
    bool followsLiveSongColour (const PaletteSlot& slot) const;

    LightEffect* effect = nullptr;
    bool compact = false;
    bool readOnly = false;
    std::shared_ptr<SongPaletteAccess> songPalette;
    juce::Array<PaletteSlot> paletteBeforeEdit;
    bool editingOpen = false;
    juce::OwnedArray<PaletteSlotButton> slotButtons;

    JUCE_DECLARE_NON_COPYABLE (ColorPalette)
};

} // namespace corvane
