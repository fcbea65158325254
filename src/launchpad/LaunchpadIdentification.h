#pragma once

#include "launchpad/LaunchpadModel.h"

namespace corvane::identification
{

/** F0 7E 7F 06 01 F7: every device, general information, identity request. */
juce::MidiMessage createIdentityRequest();

/** The model type named by an identity reply, 0 when the message is none we know. */
LaunchpadModelType parseIdentityReply (const juce::MidiMessage& message);

bool hasVexaFirmwareMarker (const juce::MidiMessage& message);
bool hasFixedProbeMarker (const juce::MidiMessage& message);

/** A Mini MK3 reply may come from an X or Pro MK3 too: the layout queries settle it. */
bool needsLayoutQuery (const juce::MidiMessage& message);

constexpr int numLayoutQueries = 3;

/** Model type found when layout query 0 to 2 is answered, 0 for other indexes. */
LaunchpadModelType getLayoutQueryModelType (int queryIndex);
juce::uint8 getLayoutQueryDeviceByte (int queryIndex);
/** F0 00 20 29 02 <device byte> 00 F7. */
juce::MidiMessage createLayoutQuery (int queryIndex);
bool isLayoutQueryReply (int queryIndex, const juce::MidiMessage& message);

juce::MidiMessage createFixedPortProbe();
bool isFixedPortProbeReply (const juce::MidiMessage& message);

/** The identity reply a Launchpad of this type gives (used by the simulator and tests). */
juce::MidiMessage createIdentityReply (LaunchpadModelType modelType, bool vexaFirmware, bool fixedProbe);

} // namespace corvane::identification
