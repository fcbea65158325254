#pragma once

#include "ui/AppButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

/** The filled accent button of a default action, with a label and an optional icon. */
class PrimaryButton : public AppButton
{
public:
    PrimaryButton (const juce::String& name, const juce::String& label, juce::Path icon = {});

    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::String label;
    juce::Path icon;
};

/** An outlined button with a label and an optional icon. */
class SecondaryButton : public AppButton
{
public:
    SecondaryButton (const juce::String& name, const juce::String& label, juce::Path icon = {});

    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    float cornerRadius = 9.0f;
    float fontHeight = 0.0f;   // 0 = 0.34 of the height
    int maxLines = 1;          // 2 or more: the label wraps and the icon is not drawn

private:
    juce::String label;
    juce::Path icon;
};

/** An on/off switch with a sliding knob. Mixed stands for several items that disagree: the knob
    sits in the middle until the next click. */
class ToggleSwitch : public AppButton
{
public:
    explicit ToggleSwitch (const juce::String& name);

    void setMixed (bool shouldBeMixed);
    bool isMixed() const noexcept { return mixed; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    using juce::Button::clicked;
    void clicked() override;

private:
    bool mixed = false;
};

/** A row of mutually exclusive text segments; a segment is chosen on mouse release. */
class SegmentedSwitch : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    explicit SegmentedSwitch (juce::StringArray labels);

    /** Sets the selection without calling onChange; -1 shows none selected. */
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    const juce::StringArray& getLabels() const noexcept { return labels; }

    /** The segment under a point, or -1. */
    int segmentAt (juce::Point<int> position) const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void (int)> onChange;

private:
    float segmentWidth() const;

    juce::StringArray labels;
    int selectedIndex = 0;
    int hoveredIndex = -1;
};

/** An expand/collapse header: arrow, label and a rule to the right edge. Toggled = expanded. */
class DisclosureButton : public AppButton
{
public:
    explicit DisclosureButton (const juce::String& label);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
};

/** A bare chevron pointing up or down, used to move a colour modifier in its chain. */
class ColourChevronButton : public AppButton
{
public:
    ColourChevronButton (const juce::String& name, bool pointsUp);

    bool pointsUpwards() const noexcept { return pointsUp; }
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    const bool pointsUp;
};

} // namespace corvane
