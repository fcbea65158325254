#include "files/TreeXmlText.h"

#include <algorithm>
#include <charconv>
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

    void appendName (std::string& out, const juce::Identifier& name)
    {
        out += name.getCharPointer().getAddress();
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

    void appendElement (std::string& out, const juce::ValueTree& node, int indent)
    {
        out.append ((size_t) indent, ' ');
        out += '<';
        const auto type = node.getType();
        appendName (out, type);

        const auto attributeIndent = (size_t) indent + (size_t) type.getCharPointer().length() + 1;
        int lineLength = 0;

        const auto startAttribute = [&]
        {
            if (lineLength > lineWrapLength)
            {
                out += newLine;
                out.append (attributeIndent, ' ');
                lineLength = 0;
            }

            return out.size();
        };

        if (hasBinaryValue (node))
        {
            for (const auto& [name, value] : collectAttributes (node))
            {
                const auto start = startAttribute();
                out += ' ';
                out += name.toRawUTF8();
                out += "=\"";
                appendEscaped (out, value.toRawUTF8());
                out += '"';
                lineLength += (int) (out.size() - start);
            }
        }
        else
        {
            for (int i = 0; i < node.getNumProperties(); ++i)
            {
                const auto name = node.getPropertyName (i);
                const auto start = startAttribute();
                out += ' ';
                appendName (out, name);
                out += "=\"";
                appendValue (out, *node.getPropertyPointer (name));
                out += '"';
                lineLength += (int) (out.size() - start);
            }
        }

        if (node.getNumChildren() == 0)
        {
            out += "/>";
            return;
        }

        out += '>';

        for (const auto& child : node)
        {
            out += newLine;
            appendElement (out, child, indent + 2);
        }

        out += newLine;
        out.append ((size_t) indent, ' ');
        out += "</";
        appendName (out, type);
        out += '>';
    }
} // namespace

void appendTreeXmlText (const juce::ValueTree& tree, std::string& out)
{
    if (! tree.isValid())
        return;

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    appendElement (out, tree, 0);
    out += newLine;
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
