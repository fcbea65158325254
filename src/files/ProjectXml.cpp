#include "files/ProjectXml.h"

#include <cctype>
#include <cstring>
#include <vector>
#include <string_view>

namespace corvane
{

namespace
{
    // The framework's parser loops or recurses without end on some malformed text, so only text
    // that is well-formed in the plain form our writer produces reaches it: elements with
    // quoted attributes, text, entity references, comments, CDATA sections and processing
    // instructions; no document type declaration; matching close tags; bounded nesting.
    class XmlChecker
    {
    public:
        XmlChecker (std::string_view textToCheck, int maxDepthAllowed)
            : text (textToCheck), maxDepth (maxDepthAllowed) {}

        bool check()
        {
            // Prolog: white space, processing instructions and comments before the root.
            for (;;)
            {
                skipSpace();

                if (startsWith ("<?"))       { if (! skipPast ("?>")) return false; }
                else if (startsWith ("<!--")) { if (! skipPast ("-->")) return false; }
                else break;
            }

            // What follows the root is never read by the parser.
            return peek() == '<' && element();
        }

    private:
        std::string_view text;
        int maxDepth;
        size_t i = 0;

        char peek (size_t ahead = 0) const { return i + ahead < text.size() ? text[i + ahead] : '\0'; }
        bool startsWith (std::string_view s) const { return text.substr (i, s.size()) == s; }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        static bool isNameStart (char c) { return std::isalpha ((unsigned char) c) || c == '_' || c == ':' || (unsigned char) c >= 0x80; }
        static bool isNameChar (char c) { return isNameStart (c) || std::isdigit ((unsigned char) c) || c == '-' || c == '.'; }

        void skipSpace() { while (isSpace (peek())) ++i; }

        bool skipPast (std::string_view terminator)
        {
            const auto found = text.find (terminator, i);

            if (found == std::string_view::npos)
                return false;

            i = found + terminator.size();
            return true;
        }

        std::string_view name()
        {
            const auto start = i;

            if (! isNameStart (peek()))
                return {};

            while (isNameChar (peek()))
                ++i;

            return text.substr (start, i - start);
        }

        bool entity()
        {
            ++i; // '&'
            const auto start = i;

            while (i < text.size() && i - start <= 32 && (isNameChar (peek()) || peek() == '#'))
                ++i;

            if (i == start || peek() != ';')
                return false;

            ++i;
            return true;
        }

        bool attributes()
        {
            for (;;)
            {
                const bool spaced = isSpace (peek());
                skipSpace();

                if (peek() == '>' || startsWith ("/>"))
                    return true;

                if (! spaced || name().empty())
                    return false;

                skipSpace();

                if (peek() != '=')
                    return false;

                ++i;
                skipSpace();
                const auto quote = peek();

                if (quote != '"' && quote != '\'')
                    return false;

                for (++i; peek() != quote; )
                {
                    if (i >= text.size() || peek() == '<')
                        return false;

                    if (peek() == '&') { if (! entity()) return false; }
                    else ++i;
                }

                ++i;
            }
        }

        // Iterative, so the check itself cannot exhaust the stack.
        bool element()
        {
            std::vector<std::string_view> open;

            for (;;)
            {
                if (peek() == '<')
                {
                    if (startsWith ("<!--"))      { if (! skipPast ("-->")) return false; continue; }
                    if (startsWith ("<![CDATA[")) { if (! skipPast ("]]>")) return false; continue; }
                    if (startsWith ("<?") || startsWith ("<!"))
                        return false; // the parser reads neither inside elements

                    if (startsWith ("</"))
                    {
                        i += 2;
                        const auto closed = name();
                        skipSpace();

                        if (open.empty() || closed != open.back() || peek() != '>')
                            return false;

                        ++i;
                        open.pop_back();

                        if (open.empty())
                            return true;

                        continue;
                    }

                    ++i;
                    const auto opened = name();

                    if (opened.empty() || ! attributes())
                        return false;

                    if (startsWith ("/>"))
                    {
                        i += 2;

                        if (open.empty())
                            return true;

                        continue;
                    }

                    ++i; // '>'

                    if ((int) open.size() >= maxDepth)
                        return false;

                    open.push_back (opened);
                    continue;
                }

                if (i >= text.size() || open.empty())
                    return false;

                if (peek() == '&') { if (! entity()) return false; }
                else ++i;
            }
        }
    };

    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE");
    }
}

bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = (unsigned char) bytes[i];
        const size_t extra = lead < 0x80 ? 0
                           : (lead >= 0xc2 && lead <= 0xdf) ? 1
                           : (lead >= 0xe0 && lead <= 0xef) ? 2
                           : (lead >= 0xf0 && lead <= 0xf4) ? 3
                           : (size_t) 4;

        if (extra > 3 || extra >= size - i)
            return false;

        for (size_t k = 1; k <= extra; ++k)
            if (((unsigned char) bytes[i + k] & 0xc0) != 0x80)
                return false;

        i += extra + 1;
    }

    return true;
}

juce::ValueTree parseProjectXml (const juce::String& text)
{
    // Measured on the raw bytes: the framework's own length count decodes them.
    const std::string_view utf8 (text.toRawUTF8(), std::strlen (text.toRawUTF8()));

    if (text.isEmpty() || ! isWellFormedUtf8 (utf8.data(), utf8.size()) || hasDocumentTypeDeclaration (text)
        || ! XmlChecker (utf8, maxProjectXmlDepth).check())
        return {};

    // Parsed from text, never from a file, so the parser cannot be pointed at other files.
    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();

    if (root == nullptr)
        return {};

    return juce::ValueTree::fromXml (*root);
}

} // namespace corvane
