#include "files/ProjectXml.h"

#include <string_view>

namespace corvane
{

namespace
{
    // Element nesting of UTF-8 XML text, or -1 past `limit`. Comments, CDATA sections,
    // declarations and processing instructions are stepped over; quoted attribute values may
    // hold '>' or "/>".
    int measureNesting (std::string_view text, int limit)
    {
        int depth = 0, deepest = 0;
        size_t i = 0;

        auto skipPast = [&] (std::string_view terminator)
        {
            const auto found = text.find (terminator, i);
            i = found == std::string_view::npos ? text.size() : found + terminator.size();
        };

        while (i < text.size())
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            const auto rest = text.substr (i + 1);

            if (rest.substr (0, 3) == "!--")
            {
                skipPast ("-->");
                continue;
            }

            if (rest.substr (0, 8) == "![CDATA[")
            {
                skipPast ("]]>");
                continue;
            }

            if (rest.substr (0, 1) == "!")
            {
                skipPast (">");
                continue;
            }

            if (rest.substr (0, 1) == "?")
            {
                skipPast ("?>");
                continue;
            }

            const bool closing = rest.substr (0, 1) == "/";
            char quote = 0, previous = 0;

            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    if (closing)
                        --depth;
                    else if (previous != '/')
                        deepest = std::max (deepest, ++depth);

                    ++i;
                    break;
                }

                previous = c;
            }

            if (deepest > limit)
                return -1;
        }

        return deepest;
    }

    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE");
    }
}

juce::ValueTree parseProjectXml (const juce::String& text)
{
    if (text.isEmpty() || hasDocumentTypeDeclaration (text)
        || measureNesting (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()), maxProjectXmlDepth) < 0)
        return {};

    // Parsed from text, never from a file, so the parser cannot be pointed at other files.
    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();

    if (root == nullptr)
        return {};

    return juce::ValueTree::fromXml (*root);
}

} // namespace corvane
