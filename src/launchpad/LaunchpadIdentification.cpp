/*
 * Builds and recognises the SysEx messages used to identify Launchpads: the universal identity
 * request and its reply, three layout queries that tell apart devices answering as a Mini MK3, and
 * a fixed port probe. Raw bytes are indexed only after sysExDataLength or bytesEqual has shown the
 * message is long enough. createIdentityReply builds replies that parseIdentityReply and the
 * marker checks accept, so a simulator or test can stand in for hardware.
 */
#include "launchpad/LaunchpadIdentification.h"
#include "launchpad/VexaFirmwareConstants.h"

namespace corvane::identification
{

namespace
{
    // Counts the bytes between F0 and the closing byte, so the 6-byte identity request gives 4. A
    // message not starting with F0, or shorter than 2 bytes, gives 0 and so fails every length
    // test below.
    int sysExDataLength (const juce::MidiMessage& message)
    {
        const int size = message.getRawDataSize();
        return size >= 2 && message.getRawData()[0] == 0xf0 ? size - 2 : 0;
    }

    // A message too short to hold N bytes from start counts as a mismatch instead of being read
    // past its end.
    template <size_t N>
    bool bytesEqual (const juce::MidiMessage& message, int start, const std::array<juce::uint8, N>& expected)
    {
        if (start + (int) N > message.getRawDataSize())
            return false;
        return std::equal (expected.begin(), expected.end(), message.getRawData() + start);
    }

    // Parallel tables indexed by layout query: query 0 uses device byte 0x0e and means Pro MK3, 1
    // means Mini MK3, 2 means X.
    constexpr juce::uint8 layoutQueryDeviceBytes[numLayoutQueries] = { 0x0e, 0x0d, 0x0c };
    constexpr LaunchpadModelType layoutQueryTypes[numLayoutQueries] = { LaunchpadModelTypes::proMk3,
                                                                        LaunchpadModelTypes::miniMk3,
                                                                        LaunchpadModelTypes::x };
}

juce::MidiMessage createIdentityRequest()
{
    const juce::uint8 bytes[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

LaunchpadModelType parseIdentityReply (const juce::MidiMessage& message)
{
    // Nine data bytes put d[9], the last byte read below, inside the message.
    if (sysExDataLength (message) < 9)
        return 0;

    const auto* d = message.getRawData();
    // Byte 2, the device ID, is not checked, so a reply from any device ID is accepted as long as
    // it carries the manufacturer bytes 00 20 29.
    if (d[1] != 0x7e || d[3] != 0x06 || d[4] != 0x02 || d[5] != 0x00 || d[6] != 0x20 || d[7] != 0x29)
        return 0;

    // Only the three newer families are rejected when d[9] marks a bootloader; for the older ones
    // d[9] is ignored.
    const bool bootloader = d[9] == 0x11;
    switch (d[8])
    {
        case 0x03: return bootloader ? 0 : LaunchpadModelTypes::x;
        case 0x13: return bootloader ? 0 : LaunchpadModelTypes::miniMk3;
        case 0x23: return bootloader ? 0 : LaunchpadModelTypes::proMk3;
        case 0x20: return LaunchpadModelTypes::s;
        case 0x36: return LaunchpadModelTypes::mini;
        case 0x51: return LaunchpadModelTypes::pro;
        case 0x69: return LaunchpadModelTypes::mk2;
        default:   return 0;
    }
}

bool hasVexaFirmwareMarker (const juce::MidiMessage& message)
{
    // A length above 14 means at least 17 bytes, the size createIdentityReply builds.
    return parseIdentityReply (message) != 0 && sysExDataLength (message) > 14
        && bytesEqual (message, 12, VexaFirmwareBytes::identityMarker);
}

bool hasFixedProbeMarker (const juce::MidiMessage& message)
{
    return parseIdentityReply (message) == LaunchpadModelTypes::pro && sysExDataLength (message) > 14
        && bytesEqual (message, 13, VexaFirmwareBytes::fixedProbeMarker);
}

bool needsLayoutQuery (const juce::MidiMessage& message)
{
    return parseIdentityReply (message) == LaunchpadModelTypes::miniMk3 && ! hasVexaFirmwareMarker (message);
}

LaunchpadModelType getLayoutQueryModelType (int queryIndex)
{
    // Out-of-range indexes give 0 here and in getLayoutQueryDeviceByte, so createLayoutQuery then
    // sends device byte 0 and isLayoutQueryReply rejects every message.
    return queryIndex >= 0 && queryIndex < numLayoutQueries ? layoutQueryTypes[queryIndex] : 0;
}

juce::uint8 getLayoutQueryDeviceByte (int queryIndex)
{
    return queryIndex >= 0 && queryIndex < numLayoutQueries ? layoutQueryDeviceBytes[queryIndex] : 0;
}

juce::MidiMessage createLayoutQuery (int queryIndex)
{
    const juce::uint8 body[] = { 0x00 };
    // With this one-byte body makeNovationSysEx yields 8 bytes: F0 00 20 29 02, the device byte,
    // 00, F7.
    return makeNovationSysEx (getLayoutQueryDeviceByte (queryIndex), body, sizeof (body));
}

bool isLayoutQueryReply (int queryIndex, const juce::MidiMessage& message)
{
    if (queryIndex < 0 || queryIndex >= numLayoutQueries || sysExDataLength (message) < 6)
        return false;
    // A reply must repeat the query's header, device byte and body byte from offset 1; any bytes
    // after these are not checked.
    const std::array<juce::uint8, 6> expected { 0x00, 0x20, 0x29, 0x02, layoutQueryDeviceBytes[queryIndex], 0x00 };
    return bytesEqual (message, 1, expected);
}

juce::MidiMessage createFixedPortProbe()
{
    const auto& probe = VexaFirmwareBytes::fixedPortProbe;
    return juce::MidiMessage (probe.data(), (int) probe.size());
}

bool isFixedPortProbeReply (const juce::MidiMessage& message)
{
    return message.getRawDataSize() == 10 && message.getRawData()[0] == 0xf0
        && bytesEqual (message, 1, VexaFirmwareBytes::fixedPortProbeReplyPattern);
}

juce::MidiMessage createIdentityReply (LaunchpadModelType modelType, bool vexaFirmware, bool fixedProbe)
{
    juce::uint8 family = 0;
    // The default family 0x7f is not in parseIdentityReply's table, so an unknown type parses back
    // as 0.
    switch (modelType)
    {
        case LaunchpadModelTypes::s:       family = 0x20; break;
        case LaunchpadModelTypes::mini:    family = 0x36; break;
        case LaunchpadModelTypes::mk2:     family = 0x69; break;
        case LaunchpadModelTypes::pro:     family = 0x51; break;
        case LaunchpadModelTypes::x:       family = 0x03; break;
        case LaunchpadModelTypes::miniMk3: family = 0x13; break;
        case LaunchpadModelTypes::proMk3:  family = 0x23; break;
        default:                           family = 0x7f; break;  // a Novation device we do not know
    }

    // F0 7E id 06 02, manufacturer, family (2), member (2), revision (4), F7.
    juce::uint8 bytes[17] = { 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29, family, 0x01, 0x00, 0x00,
                              0x00, 0x01, 0x02, 0x03, 0xf7 };
    // The fixed probe marker is written second, so any byte both markers would set comes from it.
    // Byte 9 stays 0x01, so the result is never read as a bootloader.
    if (vexaFirmware)
        std::copy (VexaFirmwareBytes::identityMarker.begin(), VexaFirmwareBytes::identityMarker.end(), bytes + 12);
    if (fixedProbe)
        std::copy (VexaFirmwareBytes::fixedProbeMarker.begin(), VexaFirmwareBytes::fixedProbeMarker.end(), bytes + 13);
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

} // namespace corvane::identification
