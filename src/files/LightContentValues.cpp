/*
 * Converts stored values of any type into ints, doubles, bools and ids without overflow, NaN or
 * infinity getting through. Missing properties and unusable values give the caller's fallback. The
 * juce::ValueTree overloads forward to the header's templates, which look up the property pointer
 * and call the var converters here. Id text is parsed as the framework does, without allocating,
 * and written back in dashed form into a fixed buffer.
 */
#include "files/LightContentValues.h"

#include <cmath>
#include <limits>

namespace corvane
{

namespace
{
    int saturateToInt (double value) noexcept
    {
        constexpr auto lo = (double) std::numeric_limits<int>::min();
        constexpr auto hi = (double) std::numeric_limits<int>::max();
        // Values at or beyond the int limits saturate, and anything inside truncates toward zero.
        // For example, 3e9 gives 2147483647 and -2.9 gives -2.
        return value <= lo ? std::numeric_limits<int>::min()
             : value >= hi ? std::numeric_limits<int>::max()
                           : (int) value;
    }

    // The framework's text-to-int reading (leading spaces, sign, digits, stop at the first other
    // character), but saturating instead of overflowing.
    int parseIntText (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 v = 0;

        while (juce::CharacterFunctions::isDigit (*p))
        {
            v = v * 10 + (juce::int64) (*p - '0');

            // The cap is max + 1 so that negating it gives exactly int min. "-2147483648" reads as
            // that minimum, while "99999999999" caps here and jlimit then brings it to int max.
            if (v > (juce::int64) std::numeric_limits<int>::max() + 1)
                v = (juce::int64) std::numeric_limits<int>::max() + 1;

            ++p;
        }

        if (negative)
            v = -v;

        // Text with no digits, such as "abc" or "", leaves v at 0, so the result is 0 rather than
        // a fallback.
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), v);
    }
} // namespace

int varToIntSafely (const juce::var& value, int fallback)
{
    if (value.isString())
        return parseIntText (value.toString());

    if (value.isDouble())
    {
        const auto d = (double) value;
        return std::isfinite (d) ? saturateToInt (d) : fallback;
    }

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) value);

    // A bool var gives 1 or 0.
    if (value.isInt() || value.isBool())
        return (int) value;

    // Any other kind of var, such as void, arrays or objects, gives the fallback.
    return fallback;
}

double varToFiniteDouble (const juce::var& value, double fallback)
{
    // Strings are parsed as text, and other vars use their own double conversion; a NaN or
    // infinite result from either path gives the fallback.
    const auto d = value.isString() ? value.toString().getDoubleValue() : (double) value;
    return std::isfinite (d) ? d : fallback;
}

int readInt (const juce::ValueTree& node, const juce::Identifier& property, int fallback)
{
    return readInt<juce::ValueTree> (node, property, fallback);
}

double readDouble (const juce::ValueTree& node, const juce::Identifier& property, double fallback)
{
    return readDouble<juce::ValueTree> (node, property, fallback);
}

bool varToBool (const juce::var& value, bool fallback)
{
    if (value.isString())
    {
        const auto text = value.toString();

        // Any text that parses to a non-zero int is true, such as "2", " -1" or "007".
        if (parseIntText (text) != 0)
            return true;

        // A number that reads as 0 ("0", the usual flag) is no word either: no need to look.
        auto first = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*first))
            ++first;

        // A leading digit means the number read as zero, as with "0" or "0x", so the result is
        // false.
        if (juce::CharacterFunctions::isDigit (*first))
            return false;

        const auto word = text.trim();
        // The words are compared after trimming and ignoring case; anything else, such as "on", is
        // false.
        return word.equalsIgnoreCase ("true") || word.equalsIgnoreCase ("yes");
    }

    if (value.isDouble())
    {
        const auto d = (double) value;
        return std::isfinite (d) ? d != 0.0 : fallback;
    }

    return (bool) value;
}

bool readBool (const juce::ValueTree& node, const juce::Identifier& property, bool fallback)
{
    return readBool<juce::ValueTree> (node, property, fallback);
}

juce::String readText (const juce::ValueTree& node, const juce::Identifier& property)
{
    return readText<juce::ValueTree> (node, property);
}

juce::Uuid parseUuidText (const juce::String& text)
{
    // The framework's reading: every letter or digit is a digit (letters past 'f' too, their
    // bits or-ed in), anything else is skipped, a lone last digit is dropped and missing bytes
    // are zero. Non-ASCII text goes to the framework itself, which decodes it first.
    juce::uint8 bytes[16] = {};
    size_t count = 0;
    bool high = true;
    juce::uint32 byte = 0;

    // Stops after 16 bytes, so any later characters are ignored.
    for (auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *p != 0 && count < 16; ++p)
    {
        const auto c = *p;
        juce::uint32 digit;

        if (c >= '0' && c <= '9')       digit = (juce::uint32) (c - '0');
        else if (c >= 'a' && c <= 'z')  digit = (juce::uint32) (c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z')  digit = (juce::uint32) (c - 'A' + 10);
        else if (c >= 0x80)             return juce::Uuid (text);
        else                            continue;

        // A letter past 'f' gives 16 to 35, whose bits reach into the high nibble. For example,
        // "1g" gives (1 << 4) | 16 = 16.
        byte = (byte << 4) | digit;

        if (! high)
        {
            // Two digits complete a byte, high digit first: "ab" stores 0xab.
            bytes[count++] = (juce::uint8) byte;
            byte = 0;
        }

        high = ! high;
    }

    // Unfilled bytes stay zero, and an unpaired last digit is never stored.
    return juce::Uuid (bytes);
}

juce::Uuid readUuid (const juce::ValueTree& node, const juce::Identifier& property)
{
    return readUuid<juce::ValueTree> (node, property);
}

void uuidToChars (const juce::Uuid& id, char* text) noexcept
{
    // toDashedString's text (lower-case hex, 8-4-4-4-12) made in one buffer.
    static constexpr char digits[] = "0123456789abcdef";
    const auto* bytes = id.getRawData();
    size_t out = 0;

    for (size_t i = 0; i < 16; ++i)
    {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups: 32 digits plus 4 dashes,
        // which is uuidTextLength (36), with no terminator written.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[out++] = '-';

        text[out++] = digits[bytes[i] >> 4];
        text[out++] = digits[bytes[i] & 15];
    }
}

juce::String uuidToText (const juce::Uuid& id)
{
    char text[uuidTextLength];
    uuidToChars (id, text);
    // The length is passed because uuidToChars writes no terminating null.
    return juce::String (juce::CharPointer_ASCII (text), sizeof (text));
}

} // namespace corvane
