/*
 * Describes the MK2 and Pro by a descriptor that the factory fills in per model. The model keeps a
 * const copy and answers type, name, buttons and preferred port straight from it.
 */
#pragma once

#include "launchpad/LaunchpadModel.h"

namespace corvane
{

struct LegacyRgbModelDescriptor
{
    LaunchpadModelType modelType = 0;
    juce::String name;
    juce::uint8 sysExDeviceByte = 0;
    // The factory sets 80 for the MK2 and 78 for the Pro.
    int maxLedsPerMessage = 1;
    // The factory sets this only for the Pro.
    bool fullGridMessage = false;
    int preferredPortIndex = 0;
    ButtonFlags buttonFlags;
    // These mappings each cover one direction: cell index to LED number, grid position to cell
    // index, and the device's input number to cell index.
    LaunchpadMapping indexToLedNumber = LaunchpadMapping::identity;
    LaunchpadMapping gridPositionToIndex = LaunchpadMapping::identity;
    LaunchpadMapping inputNumberToIndex = LaunchpadMapping::identity;
    std::vector<SysExBody> setupBodies;
    std::vector<SysExBody> closeBodies;
    SysExBody portProbeBody;       // empty: no port probe
    SysExBody portProbeReplyBody;
};

/** Launchpad MK2 and Pro: 6-bit RGB system-exclusive lighting, and a full-grid message on the Pro. */
class LegacyRgbModel : public LaunchpadModel
{
public:
    explicit LegacyRgbModel (LegacyRgbModelDescriptor descriptor);

    int getModelType() const override             { return descriptor.modelType; }
    juce::String getName() const override         { return descriptor.name; }
    bool hasButton (LaunchpadButtonCode code) const override { return descriptor.buttonFlags.hasButton (code); }
    int getPreferredPortIndex() const override    { return descriptor.preferredPortIndex; }
    MidiMessageList createLightingMessages (const std::vector<LedChange>& changes) override;
    MidiMessageList createSetupMessages() const override;
    MidiMessageList createCloseMessages() const override;
    std::optional<LaunchpadButtonEvent> parseInput (const juce::MidiMessage& message) const override;
    void verifyLayout() const override;
    std::optional<juce::MidiMessage> createVariantProbe() const override;
    bool isVariantProbeReply (const juce::MidiMessage& message) const override;

private:
    // Const, so a model's layout never changes after construction.
    const LegacyRgbModelDescriptor descriptor;
};

} // namespace corvane
