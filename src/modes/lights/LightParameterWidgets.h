#pragma once

#include "ui/AppButton.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace corvane
{

class LightParameterModel;

/** One stacked section of a parameter popup (the form, the binding grid). */
class LightParameterSection : public juce::Component
{
public:
    explicit LightParameterSection (LightParameterModel& modelToEdit) : model (&modelToEdit) {}

    /** Set by the popup: true while the section shows a picker or call-out outside the popup. */
    std::function<void (bool)> onKeepOpenChanged;

    virtual int getPreferredHeight() const = 0;
    virtual void updateFromModel() = 0;

protected:
    void setKeepOpen (bool keepOpen)
    {
        if (onKeepOpenChanged != nullptr)
            onKeepOpenChanged (keepOpen);
    }

    LightParameterModel* model;
};

/** A small number entry box; empty text stands for differing values. */
class LightParameterField : public EditableLabel
{
public:
    LightParameterField();

    static constexpr int maxInputLength = 9;
    static const char* allowedCharacters() noexcept { return "0123456789.-"; }

    void paint (juce::Graphics&) override;

protected:
    void editorShown (juce::TextEditor*) override;
};

/** A toggle chip with an icon or a text, which can show that the placements disagree. */
class LightChip : public AppButton
{
public:
    LightChip (const juce::String& name, juce::Path iconPath);

    juce::Path icon;
    juce::String text;
    bool mixed = false;

    /** None shows the mixed look (and off); a value shows it; neither notifies. */
    void showValue (std::optional<bool> value);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

protected:
    void clicked() override;
};

/** The "Parameters" header line that expands or collapses a parameter block. */
class LightParameterDisclosure : public juce::Component
{
public:
    std::function<void()> onClick;
    bool expanded = false;
    bool hovered = false;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

} // namespace corvane
