#pragma once

#include "platform/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string_view>

namespace corvane
{

/** Parses project XML text (of a container slot or of an older plain-XML project) into a tree.
    Text with a document type declaration or absurd element nesting is refused: the framework's
    parser expands declared entities recursively and descends recursively, so such text could
    exhaust the stack or memory. An invalid tree on any failure. */
juce::ValueTree parseProjectXml (const juce::String& text);

/** The same over UTF-8 bytes without a zero among them. The tree is built where the bytes lie,
    as the framework's parser and `juce::ValueTree::fromXml` would build it, so each attribute
    value is copied once, into the tree, and the text itself never. */
juce::ValueTree parseProjectXml (std::string_view utf8);

/** The tree of a plain-XML project file's bytes (up to their first zero), decoded as the
    framework decodes a file's text: UTF-16 after its byte order mark, Windows-1252 when the
    bytes are no UTF-8, else UTF-8 after an optional byte order mark. */
juce::ValueTree parseProjectFileText (const juce::MemoryBlock& bytes);

/** Text read for parsing, held in a string's storage: an attribute value that is nearly the
    whole text (a project that is one huge value) takes that storage over instead of being
    copied, so such a text needs its size once rather than twice. */
class ParseText
{
public:
    /** Room for `size` bytes, where the text is written; what was there before is lost. */
    char* room (size_t size);

    /** The text is the first `length` bytes of the room. */
    void setLength (size_t length);

    std::string_view view() const noexcept;

    /** Called once before the parse first writes over the text's bytes, for whoever still
        reads them elsewhere to finish. */
    void setBeforeChange (std::function<void()> hook) { beforeChange = std::move (hook); }

private:
    friend juce::ValueTree parseProjectXml (ParseText&);
    friend juce::ValueTree parseProjectFileText (ParseText&);

    juce::String storage;
    char* data = nullptr;
    size_t length = 0;
    std::function<void()> beforeChange;
};

/** As the overloads above; the text may be used up by the tree, so it is read once. */
juce::ValueTree parseProjectXml (ParseText& text);
juce::ValueTree parseProjectFileText (ParseText& text);

/** True when a binary ("base64:") value of the framework's "size.characters" form declares a
    size that its characters cannot fill. The framework's decoder makes room for the declared
    size first (and fails on a negative one), so the parse keeps such a value as text. */
bool declaresUnbackedBinarySize (const juce::String& value);

/** Deepest element nesting that `parseProjectXml` accepts. */
constexpr int maxProjectXmlDepth = 2000;

} // namespace corvane
