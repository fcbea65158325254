/*
 * Loads the light effects of another project file. loadOtherProjectEffects checks the path, reads
 * the tree, checks the root type and the format version, upgrades older effects on a copy, and
 * fills a new collection. OtherSongEffectsCache keeps one entry per path and reads it again only
 * when the file's modification time changes; replaced collections move to retired, so pointers
 * handed out earlier stay valid.
 */
#include "files/OtherSongsEffects.h"

#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "model/ModelIds.h"

namespace corvane
{

namespace
{
// Projects up to this format kept their light effects in separate files.
constexpr int lastFormatWithEffectFiles = 6;

// A relative path counts as not found, even if it would resolve to a file.
bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

int loadOtherProjectEffects (const juce::String& path, std::unique_ptr<LightEffectCollection>& holder)
{
    // Emptied first, so every early return leaves the holder empty.
    holder.reset();

    if (! namesExistingFile (path))
        return otherSongEffectsNotFound;

    const auto tree = readProjectTree (juce::File (path));

    if (! tree.isValid() || ! tree.hasType (ModelIds::DaredorAzazect))
        return otherSongEffectsUnreadable;

    const auto version = getFormatVersion (tree);

    if (version > currentFormatVersion)
        return otherSongEffectsTooNew;

    // For example, a version of 6 or less gives otherSongEffectsTooOld, while 7 up to the current
    // version goes on.
    if (version <= lastFormatWithEffectFiles)
        return otherSongEffectsTooOld;

    // The effects node carries no version of its own: it has the project's.
    auto effects = tree.getChildWithName (ModelIds::LightEffects);

    if (effects.isValid() && version < currentFormatVersion)
    {
        // The upgrade works on a copy stamped with the project's version; at the current version
        // the node is used as read. A missing effects node is passed on invalid.
        effects = effects.createCopy();
        effects.setProperty (ModelIds::version, version, nullptr);
        upgradeLightEffectTree (effects);
    }

    auto collection = std::make_unique<LightEffectCollection>();
    ensureDefaultTagGroup (collection->tagGroups);
    loadSongEffects (effects, *collection);
    holder = std::move (collection);
    return otherSongEffectsLoaded;
}

OtherSongEffectsCache::Result OtherSongEffectsCache::getProjectEffects (const juce::String& path)
{
    if (! namesExistingFile (path))
        return { otherSongEffectsNotFound, nullptr };

    // The first request for a path creates an entry with loaded false, which forces the reading
    // below.
    auto& entry = entries[path];
    const auto modified = juce::File (path).getLastModificationTime().toMilliseconds();

    // Any change in the modification time, earlier or later, causes a reread.
    if (! entry.loaded || entry.modificationTime != modified)
    {
        // Kept rather than deleted: a caller may still hold the pointer from an earlier Result.
        if (entry.effects != nullptr)
            retired.add (entry.effects.release());

        entry.loaded = true;
        entry.modificationTime = modified;
        entry.status = loadOtherProjectEffects (path, entry.effects);
    }

    // A failed status hands out null, even though the entry is kept and its status cached until
    // the file changes.
    return { entry.status, entry.status == otherSongEffectsLoaded ? entry.effects.get() : nullptr };
}

LightEffectCollection* OtherSongEffectsCache::getBuiltInEffects()
{
    return corvane::getBuiltInEffects (builtIn);
}

} // namespace corvane
