#pragma once

#include "modes/create/FileEntryStaging.h"
#include "modes/create/FileOperations.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

namespace corvane::test
{

// Real file operations with chosen calls made to fail.
class FaultyFileOperations : public FileOperations
{
public:
    bool renameAcrossDevices = false;        // every rename reports another file system
    std::set<juce::String> lockedNames;      // rename and remove of these names fail
    std::set<juce::String> lockedPaths;      // remove of these full paths fails
    std::set<juce::String> uncopyableNames;  // copying these files fails
    bool failCopiesIntoOriginals = false;    // the merge back of a failed move fails too
    juce::File copyBarrier;                  // with the above: copies into this folder fail

    bool renameNoReplace (const juce::File& from, const juce::File& to, bool& crossDevice) override
    {
        crossDevice = false;

        if (lockedNames.count (from.getFileName()) > 0)
            return false;

        if (renameAcrossDevices)
        {
            crossDevice = true;
            return false;
        }

        return FileOperations::renameNoReplace (from, to, crossDevice);
    }

    bool removeOne (const juce::File& path) override
    {
        if (lockedNames.count (path.getFileName()) > 0 || lockedPaths.count (path.getFullPathName()) > 0)
            return false;

        return FileOperations::removeOne (path);
    }

    bool copyFileBytes (const juce::File& from, const juce::File& to) override
    {
        if (uncopyableNames.count (from.getFileName()) > 0)
            return false;

        if (failCopiesIntoOriginals && to.isAChildOf (copyBarrier))
            return false;

        return FileOperations::copyFileBytes (from, to);
    }
};

// Writes a small file with its own name as content, making the folders on the way.
inline juce::File makeFile (const juce::File& root, const juce::String& relativePath)
{
    auto file = root.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (file.getFileName() + " bytes");
    return file;
}

inline juce::File makeFolder (const juce::File& root, const juce::String& relativePath)
{
    auto folder = root.getChildFile (relativePath);
    folder.createDirectory();
    return folder;
}

// Every regular file under a folder: its name and its content (links are not followed).
inline std::multiset<juce::String> collectFiles (const juce::File& root)
{
    std::multiset<juce::String> found;
    std::function<void (const juce::File&)> walk = [&] (const juce::File& folder)
    {
        juce::StringArray names;
        FileOperations real;

        if (! real.listNames (folder, names))
            return;

        for (auto& name : names)
        {
            const auto child = folder.getChildFile (name);
            const auto kind = real.kindOf (child);

            if (kind == FileOperations::Kind::folder)
                walk (child);
            else if (kind == FileOperations::Kind::file)
                found.insert (name + ": " + child.loadFileAsString());
        }
    };

    walk (root);
    return found;
}

// Relative paths of everything under a folder, in sorted order ("a/", "a/b.wav").
inline juce::StringArray listTree (const juce::File& root)
{
    juce::StringArray paths;
    std::function<void (const juce::File&)> walk = [&] (const juce::File& folder)
    {
        juce::StringArray names;
        FileOperations real;

        if (! real.listNames (folder, names))
            return;

        for (auto& name : names)
        {
            const auto child = folder.getChildFile (name);
            const bool isFolder = real.kindOf (child) == FileOperations::Kind::folder;
            paths.add (child.getRelativePathFrom (root) + (isFolder ? "/" : ""));

            if (isFolder)
                walk (child);
        }
    };

    walk (root);
    paths.sort (false);
    return paths;
}

// A file that cannot be deleted, also by root: immutable while this lives. For a non-root user
// its folder is made read-only instead.
class UndeletableFile
{
public:
    explicit UndeletableFile (const juce::File& f) : file (f)
    {
        if (::geteuid() != 0)
        {
            works = ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0555) == 0;
            return;
        }

        works = setImmutable (true);
    }

    ~UndeletableFile()
    {
        if (::geteuid() != 0)
            ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
        else if (works)
            setImmutable (false);
    }

    bool isInForce() const noexcept { return works; }

private:
    bool setImmutable (bool on)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW);

        if (fd < 0)
            return false;

        int flags = 0;
        bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (ok)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return ok;
    }

    juce::File file;
    bool works = false;
};

// A small tmpfs on a folder, so two paths lie on different file systems; isMounted() is false
// where mounting is not permitted.
class TemporaryMount
{
public:
    explicit TemporaryMount (const juce::File& f) : folder (f)
    {
        folder.createDirectory();
        mounted = ::mount ("corvane-test", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=8m") == 0;
    }

    ~TemporaryMount()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool isMounted() const noexcept { return mounted; }

private:
    juce::File folder;
    bool mounted = false;
};

// A temporary tree and application data folder; the staging folder's first wipe starts afresh.
class FileTreeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        appDataFolder.createDirectory();
        root = makeFolder (tempFolder, "files");
        fileentry::resetStagingWipeForTests();
    }

    juce::File staging() const { return appDataFolder.getChildFile ("Undo Staging"); }

    // Everything the user could still find: the tree plus the staging folder.
    std::multiset<juce::String> findable() const
    {
        auto all = collectFiles (root);
        auto staged = collectFiles (staging());
        all.insert (staged.begin(), staged.end());
        return all;
    }

    juce::File root;
};

} // namespace corvane::test
