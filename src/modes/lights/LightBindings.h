#pragma once

#include "model/PaletteSlot.h"
#include "model/SongPalette.h"
#include "modes/lights/LightParameterWidgets.h"
#include "modes/lights/SongPaletteComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** A round swatch of one palette slot: its own colour as the ring, what it shows now as the fill. */
class LightBindingCircle : public juce::Component
{
public:
    std::function<void (LightBindingCircle&)> onClick;

    juce::Uuid slotId { juce::Uuid::null() };
    int ownNumber = 0;
    ColourEffect ownEffect;
    ColourEffect shownEffect;
    bool emphasisedByDefault = false;
    int shownNumber = 0;
    bool emphasised = false;
    bool mixed = false;
    bool songColourBadge = false;
    bool hovered = false;

    void showOwnColour();

    /** Flat: the source colour; else the effect half-way through its run. */
    static juce::Colour colourAtAGlance (const ColourEffect& effect);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** What a child slot is bound to: a parent slot, a song colour, its own colour ("Default") or a
    custom colour. Shown in a call-out box, which it closes before reporting the choice. */
class LightBindingPicker : public juce::Component
{
public:
    LightBindingPicker (const juce::Array<PaletteSlot>& parentSlots, std::shared_ptr<SongPaletteAccess> songPalette,
                        const juce::Uuid& selectedSongColour, const ColourEffect& customEffect,
                        std::function<void (const juce::Uuid&)> onParentSlotChosen,
                        std::function<void (const juce::Uuid&)> onSongColourChosen,
                        std::function<void()> onDefaultChosen, std::function<void()> onCustomColourChosen);

    std::function<void (const juce::Uuid&)> onParentSlotChosen;
    std::function<void (const juce::Uuid&)> onSongColourChosen;

    void updateSize();
    void chooseSongColour (const juce::Uuid& id);
    void close();

    int getNumColumns() const noexcept { return juce::jlimit (1, 5, circles.size()); }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<LightBindingCircle> circles;
    LightChip defaultChip { "default", {} };
    LightChip customColourChip { "customColour", {} };
    std::unique_ptr<SongPaletteComponent> songPaletteView;

private:
    std::shared_ptr<SongPaletteAccess> songPalette;
    ColourEffect customEffect;
    juce::Rectangle<int> captionArea;
};

/** The palette of the placed effect: one circle per child slot, each bound through the picker
    to a parent slot, a song colour, its own colour or a custom colour. */
class LightBindingGrid : public LightParameterSection
{
public:
    explicit LightBindingGrid (LightParameterModel& model);
    ~LightBindingGrid() override;

    int getPreferredHeight() const override;
    void updateFromModel() override;

    void openPicker (LightBindingCircle& circle);
    void bindToSongColour (const juce::Uuid& childSlot, const juce::Uuid& songColour);
    void editCustomColour (const juce::Uuid& childSlot);
    void applyCustomColour (const juce::Uuid& childSlot, const ColourEffect& effect);
    /** "Default": the slot's binding removed from every placement, as one step. */
    void removeBinding (const juce::Uuid& childSlot);
    void bindToParentSlot (const juce::Uuid& childSlot, const juce::Uuid& parentSlot);
    ColourEffect getCurrentColour (const juce::Uuid& childSlot) const;
    juce::Uuid getBoundSongColour (const juce::Uuid& childSlot) const;

    bool showsCopyChip() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<LightBindingCircle> circles;
    LightChip copyPaletteChip { "copyPalette", {} };

private:
    juce::Uuid editingSongColour { juce::Uuid::null() };
    juce::Rectangle<int> captionArea, messageArea;
};

} // namespace corvane
