#include "files/ProjectXml.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace corvane
{

namespace
{
    // On the raw bytes: the framework's case-blind search folds every character through the C
    // library, seconds for a long text.
    bool hasDocumentTypeDeclaration (const juce::String& text)
    {
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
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
