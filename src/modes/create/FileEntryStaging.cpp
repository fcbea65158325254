/*
 * Moves entries between their places and a staging folder under the app data folder. Each staged
 * entry gets its own UUID-named subfolder there, so equal names never clash. All moves go through
 * transfer. It first tries a rename that never replaces. When the target is on another device, it
 * falls back to copy, sync to the device and delete. If the source can only be removed part-way,
 * it puts the missing parts back. The first staging call for each staging path in the process
 * wipes whatever that folder held, under a mutex. The file also holds name helpers for new and
 * renamed entries.
 */
#include "modes/create/FileEntryStaging.h"

#include "modes/create/FileOperations.h"
#include "platform/Platform.h"

#include <mutex>
#include <set>

namespace corvane::fileentry
{
namespace
{
    using Kind = FileOperations::Kind;

    const char* const stagingFolderName = "Undo Staging";

    // Guards wipedFolders, which records every staging path already wiped in this process.
    std::mutex wipeLock;
    std::set<juce::String> wipedFolders;

    FileOperations& ops() { return FileOperations::get(); }

    bool isSameOrInside (const juce::File& path, const juce::File& folder)
    {
        return path == folder || path.isAChildOf (folder);
    }

    bool copyInto (const juce::File& from, const juce::File& to)
    {
        // Any kind other than file, link or folder fails; a partial copy is left for the caller
        // (copyEntry) to remove.
        switch (ops().kindOf (from))
        {
            case Kind::file:    return ops().copyFileBytes (from, to);
            case Kind::symlink: return ops().copyLink (from, to);

            case Kind::folder:
            {
                juce::StringArray names;

                if (! ops().listNames (from, names) || ! ops().makeFolder (to))
                    return false;

                for (auto& name : names)
                    if (! copyInto (from.getChildFile (name), to.getChildFile (name)))
                        return false;

                return true;
            }

            case Kind::missing:
            case Kind::other:
            default:
                return false;
        }
    }

    // Stops at the first entry that will not go, so as little as possible is removed.
    bool deleteTree (const juce::File& path, bool stopAtFirstFailure)
    {
        const auto kind = ops().kindOf (path);

        // Nothing there counts as deleted.
        if (kind == Kind::missing)
            return true;

        bool ok = true;

        // After a failure without stopAtFirstFailure, it keeps going and removes as much as it
        // can.
        if (kind == Kind::folder)
        {
            juce::StringArray names;
            ok = ops().listNames (path, names);

            for (auto& name : names)
            {
                if (! deleteTree (path.getChildFile (name), stopAtFirstFailure))
                {
                    ok = false;

                    if (stopAtFirstFailure)
                        return false;
                }
            }
        }

        // removeOne comes first, so the entry itself is still tried even after a child failed.
        return ops().removeOne (path) && ok;
    }

    // Puts a finished copy on the device, deepest first: each file's bytes, then each folder's
    // entries. Links live in their folder's entries.
    bool syncTree (const juce::File& path)
    {
        switch (ops().kindOf (path))
        {
            case Kind::file:    return ops().syncEntry (path);
            // A link is recorded in its folder's entries, which the folder's own sync covers.
            case Kind::symlink: return true;

            case Kind::folder:
            {
                juce::StringArray names;

                if (! ops().listNames (path, names))
                    return false;

                for (auto& name : names)
                    if (! syncTree (path.getChildFile (name)))
                        return false;

                return ops().syncEntry (path);
            }

            case Kind::missing:
            case Kind::other:
            default:
                return false;
        }
    }

    // A copy counts as complete only once all of it, and its own entry in the folder that holds
    // it, would survive a power cut: before that the source must not go.
    bool syncCopy (const juce::File& copy)
    {
        // The parent is synced too, so the copy's own name survives as well as its contents.
        return syncTree (copy) && ops().syncEntry (copy.getParentDirectory());
    }

    // Puts back into `original` every part of the complete copy that is missing there.
    bool mergeBack (const juce::File& copy, const juce::File& original)
    {
        const auto copyKind = ops().kindOf (copy);
        const auto originalKind = ops().kindOf (original);

        // The whole missing subtree is copied back from the copy.
        if (originalKind == Kind::missing)
            return copyInto (copy, original);

        if (copyKind != Kind::folder || originalKind != Kind::folder)
            return true;   // still there

        juce::StringArray names;

        if (! ops().listNames (copy, names))
            return false;

        bool ok = true;

        for (auto& name : names)
            ok = mergeBack (copy.getChildFile (name), original.getChildFile (name)) && ok;

        return ok;
    }

    // failedCopyKept: the source lost some parts and could not be made whole again, so the
    // complete copy stays.
    enum class Transfer { moved, failed, failedCopyKept };

    // sourceMustSurvive: when the source can only be deleted part-way, the move is undone (the
    // removed parts put back, the copy deleted). Otherwise the complete copy counts as moved.
    Transfer transfer (const juce::File& from, const juce::File& to, bool sourceMustSurvive)
    {
        // Refuses a missing source, a taken target and a move into itself, such as A to A/B.
        if (ops().kindOf (from) == Kind::missing || ops().exists (to) || isSameOrInside (to, from))
            return Transfer::failed;

        bool crossDevice = false;

        // renameNoReplace sets crossDevice when the rename failed only because the target is on
        // another device.
        if (ops().renameNoReplace (from, to, crossDevice))
            return Transfer::moved;

        // Any other refusal of rename would refuse the copy's delete just the same.
        if (! crossDevice || ! copyEntry (from, to))
            return Transfer::failed;

        // A copy that cannot be synced is removed and the source is left untouched.
        if (! syncCopy (to))
        {
            deleteTree (to, false);
            return Transfer::failed;
        }

        // Stops at the first failure, so as little of the source as possible is lost.
        if (deleteTree (from, true))
            return Transfer::moved;

        // restoreStagedEntry passes false, so a complete copy at the former path counts even if
        // leftovers remain in staging.
        if (! sourceMustSurvive)
            return Transfer::moved;

        // The copy goes only once the source is whole again on the device.
        if (mergeBack (to, from) && syncCopy (from))
        {
            deleteTree (to, false);
            return Transfer::failed;
        }

        // Neither putting the parts back nor syncing them worked, so the copy is the only whole
        // version and is kept.
        return Transfer::failedCopyKept;
    }

    bool isStagingSubFolder (const juce::File& folder)
    {
        const auto staging = folder.getParentDirectory();
        // Only a folder inside one named after stagingFolderName, whose name is 36 characters and
        // survives a round trip through juce::Uuid, counts; this limits which folders restore and
        // discard may delete.
        return staging.getFileName() == stagingFolderName
            && folder.getFileName().length() == 36
            && juce::Uuid (folder.getFileName()).toDashedString() == folder.getFileName();
    }

    void wipeOnce (const juce::File& staging)
    {
        std::lock_guard<std::mutex> lock (wipeLock);

        // set::insert reports a new element only once per path, so each staging folder is wiped
        // once per process.
        if (wipedFolders.insert (staging.getFullPathName()).second)
            deleteTree (staging, false);
    }
}

juce::File getStagingFolder()
{
    const auto appData = platform::getAppDataFolder();
    const auto& path = appData.getFullPathName();

    // An empty File means staging is unavailable: no usable absolute app data folder, or the
    // staging name is taken by something that is not a folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! appData.isDirectory())
        return {};

    const auto staging = appData.getChildFile (stagingFolderName);
    const auto kind = ops().kindOf (staging);

    if (kind != Kind::missing && kind != Kind::folder)
        return {};

    return staging;
}

// Any partial copy is removed, so failure leaves nothing at the target.
bool copyEntry (const juce::File& from, const juce::File& to)
{
    if (ops().kindOf (from) == Kind::missing || ops().exists (to) || isSameOrInside (to, from))
        return false;

    if (copyInto (from, to))
        return true;

    deleteTree (to, false);
    return false;
}

bool deleteEntry (const juce::File& path)
{
    return deleteTree (path, false);
}

bool moveEntry (const juce::File& from, const juce::File& to)
{
    return transfer (from, to, true) == Transfer::moved;
}

// Returns the staged entry's full path, or an empty string when the entry stayed put.
juce::String stageForUndo (const juce::File& path)
{
    const auto staging = getStagingFolder();

    if (staging == juce::File())
        return {};

    // The wipe runs before staging, so it cannot remove the entry this call stages.
    wipeOnce (staging);

    if (path.getFullPathName().isEmpty() || ops().kindOf (path) == Kind::missing)
        return {};

    // An entry that holds the staging folder cannot be moved into it.
    if (isSameOrInside (staging, path) || isSameOrInside (path, staging))
        return {};

    // The staging folder is created here if it is missing, including after the wipe removed it.
    if (ops().kindOf (staging) == Kind::missing && ! ops().makeFolder (staging))
        return {};

    const auto subFolder = staging.getChildFile (juce::Uuid().toDashedString());

    if (! ops().makeFolder (subFolder))
        return {};

    const auto target = subFolder.getChildFile (path.getFileName());

    switch (transfer (path, target, true))
    {
        case Transfer::moved:
            return target.getFullPathName();

        case Transfer::failedCopyKept:
            // The entry is only partly where it was; this copy is the whole of it.
            return {};

        case Transfer::failed:
        default:
            // Removes the subfolder made above, which a failed transfer leaves empty.
            deleteTree (subFolder, false);
            return {};
    }
}

bool restoreStagedEntry (const juce::String& stagedPath, const juce::File& formerPath)
{
    if (stagedPath.isEmpty() || formerPath.getFullPathName().isEmpty())
        return false;

    const juce::File staged (stagedPath);

    if (ops().kindOf (staged) == Kind::missing || ops().exists (formerPath))
        return false;

    const auto parent = formerPath.getParentDirectory();

    // A missing parent folder is created so the entry can return into it.
    if (! parent.isDirectory() && ! parent.createDirectory())
        return false;

    if (transfer (staged, formerPath, false) != Transfer::moved)
        return false;

    // Removes the now-empty UUID subfolder, only when it has the staging shape.
    if (isStagingSubFolder (staged.getParentDirectory()))
        deleteTree (staged.getParentDirectory(), false);

    return true;
}

// Deletes the entry's whole UUID subfolder, and only when the entry exists and its parent has the
// staging shape, so paths outside staging are never removed.
void discardStagedEntry (const juce::String& stagedPath)
{
    if (stagedPath.isEmpty())
        return;

    const juce::File staged (stagedPath);

    if (ops().kindOf (staged) != Kind::missing && isStagingSubFolder (staged.getParentDirectory()))
        deleteTree (staged.getParentDirectory(), false);
}

// Tries baseName, then "baseName 2" up to "baseName 999", each followed by extension, skipping
// names on disk or in takenPaths: with "Untitled.txt" present, "Untitled" and ".txt" give
// "Untitled 2.txt". Returns an empty File when the folder is unusable or all 999 names are taken.
juce::File makeUniqueChildFile (const juce::File& folder, const juce::String& baseName,
                                const juce::String& extension, const juce::StringArray& takenPaths)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return {};

    for (int i = 1; i <= 999; ++i)
    {
        const auto name = (i == 1 ? baseName : baseName + " " + juce::String (i)) + extension;

        if (! isAcceptableEntryName (name))
            continue;

        const auto candidate = folder.getChildFile (name);

        if (! ops().exists (candidate) && ! takenPaths.contains (candidate.getFullPathName()))
            return candidate;
    }

    return {};
}

EntryName splitEntryName (const juce::String& fileName, bool isFolder)
{
    const auto lastDot = fileName.lastIndexOfChar ('.');

    // A dot at index 0 or none at all leaves the name whole, so ".gitignore" has no extension;
    // "mix.final.aiff" splits into "mix.final" and ".aiff".
    if (isFolder || lastDot <= 0)
        return { fileName, {} };

    return { fileName.substring (0, lastDot), fileName.substring (lastDot) };
}

bool isFolderEntry (const juce::File& path)
{
    // An empty path is never treated as a folder.
    return path.getFullPathName().isNotEmpty() && path.isDirectory();
}

bool isAcceptableEntryName (const juce::String& name)
{
    // Refuses empty names, "." and "..", and any name containing '/'.
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/');
}

// Clears the wipe record so tests can trigger the first-call wipe again.
void resetStagingWipeForTests()
{
    std::lock_guard<std::mutex> lock (wipeLock);
    wipedFolders.clear();
}

} // namespace corvane::fileentry
