/*
 * Holds the layout rules shared by Launchpad models: which button positions exist, how indexes map
 * to note numbers under each LaunchpadMapping, and the SysEx bodies that clear buttons. In the
 * firmware table an index splits as x = index % 10 and y = index / 10, with the 8x8 grid at 1 to
 * 8. That table is built once and read by applyMapping, and LaunchpadModel keeps the last colour
 * stored per index.
 */
#include "launchpad/LaunchpadModel.h"

namespace corvane
{

namespace
{
    bool isGrid (int v) noexcept { return v >= 1 && v <= 8; }

    struct VexaFirmwareLayout
    {
        std::array<int, 100> out;
        std::array<int, 128> in;

        VexaFirmwareLayout()
        {
            for (int index = 0; index < 100; ++index)
            {
                // The grid splits into two 4-column halves: index 11 gives 36 and index 15 gives
                // 68, so the left half covers 36 to 67 and the right 68 to 99. Edge columns and
                // the bottom row take 100 to 123, the top row 28 to 35, and 90 and 99 take 26 and
                // 27. Corners 0 and 9 stay -1.
                const int x = index % 10, y = index / 10;
                int note = -1;
                if (isGrid (x) && isGrid (y))
                    note = x <= 4 ? 36 + 4 * (y - 1) + (x - 1) : 68 + 4 * (y - 1) + (x - 5);
                else if (x == 0 && isGrid (y)) note = 116 - y;
                else if (x == 9 && isGrid (y)) note = 108 - y;
                else if (y == 0 && isGrid (x)) note = 115 + x;
                else if (y == 9 && isGrid (x)) note = 27 + x;
                else if (index == 90)          note = 26;
                else if (index == 99)          note = 27;
                out[(size_t) index] = note;
            }

            // The note ranges do not overlap, so in is an exact inverse of out; notes no index
            // uses, such as 0 to 25, stay -1.
            in.fill (-1);
            for (int index = 0; index < 100; ++index)
            {
                const int note = out[(size_t) index];
                if (note >= 0 && note <= 127)
                    in[(size_t) note] = index;
            }
        }
    };

    const VexaFirmwareLayout& getVexaFirmwareLayout()
    {
        // Built on first use; C++ makes concurrent first calls wait for that single construction.
        static const VexaFirmwareLayout layout;
        return layout;
    }
}

bool ButtonFlags::hasButton (LaunchpadButtonCode code) const noexcept
{
    const bool gridX = isGrid (code.x), gridY = isGrid (code.y);
    if (gridX && gridY)
        return true;
    // Both coordinates off the grid covers the corners, which no flag enables.
    if (! gridX && ! gridY)
        return false;
    if (code.y == 9) return top != 0;
    if (code.y == 0) return bottom != 0;
    if (code.x == 0) return left != 0;
    if (code.x == 9) return right != 0;
    return false;  // outside the layout
}

int applyMapping (LaunchpadMapping mapping, int n) noexcept
{
    switch (mapping)
    {
        case LaunchpadMapping::identity:  return n;
        // Moves 91 to 98 up to 104 to 111, so 91 becomes 104; topRowIn reverses this, and other
        // numbers pass through unchanged.
        case LaunchpadMapping::topRowOut: return n >= 91 && n <= 98 ? n + 13 : n;
        case LaunchpadMapping::topRowIn:  return n >= 104 && n <= 111 ? n - 13 : n;
        case LaunchpadMapping::vexaFirmwareOut:
            return n >= 0 && n < 100 ? getVexaFirmwareLayout().out[(size_t) n] : -1;
        case LaunchpadMapping::vexaFirmwareIn:
            return n >= 0 && n < 128 ? getVexaFirmwareLayout().in[(size_t) n] : -1;
    }
    return -1;
}

juce::MidiMessage makeNovationSysEx (juce::uint8 deviceByte, const juce::uint8* body, size_t bodySize)
{
    // Six header bytes, the body and the closing F7 give bodySize + 7 bytes.
    juce::HeapBlock<juce::uint8> bytes (bodySize + 7);
    bytes[0] = 0xf0;
    bytes[1] = 0x00;
    bytes[2] = 0x20;
    bytes[3] = 0x29;
    bytes[4] = 0x02;
    bytes[5] = deviceByte;
    if (bodySize > 0)
        std::memcpy (bytes + 6, body, bodySize);
    bytes[bodySize + 6] = 0xf7;
    return juce::MidiMessage (bytes, (int) bodySize + 7);
}

SysExBody makeLegacyClearBody (ButtonFlags flags)
{
    // One leading byte, then four bytes per present button, so n buttons give 1 + 4n bytes.
    SysExBody body { 0x0b };
    for (int i = 0; i < 100; ++i)
        if (flags.hasButton (LaunchpadButtonCode::fromIndex (i)))
            body.insert (body.end(), { (juce::uint8) i, 0, 0, 0 });
    return body;
}

SysExBody makeModernClearBody (ButtonFlags flags, bool extraRow)
{
    SysExBody body { 0x03 };
    for (int i = 0; i < 100; ++i)
        if (flags.hasButton (LaunchpadButtonCode::fromIndex (i)))
            body.insert (body.end(), { 0x03, (juce::uint8) i, 0, 0, 0 });
    // The extra row adds indexes 101 to 108 whatever the flags say.
    if (extraRow)
        for (int j = 101; j <= 108; ++j)
            body.insert (body.end(), { 0x03, (juce::uint8) j, 0, 0, 0 });
    return body;
}

LaunchpadModel::LaunchpadModel()
{
    // Opaque black, the same colour getLastColour returns for indexes outside 0 to 99.
    lastColours.fill (0xff000000);
}

juce::Colour LaunchpadModel::getLastColour (int index) const noexcept
{
    return index >= 0 && index < 100 ? juce::Colour (lastColours[(size_t) index]) : juce::Colour (0xff000000);
}

void LaunchpadModel::storeLastColour (int index, juce::Colour colour) noexcept
{
    if (index >= 0 && index < 100)
        lastColours[(size_t) index] = colour.getARGB();
}

namespace midibytes
{
    ChannelMessage readChannelMessage (const juce::MidiMessage& message) noexcept
    {
        const auto* data = message.getRawData();
        const int size = message.getRawDataSize();
        // Data bytes with the top bit set are a broken message, not a number above 127.
        if (data == nullptr || size < 3 || data[0] < 0x80 || data[0] >= 0xf0 || data[1] >= 0x80 || data[2] >= 0x80)
            return {};
        // Keeps the high nibble and drops the channel, so 93 24 7F gives {9, 36, 127}; two-byte
        // channel messages fail the size test above.
        return { data[0] >> 4, data[1], data[2] };
    }
}

} // namespace corvane
