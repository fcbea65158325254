#include "files/ProjectInspection.h"

#include "files/LightEffectFile.h"
#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "model/ModelIds.h"

namespace corvane
{

namespace
{
// Projects before this format named their light effects by file path.
constexpr int firstFormatWithoutEffectFiles = 7;

void collectValues (const juce::ValueTree& node, const juce::Identifier& property, juce::StringArray& values)
{
    auto value = node[property].toString();
    if (value.isNotEmpty())
        values.add (value);

    for (const auto& child : node)
        collectValues (child, property, values);
}

juce::StringArray collectValues (const juce::ValueTree& node, const juce::Identifier& property)
{
    juce::StringArray values;
    collectValues (node, property, values);
    return values;
}
} // namespace

void collectUnreadableEffectFiles (const juce::String& path, std::set<juce::String>& visited,
                                   juce::StringArray& unreadable)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! visited.insert (path).second)
        return;

    const juce::File file (path);
    const auto effect = readLightEffectTree (file);

    if (! effect.isValid() || ! effect.hasType (ModelIds::LightEffect))
        return;

    if (getFormatVersion (effect) > currentFormatVersion)
    {
        unreadable.add (file.getFileNameWithoutExtension());
        return;
    }

    for (auto& reference : collectValues (effect, ModelIds::effectFile))
        collectUnreadableEffectFiles (reference, visited, unreadable);
}

ProjectFileInfo inspectProjectFile (const juce::File& file)
{
    ProjectFileInfo info;
    const auto tree = readProjectTree (file);

    if (! tree.isValid() || ! tree.hasType (ModelIds::DaredorAzazect))
        return info;

    info.isProject = true;
    info.formatVersion = getFormatVersion (tree);
    info.isNewer = info.formatVersion > currentFormatVersion;

    if (info.isNewer)
        return info;

    info.needsUpgrade = info.formatVersion < currentFormatVersion;

    if (info.formatVersion < firstFormatWithoutEffectFiles)
    {
        std::set<juce::String> visited;
        for (auto& path : collectValues (tree, ModelIds::lightEffectFile))
            collectUnreadableEffectFiles (path, visited, info.unreadableEffects);
    }

    return info;
}

} // namespace corvane
