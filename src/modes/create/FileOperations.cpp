/*
 * Implements the real file-system primitives over POSIX calls and picks which instance callers
 * receive. Each method that takes a path treats an empty one as failure or as missing. Entries are
 * inspected with lstat or opened with O_NOFOLLOW so a symbolic link is handled as itself. New
 * entries are only created in ways that fail when something already sits at the target. get()
 * returns an instance installed by a live ScopedFileOperations, otherwise one process-wide real
 * instance.
 */
#include "modes/create/FileOperations.h"

#include "platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvane
{
namespace
{
    // The instance installed by the innermost ScopedFileOperations; null means get() hands out the
    // real one.
    std::atomic<FileOperations*> current { nullptr };

    // An empty full path is turned away before any system call is made with it.
    bool isUsablePath (const juce::File& path)
    {
        return path.getFullPathName().isNotEmpty();
    }

    const char* raw (const juce::File& path)
    {
        return path.getFullPathName().toRawUTF8();
    }

    platform::FileCalls& calls() { return platform::getFileCalls(); }

    // Loops because write may store fewer bytes than asked. An interrupted call is retried, and a
    // call that writes nothing counts as failure so the loop cannot spin forever.
    bool writeAll (int fd, const char* data, ssize_t size)
    {
        while (size > 0)
        {
            const auto written = calls().write (fd, data, (size_t) size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }

            if (written == 0)
                return false;

            data += written;
            size -= written;
        }

        return true;
    }
}

FileOperations::Kind FileOperations::kindOf (const juce::File& path)
{
    if (! isUsablePath (path))
        return Kind::missing;

    struct stat info {};

    // lstat rather than stat: a link is reported as symlink whatever it points to, and a dangling
    // link still counts as present.
    if (::lstat (raw (path), &info) != 0)
        return Kind::missing;

    if (S_ISLNK (info.st_mode)) return Kind::symlink;
    if (S_ISDIR (info.st_mode)) return Kind::folder;
    if (S_ISREG (info.st_mode)) return Kind::file;
    return Kind::other;
}

bool FileOperations::renameNoReplace (const juce::File& from, const juce::File& to, bool& crossDevice)
{
    crossDevice = false;

    if (! isUsablePath (from) || ! isUsablePath (to))
        return false;

    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename.
    if (::renameat2 (AT_FDCWD, raw (from), AT_FDCWD, raw (to), RENAME_NOREPLACE) == 0)
        return true;

    // EXDEV means rename cannot cross file systems; the flag tells the caller to copy and delete
    // instead.
    if (errno == EXDEV)
    {
        crossDevice = true;
        return false;
    }

    // File systems without the flag: look first, then rename.
    if (errno == EINVAL && kindOf (to) == Kind::missing)
    {
        if (::rename (raw (from), raw (to)) == 0)
            return true;

        crossDevice = errno == EXDEV;
    }

    return false;
}

bool FileOperations::makeFolder (const juce::File& path)
{
    return isUsablePath (path) && calls().mkdir (raw (path), 0777) == 0;
}

bool FileOperations::copyFileBytes (const juce::File& from, const juce::File& to)
{
    if (! isUsablePath (from) || ! isUsablePath (to))
        return false;

    // O_NOFOLLOW makes opening a link fail, and the fstat check below turns away anything that is
    // not a regular file.
    const int in = ::open (raw (from), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

    if (in < 0)
        return false;

    struct stat info {};

    if (::fstat (in, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (in);
        return false;
    }

    // O_EXCL fails when anything, a dangling link included, already exists at the target; the new
    // file gets the source's permission bits.
    const int out = calls().open (raw (to), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (int) (info.st_mode & 07777));

    if (out < 0)
    {
        ::close (in);
        return false;
    }

    std::vector<char> buffer (1 << 16);
    bool ok = true;

    for (;;)
    {
        const auto got = ::read (in, buffer.data(), buffer.size());

        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }

        if (got == 0)
            break;

        if (! writeAll (out, buffer.data(), got))
        {
            ok = false;
            break;
        }
    }

    ::close (in);

    // A failed close can report a write error, so it also marks the copy as failed.
    if (::close (out) != 0)
        ok = false;

    // Because of O_EXCL the target was made by this call, so removing the partial copy touches
    // nothing that existed before.
    if (! ok)
        calls().unlink (raw (to));

    return ok;
}

bool FileOperations::copyLink (const juce::File& from, const juce::File& to)
{
    if (! isUsablePath (from) || ! isUsablePath (to))
        return false;

    std::vector<char> target (4096);
    const auto length = ::readlink (raw (from), target.data(), target.size() - 1);

    // A result that fills the buffer may have been cut short, so it is refused rather than copied
    // as a shorter target.
    if (length < 0 || (size_t) length >= target.size() - 1)
        return false;

    target[(size_t) length] = 0;
    return calls().symlink (target.data(), raw (to)) == 0;
}

bool FileOperations::removeOne (const juce::File& path)
{
    if (! isUsablePath (path))
        return false;

    // A folder goes through rmdir, which only removes an empty one; a link to a folder is a
    // symlink here and is unlinked, leaving its target alone.
    if (kindOf (path) == Kind::folder)
        return calls().rmdir (raw (path)) == 0;

    return calls().unlink (raw (path)) == 0;
}

bool FileOperations::syncEntry (const juce::File& path)
{
    if (! isUsablePath (path))
        return false;

    // O_NONBLOCK: a pipe put in the entry's place fails the open instead of waiting for a writer.
    const int fd = calls().open (raw (path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && (S_ISREG (info.st_mode) || S_ISDIR (info.st_mode));

    // Retried only when interrupted; any other fsync error ends as failure.
    while (ok && calls().fsync (fd) != 0)
        ok = errno == EINTR;

    ::close (fd);
    return ok;
}

bool FileOperations::listNames (const juce::File& folder, juce::StringArray& names)
{
    names.clear();

    // Checked with lstat first because opendir would follow a link to a folder; names is already
    // empty when this returns false.
    if (kindOf (folder) != Kind::folder)
        return false;

    auto* dir = ::opendir (raw (folder));

    if (dir == nullptr)
        return false;

    while (auto* entry = ::readdir (dir))
    {
        const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

        if (name != "." && name != "..")
            names.add (name);
    }

    ::closedir (dir);
    return true;
}

FileOperations& FileOperations::get()
{
    // A test's installed instance wins; otherwise the function-local real instance, created on
    // first use.
    if (auto* ops = current.load())
        return *ops;

    static FileOperations real;
    return real;
}

// Swaps in the new instance and remembers the old one, so nested scopes restore in reverse order.
ScopedFileOperations::ScopedFileOperations (FileOperations& ops)
    : previous (current.exchange (&ops))
{
}

ScopedFileOperations::~ScopedFileOperations()
{
    current.store (previous);
}

} // namespace corvane
