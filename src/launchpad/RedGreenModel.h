#pragma once

#include "launchpad/LaunchpadModel.h"

namespace corvane
{

struct RedGreenModelDescriptor
{
    LaunchpadModelType modelType = 0;
    juce::String name;
    int preferredPortIndex = 0;
    std::optional<NoteMapping> noteMapping;  // present: every button is a note of that layout
};

/** Velocity of a two-colour LED: green level * 16 + red level + 12, levels 0 to 3. */
juce::uint8 makeRedGreenVelocity (juce::Colour colour) noexcept;

/** The two-colour Launchpads, lit by note velocities (controllers for the top row). */
class RedGreenModel : public LaunchpadModel
{
public:
    explicit RedGreenModel (RedGreenModelDescriptor descriptor);

    int getModelType() const override             { return descriptor.modelType; }
    juce::String getName() const override         { return descriptor.name; }
    bool hasButton (LaunchpadButtonCode code) const override;
    int getPreferredPortIndex() const override    { return descriptor.preferredPortIndex; }
    MidiMessageList createLightingMessages (const std::vector<LedChange>& changes) override;
    MidiMessageList createSetupMessages() const override;
    MidiMessageList createCloseMessages() const override;
    std::optional<LaunchpadButtonEvent> parseInput (const juce::MidiMessage& message) const override;
    void verifyLayout() const override {}
    std::optional<juce::MidiMessage> createVariantProbe() const override { return {}; }
    bool isVariantProbeReply (const juce::MidiMessage&) const override  { return false; }

private:
    const RedGreenModelDescriptor descriptor;
};

} // namespace corvane
