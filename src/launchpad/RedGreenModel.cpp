/*
 * Turns colour changes for the two-colour Launchpads into note and controller messages, and turns
 * their incoming notes back into button events. With a note mapping in the descriptor, every
 * button is a note of that layout and setup sends nothing. Without one, the grid and right column
 * use notes numbered row * 16 + column and the top row uses controllers 104 to 111. Lighting
 * records each accepted colour through storeLastColour before it builds the message.
 */
#include "launchpad/RedGreenModel.h"

namespace corvane
{

juce::uint8 makeRedGreenVelocity (juce::Colour colour) noexcept
{
    // Velocity for a dark or transparent cell, with both levels at 0.
    constexpr juce::uint8 unlit = 12;

    float h = 0.0f, s = 0.0f, v = 0.0f;
    colour.getHSB (h, s, v);

    // Brightness sets the overall level: v 0.5 rounds 1.5 up to 2, and v below about 0.17 rounds
    // to 0, which leaves the cell unlit.
    const int level = std::min (3, juce::roundToInt (v * 3.0f));
    if (level <= 0 || colour.getAlpha() == 0)
        return unlit;

    // Fold the hue circle onto red (0) ... green (1/3).
    const float g = h <= 1.0f / 3.0f ? h : (1.0f - h) * 0.5f;
    // t runs from 0 for red to 1 for green, and low saturation pulls it toward 0.5, so grey lights
    // both LEDs at full level; blue (h 2/3) folds to 1/6, the same as yellow.
    const float t = (g * 3.0f - 0.5f) * s + 0.5f;

    const int red = juce::jlimit (0, 3, juce::roundToInt (std::min ((1.0f - t) * 2.0f, 1.0f) * (float) level));
    const int green = juce::jlimit (0, 3, juce::roundToInt (std::min (t * 2.0f, 1.0f) * (float) level));
    // Pure red gives level 3, t 0, red 3, green 0 and velocity 15; pure green gives t 1 and
    // velocity 3 * 16 + 12 = 60; yellow gives 63.
    return (juce::uint8) (green * 16 + unlit + red);
}

RedGreenModel::RedGreenModel (RedGreenModelDescriptor d) : descriptor (std::move (d)) {}

bool RedGreenModel::hasButton (LaunchpadButtonCode code) const
{
    const bool gridX = code.x >= 1 && code.x <= 8, gridY = code.y >= 1 && code.y <= 8;
    // Accepts the 8 x 8 grid, the top row (y 9) and the right column (x 9), with the other
    // coordinate from 1 to 8; corners and row or column 0 are refused.
    return (gridX && gridY) || (code.y == 9 && gridX) || (code.x == 9 && gridY);
}

MidiMessageList RedGreenModel::createLightingMessages (const std::vector<LedChange>& changes)
{
    MidiMessageList messages;
    messages.reserve (changes.size());

    for (const auto& change : changes)
    {
        const auto code = LaunchpadButtonCode { change.x, change.y, change.index };
        if (! hasButton (code))
            continue;

        storeLastColour (change.index, change.colour);
        const auto velocity = makeRedGreenVelocity (change.colour);

        // The top row, x 1 to 8, goes out as controllers 104 to 111. The grid and right column go
        // out as notes (8 - y) * 16 + x - 1, so x 1, y 8 is note 0 and x 9, y 8 is note 8.
        if (descriptor.noteMapping.has_value())
            messages.emplace_back (0x90, descriptor.noteMapping->toNote (change.index) & 0x7f, velocity);
        else if (change.y == 9)
            messages.emplace_back (0xb0, change.x + 103, velocity);
        else
            messages.emplace_back (0x90, (8 - change.y) * 16 + (change.x - 1), velocity);
    }
    return messages;
}

MidiMessageList RedGreenModel::createSetupMessages() const
{
    if (descriptor.noteMapping.has_value())
        return {};
    return { juce::MidiMessage (0xb0, 0x00, 0x01) };
}

MidiMessageList RedGreenModel::createCloseMessages() const
{
    if (! descriptor.noteMapping.has_value())
        return { juce::MidiMessage (0xb0, 0x00, 0x00) };

    MidiMessageList messages;
    // Silences every existing button one by one with a zero-velocity note of the mapping.
    for (int index = 0; index < 100; ++index)
        if (hasButton (LaunchpadButtonCode::fromIndex (index)))
            messages.emplace_back (0x90, descriptor.noteMapping->toNote (index) & 0x7f, 0x00);
    return messages;
}

std::optional<LaunchpadButtonEvent> RedGreenModel::parseInput (const juce::MidiMessage& message) const
{
    const auto m = midibytes::readChannelMessage (message);
    const bool isNote = m.status == 0x9 || m.status == 0x8;
    const bool pressed = m.status == 0x9 && m.data2 != 0;

    if (descriptor.noteMapping.has_value())
    {
        if (! isNote)
            return {};
        const int index = descriptor.noteMapping->toIndex (m.data1);
        if (index < 0 || index > 99)
            return {};
        const auto code = LaunchpadButtonCode::fromIndex (index);
        if (! hasButton (code))
            return {};
        return LaunchpadButtonEvent { code, pressed };
    }

    if (m.status == 0xb)
    {
        // Controllers 104 to 111 are the top-row buttons x 1 to 8, with indices 91 to 98; any
        // non-zero value counts as a press.
        if (m.data1 < 104 || m.data1 > 111)
            return {};
        return LaunchpadButtonEvent { { m.data1 - 103, 9, m.data1 - 13 }, m.data2 > 0 };
    }

    if (! isNote)
        return {};

    const int row = m.data1 / 16, column = m.data1 % 16;
    // Row 7 is the bottom grid row and column 8 is the right column, so note 119 is x 8, y 1;
    // columns 9 to 15 are refused.
    if (row > 7 || column > 8)
        return {};
    const auto code = LaunchpadButtonCode::fromXY (column + 1, 8 - row);
    if (! hasButton (code))
        return {};
    return LaunchpadButtonEvent { code, pressed };
}

} // namespace corvane
