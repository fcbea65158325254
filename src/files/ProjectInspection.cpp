/*
 * Reads a project file without changing it and reports whether it is a project, its format
 * version, whether that version is newer than this code writes or needs an upgrade, and, for
 * projects old enough to name light effects by file path, which of those effect files a newer
 * format wrote. inspectProjectFile reads the tree and classifies it, then starts
 * collectUnreadableEffectFiles on each effect path, which follows the effects' own file
 * references.
 */
#include "files/ProjectInspection.h"

#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "model/ModelIds.h"

namespace corvane
{

namespace
{
// Projects before this format named their light effects by file path.
constexpr int firstFormatWithoutEffectFiles = 7;
} // namespace

// Recurses through the effectFile references of each readable effect; `visited` is shared across
// the whole walk, so a cycle or a file named twice is read only once. An effect that cannot be
// read is skipped silently, and a newer one is listed but not descended into.
void collectUnreadableEffectFiles (const juce::String& path, std::set<juce::String>& visited,
                                   juce::StringArray& unreadable)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! visited.insert (path).second)
        return;

    const auto effect = readLightEffectTreeFile (path);

    if (! effect.isValid())
        return;

    if (getFormatVersion (effect) > currentFormatVersion)
    {
        unreadable.add (juce::File (path).getFileNameWithoutExtension());
        return;
    }

    for (auto& reference : collectPropertyValues (effect, ModelIds::effectFile))
        collectUnreadableEffectFiles (reference, visited, unreadable);
}

// A newer project returns at once, with needsUpgrade false and no effect list. The effect walk
// runs only below format 7, e.g. a version 5 project lists newer effects while a version 9 one
// never reads effect files.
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
        for (auto& path : collectPropertyValues (tree, ModelIds::lightEffectFile))
            collectUnreadableEffectFiles (path, visited, info.unreadableEffects);
    }

    return info;
}

} // namespace corvane
