#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Files are trusted only as far as their bytes go. Reads open regular files only (a pipe or a
// device would block or never end) and are bounded by the bytes present; writes check every byte
// count the system reports, so a short write fails like an error.
namespace corvane::platform
{

/** The system calls below every checked write, every file copy and every removal. Tests install
    their own to make any call short or failing, or to cut the power at any one of them; the
    default passes straight to the system. Each returns as the system call it names, with errno set
    on failure. */
class FileCalls
{
public:
    virtual ~FileCalls() = default;

    virtual int open (const char* path, int flags, int mode);
    virtual long write (int descriptor, const void* data, size_t size);
    virtual int fsync (int descriptor);
    virtual int mkdir (const char* path, int mode);
    virtual int symlink (const char* linkText, const char* path);
    virtual int unlink (const char* path);
    virtual int rmdir (const char* path);
};

FileCalls& getFileCalls();

/** Tests only: replaces the calls (null restores the system's). The caller keeps ownership. */
void setFileCalls (FileCalls* calls);

/** True when the path names a regular file, after following symbolic links. */
bool isRegularFile (const juce::File& file);

/** The file a chain of symbolic links ends at (the path itself when it is no link). A dangling
    link gives the path it names; a loop gives an empty File. */
juce::File resolveLinks (const juce::File& file);

/** True when the file exists and must not be written: no write permission for us, or no write
    bit for its owner (which root would otherwise ignore). */
bool isReadOnlyFile (const juce::File& file);

/** True when the file (a link followed) has other names too: hard links that share its bytes. */
bool hasOtherNames (const juce::File& file);

/** The permission bits of an existing file, or -1. */
int getPermissions (const juce::File& file);

/** Opens a regular file for reading without ever blocking: pipes, devices, sockets and folders
    give null at once. The stream's length is the size found when it was opened. */
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file);

/** The same as a descriptor (closed by the caller), with the size found when it was opened; -1
    for anything but a regular file. */
int openRegularFileDescriptor (const juce::File& file, juce::int64& size);

/** The whole content of a regular file of at most maxBytes bytes; false for anything else. */
bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes);

/** What lies at a path, the path itself not followed. */
enum class EntryKind { missing, regularFile, other };
EntryKind kindOfEntry (const juce::File& path);

/** Clears a temporary name for a new file: true when nothing is there (any more). Only a regular
    file is removed (a leftover of ours, or one that only its name ties to us: unlinking it cannot
    reach any other file); links, folders, pipes and devices are left alone and give false. */
bool clearStaleTempFile (const juce::File& temp);

/** The hidden name of a file written beside `fileName` (a temporary file, say): "." + the name +
    `suffix`, its name cut short and tagged with a hash of the whole when that would be longer
    than a file name may be. */
juce::String hiddenSiblingName (const juce::String& fileName, const juce::String& suffix);

/** Writes the folder's entry list to the device, so that entries made, renamed or removed in it
    survive a power cut. */
bool syncFolder (const juce::File& folder);

/** Small files (key map, Launchpads list, light effect files): the bytes go to a new hidden file
    beside the file a link names, with that file's permissions, and replace it in one rename once
    they are all on the device. The hidden file is always made new: a leftover regular file at its
    name is cleared, and anything else there (a link, a folder, a pipe) is left alone while a fresh
    name is used instead. False on any failure; then the target is as it was. */
bool replaceFileWithBytes (const juce::File& target, const void* data, size_t size);

//==============================================================================
/** A buffered output stream over one file descriptor that checks the count of every write and
    fsync. The first shortfall or error is kept: from then on every call fails and ok() is false,
    so a caller that checks ok() at the end cannot miss a lost byte. */
class CheckedFileOutput final : public juce::OutputStream
{
public:
    enum class Open
    {
        newContent,      // created, or emptied when it exists
        existingContent, // an existing file, written where the caller seeks; nothing is truncated
        freshFile        // made new here: fails when the name exists in any form (a link is
                         // never followed); empty until written, so setPermissions comes first
    };

    CheckedFileOutput (const juce::File& file, Open how, int bufferSize = 16384);

    /** Closes the file; bytes not yet written out by syncToDevice are dropped. */
    ~CheckedFileOutput() override;

    bool openedOk() const noexcept { return descriptor >= 0; }

    /** Opened, and no write, seek or sync has failed or fallen short. */
    bool ok() const noexcept { return descriptor >= 0 && ! failed; }

    /** The error number of the first failure; 0 for a short write. */
    int getError() const noexcept { return error; }

    /** Sets the file's permission bits (before writing, so the content is never more exposed). */
    bool setPermissions (int mode);

    /** Writes the buffer out and makes the system put the file on the device; false on any failure so far. */
    bool syncToDevice();

    /** Has the system start putting the bytes it was handed from `position` on to the device,
        without waiting: a later syncToDevice then has less left to wait for. Only a hint (it
        cannot fail); the buffer is not written out. */
    void startWriteBack (juce::int64 position);

    /** Writes the buffer out and syncs, as syncToDevice. */
    void flush() override;

    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    bool write (const void* data, size_t numBytes) override;

private:
    int descriptor = -1;
    bool failed = false;
    int error = 0;
    juce::int64 filePosition = 0; // where the descriptor stands
    juce::HeapBlock<char> buffer;
    size_t bufferSize = 0, bufferUsed = 0;

    bool writeOut (const char* data, size_t size);
    bool writeBuffer();
    bool fail (int errorNumber);

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutput)
};

} // namespace corvane::platform
