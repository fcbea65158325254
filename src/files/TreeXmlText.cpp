#include "files/TreeXmlText.h"

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace corvane
{

namespace
{
    constexpr const char* newLine = "\r\n";
    constexpr int lineWrapLength = 60;

    // The ASCII bytes the framework's writer copies as they are; every other character becomes
    // an entity or a numeric reference.
    struct PlainBytes
    {
        bool plain[256] = {};

        constexpr PlainBytes()
        {
            for (int c = 0; c < 128; ++c)
                plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == ' ' || c == '.'  || c == ',' || c == ';'
                        || c == ':' || c == '-'  || c == '(' || c == ')'
                        || c == '_' || c == '+'  || c == '=' || c == '?'
                        || c == '!' || c == '$'  || c == '#' || c == '@'
                        || c == '[' || c == ']'  || c == '/' || c == '|'
                        || c == '*' || c == '%'  || c == '~' || c == '{'
                        || c == '}' || c == '\'' || c == '\\';
        }
    };

    constexpr PlainBytes plainBytes;

    void appendNumber (std::string& out, long long value)
    {
        char digits[24];
        const auto result = std::to_chars (digits, digits + sizeof (digits), value);
        out.append (digits, (size_t) (result.ptr - digits));
    }

    // The framework's trimming of a formatted double: trailing zeros of the fraction (keeping one
    // digit after the point) and leading zeros and "+" of the exponent, or the whole exponent when
    // it is zero. Follows its scan from the end exactly, odd inputs included.
    void appendReducedFloat (std::string& out, const char* start, const char* end)
    {
        auto trimStart = end, trimEnd = end;
        auto exponentTrimStart = end, exponentTrimEnd = end;
        char currentChar = 0;

        for (auto c = end - 1; c > start; --c)
        {
            currentChar = *c;

            if (currentChar == '0' && c + 1 == trimStart)
            {
                --trimStart;
            }
            else if (currentChar == '.')
            {
                if (trimStart == c + 1 && trimStart != end && *trimStart == '0')
                    ++trimStart;

                break;
            }
            else if (currentChar == 'e' || currentChar == 'E')
            {
                auto cNext = c + 1;

                if (cNext != end)
                {
                    if (*cNext == '-')
                        ++cNext;

                    exponentTrimStart = cNext;

                    if (cNext != end && *cNext == '+')
                        ++cNext;

                    exponentTrimEnd = cNext;
                }

                while (cNext != end && *cNext++ == '0')
                    exponentTrimEnd = cNext;

                if (exponentTrimEnd == end)
                    exponentTrimStart = c;

                trimStart = c;
                trimEnd = trimStart;
            }
        }

        const auto piece = [&out] (const char* from, const char* to) { out.append (from, (size_t) (to - from)); };

        if ((trimStart != trimEnd && currentChar == '.') || exponentTrimStart != exponentTrimEnd)
        {
            if (trimStart == trimEnd)
            {
                piece (start, exponentTrimStart);
                piece (exponentTrimEnd, end);
            }
            else if (exponentTrimStart == exponentTrimEnd)
            {
                piece (start, trimStart);
                piece (trimEnd, end);
            }
            else if (trimEnd == exponentTrimStart)
            {
                piece (start, trimStart);
                piece (exponentTrimEnd, end);
            }
            else
            {
                piece (start, trimStart);
                piece (trimEnd, exponentTrimStart);
                piece (exponentTrimEnd, end);
            }
            return;
        }

        piece (start, end);
    }

   #if defined (__SIZEOF_INT128__)
    // What std::to_chars gives for `value` in fixed form with `decimals` digits after the point,
    // worked out from the exact binary value: the digits fit 64 bits for the magnitudes and
    // decimals appendDouble uses them with (1e-5 < |value| < 1e6, 10 to 20 decimals). False,
    // with nothing written, where it cannot say: an exact tie in the last digit, among others.
    bool fixedDigits (double value, int decimals, char* out, char*& end)
    {
        static constexpr juce::uint64 powersOfTen[] = {
            1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
            1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
            100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
            1000000000000000000ULL, 10000000000000000000ULL
        };

        if (decimals < 1 || decimals > 20)
            return false;

        juce::uint64 bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        const auto biased = (int) ((bits >> 52) & 0x7ff);

        if (biased == 0 || biased == 0x7ff) // zero, subnormal, not finite
            return false;

        const auto mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
        const int shift = 1075 - biased; // |value| = mantissa / 2^shift

        if (shift < 1 || shift > 100)
            return false;

        // 2^53 * 10^20 < 2^120: no overflow.
        __extension__ typedef unsigned __int128 Wide;
        auto scaled = (Wide) mantissa * powersOfTen[decimals > 19 ? 19 : decimals];

        if (decimals > 19)
            scaled *= 10;

        auto rounded = scaled >> shift;
        const auto rest = scaled - (rounded << shift);
        const auto half = (Wide) 1 << (shift - 1);

        if (rest == half)
            return false;

        if (rest > half)
            ++rounded;

        if ((rounded >> 64) != 0)
            return false;

        char digits[24];
        const auto last = std::to_chars (digits, digits + sizeof (digits), (juce::uint64) rounded).ptr;
        const auto count = (int) (last - digits);
        auto* p = out;

        if (value < 0)
            *p++ = '-';

        if (count <= decimals)
        {
            *p++ = '0';
            *p++ = '.';

            for (int i = count; i < decimals; ++i)
                *p++ = '0';

            std::memcpy (p, digits, (size_t) count);
            p += count;
        }
        else
        {
            const auto whole = count - decimals;
            std::memcpy (p, digits, (size_t) whole);
            p += whole;
            *p++ = '.';
            std::memcpy (p, digits + whole, (size_t) decimals);
            p += decimals;
        }

        end = p;
        return true;
    }
   #else
    bool fixedDigits (double, int, char*, char*&) { return false; }
   #endif

    // The framework's text of a double value (its fixed decimals per magnitude, or 15 digits in
    // scientific form), made without a stream: std::to_chars rounds as the C library does.
    // False for values it does not handle here (not finite).
    bool appendDouble (std::string& out, double value)
    {
        if (! std::isfinite (value))
            return false;

        char digits[400];
        const auto absValue = std::abs (value);

        if (absValue >= 1.0e6 || absValue <= 1.0e-5)
        {
            const auto result = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::scientific, 15);

            if (result.ec != std::errc())
                return false;

            appendReducedFloat (out, digits, result.ptr);
            return true;
        }

        if ((double) (int) value == value)
        {
            const auto result = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed, 1);

            if (result.ec == std::errc())
                out.append (digits, (size_t) (result.ptr - digits));

            return result.ec == std::errc();
        }

        const int decimals = absValue < 1.0 ? (absValue >= 1.0e-1 ? 16 : absValue >= 1.0e-2 ? 17
                                               : absValue >= 1.0e-3 ? 18 : absValue >= 1.0e-4 ? 19 : 20)
                           : absValue < 1.0e1 ? 15 : absValue < 1.0e2 ? 14 : absValue < 1.0e3 ? 13
                           : absValue < 1.0e4 ? 12 : absValue < 1.0e5 ? 11 : 10;

        // Worked out from the exact value, the digits take half the time of the general
        // formatter, and most of a project's numbers are of this kind.
        char* end = nullptr;

        if (! fixedDigits (value, decimals, digits, end))
        {
            const auto result = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed, decimals);

            if (result.ec != std::errc())
                return false;

            end = result.ptr;
        }

        // appendReducedFloat of a fixed form, which has a point and no exponent: the trailing
        // zeros go, keeping one digit after the point.
        while (end[-1] == '0' && end[-2] != '.')
            --end;

        out.append (digits, (size_t) (end - digits));
        return true;
    }

    void appendReference (std::string& out, juce::uint32 character)
    {
        out += "&#";
        appendNumber (out, (long long) (int) character);
        out += ';';
    }

    // One character the framework's writer does not copy as it is.
    void appendSpecial (std::string& out, juce::uint32 c)
    {
        switch (c)
        {
            case '&': out += "&amp;";  break;
            case '"': out += "&quot;"; break;
            case '>': out += "&gt;";   break;
            case '<': out += "&lt;";   break;
            default:
                if (c < 128 && plainBytes.plain[c])
                    out += (char) c; // an overlong form of a plain character
                else
                    appendReference (out, c);
                break;
        }
    }

    // An attribute value, escaped as the framework's writer does with line ends changed.
    void appendEscaped (std::string& out, const char* text)
    {
        auto* p = reinterpret_cast<const unsigned char*> (text);

        for (;;)
        {
            const auto* run = p;

            while (plainBytes.plain[*p])
                ++p;

            out.append (reinterpret_cast<const char*> (run), (size_t) (p - run));

            const auto c = *p;

            if (c == 0)
                return;

            if (c < 0x80)
            {
                appendSpecial (out, c);
                ++p;
                continue;
            }

            // Decoded as the framework decodes, malformed sequences included (an overlong zero
            // ends the text there, as it ends the framework's loop).
            juce::CharPointer_UTF8 decoder (reinterpret_cast<const char*> (p));
            const auto character = (juce::uint32) decoder.getAndAdvance();

            if (character == 0)
                return;

            appendSpecial (out, character);
            p = reinterpret_cast<const unsigned char*> (decoder.getAddress());
        }
    }

    // A double as a var holding it is written: what is not finite as the var's own text.
    void appendDoubleValue (std::string& out, double value)
    {
        if (! appendDouble (out, value))
            appendEscaped (out, juce::var (value).toString().toRawUTF8());
    }

    void appendValue (std::string& out, const juce::var& value)
    {
        if (value.isString())
        {
            const auto text = value.toString();
            appendEscaped (out, text.toRawUTF8());
        }
        else if (value.isInt())
        {
            appendNumber (out, (int) value);
        }
        else if (value.isBool())
        {
            out += (bool) value ? '1' : '0';
        }
        else if (value.isInt64())
        {
            appendNumber (out, (juce::int64) value);
        }
        else if (value.isDouble())
        {
            appendDoubleValue (out, (double) value);
        }
        else
        {
            appendEscaped (out, value.toString().toRawUTF8());
        }
    }

    // The element's attributes as the framework sets them: a binary value goes under its name
    // with "base64:" before it, and a name met again replaces the earlier value in its place.
    std::vector<std::pair<juce::String, juce::String>> collectAttributes (const juce::ValueTree& node)
    {
        std::vector<std::pair<juce::String, juce::String>> attributes;

        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto name = node.getPropertyName (i);
            const auto& value = node[name];
            auto attributeName = name.toString();
            juce::String text;

            if (auto* block = value.getBinaryData())
            {
                attributeName = "base64:" + attributeName;
                text = block->toBase64Encoding();
            }
            else
            {
                text = value.toString();
            }

            auto existing = std::find_if (attributes.begin(), attributes.end(),
                                          [&] (const auto& a) { return a.first == attributeName; });

            if (existing != attributes.end())
                existing->second = text;
            else
                attributes.emplace_back (attributeName, text);
        }

        return attributes;
    }

    bool hasBinaryValue (const juce::ValueTree& node)
    {
        for (int i = 0; i < node.getNumProperties(); ++i)
            if (node[node.getPropertyName (i)].isBinaryData())
                return true;

        return false;
    }

    // Hands the tree to the sink as the framework's writer would see it.
    void sendElement (NodeSink& sink, const juce::ValueTree& node)
    {
        sink.begin (node.getType());

        if (hasBinaryValue (node))
        {
            for (const auto& [name, value] : collectAttributes (node))
                sink.set (juce::Identifier (name), value);
        }
        else
        {
            for (int i = 0; i < node.getNumProperties(); ++i)
            {
                const auto name = node.getPropertyName (i);
                sink.set (name, *node.getPropertyPointer (name));
            }
        }

        for (const auto& child : node)
            sendElement (sink, child);

        sink.end();
    }
} // namespace

XmlTextSink::XmlTextSink (std::string& text) : out (text) {}

XmlTextSink::XmlTextSink (std::string& text, PieceHandler handler, size_t size)
    : out (text), onPiece (std::move (handler)), pieceSize (size) {}

XmlTextSink::XmlTextSink (std::string& text, size_t depth)
    : out (text), open (depth, Element { 0, 0, 0, 0, true }) {}

XmlTextSink::~XmlTextSink() = default;

void XmlTextSink::appendElements (std::string& text)
{
    jassert (! open.empty());

    if (text.empty() || open.empty())
        return;

    endStartTagOfParent();

    // Handed on as a piece of its own, without copying it into the text first.
    if (onPiece != nullptr)
    {
        if (! out.empty())
            onPiece (out);

        onPiece (text);
        return;
    }

    out += text;
}

void XmlTextSink::begin (const juce::Identifier& type)
{
    if (open.empty())
    {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    }
    else
    {
        endStartTagOfParent();
        out += newLine;
    }

    // The name is kept as bytes for the end tag: holding the Identifier would count references
    // to its text twice per element.
    const auto* name = type.getCharPointer().getAddress();
    const auto nameLength = std::strlen (name);
    const auto indent = open.size() * 2;
    out.append (indent, ' ');
    out += '<';
    out.append (name, nameLength);

    open.push_back ({ names.size(), nameLength, indent + (size_t) type.getCharPointer().length() + 1 });
    names.append (name, nameLength);
}

size_t XmlTextSink::beginAttribute (const char* prefix, const juce::Identifier& name)
{
    auto& element = open.back();
    jassert (! element.hasChildren); // the start tag is already written

    if (element.lineLength > lineWrapLength)
    {
        out += newLine;
        out.append (element.attributeIndent, ' ');
        element.lineLength = 0;
    }

    const auto start = out.size();
    out += ' ';
    out += prefix;
    out += name.getCharPointer().getAddress();
    out += "=\"";
    return start;
}

void XmlTextSink::endAttribute (size_t start)
{
    out += '"';
    open.back().lineLength += (int) (out.size() - start);
}

void XmlTextSink::set (const juce::Identifier& name, const juce::var& value)
{
    if (auto* block = value.getBinaryData())
    {
        const auto start = beginAttribute ("base64:", name);
        appendEscaped (out, block->toBase64Encoding().toRawUTF8());
        endAttribute (start);
        return;
    }

    const auto start = beginAttribute ("", name);
    appendValue (out, value);
    endAttribute (start);
}

void XmlTextSink::setText (const juce::Identifier& name, const juce::String& text)
{
    const auto start = beginAttribute ("", name);
    appendEscaped (out, text.toRawUTF8());
    endAttribute (start);
}

void XmlTextSink::setPlainText (const juce::Identifier& name, const char* text, size_t length)
{
    jassert (std::all_of (text, text + length, [] (char c) { return plainBytes.plain[(unsigned char) c]; }));
    const auto start = beginAttribute ("", name);
    out.append (text, length);
    endAttribute (start);
}

void XmlTextSink::setUuid (const juce::Identifier& name, const juce::Uuid& id)
{
    // Hex digits and dashes: nothing to escape.
    char text[uuidTextLength];
    uuidToChars (id, text);
    setPlainText (name, text, uuidTextLength);
}

void XmlTextSink::setNumber (const juce::Identifier& name, int value)
{
    const auto start = beginAttribute ("", name);
    appendNumber (out, value);
    endAttribute (start);
}

void XmlTextSink::setNumber (const juce::Identifier& name, juce::int64 value)
{
    const auto start = beginAttribute ("", name);
    appendNumber (out, value);
    endAttribute (start);
}

void XmlTextSink::setNumber (const juce::Identifier& name, double value)
{
    const auto start = beginAttribute ("", name);
    appendDoubleValue (out, value);
    endAttribute (start);
}

void XmlTextSink::lightPixel (int x, int y, const juce::String& slotText, bool onBorder)
{
    // The usual pixel (a pad's digits, an id that needs no escaping) is written in one go, its
    // attributes on one line. Any other goes the long way.
    struct Parts
    {
        std::string head, y, slot, border;
        bool oneLine;

        Parts()
        {
            const auto attribute = [] (const char* before, const juce::Identifier& name)
            {
                std::string text (before);
                text += name.getCharPointer().getAddress();
                text += "=\"";
                return text;
            };

            head = "<";
            head += ModelIds::LightPixel.getCharPointer().getAddress();
            head += attribute (" ", ModelIds::x);
            y = attribute ("\" ", ModelIds::y);
            slot = attribute ("\" ", ModelIds::slotId);
            border = attribute ("\" ", ModelIds::onBorder);

            // The line's length when onBorder comes: x, y and the id with their quotes.
            const auto before = head.size() - head.find (' ') + 1 + y.size() + 1 + slot.size() + uuidTextLength + 1;
            oneLine = (int) before <= lineWrapLength;
        }
    };

    static const Parts parts;
    const auto* slot = slotText.toRawUTF8();
    bool usual = parts.oneLine && ! open.empty() && x >= 0 && x <= 9 && y >= 0 && y <= 9;

    // An id's length of plain bytes, then its end (the scan stops at an earlier end: it is not plain).
    // An empty string's bytes are shared by every empty string: only a remembered id counts.
    if (usual && (plainSlot.isEmpty() || slot != plainSlot.toRawUTF8()))
    {
        for (size_t i = 0; usual && i < uuidTextLength; ++i)
            usual = plainBytes.plain[(unsigned char) slot[i]];

        usual = usual && slot[uuidTextLength] == 0;

        if (usual)
            plainSlot = slotText;
    }

    if (! usual)
    {
        NodeSink::lightPixel (x, y, slotText, onBorder);
        return;
    }

    // Most of a light effect's text is these lines, all alike at one depth but for four values:
    // a line is copied whole and the values go into it.
    if (pixelLine.text.empty() || pixelLine.depth != open.size())
    {
        auto& line = pixelLine.text;
        line.assign (newLine, 2);
        line.append (open.size() * 2, ' ');
        line += parts.head;
        pixelLine.x = line.size();
        line += '0';
        line += parts.y;
        pixelLine.y = line.size();
        line += '0';
        line += parts.slot;
        pixelLine.slot = line.size();
        line.append (uuidTextLength, '0');
        line += parts.border;
        pixelLine.border = line.size();
        line += "0\"/>";
        pixelLine.depth = open.size();
    }

    endStartTagOfParent();

    const auto at = out.size();
    out += pixelLine.text;
    auto* line = out.data() + at;
    line[pixelLine.x] = (char) ('0' + x);
    line[pixelLine.y] = (char) ('0' + y);
    std::memcpy (line + pixelLine.slot, slot, uuidTextLength);
    line[pixelLine.border] = onBorder ? '1' : '0';
    handOnFullPiece();
}

void XmlTextSink::end()
{
    const auto element = open.back();

    if (element.hasChildren)
    {
        out += newLine;
        out.append ((open.size() - 1) * 2, ' ');
        out += "</";
        out.append (names, element.nameStart, element.nameLength);
        out += '>';
    }
    else
    {
        out += "/>";
    }

    open.pop_back();
    names.resize (element.nameStart);

    if (open.empty())
        out += newLine;

    handOnFullPiece();
}

void XmlTextSink::endStartTagOfParent()
{
    auto& parent = open.back();

    if (! parent.hasChildren)
    {
        out += '>';
        parent.hasChildren = true;
    }
}

// Between elements no offset into `out` is held, so its bytes can go.
void XmlTextSink::handOnFullPiece()
{
    if (onPiece != nullptr && out.size() >= pieceSize)
        onPiece (out);
}

void appendTreeXmlText (const juce::ValueTree& tree, std::string& out)
{
    if (! tree.isValid())
        return;

    XmlTextSink sink (out);
    sendElement (sink, tree);
}

juce::String treeToXmlText (const juce::ValueTree& tree)
{
    std::string text;
    appendTreeXmlText (tree, text);

    if (text.empty())
        return {};

    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

} // namespace corvane
