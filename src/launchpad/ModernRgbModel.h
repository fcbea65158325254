#pragma once

#include "launchpad/LaunchpadModel.h"

namespace corvane
{

struct ModernRgbModelDescriptor
{
    LaunchpadModelType modelType = 0;
    juce::String name;
    juce::uint8 sysExDeviceByte = 0;
    int maxLedsPerMessage = 1;
    int maxColourValue = 127;  // highest value of one colour component
    int preferredPortIndex = 0;
    ButtonFlags buttonFlags;
    LaunchpadMapping indexToLedNumber = LaunchpadMapping::identity;
    LaunchpadMapping inputNumberToIndex = LaunchpadMapping::identity;
    std::vector<SysExBody> setupBodies;
    std::vector<SysExBody> closeBodies;
};

/** Launchpad X, Mini MK3 and (through the subclasses) Pro MK3: RGB lighting specifications. */
class ModernRgbModel : public LaunchpadModel
{
public:
    explicit ModernRgbModel (ModernRgbModelDescriptor descriptor);

    int getModelType() const override             { return descriptor.modelType; }
    juce::String getName() const override         { return descriptor.name; }
    bool hasButton (LaunchpadButtonCode code) const override { return descriptor.buttonFlags.hasButton (code); }
    int getPreferredPortIndex() const override    { return descriptor.preferredPortIndex; }
    MidiMessageList createLightingMessages (const std::vector<LedChange>& changes) override;
    MidiMessageList createSetupMessages() const override;
    MidiMessageList createCloseMessages() const override;
    std::optional<LaunchpadButtonEvent> parseInput (const juce::MidiMessage& message) const override;
    void verifyLayout() const override;
    std::optional<juce::MidiMessage> createVariantProbe() const override { return {}; }
    bool isVariantProbeReply (const juce::MidiMessage&) const override  { return false; }

    /** A second LED that shows the same cell, or -1. */
    virtual int getExtraLedNumber (int index) const;
    virtual int getExtraInputNumber (int index) const;
    /** Folds a second number of a button onto the one the input mapping knows. */
    virtual int normaliseInputNumber (int number) const;

    juce::uint8 scaleComponent (juce::uint8 component) const noexcept;

private:
    const ModernRgbModelDescriptor descriptor;
};

/** The Pro MK3 lights its bottom row at LEDs 1 to 8 and 101 to 108 and reads both. */
class ProMk3Model : public ModernRgbModel
{
public:
    using ModernRgbModel::ModernRgbModel;

    int getExtraLedNumber (int index) const override;
    int normaliseInputNumber (int number) const override;
};

/** The Pro MK3 on the alternative firmware reports its bottom row as 12 to 19. */
class VexaFirmwareProMk3Model : public ModernRgbModel
{
public:
    using ModernRgbModel::ModernRgbModel;

    int getExtraLedNumber (int index) const override;
    int getExtraInputNumber (int index) const override;
    int normaliseInputNumber (int number) const override;
};

} // namespace corvane
