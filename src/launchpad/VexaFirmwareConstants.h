#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The bytes by which the alternative firmware makes itself known. They belong to that firmware,
// so they are kept here, in one place, and nowhere else.
namespace corvane::VexaFirmwareBytes
{

/** Firmware-revision bytes (message bytes 12 to 15) of an identity reply from the alternative firmware. */
constexpr std::array<juce::uint8, 4> identityMarker { 0x56, 0x58, 0x46, 0x57 };

/** Message bytes 13 to 15 of a Launchpad Pro identity reply that asks for the fixed port probe. */
constexpr std::array<juce::uint8, 3> fixedProbeMarker { 0x50, 0x50, 0x42 };

/** The fixed port probe: F0, ten data bytes starting with the manufacturer id 00 20 29, F7. */
constexpr std::array<juce::uint8, 12> fixedPortProbe { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x10, 0x7e, 0x56, 0x46, 0x50, 0x51, 0xf7 };

/** Data bytes 0 to 5 of the fixed probe's answer, a message of exactly 10 bytes. */
constexpr std::array<juce::uint8, 6> fixedPortProbeReplyPattern { 0x00, 0x20, 0x29, 0x02, 0x10, 0x7f };

} // namespace corvane::VexaFirmwareBytes
