#include "platform/SafeXml.h"
#include "platform/AsciiRuns.h"
#include "platform/FileIo.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <unistd.h>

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
        XmlChecker (std::string_view textToCheck, const xml::Limits& limitsToKeep)
            : text (textToCheck), limits (limitsToKeep) {}

        bool check()
        {
            // Prolog: white space, processing instructions and comments before the root.
            for (;;)
            {
                skipSpace();

                if (startsWith ("<?"))        { i += 2; if (! skipPast ("?>")) return false; }
                else if (startsWith ("<!--")) { i += 4; if (! skipPast ("-->")) return false; }
                else break;
            }

            // What follows the root is never read by the parser.
            return peek() == '<' && element();
        }

    private:
        std::string_view text;
        xml::Limits limits;
        size_t i = 0;
        size_t nextTag = 0; // where the next '<' at or after the text being read is
        std::unordered_set<std::string_view> names;
        juce::int64 elements = 0;
        juce::int64 referenceWork = 0;

        bool keepName (std::string_view n)
        {
            names.insert (n);
            return (int) names.size() <= limits.maxDistinctNames;
        }

        char peek (size_t ahead = 0) const { return i + ahead < text.size() ? text[i + ahead] : '\0'; }
        bool startsWith (std::string_view s) const { return text.substr (i, s.size()) == s; }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        static bool isNameStart (char c) { return std::isalpha ((unsigned char) c) || c == '_' || c == ':' || (unsigned char) c >= 0x80; }
        static bool isNameChar (char c) { return isNameStart (c) || std::isdigit ((unsigned char) c) || c == '-' || c == '.'; }

        void skipSpace() { while (isSpace (peek())) ++i; }

        // Searches from past the opener, as the framework does: in "<!-->" the comment goes on.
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

                const auto attributeName = name();

                if (! spaced || attributeName.empty() || ! keepName (attributeName))
                    return false;

                skipSpace();

                if (peek() != '=')
                    return false;

                ++i;
                skipSpace();
                const auto quote = peek();

                if (quote != '"' && quote != '\'')
                    return false;

                const auto valueStart = ++i;

                // References hold no quote, so the value ends at the next one; the runs between
                // are found by the library's fast searches, each byte looked at a bounded number
                // of times however the value is made.
                const auto close = text.find (quote, i);

                if (close == std::string_view::npos || std::memchr (text.data() + i, '<', close - i) != nullptr)
                    return false;

                while (i < close)
                {
                    const auto* reference = static_cast<const char*> (std::memchr (text.data() + i, '&', close - i));

                    if (reference == nullptr)
                        break;

                    i = (size_t) (reference - text.data());

                    // Each reference makes the parser copy the value read so far (at most as
                    // many bytes as the text up to here).
                    referenceWork += (juce::int64) (i - valueStart);

                    if (referenceWork > limits.maxReferenceWork || ! entity())
                        return false;
                }

                i = close + 1;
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
                    if (startsWith ("<!--"))      { i += 4; if (! skipPast ("-->")) return false; continue; }
                    if (startsWith ("<![CDATA[")) { i += 9; if (! skipPast ("]]>")) return false; continue; }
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

                    if (opened.empty() || ! keepName (opened)
                        || (limits.maxElements >= 0 && ++elements > limits.maxElements)
                        || ! attributes())
                        return false;

                    if (startsWith ("/>"))
                    {
                        i += 2;

                        if (open.empty())
                            return true;

                        continue;
                    }

                    ++i; // '>'

                    if ((int) open.size() >= limits.maxDepth)
                        return false;

                    open.push_back (opened);
                    continue;
                }

                if (i >= text.size() || open.empty())
                    return false;

                if (peek() == '&')
                {
                    if (! entity())
                        return false;

                    continue;
                }

                // Text up to the next reference or tag, found by the library's fast searches;
                // the next tag is looked for once, however many references come before it.
                if (nextTag <= i)
                {
                    const auto* tag = static_cast<const char*> (std::memchr (text.data() + i, '<', text.size() - i));
                    nextTag = tag != nullptr ? (size_t) (tag - text.data()) : text.size();
                }

                const auto* reference = static_cast<const char*> (std::memchr (text.data() + i, '&', nextTag - i));
                i = reference != nullptr ? (size_t) (reference - text.data()) : nextTag;
            }
        }
    };

}

void Utf8Check::add (const char* bytes, size_t size) noexcept
{
    for (size_t i = 0; i < size && ! failed;)
    {
        if (pending > 0)
        {
            failed = ((unsigned char) bytes[i++] & 0xc0) != 0x80;
            --pending;
            continue;
        }

        // Texts are mostly ASCII: eight such bytes at a time.
        if (platform::eightAsciiBytesAt (bytes, size, i))
        {
            i += 8;
            continue;
        }

        const auto lead = (unsigned char) bytes[i++];
        pending = lead < 0x80 ? 0
                : (lead >= 0xc2 && lead <= 0xdf) ? 1
                : (lead >= 0xe0 && lead <= 0xef) ? 2
                : (lead >= 0xf0 && lead <= 0xf4) ? 3
                : 4;
        failed = pending > 3;
    }
}

bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept
{
    Utf8Check check;
    check.add (bytes, size);
    return check.isWellFormed();
}

namespace xml
{
    Limits settingsLimits()
    {
        Limits limits;
        limits.maxDepth = 64;
        limits.maxDistinctNames = 256;
        limits.maxElements = 4096;
        return limits;
    }

    bool isSafeToParse (std::string_view utf8, const Limits& limits)
    {
        return ! utf8.empty() && isWellFormedUtf8 (utf8.data(), utf8.size())
            && XmlChecker (utf8, limits).check();
    }

    bool isSafeToParse (std::string_view utf8, int maxDepth)
    {
        Limits limits;
        limits.maxDepth = maxDepth;
        return isSafeToParse (utf8, limits);
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
    {
        // Measured on the raw bytes: the framework's own length count decodes them.
        const auto* raw = text.toRawUTF8();

        if (! isSafeToParse (std::string_view (raw, std::strlen (raw)), limits))
            return {};

        // Parsed from text, never from a file, so the parser cannot be pointed at other files.
        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth)
    {
        Limits limits;
        limits.maxDepth = maxDepth;
        return parse (text, limits);
    }

    namespace
    {
        bool readText (const juce::File& file, juce::MemoryBlock& bytes)
        {
            if (! platform::readRegularFile (file, bytes, maxSettingsFileBytes))
                return false;

            // A juce::String is made only of complete UTF-8.
            return isWellFormedUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
        }

        // lstat: a link is there even when what it names is not.
        bool entryExists (const juce::File& file)
        {
            return file.getFullPathName().isNotEmpty() && (file.exists() || file.isSymbolicLink());
        }
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! readText (file, bytes) || bytes.isEmpty())
            return {};

        return parse (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()),
                      settingsLimits());
    }

    bool setAside (const juce::File& file)
    {
        if (! entryExists (file))
            return false;

        // Earlier copies are the user's too: the next free number, never one that is taken.
        for (int n = 1; n <= 10000; ++n)
        {
            const auto aside = file.getSiblingFile (file.getFileName() + ".damaged" + (n > 1 ? "." + juce::String (n) : juce::String()));

            if (entryExists (aside))
                continue;

            if (std::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
                return true;

            break;
        }

        // Cannot keep it: the reader must still never read it.
        return ::unlink (file.getFullPathName().toRawUTF8()) == 0;
    }

    bool setAsideIfUnsafe (const juce::File& file)
    {
        if (! entryExists (file))
            return false;

        // An empty regular file is the framework's own business: it starts empty.
        if (platform::isRegularFile (file) && file.getSize() == 0)
            return false;

        juce::MemoryBlock bytes;

        if (readText (file, bytes)
            && isSafeToParse (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()), settingsLimits()))
            return false;

        return setAside (file);
    }

    void openProperties (juce::ApplicationProperties& properties, const juce::PropertiesFile::Options& options)
    {
        setAsideIfUnsafe (options.getDefaultFile());
        properties.setStorageParameters (options);
        auto* file = properties.getUserSettings();

        if (file == nullptr)
            return;

        auto& values = file->getAllProperties();

        for (int i = values.size(); --i >= 0;)
        {
            const auto& value = values.getAllValues()[i];

            if (value.trimStart().startsWithChar ('<') && ! isSafeToParse (value.toStdString(), settingsLimits()))
                values.remove (i);
        }
    }
}

} // namespace corvane
