#include "files/ProjectXml.h"
#include "platform/AsciiRuns.h"
#include "platform/MemoryPages.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <vector>

namespace corvane
{

namespace
{
    // On the raw bytes: the framework's case-blind search folds every character through the C
    // library, seconds for a long text.
    bool hasDocumentTypeDeclaration (std::string_view bytes)
    {
        constexpr std::string_view name ("DOCTYPE");

        for (auto at = bytes.find ("<!"); at != std::string_view::npos; at = bytes.find ("<!", at + 1))
        {
            const auto candidate = bytes.substr (at + 2, name.size());

            if (candidate.size() == name.size()
                && std::equal (name.begin(), name.end(), candidate.begin(),
                               [] (char upper, char c) { return upper == (char) std::toupper ((unsigned char) c); }))
                return true;
        }

        return false;
    }

    // The framework's own UTF-8 test, which decides how it decodes a file's text, with runs of
    // ASCII stepped over eight bytes at a time. A valid sequence never spans an ASCII byte, so
    // testing each run of other bytes alone gives the framework's answer for the whole.
    bool frameworkReadsAsUtf8 (const char* bytes, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            if (platform::eightAsciiBytesAt (bytes, size, i))
            {
                i += 8;
                continue;
            }

            if ((unsigned char) bytes[i] < 0x80)
            {
                ++i;
                continue;
            }

            auto end = i;

            while (end < size && (unsigned char) bytes[end] >= 0x80)
                ++end;

            if (! juce::CharPointer_UTF8::isValidString (bytes + i, (int) (end - i)))
                return false;

            i = end;
        }

        return true;
    }

    // The framework's name characters: ASCII letters, digits and "_-:.", and from U+00A0 on
    // whatever the C library calls a letter or digit.
    bool isFrameworkNameChar (juce::juce_wchar c)
    {
        if (c < 128)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';

        return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    /** Builds the tree of text that passed the XML check, as the framework's parser followed by
        `juce::ValueTree::fromXml` builds it: elements and their attributes, text and comments
        dropped (a tree has no text). The check already vouches for the structure, so only the
        places where the framework reads the text differently can still refuse it. */
    class TreeBuilder
    {
    public:
        /** `storage`, when given, holds the text from its start or a few bytes before it, and
            may be taken over by one big value. */
        TreeBuilder (std::string_view checkedText, juce::String* storage, const std::function<void()>* beforeChange)
            : text (checkedText), reusableStorage (storage), beforeStorageChange (beforeChange) {}

        juce::ValueTree build()
        {
            if (! skipProlog())
                return {};

            // Each element joins its parent once it is complete, while the parent is still
            // unattached: no addition notifies a chain of ancestors.
            std::vector<juce::ValueTree> open;

            for (;;)
            {
                bool closed = false;
                auto element = startTag (closed);

                if (! element.isValid())
                    return {};

                if (! closed)
                    open.push_back (std::move (element));
                else if (open.empty())
                    return element;
                else
                    open.back().appendChild (element, nullptr);

                // Up to the next start tag, closing elements on the way.
                for (;;)
                {
                    if (! skipTo ("<", 0, 0))
                        return {};

                    if (startsWith ("<!--"))
                    {
                        if (! skipTo ("-->", 4, 3))
                            return {};
                    }
                    else if (startsWith ("<![CDATA["))
                    {
                        if (! skipTo ("]]>", 9, 3))
                            return {};
                    }
                    else if (startsWith ("</"))
                    {
                        if (! skipTo (">", 2, 1))
                            return {};

                        auto done = std::move (open.back());
                        open.pop_back();

                        if (open.empty())
                            return done;

                        open.back().appendChild (done, nullptr);
                    }
                    else
                    {
                        break;
                    }
                }
            }
        }

    private:
        // Values from this size on are copied into huge pages.
        static constexpr std::ptrdiff_t bigValue = 4 * 1024 * 1024;
        // An attribute name's start that makes its valid base64 value binary.
        static constexpr std::string_view binaryPrefix { "base64:" };

        std::string_view text;
        juce::String* reusableStorage;
        const std::function<void()>* beforeStorageChange;
        juce::String takenStorage; // holds the rest of the text while a taken-over value may be dropped
        size_t i = 0;
        std::unordered_set<const char*> namesOfElement;

        const char* at (size_t position) const { return text.data() + position; }
        char peek() const { return i < text.size() ? text[i] : '\0'; }
        bool startsWith (std::string_view s) const { return i <= text.size() && text.substr (i, s.size()) == s; }

        // To the next `what` found from `from` bytes on, then `past` bytes further. The check has
        // vouched for every one of these; false rather than a wrong place should it ever fail.
        bool skipTo (std::string_view what, size_t from, size_t past)
        {
            const auto found = text.find (what, i + from);

            if (found == std::string_view::npos)
                return false;

            i = found + past;
            return true;
        }
        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        void skipSpace() { while (isSpace (peek())) ++i; }

        bool skipProlog()
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<?"))        { if (! skipTo ("?>", 2, 2)) return false; }
                else if (startsWith ("<!--")) { if (! skipTo ("-->", 4, 3)) return false; }
                else return true;
            }
        }

        // A name as the framework reads it; the text is well-formed UTF-8, so every sequence
        // is complete.
        std::string_view name()
        {
            const auto start = i;
            juce::CharPointer_UTF8 p (at (i));

            while (i < text.size() && isFrameworkNameChar (*p))
            {
                ++p;
                i = (size_t) (p.getAddress() - text.data());
            }

            return text.substr (start, i - start);
        }

        static juce::Identifier identifierOf (std::string_view n)
        {
            return { juce::CharPointer_UTF8 (n.data()), juce::CharPointer_UTF8 (n.data() + n.size()) };
        }

        // At '<': the element with its attributes; `closed` when it ends in "/>".
        juce::ValueTree startTag (bool& closed)
        {
            ++i;
            const auto tagName = name();

            // Where the check's name goes on and the framework's stops, the framework fails.
            if (tagName.empty() || ! (isSpace (peek()) || peek() == '/' || peek() == '>'))
                return {};

            juce::ValueTree element (identifierOf (tagName));
            namesOfElement.clear();

            for (;;)
            {
                skipSpace();

                if (peek() == '/') { i += 2; closed = true;  return element; }
                if (peek() == '>') { i += 1; closed = false; return element; }

                const auto attributeName = name();

                if (attributeName.empty() || ! (isSpace (peek()) || peek() == '='))
                    return {};

                // Named before the value is read: a value taking the text's storage over
                // overwrites the text before it.
                const auto property = identifierOf (attributeName);
                const auto binary = attributeName.substr (0, binaryPrefix.size()) == binaryPrefix;

                skipSpace();
                ++i; // '='
                skipSpace();
                juce::String value;

                if (! quotedValue (value))
                    return {};

                addProperty (element, property, binary, std::move (value));
            }
        }

        // As `juce::NamedValueSet::setFromXmlAttributes`: a "base64:" name holding valid base64
        // gives a binary property under the rest of the name. The framework keeps a repeated
        // name twice and answers with the first, so the first is kept.
        void addProperty (juce::ValueTree& element, juce::Identifier property, bool binary, juce::String value)
        {
            juce::var propertyValue;

            if (binary)
            {
                juce::MemoryBlock block;

                if (! declaresUnbackedBinarySize (value) && block.fromBase64Encoding (value))
                {
                    property = juce::Identifier (property.toString().substring ((int) binaryPrefix.size()));
                    propertyValue = juce::var (std::move (block));
                }
            }

            if (propertyValue.isVoid())
                propertyValue = std::move (value);

            if (namesOfElement.insert (property.getCharPointer().getAddress()).second)
                element.setProperty (property, std::move (propertyValue), nullptr);
        }

        // As the framework reads a quoted attribute value: runs copied as they are, references
        // expanded.
        bool quotedValue (juce::String& value)
        {
            const auto quote = text[i++];

            for (;;)
            {
                const auto* start = at (i);
                const auto* end = static_cast<const char*> (std::memchr (start, quote, text.size() - i));

                if (end == nullptr)
                    return false;

                if (const auto* ampersand = static_cast<const char*> (std::memchr (start, '&', (size_t) (end - start))))
                    end = ampersand;

                if (end != start && ! (value.isEmpty() && *end == quote && takeOverStorage (start, end, value)))
                {
                    if (value.isEmpty() && end - start >= bigValue)
                    {
                        value.preallocateBytes ((size_t) (end - start));
                        platform::adviseHugePages (const_cast<char*> (value.toRawUTF8()), (size_t) (end - start));
                    }

                    value.appendCharPointer (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end));
                }

                i = (size_t) (end - text.data());

                if (*end == quote)
                {
                    ++i;
                    return true;
                }

                if (! reference (value))
                    return false;
            }
        }

        // A whole value of one run that is most of the text becomes the text's own storage: its
        // bytes moved to the front and ended there. Nothing before the run is read again, and
        // the text after it stays where it is.
        bool takeOverStorage (const char* start, const char* end, juce::String& value)
        {
            const auto length = (size_t) (end - start);

            if (reusableStorage == nullptr || (std::ptrdiff_t) length < bigValue || length < text.size() / 4 * 3)
                return false;

            if (beforeStorageChange != nullptr && *beforeStorageChange)
                (*beforeStorageChange)();

            auto* const front = const_cast<char*> (reusableStorage->toRawUTF8());
            std::memmove (front, start, length);
            front[length] = 0;
            takenStorage = std::move (*reusableStorage);
            value = takenStorage;
            reusableStorage = nullptr;
            return true;
        }

        // The framework's reference reading, step for step, malformed references included. The
        // check lets a reference through only as '&', at most 32 name characters or '#', and
        // ';', so nothing here reads past that ';'.
        bool reference (juce::String& result)
        {
            auto input = juce::CharPointer_UTF8 (at (i));
            ++input; // '&'

            struct Named { const char* name; int length; char character; };
            static constexpr Named named[] { { "amp;", 4, '&' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' },
                                             { "lt;", 3, '<' }, { "gt;", 3, '>' } };
            const auto* match = std::find_if (std::begin (named), std::end (named), [&] (const Named& n) {
                return input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (n.name), n.length) == 0;
            });

            if (match != std::end (named))
            {
                input += match->length;
                result += match->character;
            }
            else if (*input == '#')
            {
                std::int64_t charCode = 0;
                ++input;

                if (*input == 'x' || *input == 'X')
                {
                    ++input;
                    int numChars = 0;

                    while (input[0] != ';')
                    {
                        const auto hexValue = juce::CharacterFunctions::getHexDigitValue (input[0]);

                        if (hexValue < 0 || ++numChars > 8)
                            break; // the framework goes on after skipping this character

                        charCode = (charCode << 4) | hexValue;
                        ++input;
                    }

                    ++input;
                }
                else if (input[0] >= '0' && input[0] <= '9')
                {
                    int numChars = 0;

                    for (;;)
                    {
                        const auto firstChar = input[0];

                        if (firstChar == ';')
                            break;

                        if (++numChars > 12)
                            break;

                        charCode = charCode * 10 + ((int) firstChar - '0');
                        ++input;
                    }

                    ++input;
                }
                else
                {
                    // "&#" and no number: the '&' stands, reading goes on after the '#'.
                    result += '&';
                    i = (size_t) (input.getAddress() - text.data());
                    return true;
                }

                result << (juce::juce_wchar) charCode;
            }
            else
            {
                // Without a document type declaration every other name is unknown and stands
                // for itself.
                const auto nameStart = input;
                const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

                if (semicolon < 0)
                    return false;

                input += semicolon + 1;
                result += juce::String (nameStart, (size_t) semicolon);
            }

            i = (size_t) (input.getAddress() - text.data());
            return true;
        }
    };

    juce::ValueTree parseUtf8 (std::string_view utf8, juce::String* reusableStorage,
                               const std::function<void()>* beforeStorageChange = nullptr)
    {
        if (hasDocumentTypeDeclaration (utf8) || ! xml::isSafeToParse (utf8, maxProjectXmlDepth))
            return {};

        return TreeBuilder (utf8, reusableStorage, beforeStorageChange).build();
    }

    juce::ValueTree parseFileText (const char* data, size_t size, juce::String* reusableStorage,
                                   const std::function<void()>* beforeStorageChange = nullptr)
    {
        if (size >= 2 && ! juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
            && ! juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
        {
            if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
            {
                data += 3;
                size -= 3;
            }

            if (frameworkReadsAsUtf8 (data, size))
                return parseUtf8 (std::string_view (data, size), reusableStorage, beforeStorageChange);
        }

        // UTF-16, Windows-1252 or a single byte: decoded by the framework. Room past the data: its
        // decoder peeks beyond a lone byte order mark.
        juce::MemoryBlock padded (data, size);
        padded.setSize (size + 4, true);
        return parseProjectXml (juce::String::createStringFromData (padded.getData(), (int) size));
    }
}

juce::ValueTree parseProjectXml (std::string_view utf8)
{
    return parseUtf8 (utf8, nullptr);
}

juce::ValueTree parseProjectXml (ParseText& text)
{
    return parseUtf8 (text.view(), &text.storage, &text.beforeChange);
}

juce::ValueTree parseProjectXml (const juce::String& text)
{
    return parseProjectXml (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::ValueTree parseProjectFileText (const juce::MemoryBlock& bytes)
{
    return parseFileText (static_cast<const char*> (bytes.getData()), bytes.getSize(), nullptr);
}

juce::ValueTree parseProjectFileText (ParseText& text)
{
    const auto view = text.view();
    return parseFileText (view.data(), view.size(), &text.storage, &text.beforeChange);
}

//==============================================================================
char* ParseText::room (size_t size)
{
    // The string's own buffer, uninitialised and ours alone: written here, it is the string.
    storage = {};
    storage.preallocateBytes (size);
    data = const_cast<char*> (storage.toRawUTF8());
    length = 0;
    return data;
}

void ParseText::setLength (size_t newLength)
{
    if (data == nullptr)
        return;

    length = newLength;
    data[length] = 0;
}

std::string_view ParseText::view() const noexcept
{
    return data != nullptr ? std::string_view (data, length) : std::string_view();
}

bool declaresUnbackedBinarySize (const juce::String& value)
{
    const auto dot = value.indexOfChar ('.');

    if (dot < 0)
        return false; // no size: the framework's decoder refuses it without making room

    // Each character that the framework's table covers gives six bits, valid or not.
    int64_t characters = 0;

    for (auto c = value.getCharPointer() + dot + 1; ! c.isEmpty(); ++c)
        if (*c >= '+' && *c <= 'z')
            ++characters;

    // The size as the framework reads it (the C library's, which saturates where it would
    // overflow; the framework then cuts it to an int).
    const auto declared = std::strtoll (value.substring (0, dot).toRawUTF8(), nullptr, 10);

    return characters > std::numeric_limits<int>::max() / 6 || declared < 0
        || declared > (characters * 6 + 7) / 8;
}

} // namespace corvane
