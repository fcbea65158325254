#pragma once

#include "model/SongPalette.h"
#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/SongPaletteComponent.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeels.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** One fade of a colour effect inside the palette slot panel: on/off, its place in the chain,
    its length and its curve. */
class ColourModifierRow : public juce::Component
{
public:
    ColourModifierRow (int kind, const juce::String& name);
    ~ColourModifierRow() override;

    std::function<void (bool)> onToggled;
    std::function<void()> onChanged;
    std::function<void (int)> onMove;

    /** What the row stands for: {kind, slider / 100, curve}. */
    ColourModifier getModifier() const;

    int getKind() const noexcept { return kind; }
    const juce::String& getName() const noexcept { return name; }

    /** Shows the row as on or off (without notification) and whether its chevrons show. */
    void show (bool isEnabled, const ColourModifier& modifier, bool chevronsVisible, bool canMoveUp, bool canMoveDown);
    bool isModifierEnabled() const noexcept { return enabled; }
    int getPreferredHeight() const noexcept { return enabled ? 82 : 22; }

    void paint (juce::Graphics&) override;
    void resized() override;

    ToggleSwitch toggle;
    juce::Slider lengthSlider;
    SegmentedSwitch curveSwitch { { "Linear", "Ease in", "Ease out" } };
    ColourChevronButton moveUpButton { "moveUp", true };
    ColourChevronButton moveDownButton { "moveDown", false };

private:
    const int kind;
    const juce::String name;
    bool enabled = false;
    SlimSliderLookAndFeel sliderLookAndFeel;
    juce::Rectangle<int> nameArea, lengthLabelArea, curveLabelArea, valueArea;
};

/** Edits the colour of one palette slot: a flat colour or a colour effect (source, gradient
    ends, rainbow loops, fades in a chain, what they run across), with the song colours. It edits
    its own copy and reports every change; switching to Colour keeps the effect so that
    switching back restores it. Shown in a call-out box. */
class PaletteSlotPanel : public juce::Component,
                         public juce::ChangeListener
{
public:
    PaletteSlotPanel (const juce::Uuid& slotId, const ColourEffect& effect, bool showDelete,
                      std::shared_ptr<SongPaletteAccess> songPalette, const juce::Uuid& linkedSongColour);
    ~PaletteSlotPanel() override;

    std::function<void (const juce::Uuid&, const ColourEffect&)> onSongColourLinkChanged;
    std::function<void (const ColourEffect&)> onEffectChanged;
    std::function<void()> onDelete;
    std::function<void()> onClosed;

    static constexpr int panelWidth = 300;

    const ColourEffect& getEffect() const noexcept { return slotEffect; }
    bool isEffectMode() const noexcept { return isEffect; }
    int getSelectedStop() const noexcept { return selectedStop; }
    const juce::Uuid& getLinkedSongColour() const noexcept { return linkedSongColour; }
    int getPreferredHeight() const;

    /** 0 Colour, 1 Effect. */
    void setEffectMode (int index);
    void setSourceKind (int index);
    void linkSongColour (const juce::Uuid& id);
    void unlinkSongColour();
    void moveModifier (int kind, int delta);
    void setModifierEnabled (int kind, bool on);

    /** The colour of end 0 (first) or 1 (last) of a gradient, else the source colour. */
    juce::Colour getCurrentColour (int end) const;

    /** The rows of the modifiers in chain order, then the rows not in the chain. */
    juce::Array<ColourModifierRow*> getModifierRowsInChainOrder();

    /** The colour picker's colour was changed. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    SegmentedSwitch modeSwitch { { "Colour", "Effect" } };
    ColourEffectPreview preview;
    SegmentedSwitch sourceSwitch { { "Static", "Gradient", "Rainbow" } };
    juce::OwnedArray<ColourStopSwatch> stopSwatches;
    juce::Slider loopsSlider;
    SegmentedSwitch runsAcrossSwitch { { "Each clip", "Whole effect" } };
    ColourModifierRow fadeInRow { ColourModifier::fadeIn, "Fade in" };
    ColourModifierRow fadeOutRow { ColourModifier::fadeOut, "Fade out" };
    ColorPicker colourPicker;
    SecondaryButton deleteButton;
    std::unique_ptr<SongPaletteComponent> songPaletteView;

private:
    void createSongPalette();
    void connectModifierRow (ColourModifierRow& row);
    void rebuildStopSwatches();
    void refreshControls();
    void layoutColourRow (juce::Rectangle<int> row);
    void updateSize();
    void notifyEffectChanged();
    void showEffectInPreview();
    static ColourEffect flatEffect (juce::Colour colour);

    juce::Uuid slotId;
    ColourEffect slotEffect;
    bool showDelete = false;
    std::shared_ptr<SongPaletteAccess> songPalette;
    juce::Uuid linkedSongColour { juce::Uuid::null() };
    bool isEffect = false;
    int selectedStop = 0;
    SlimSliderLookAndFeel sliderLookAndFeel;

    juce::Rectangle<int> sourceCaptionArea, modifiersCaptionArea, runsAcrossCaptionArea;
    juce::Rectangle<int> colourLabelArea, arrowArea, loopsLabelArea, loopsValueArea;
    int dividerY = 0;
};

} // namespace corvane
