#pragma once

#include "platform/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

/** Parses project XML text (of a container slot or of an older plain-XML project) into a tree.
    Text with a document type declaration or absurd element nesting is refused: the framework's
    parser expands declared entities recursively and descends recursively, so such text could
    exhaust the stack or memory. An invalid tree on any failure. */
juce::ValueTree parseProjectXml (const juce::String& text);

/** Deepest element nesting that `parseProjectXml` accepts. */
constexpr int maxProjectXmlDepth = 2000;

} // namespace corvane
