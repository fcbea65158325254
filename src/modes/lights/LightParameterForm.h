#pragma once

#include "modes/lights/LightParameterWidgets.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeels.h"

namespace corvane
{

/** Trim, repeat, reverse, offset, rotation, mirror and brightness of the edited placements.
    Shows what they share; a field whose placements differ is empty, a chip or switch shows its
    mixed look, and the captions beside them read "–". Every edit goes to all of them. */
class LightParameterForm : public LightParameterSection
{
public:
    explicit LightParameterForm (LightParameterModel& model);
    ~LightParameterForm() override;

    static constexpr int preferredHeight = 298;

    int getPreferredHeight() const override { return preferredHeight; }
    void updateFromModel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The texts drawn beside the controls, for tests and painting. */
    juce::String getTrimPercentText() const;
    juce::String getRepeatCaption() const;
    juce::String getBrightnessText() const;
    bool isBrightnessMixed() const noexcept { return brightnessMixed; }

    LightParameterField trimStartField, trimEndField, repeatField, offsetXField, offsetYField;
    SegmentedSwitch rotationSwitch;
    LightChip mirrorXChip, mirrorYChip;
    ToggleSwitch reverseSwitch { "reverse" };
    juce::Slider brightnessSlider;

private:
    void onTrimTyped (bool end);
    void onBrightnessMoved();

    bool brightnessMixed = false;
    SlimSliderLookAndFeel sliderLookAndFeel;

    juce::Rectangle<int> timeHeading, positionHeading, colourHeading, chevronBox, xBox, yBox;
    juce::Rectangle<int> trimPercentBox, repeatCaptionBox, brightnessPercentBox;
};

} // namespace corvane
