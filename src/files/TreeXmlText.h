#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace corvane
{

/** Appends the tree's XML text to `out`: byte for byte what juce::ValueTree::toXmlString() gives
    with its default format (header, CRLF line ends, two-space indent, attributes wrapped past 60
    bytes, everything outside plain ASCII written as a character reference), written straight from
    the tree without the element tree in between. Nothing is appended for an invalid tree. */
void appendTreeXmlText (const juce::ValueTree& tree, std::string& out);

/** The same text as juce::ValueTree::toXmlString(). */
juce::String treeToXmlText (const juce::ValueTree& tree);

} // namespace corvane
