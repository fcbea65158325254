#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string_view>

// Every XML text from outside (projects, light effect files, settings, key maps) passes here
// before the framework's parser sees it: that parser loops for ever on a processing instruction
// inside an element, expands declared entities without limit and recurses once per nesting level.
namespace corvane
{

/** True when the bytes are complete UTF-8 sequences. The framework's UTF-8 reader trusts lead
    bytes, so text that fails this must not reach the parser (or a juce::String). */
bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept;

/** The same test over bytes that arrive in pieces; a sequence may span two of them. */
class Utf8Check
{
public:
    void add (const char* bytes, size_t size) noexcept;

    /** A run of zero bytes (one ends a sequence that is not complete: no continuation byte). */
    void addZeros (juce::int64 count) noexcept { failed = failed || (count > 0 && pending > 0); }

    bool isWellFormed() const noexcept { return ! failed && pending == 0; }

private:
    int pending = 0; // continuation bytes still owed by the last lead byte
    bool failed = false;
};

namespace xml
{
    constexpr int defaultMaxDepth = 2000;

    /** What a text may ask of the framework's parser, whose cost grows with the square of some
        counts: every distinct element or attribute name goes into one sorted global pool, every
        reference in an attribute value copies the value read so far, and a properties file
        looks each key up among those before it. Our writers stay far inside these. */
    struct Limits
    {
        int maxDepth = defaultMaxDepth;
        int maxDistinctNames = 4096;
        /** Elements in the whole text; below 0 unbounded. */
        juce::int64 maxElements = -1;
        /** Sum over the references in attribute values of the value's bytes before each one. */
        juce::int64 maxReferenceWork = (juce::int64) 1 << 30;
    };

    /** Settings, key map and Launchpads list: one element per key, shallow, and small. */
    Limits settingsLimits();

    /** Largest settings-like file read at all. */
    constexpr juce::int64 maxSettingsFileBytes = 16 * 1024 * 1024;

    /** True for the plain well-formed form our writers produce: a prolog of white space,
        processing instructions and comments; then one root element with quoted attributes,
        text, plain entity references, comments and CDATA sections; no document type
        declaration; matching close tags; within the limits. */
    bool isSafeToParse (std::string_view utf8, const Limits& limits);
    bool isSafeToParse (std::string_view utf8, int maxDepth = defaultMaxDepth);

    /** The root element of text that is safe to parse; nullptr for anything else. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits);
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth = defaultMaxDepth);

    /** A settings-like file's root element (a regular file within settingsLimits); nullptr
        when it is missing, not a regular file, too large or not safe to parse. */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    /** For a settings-like file: when it exists but is no regular file, is too large or holds
        text that is not safe to parse, it is renamed to "<name>.damaged" (or "<name>.damaged.2"
        and onwards when earlier ones are kept there), so the reader starts empty and the user's
        bytes are kept. True when the file was set aside. */
    bool setAsideIfUnsafe (const juce::File& file);

    /** The same for a file whose reader has already found it damaged. */
    bool setAside (const juce::File& file);

    /** Opens a settings-like properties file: set aside when unsafe (setAsideIfUnsafe), then read.
        Its writer hands every value starting with '<' to the framework's parser to see whether
        it is XML, so such a value that is not safe to parse (from another version, or typed in)
        is dropped before the next write can stall on it. */
    void openProperties (juce::ApplicationProperties& properties, const juce::PropertiesFile::Options& options);
}

} // namespace corvane
