/*
 * Builds SysEx lighting, setup and close messages for the RGB Launchpads and reads their pad
 * input; the two model families share the helpers in the anonymous namespace. The legacy models
 * send six-bit colours at four bytes per LED, or one whole-grid message drawn from the stored
 * colours. The modern models send scaled colour components at five bytes per LED and may light a
 * second LED for one cell. Input for both goes from note or controller number, through
 * normalisation (modern only), then the descriptor's input mapping, then a range and hasButton
 * check.
 */
#include "launchpad/LegacyRgbModel.h"
#include "launchpad/ModernRgbModel.h"

namespace corvane
{

namespace
{
    /** The note or controller number of a press or release, and whether it is a press. */
    std::optional<std::pair<int, bool>> readPadNumber (const juce::MidiMessage& message)
    {
        // A controller counts as a press when its value is non-zero. A note counts only when it is
        // a note-on with non-zero velocity, so a note-on of velocity 0 is a release.
        const auto m = midibytes::readChannelMessage (message);
        if (m.status == 0xb)
            return std::make_pair (m.data1, m.data2 != 0);
        if (m.status == 0x9 || m.status == 0x8)
            return std::make_pair (m.data1, m.status == 0x9 && m.data2 != 0);
        return {};
    }

    template <typename Model>
    std::optional<LaunchpadButtonEvent> eventForIndex (const Model& model, int index, bool pressed)
    {
        // A mapping result outside the 10 x 10 index range, including a negative one, gives no
        // event.
        if (index < 0 || index > 99)
            return {};
        const auto code = LaunchpadButtonCode::fromIndex (index);
        if (! model.hasButton (code))
            return {};
        return LaunchpadButtonEvent { code, pressed };
    }

    MidiMessageList messagesForBodies (juce::uint8 deviceByte, const std::vector<SysExBody>& bodies)
    {
        MidiMessageList messages;
        // Sends one message per body, in the descriptor's order.
        for (const auto& body : bodies)
            messages.push_back (makeNovationSysEx (deviceByte, body));
        return messages;
    }

    // Top six bits of each byte.
    void appendSixBitRgb (SysExBody& body, juce::uint32 argb)
    {
        // Alpha is dropped and each 8-bit channel keeps its top six bits, so 0xffff8000 gives 63,
        // 32 and 0.
        body.push_back ((juce::uint8) ((argb >> 18) & 0x3f));
        body.push_back ((juce::uint8) ((argb >> 10) & 0x3f));
        body.push_back ((juce::uint8) ((argb >> 2) & 0x3f));
    }
}

//==============================================================================
LegacyRgbModel::LegacyRgbModel (LegacyRgbModelDescriptor d) : descriptor (std::move (d)) {}

MidiMessageList LegacyRgbModel::createLightingMessages (const std::vector<LedChange>& changes)
{
    // These are pointers into changes and are valid only during this call. Each accepted change
    // has its colour stored first, so the full-grid branch below already sees it.
    std::vector<const LedChange*> accepted;
    accepted.reserve (changes.size());
    for (const auto& change : changes)
    {
        if (! hasButton ({ change.x, change.y, change.index }))
            continue;
        storeLastColour (change.index, change.colour);
        accepted.push_back (&change);
    }

    if (accepted.empty())
        return {};

    // A limit below 1 is treated as 1.
    const auto maxPerMessage = (size_t) std::max (1, descriptor.maxLedsPerMessage);

    // When more changes arrive than one message holds, a model that supports full-grid messages
    // resends all 100 positions from lastColours instead. Cells not touched by this call keep
    // their stored colour.
    if (descriptor.fullGridMessage && accepted.size() > maxPerMessage)
    {
        SysExBody body;
        // Two prefix bytes, plus three colour bytes for each of the 100 positions.
        body.reserve (302);
        body.push_back (0x0f);
        body.push_back (0x00);
        for (int position = 0; position < 100; ++position)
        {
            const int index = applyMapping (descriptor.gridPositionToIndex, position);
            // A position whose mapped index falls outside 0 to 99 is sent as opaque black, with
            // all three bytes 0.
            appendSixBitRgb (body, index >= 0 && index < 100 ? lastColours[(size_t) index] : 0xff000000);
        }
        return { makeNovationSysEx (descriptor.sysExDeviceByte, body) };
    }

    MidiMessageList messages;
    SysExBody body;
    // Splits into chunks of at most maxPerMessage LEDs; with a limit of 10, 25 changes give
    // messages of 10, 10 and 5.
    for (size_t start = 0; start < accepted.size(); start += maxPerMessage)
    {
        const auto end = std::min (accepted.size(), start + maxPerMessage);
        body.clear();
        body.reserve (1 + 4 * (end - start));
        body.push_back (0x0b);
        for (auto i = start; i < end; ++i)
        {
            // The LED number comes from the descriptor's mapping and is followed by its three
            // six-bit components.
            body.push_back ((juce::uint8) applyMapping (descriptor.indexToLedNumber, accepted[i]->index));
            appendSixBitRgb (body, accepted[i]->colour.getARGB());
        }
        messages.push_back (makeNovationSysEx (descriptor.sysExDeviceByte, body));
    }
    return messages;
}

MidiMessageList LegacyRgbModel::createSetupMessages() const
{
    return messagesForBodies (descriptor.sysExDeviceByte, descriptor.setupBodies);
}

MidiMessageList LegacyRgbModel::createCloseMessages() const
{
    return messagesForBodies (descriptor.sysExDeviceByte, descriptor.closeBodies);
}

std::optional<LaunchpadButtonEvent> LegacyRgbModel::parseInput (const juce::MidiMessage& message) const
{
    const auto pad = readPadNumber (message);
    if (! pad.has_value())
        return {};
    // The raw number goes through the input mapping before the range and button check.
    return eventForIndex (*this, applyMapping (descriptor.inputNumberToIndex, pad->first), pad->second);
}

void LegacyRgbModel::verifyLayout() const
{
    // Counted only for the debug assertion, which disappears in release builds.
    [[maybe_unused]] int buttons = 0;
    for (int index = 0; index < 100; ++index)
        if (hasButton (LaunchpadButtonCode::fromIndex (index)))
            ++buttons;
    jassert (buttons >= 64);
}

std::optional<juce::MidiMessage> LegacyRgbModel::createVariantProbe() const
{
    // A model without a probe body has no variant probe.
    if (descriptor.portProbeBody.empty())
        return {};
    return makeNovationSysEx (descriptor.sysExDeviceByte, descriptor.portProbeBody);
}

bool LegacyRgbModel::isVariantProbeReply (const juce::MidiMessage& message) const
{
    if (descriptor.portProbeReplyBody.empty())
        return false;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // The message needs at least F0 and one closing byte.
    if (data == nullptr || size < 2 || data[0] != 0xf0)
        return false;

    const juce::uint8 header[] = { 0x00, 0x20, 0x29, 0x02, descriptor.sysExDeviceByte };
    const auto& reply = descriptor.portProbeReplyBody;
    // The closing byte is not compared; a 3-byte reply body needs a message of 1 + 5 + 3 + 1 = 10
    // bytes.
    const auto dataLength = (size_t) size - 2;  // between F0 and the last byte
    if (dataLength != sizeof (header) + reply.size())
        return false;

    // The five header bytes must follow F0 directly, with the reply body right after them.
    return std::equal (header, header + sizeof (header), data + 1)
        && std::equal (reply.begin(), reply.end(), data + 1 + sizeof (header));
}

//==============================================================================
ModernRgbModel::ModernRgbModel (ModernRgbModelDescriptor d) : descriptor (std::move (d)) {}

juce::uint8 ModernRgbModel::scaleComponent (juce::uint8 component) const noexcept
{
    const int m = descriptor.maxColourValue;
    // Maps 0 to 255 onto 0 to maxColourValue. With 127, component 255 gives 128 * 255 / 256 = 127
    // and component 128 gives 64.
    return (juce::uint8) std::min (m, ((m + 1) * (int) component) / 256);
}

MidiMessageList ModernRgbModel::createLightingMessages (const std::vector<LedChange>& changes)
{
    struct Entry { int led; juce::Colour colour; };
    std::vector<Entry> entries;
    // Each change may add a second entry for its extra LED.
    entries.reserve (changes.size() + 8);

    for (const auto& change : changes)
    {
        if (! hasButton ({ change.x, change.y, change.index }))
            continue;
        storeLastColour (change.index, change.colour);
        entries.push_back ({ applyMapping (descriptor.indexToLedNumber, change.index), change.colour });
        // On the Pro MK3, index 3 also lights LED 103.
        const int extra = getExtraLedNumber (change.index);
        if (extra >= 0)
            entries.push_back ({ extra, change.colour });
    }

    if (entries.empty())
        return {};

    const auto maxPerMessage = (size_t) std::max (1, descriptor.maxLedsPerMessage);
    MidiMessageList messages;
    SysExBody body;
    // Chunks count LED entries, extras included, so a cell's extra LED can land in the next
    // message.
    for (size_t start = 0; start < entries.size(); start += maxPerMessage)
    {
        const auto end = std::min (entries.size(), start + maxPerMessage);
        body.clear();
        body.reserve (1 + 5 * (end - start));
        // One prefix byte, then five bytes per LED: 0x03, the LED number, red, green and blue.
        body.push_back (0x03);
        for (auto i = start; i < end; ++i)
        {
            const auto& e = entries[i];
            body.push_back (0x03);
            body.push_back ((juce::uint8) e.led);
            body.push_back (scaleComponent (e.colour.getRed()));
            body.push_back (scaleComponent (e.colour.getGreen()));
            body.push_back (scaleComponent (e.colour.getBlue()));
        }
        messages.push_back (makeNovationSysEx (descriptor.sysExDeviceByte, body));
    }
    return messages;
}

MidiMessageList ModernRgbModel::createSetupMessages() const
{
    return messagesForBodies (descriptor.sysExDeviceByte, descriptor.setupBodies);
}

MidiMessageList ModernRgbModel::createCloseMessages() const
{
    return messagesForBodies (descriptor.sysExDeviceByte, descriptor.closeBodies);
}

std::optional<LaunchpadButtonEvent> ModernRgbModel::parseInput (const juce::MidiMessage& message) const
{
    const auto pad = readPadNumber (message);
    if (! pad.has_value())
        return {};
    // Subclasses fold a second number onto the one inputNumberToIndex knows before the mapping is
    // applied.
    const int number = normaliseInputNumber (pad->first);
    return eventForIndex (*this, applyMapping (descriptor.inputNumberToIndex, number), pad->second);
}

void ModernRgbModel::verifyLayout() const
{
    // A debug check that every button's extra input number fits in seven bits; -1, meaning no
    // extra, passes.
    for (int index = 0; index < 100; ++index)
        if (hasButton (LaunchpadButtonCode::fromIndex (index)))
            jassert (getExtraInputNumber (index) < 128);
}

int ModernRgbModel::getExtraLedNumber (int) const           { return -1; }
// By default, a cell's extra input number is its extra LED number.
int ModernRgbModel::getExtraInputNumber (int index) const   { return getExtraLedNumber (index); }
int ModernRgbModel::normaliseInputNumber (int number) const { return number; }

//==============================================================================
int ProMk3Model::getExtraLedNumber (int index) const
{
    // Bottom-row indices 1 to 8 also light LEDs 101 to 108.
    return index >= 1 && index <= 8 ? index + 100 : -1;
}

int ProMk3Model::normaliseInputNumber (int number) const
{
    // Presses from 101 to 108 are read as 1 to 8, the numbers the input mapping knows.
    return number >= 101 && number <= 108 ? number - 100 : number;
}

int VexaFirmwareProMk3Model::getExtraLedNumber (int index) const
{
    return index >= 1 && index <= 8 ? index + 100 : -1;
}

int VexaFirmwareProMk3Model::getExtraInputNumber (int index) const
{
    // On this firmware the bottom row's extra input numbers are 12 to 19, not the LED numbers 101
    // to 108.
    return index >= 1 && index <= 8 ? index + 11 : -1;
}

int VexaFirmwareProMk3Model::normaliseInputNumber (int number) const
{
    // Numbers 12 to 19 move up by 104, to 116 to 123, before the input mapping; other numbers pass
    // unchanged.
    return number >= 12 && number <= 19 ? number + 104 : number;
}

} // namespace corvane
