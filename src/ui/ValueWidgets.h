#pragma once

#include "ui/AppButton.h"
#include "ui/IconButtons.h"
#include "ui/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane
{

/** The base of the application's labels that edit text. When its editor closes while it has the
    keyboard focus (Return or Escape) the label takes the focus back, so the keys go on to its
    view and the key map: the framework's text editor gives the focus away as it is deleted,
    which would leave no view focused. */
class EditableLabel : public juce::Label
{
public:
    using juce::Label::Label;

protected:
    void editorAboutToBeHidden (juce::TextEditor*) override;
};

/** A number field: a label that edits one value within [minimum, maximum], with a unit suffix
    drawn inside its right edge. Mixed shows "-" for several differing values. */
class NumberField : public EditableLabel
{
public:
    NumberField (const juce::String& name, const juce::String& suffix);

    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1000.0;
    bool mixed = false;

    /** Shows value (or "-" when mixed) without notification; call after changing the members. */
    void refreshText();

    /** Sets the value, clears mixed and refreshes, without calling onValueChange. */
    void setValue (double newValue);

    const juce::String& getSuffix() const noexcept { return suffix; }

    /** The text a value is shown as: three decimals, trailing zeros and point removed. */
    static juce::String formatValue (double value);

    std::function<void (double)> onValueChange;

    void paint (juce::Graphics&) override;

protected:
    void textWasEdited() override;
    void editorShown (juce::TextEditor*) override;

private:
    const juce::String suffix;
};

/** A single-line text field with a placeholder shown while it is empty. */
class TextField : public EditableLabel
{
public:
    TextField (const juce::String& name, const juce::String& placeholder);

    int maxLength = 0;  // 0 = unlimited

    const juce::String& getPlaceholder() const noexcept { return placeholder; }

    /** Called with the committed text, trimmed, after every edit the user commits. */
    std::function<void (const juce::String&)> onCommit;

    void paint (juce::Graphics&) override;

protected:
    void textWasEdited() override;
    void editorShown (juce::TextEditor*) override;

private:
    const juce::String placeholder;
};

/** A slider that snaps to one preferred value while it is dragged (not when set or typed). */
class SnapSlider : public juce::Slider
{
public:
    bool snapEnabled = false;
    double snapTarget = 0.0;
    double snapDistance = 0.0;

    double snapValue (double attemptedValue, DragMode dragMode) override;
};

/** The playing speed: four preset pills above a slim slider that snaps to 1.0. */
class PlayingSpeedControl : public juce::Component
{
public:
    PlayingSpeedControl();
    ~PlayingSpeedControl() override;

    /** Sets the speed without calling onSpeedChanged. */
    void setSpeed (double speed);
    double getSpeed() const { return slider.getValue(); }

    SnapSlider& getSlider() noexcept { return slider; }
    TextPillButton& getPresetPill (int index) { return *pills[(size_t) index]; }
    static constexpr int numPresets = 4;

    std::function<void (double)> onSpeedChanged;

    void resized() override;

private:
    SlimSliderLookAndFeel lookAndFeel;
    SnapSlider slider;
    std::array<std::unique_ptr<TextPillButton>, numPresets> pills;
};

/** A colour editor: saturation/brightness square, hue strip and a hex field. Broadcasts every
    change asynchronously. */
class ColorPicker : public juce::Component,
                    public juce::ChangeBroadcaster,
                    private juce::ChangeListener
{
public:
    ColorPicker();
    ~ColorPicker() override;

    juce::ColourSelector& getSelector() noexcept { return selector; }
    juce::Label& getHexField() noexcept { return hexField; }

    juce::Colour getCurrentColour() const { return selector.getCurrentColour(); }

    /** Sets the colour without broadcasting and shows its hex text. */
    void setCurrentColour (juce::Colour colour);

    /** The picker edits opaque colours only; owners force alpha 255. */
    bool isAlphaEditable() const noexcept { return false; }

    /** Shows the current colour's hex text, unless the field is being edited. */
    void refreshHexText();

    /** "#RRGGBB", "RRGGBB" or "RGB" (any number of '#', white space around) as an opaque colour. */
    static std::optional<juce::Colour> parseHex (const juce::String& text);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void commitHexText();

    juce::ColourSelector selector;
    EditableLabel hexField;
};

/** A round swatch of a colour that the owner sets. */
class ColorSwatchButton : public AppButton
{
public:
    explicit ColorSwatchButton (const juce::String& name);

    juce::Colour colour { 0x00000000 };

    void setSwatchColour (juce::Colour newColour);
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
};

} // namespace corvane
