#include "files/ProjectXml.h"

namespace corvane
{

namespace
{
    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE");
    }
}

juce::ValueTree parseProjectXml (const juce::String& text)
{
    if (hasDocumentTypeDeclaration (text))
        return {};

    const auto root = xml::parse (text, maxProjectXmlDepth);

    if (root == nullptr)
        return {};

    return juce::ValueTree::fromXml (*root);
}

} // namespace corvane
