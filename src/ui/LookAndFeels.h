#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** The application's default look: our tooltips, and text in the platform's default sans-serif.
    Its owner sets the three tooltip colours (see setTooltipColours). */
class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CorvaneLookAndFeel() = default;

    /** Sets the tooltip background, text and outline colours from the theme. */
    void setTooltipColours();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};

/** Call-out boxes of drop-down lists and menus: inset fill, 1 px border, 6 px corners, no shadow. */
class CorvaneCallOutLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The one shared instance, created at first use and destroyed at exit. */
    static CorvaneCallOutLookAndFeel& getShared();

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox&) override;
};

/** A thin horizontal slider with a tall rounded thumb; optionally filled from an origin value. */
class SlimSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SlimSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    bool hasOrigin = false;
    double originValue = 0.0;
};

/** The vertical volume fader of a sound track row. The owner sets the slider's colours. */
class FaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
};

} // namespace corvane
