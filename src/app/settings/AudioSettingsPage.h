#pragma once

#include "app/mainwindow/SettingsPanel.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeels.h"
#include "ui/ValueWidgets.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace corvane
{

// The framework's audio device selector with tooltips of our own on its rows; the rows are rebuilt
// by the framework whenever the device type changes, so the tooltips are put back each time.
class TooltippedDeviceSelector : public juce::AudioDeviceSelectorComponent
{
public:
    explicit TooltippedDeviceSelector (juce::AudioDeviceManager& manager);

    void childrenChanged() override;
    void applyRowTooltips();

    // The tooltip of a selector row whose label text is this; empty for other labels.
    static juce::String getTooltipForLabel (const juce::String& labelText);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TooltippedDeviceSelector)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltippedDeviceSelector)
};

// The "Audio" page: the master volume, following the system's output device, and the device
// selector. Everything it changes belongs to the process-wide audio services.
class AudioSettingsPanel : public SettingsPanel
{
public:
    AudioSettingsPanel();
    ~AudioSettingsPanel() override;

    void refresh() override;
    void layoutContent (juce::Rectangle<int> area) override;
    int getContentHeight (int availableWidth) override;
    void paint (juce::Graphics&) override;
    void childBoundsChanged (juce::Component* child) override;

    void volumeChanged();
    void followClicked();

    SnapSlider& getVolumeSlider() noexcept            { return volumeSlider; }
    juce::Label& getValueLabel() noexcept             { return valueLabel; }
    ToggleSwitch& getFollowSwitch() noexcept          { return followSwitch; }
    TooltippedDeviceSelector& getDeviceSelector() noexcept { return *deviceSelector; }

    static const juce::String volumeTooltip;
    static const juce::String followTooltip;

private:
    void updateValueLabel();

    SlimSliderLookAndFeel sliderLook;
    juce::Label volumeLabel, valueLabel, followLabel;
    SnapSlider volumeSlider;
    ToggleSwitch followSwitch { "follow-system-device" };
    std::unique_ptr<TooltippedDeviceSelector> deviceSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettingsPanel)
};

} // namespace corvane
