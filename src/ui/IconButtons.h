#pragma once

#include "ui/AppButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** A button that shows one icon of the unit square and nothing else. */
class IconButton : public AppButton
{
public:
    enum Style
    {
        plain = 0,         // tool and transport buttons
        filledCircle = 1,  // a round accent button
        toggle = 2,        // a button with an on state
        danger = 3         // destructive actions
    };

    IconButton (const juce::String& name, juce::Path icon, int style = plain);

    void setIcon (juce::Path newIcon, float offsetX = 0.0f, float offsetY = 0.0f);
    void setIconScale (float scale);
    void setCircularHover (bool shouldBeCircular);
    void setHighlighted (bool shouldBeHighlighted);
    void setIconColour (juce::Colour colour);

    bool isHighlighted() const noexcept { return highlighted; }
    int getStyle() const noexcept { return style; }

    /** Where the icon is drawn at the given press state, before the press shrink. */
    juce::Rectangle<float> getIconArea (bool isDown) const;

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    float getEffectiveScale() const;

    juce::Path icon;
    int style = plain;
    float iconOffsetX = 0.0f, iconOffsetY = 0.0f;
    bool hasIconColour = false;
    juce::Colour iconColour;
    bool highlighted = false;
    bool circularHover = false;
    float iconScale = 0.0f;
};

/** A pill-shaped button with a text and an optional icon. */
class TextPillButton : public AppButton
{
public:
    TextPillButton (const juce::String& name, const juce::String& text, juce::Path icon = {});

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Path icon;
};

/** The dark rounded label that follows the pointer while something is dragged. */
juce::ScaledImage makeDragLabelImage (const juce::String& text);

} // namespace corvane
