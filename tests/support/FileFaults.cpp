/*
 * Implements two fault injectors that stand in for the system's file calls. FaultyCalls counts the
 * writes or the fsyncs, whichever kind its fault targets, and makes the chosen ones fail or write
 * short. PowerCutCalls passes each call through until its cut call, then fails it and every later
 * one with EIO. Meanwhile it keeps each file's size at its last fsync and every entry it created,
 * together with whether that entry's folder was synced since. settle() uses this record to
 * truncate and delete what a restart could lose; it runs after the code under test, with the real
 * calls back in place.
 */
#include "support/FileFaults.h"

#include <juce_core/juce_core.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test
{

const char* nameOf (Fault fault)
{
    switch (fault)
    {
        case Fault::shortWrite: return "short write";
        case Fault::eio:        return "EIO";
        case Fault::enospc:     return "ENOSPC";
        case Fault::efbig:      return "EFBIG";
        case Fault::fsyncFails: return "fsync EIO";
    }
    return "?";
}

long FaultyCalls::write (int descriptor, const void* data, size_t size)
{
    // Short-circuit: with fsyncFails the counter does not advance, so writes counts only when a
    // write fault is set. With failAt 2, writes 0 and 1 pass and write 2 fails; with persistent,
    // every later write fails too.
    if (fault != Fault::fsyncFails && hits (writes++))
    {
        injected = true;
        ++injections;

        switch (fault)
        {
            // Passes on only half the bytes (10 becomes 5) and returns what the system wrote, so
            // the caller sees a short count.
            case Fault::shortWrite: return FileCalls::write (descriptor, data, size / 2);
            case Fault::eio:        errno = EIO; return -1;
            case Fault::enospc:     errno = ENOSPC; return -1;
            case Fault::efbig:      errno = EFBIG; return -1;
            case Fault::fsyncFails: break;
        }
    }

    return FileCalls::write (descriptor, data, size);
}

int FaultyCalls::fsync (int descriptor)
{
    // Likewise, syncs advances only when the fault is fsyncFails.
    if (fault == Fault::fsyncFails && hits (syncs++))
    {
        injected = true;
        ++injections;
        errno = EIO;
        return -1;
    }

    return FileCalls::fsync (descriptor);
}

//==============================================================================
namespace
{
    std::string normalised (const char* path)
    {
        // Full path names make different spellings of one path the same key in the maps and
        // entries.
        return juce::File (juce::String::fromUTF8 (path)).getFullPathName().toStdString();
    }

    std::string folderOf (const std::string& path)
    {
        return juce::File (juce::String (path)).getParentDirectory().getFullPathName().toStdString();
    }

    void removeWhatever (const std::string& path)
    {
        struct stat info {};

        // lstat, so a link is removed itself rather than followed; a path that is already gone is
        // ignored.
        if (::lstat (path.c_str(), &info) != 0)
            return;

        if (S_ISDIR (info.st_mode))
            juce::File (juce::String (path)).deleteRecursively (false);
        else
            ::unlink (path.c_str());
    }
}

bool PowerCutCalls::powerStays()
{
    // Numbers start at 0: with cutAt 3, calls 0 to 2 pass, and call 3 and all later ones fail with
    // EIO.
    if (calls++ == cutCall)
        cut = true;

    if (cut)
        errno = EIO;

    return ! cut;
}

void PowerCutCalls::made (const char* path)
{
    const auto full = normalised (path);
    entries.push_back ({ full, folderOf (full), false });
}

int PowerCutCalls::open (const char* path, int flags, int mode)
{
    if (! powerStays())
        return -1;

    struct stat info {};
    // Checked before opening, to tell whether this open creates the file.
    const bool existed = ::lstat (path, &info) == 0;
    const int fd = FileCalls::open (path, flags, mode);

    if (fd < 0)
        return fd;

    openPaths[fd] = normalised (path);

    // A new file is an entry of its folder and has no synced bytes, so settle cuts it to 0 or
    // removes it.
    if (! existed && (flags & O_CREAT) != 0)
    {
        made (path);
        syncedSizes[openPaths[fd]] = 0;
    }
    else if ((flags & O_TRUNC) != 0 && syncedSizes.count (openPaths[fd]) == 0)
    {
        // When an existing file is truncated, its old size is kept as the last synced one, unless
        // an earlier size is already kept.
        syncedSizes[openPaths[fd]] = (long long) info.st_size;
    }

    return fd;
}

long PowerCutCalls::write (int descriptor, const void* data, size_t size)
{
    if (! powerStays())
        return -1;

    const auto& path = openPaths[descriptor];
    struct stat info {};

    // The first write since the last fsync records the size the file has at that moment; later
    // writes keep that first size.
    if (syncedSizes.count (path) == 0 && ::fstat (descriptor, &info) == 0)
        syncedSizes[path] = (long long) info.st_size;

    return FileCalls::write (descriptor, data, size);
}

int PowerCutCalls::fsync (int descriptor)
{
    if (! powerStays())
        return -1;

    // What is durable is emulated here, so the real (slow) sync is not needed.
    struct stat info {};

    if (::fstat (descriptor, &info) != 0)
        return -1;

    const auto& path = openPaths[descriptor];

    // Syncing a folder makes each entry recorded in it so far durable; syncing a file drops its
    // kept size, so settle leaves its bytes as they are.
    if (S_ISDIR (info.st_mode))
    {
        for (auto& entry : entries)
            if (entry.folder == path)
                entry.durable = true;
    }
    else
    {
        syncedSizes.erase (path);
    }

    return 0;
}

int PowerCutCalls::mkdir (const char* path, int mode)
{
    if (! powerStays())
        return -1;

    const auto result = FileCalls::mkdir (path, mode);

    if (result == 0)
        made (path);

    return result;
}

int PowerCutCalls::symlink (const char* linkText, const char* path)
{
    if (! powerStays())
        return -1;

    const auto result = FileCalls::symlink (linkText, path);

    if (result == 0)
        made (path);

    return result;
}

int PowerCutCalls::unlink (const char* path)
{
    // Removals are not recorded, so settle never brings them back.
    return powerStays() ? FileCalls::unlink (path) : -1;
}

int PowerCutCalls::rmdir (const char* path)
{
    return powerStays() ? FileCalls::rmdir (path) : -1;
}

void PowerCutCalls::settle()
{
    // Cuts each file written since its last fsync back to its kept size; only regular files are
    // cut, and failures are ignored.
    for (const auto& [path, size] : syncedSizes)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode))
        {
            const auto truncated = ::truncate (path.c_str(), (off_t) size);
            juce::ignoreUnused (truncated);
        }
    }

    // Works in reverse creation order, so entries inside a created folder are removed before the
    // folder itself.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (! entry->durable)
            removeWhatever (entry->path);

    // Tracking starts over, while the call counter and the cut flag keep their values.
    syncedSizes.clear();
    entries.clear();
}

} // namespace corvane::test
