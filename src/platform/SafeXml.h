#pragma once

#include <juce_core/juce_core.h>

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

namespace xml
{
    constexpr int defaultMaxDepth = 2000;

    /** True for the plain well-formed form our writers produce: a prolog of white space,
        processing instructions and comments; then one root element with quoted attributes,
        text, plain entity references, comments and CDATA sections; no document type
        declaration; matching close tags; nesting no deeper than maxDepth. */
    bool isSafeToParse (std::string_view utf8, int maxDepth = defaultMaxDepth);

    /** The root element of text that is safe to parse; nullptr for anything else. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth = defaultMaxDepth);

    /** The same for a file's content; nullptr when it cannot be read. */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, int maxDepth = defaultMaxDepth);

    /** For a file the framework reads by itself (properties files): when it holds text that is
        not safe to parse it is renamed to "<name>.damaged", so the framework starts empty and
        the user's bytes are kept. True when the file was set aside. */
    bool setAsideIfUnsafe (const juce::File& file);
}

} // namespace corvane
