/*
 * Reads and writes files through raw POSIX descriptors, routing writes, syncs and removals through
 * a replaceable FileCalls table. Reads open only regular files and take their size once at open.
 * replaceFileWithBytes resolves links, writes into a fresh hidden sibling through
 * CheckedFileOutput, syncs it, renames it over the target, then syncs the folder.
 * CheckedFileOutput buffers writes and keeps the first failure, so every later call fails and ok()
 * stays false until the stream is destroyed.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{

namespace
{
    // The default table; getFileCalls uses installedCalls instead whenever one is set, so a test's
    // table reaches every call made after setFileCalls.
    FileCalls systemCalls;
    FileCalls* installedCalls = nullptr;

    std::string pathOf (const juce::File& file)
    {
        // Every caller treats an empty path as failure before any system call.
        return file.getFullPathName().toStdString();
    }

    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one for ever.
    int openRegularDescriptor (const juce::File& file, juce::int64& size)
    {
        const auto path = pathOf (file);

        if (path.empty())
            return -1;

        // O_CLOEXEC keeps the descriptor out of child processes; O_NOCTTY stops a terminal device
        // from becoming the controlling terminal.
        const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            return -1;

        struct stat info {};

        // fstat checks the descriptor actually opened, not whatever the path names a moment later,
        // so a swap after open cannot slip a pipe or device through.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return -1;
        }

        // Regular files never block; reads behave as usual without the flag.
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
        // The size is fixed here; later growth or shrinking is not reflected in the stream's
        // length.
        size = (juce::int64) info.st_size;
        return fd;
    }

    // Owns the descriptor and closes it on destruction; position is tracked here rather than
    // queried from the system.
    class RegularFileInput final : public juce::InputStream
    {
    public:
        RegularFileInput (int fd, juce::int64 size) : descriptor (fd), length (size) {}
        ~RegularFileInput() override { ::close (descriptor); }

        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override { return position >= length; }
        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            // lseek returns the new offset, so anything else (including -1) fails and leaves
            // position unchanged.
            if (newPosition < 0 || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
                return false;

            position = newPosition;
            return true;
        }

        int read (void* destination, int maxBytes) override
        {
            auto* out = static_cast<char*> (destination);
            int total = 0;

            // read may hand back fewer bytes than asked, so it loops; EINTR retries, while end of
            // file or an error stops and returns only what arrived.
            while (total < maxBytes)
            {
                const auto got = ::read (descriptor, out + total, (size_t) (maxBytes - total));

                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                    break;

                total += (int) got;
            }

            position += total;
            return total;
        }

    private:
        int descriptor;
        juce::int64 length;
        juce::int64 position = 0;
    };
}

int FileCalls::open (const char* path, int flags, int mode)
{
    return ::open (path, flags, (mode_t) mode);
}

long FileCalls::write (int descriptor, const void* data, size_t size)
{
    return (long) ::write (descriptor, data, size);
}

int FileCalls::fsync (int descriptor)
{
    return ::fsync (descriptor);
}

int FileCalls::mkdir (const char* path, int mode)
{
    return ::mkdir (path, (mode_t) mode);
}

int FileCalls::symlink (const char* linkText, const char* path)
{
    return ::symlink (linkText, path);
}

int FileCalls::unlink (const char* path)
{
    return ::unlink (path);
}

int FileCalls::rmdir (const char* path)
{
    return ::rmdir (path);
}

FileCalls& getFileCalls()
{
    return installedCalls != nullptr ? *installedCalls : systemCalls;
}

void setFileCalls (FileCalls* calls)
{
    installedCalls = calls;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    const auto path = pathOf (file);
    return ! path.empty() && ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::File resolveLinks (const juce::File& file)
{
    auto current = file;

    // Caps the chain at 40 links: a loop such as a → b → a never ends, so after 40 hops an empty
    // File is returned.
    for (int hops = 0; hops < 40; ++hops)
    {
        if (current.getFullPathName().isEmpty() || ! current.isSymbolicLink())
            return current;

        char target[PATH_MAX];
        const auto path = pathOf (current);
        // readlink does not add a terminating zero, so the returned length bounds the string.
        const auto length = ::readlink (path.c_str(), target, sizeof (target) - 1);

        if (length <= 0)
            return current;

        const auto named = juce::String::fromUTF8 (target, (int) length);
        // A relative target is taken against the folder holding the link.
        current = current.getParentDirectory().getChildFile (named);
    }

    return {};
}

bool isReadOnlyFile (const juce::File& file)
{
    struct stat info {};
    const auto path = pathOf (file);

    if (path.empty() || ::stat (path.c_str(), &info) != 0)
        return false;

    // Root passes access() even without write bits, hence the owner-bit check as well.
    return (info.st_mode & S_IWUSR) == 0 || ::access (path.c_str(), W_OK) != 0;
}

bool hasOtherNames (const juce::File& file)
{
    struct stat info {};
    const auto path = pathOf (file);
    return ! path.empty() && ::stat (path.c_str(), &info) == 0 && info.st_nlink > 1;
}

int getPermissions (const juce::File& file)
{
    struct stat info {};
    const auto path = pathOf (file);

    if (path.empty() || ::stat (path.c_str(), &info) != 0)
        return -1;

    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return (int) (info.st_mode & 07777);
}

int openRegularFileDescriptor (const juce::File& file, juce::int64& size)
{
    return openRegularDescriptor (file, size);
}

std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file)
{
    juce::int64 size = 0;
    const int fd = openRegularDescriptor (file, size);

    if (fd < 0)
        return {};

    return std::make_unique<RegularFileInput> (fd, size);
}

bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    auto in = openRegularFile (file);

    // The read count is an int, so a limit beyond int's range is refused outright.
    if (in == nullptr || in->getTotalLength() > maxBytes || maxBytes > std::numeric_limits<int>::max())
        return false;

    // Sized by what is read, not by what the size said: the file may have changed since.
    const auto expected = (size_t) in->getTotalLength();
    bytes.setSize (expected, false);
    // Returns fewer bytes when the file shrank after it was opened.
    const auto got = in->read (bytes.getData(), (int) expected);

    if (got < 0)
        return false;

    bytes.setSize ((size_t) got, false);
    // Example: a 100-byte file cut to 60 leaves 60 bytes in the block and returns false.
    return (juce::int64) got == in->getTotalLength();
}

EntryKind kindOfEntry (const juce::File& path)
{
    struct stat info {};
    const auto raw = pathOf (path);

    // lstat reports a link as a link, so a link gives other even when it names a regular file.
    if (raw.empty() || ::lstat (raw.c_str(), &info) != 0)
        return EntryKind::missing;

    return S_ISREG (info.st_mode) ? EntryKind::regularFile : EntryKind::other;
}

bool clearStaleTempFile (const juce::File& temp)
{
    switch (kindOfEntry (temp))
    {
        case EntryKind::missing:
            return true;

        // unlink removes the name only, even when the file changed into a link meanwhile.
        case EntryKind::regularFile:
            // ENOENT means someone else removed it meanwhile; the name is clear either way.
            return getFileCalls().unlink (pathOf (temp).c_str()) == 0 || errno == ENOENT;

        case EntryKind::other:
        default:
            return false;
    }
}

juce::String hiddenSiblingName (const juce::String& fileName, const juce::String& suffix)
{
    constexpr size_t maxNameBytes = 255; // NAME_MAX of the usual file systems
    const auto whole = "." + fileName + suffix;

    // A short name is used as is, e.g. "keys.map" with ".writing" gives ".keys.map.writing".
    if (whole.getNumBytesAsUTF8() <= maxNameBytes)
        return whole;

    // Any name up to the limit is a file's: its temporary name must fit as well. The hash keeps
    // two long names with the same start apart.
    const auto tag = "-" + juce::String::toHexString ((juce::int64) fileName.hashCode64());
    // The leading dot, the tag and the suffix; e.g. a 17-byte tag and ".writing" give 26, leaving
    // 229 bytes for the name.
    const auto fixedBytes = 1 + tag.getNumBytesAsUTF8() + suffix.getNumBytesAsUTF8();
    const auto room = maxNameBytes > fixedBytes ? maxNameBytes - fixedBytes : 0;
    size_t used = 0;
    int characters = 0;

    // Counts whole characters whose UTF-8 bytes fit, so the cut never splits a multi-byte
    // character.
    for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p, ++characters)
    {
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (*p);

        if (used + bytes > room)
            break;

        used += bytes;
    }

    return "." + fileName.substring (0, characters) + tag + suffix;
}

bool syncFolder (const juce::File& folder)
{
    const auto path = pathOf (folder);

    if (path.empty())
        return false;

    // O_DIRECTORY makes the open fail when the path is not a folder.
    const int fd = getFileCalls().open (path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);

    if (fd < 0)
        return false;

    int result = 0;

    while ((result = getFileCalls().fsync (fd)) != 0 && errno == EINTR) {}

    ::close (fd);
    return result == 0;
}

namespace
{
    // The usual name when it is free or holds a stale file of ours; otherwise (a link, folder or
    // pipe someone left there, which is never opened nor removed) a fresh name beside it, so a
    // stray entry cannot stop the key map or the Launchpads list from being saved for good.
    std::unique_ptr<CheckedFileOutput> createTempFile (const juce::File& destination, juce::File& temp)
    {
        // The usual name is tried first so a stale leftover of ours is reused rather than piling
        // up.
        const auto usual = destination.getSiblingFile (hiddenSiblingName (destination.getFileName(), ".writing"));

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            // When the usual name holds something other than a regular file, the loop moves
            // straight on to random names.
            if (attempt == 0 && ! clearStaleTempFile (usual))
                continue;

            temp = attempt == 0 ? usual
                                : destination.getSiblingFile (hiddenSiblingName (destination.getFileName(),
                                                                                 ".writing-" + juce::Uuid().toString().substring (0, 12)));
            auto out = std::make_unique<CheckedFileOutput> (temp, CheckedFileOutput::Open::freshFile);

            if (out->openedOk())
                return out;

            // Only a taken name (EEXIST) is worth another name; any other error ends the search,
            // as do eight taken names.
            if (out->getError() != EEXIST)
                return {};
        }

        return {};
    }
}

bool replaceFileWithBytes (const juce::File& target, const void* data, size_t size)
{
    // The file at the end of the links is replaced, so the link itself stays in place.
    const auto destination = resolveLinks (target);

    if (destination.getFullPathName().isEmpty() || destination.isDirectory())
        return false;

    // -1 when the destination does not exist yet; the new file then keeps the mode open() gives it
    // (0666 less the umask).
    const auto mode = getPermissions (destination);
    juce::File temp;
    bool written = false;

    {
        // The inner scope closes the stream before the rename.
        auto out = createTempFile (destination, temp);

        if (out == nullptr)
            return false;

        // Permissions are set before any byte is written, and the sync completes before the
        // rename, so the target never names unsynced content.
        written = (mode < 0 || out->setPermissions (mode))
               && out->write (data, size)
               && out->syncToDevice();
    }

    // rename() replaces the target in one step; it is never deleted first. It replaces the entry
    // itself, whatever it has become since, and never follows a link there.
    if (written && std::rename (temp.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0)
    {
        syncFolder (destination.getParentDirectory()); // the new file is in place either way
        return true;
    }

    // Any failure after creation removes the temporary file; the target was never touched.
    getFileCalls().unlink (pathOf (temp).c_str());
    return false;
}

//==============================================================================
CheckedFileOutput::CheckedFileOutput (const juce::File& file, Open how, int size)
    : bufferSize ((size_t) juce::jmax (1, size))
{
    // bufferSize is at least 1, so write's fits-in-buffer test always has room to work with.
    const auto path = pathOf (file);

    if (path.empty())
        return;

    // O_NONBLOCK: opening a pipe with no reader fails at once instead of waiting for one.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

    // existingContent adds no flags: no creation, no truncation.
    if (how == Open::newContent)
        flags |= O_CREAT | O_TRUNC;

    // O_CREAT with O_EXCL fails with EEXIST whenever the name exists, and O_NOFOLLOW makes that
    // hold for a link too.
    if (how == Open::freshFile)
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;

    descriptor = getFileCalls().open (path.c_str(), flags, 0666);

    if (descriptor < 0)
    {
        // failed stays false; ok() is already false because the descriptor is negative.
        error = errno;
        return;
    }

    struct stat info {};

    // Only a regular file can hold what is written to it.
    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }

    ::fcntl (descriptor, F_SETFL, ::fcntl (descriptor, F_GETFL) & ~O_NONBLOCK);
    // The buffer exists only once the file is open, and every use of it first checks ok().
    buffer.malloc (bufferSize);
}

// Bytes still buffered here were abandoned by a writer that stopped early: they are dropped
// rather than written behind its back (into a header, say).
CheckedFileOutput::~CheckedFileOutput()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool CheckedFileOutput::fail (int errorNumber)
{
    // Only the first failure's number is kept.
    if (! failed)
        error = errorNumber;

    failed = true;
    return false;
}

bool CheckedFileOutput::writeOut (const char* data, size_t size)
{
    if (! ok())
        return false;

    while (size > 0)
    {
        // Goes through FileCalls so tests can make any write short or failing.
        const auto written = getFileCalls().write (descriptor, data, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            return fail (errno);

        // Short: the system took fewer bytes than asked (a full disk or the file size limit).
        if ((size_t) written != size)
        {
            filePosition += juce::jmax (0L, written);
            // Error 0 marks a short write, as getError documents.
            return fail (0);
        }

        filePosition += written;
        data += written;
        size -= (size_t) written;
    }

    return true;
}

bool CheckedFileOutput::writeBuffer()
{
    // The buffer is emptied before writing out, so bytes from a failed write are dropped, never
    // retried.
    const auto used = bufferUsed;
    bufferUsed = 0;
    return used == 0 ? ok() : writeOut (buffer.get(), used);
}

bool CheckedFileOutput::setPermissions (int mode)
{
    if (! ok())
        return false;

    // fail records the error and returns false.
    return ::fchmod (descriptor, (mode_t) mode) == 0 || fail (errno);
}

bool CheckedFileOutput::syncToDevice()
{
    if (! writeBuffer())
        return false;

    for (;;)
    {
        if (getFileCalls().fsync (descriptor) == 0)
            return true;

        if (errno != EINTR)
            return fail (errno);
    }
}

void CheckedFileOutput::startWriteBack (juce::int64 position)
{
   #if defined (__linux__)
    // Only bytes already handed to the system (below filePosition) are covered; buffered bytes are
    // not.
    if (ok() && position >= 0 && position < filePosition)
        ::sync_file_range (descriptor, (off_t) position, (off_t) (filePosition - position), SYNC_FILE_RANGE_WRITE);
   #else
    juce::ignoreUnused (position);
   #endif
}

void CheckedFileOutput::flush()
{
    // The result is dropped; a failure shows through ok() and every later call.
    syncToDevice();
}

juce::int64 CheckedFileOutput::getPosition()
{
    // The logical position includes bytes still in the buffer.
    return filePosition + (juce::int64) bufferUsed;
}

bool CheckedFileOutput::setPosition (juce::int64 newPosition)
{
    if (! ok() || newPosition < 0)
        return false;

    // Seeking to where the stream already stands keeps the buffer.
    if (newPosition == getPosition())
        return true;

    // Buffered bytes must go out at the old position before the descriptor moves.
    if (! writeBuffer())
        return false;

    if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
        return fail (errno);

    filePosition = newPosition;
    return true;
}

bool CheckedFileOutput::write (const void* data, size_t numBytes)
{
    if (! ok())
        return false;

    const auto* bytes = static_cast<const char*> (data);

    // With a 16384-byte buffer holding 16000: 300 bytes are copied in; 500 flush the 16000 and
    // then start a fresh buffer; 20000 flush and are written straight out.
    if (bufferUsed + numBytes <= bufferSize)
    {
        std::memcpy (buffer.get() + bufferUsed, bytes, numBytes);
        bufferUsed += numBytes;
        return true;
    }

    if (! writeBuffer())
        return false;

    if (numBytes >= bufferSize)
        return writeOut (bytes, numBytes);

    std::memcpy (buffer.get(), bytes, numBytes);
    bufferUsed = numBytes;
    return true;
}

} // namespace corvane::platform
