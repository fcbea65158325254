#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Files are trusted only as far as their bytes go. Reads open regular files only (a pipe or a
// device would block or never end) and are bounded by the bytes present; writes check every byte
// count the system reports, so a short write fails like an error.
namespace corvane::platform
{

/** The system calls below every checked write. Tests install their own to make any call short or
    failing; the default passes straight to the system. */
class FileCalls
{
public:
    virtual ~FileCalls() = default;

    /** As write(2): bytes taken, or -1 with errno set. */
    virtual long write (int descriptor, const void* data, size_t size);

    /** As fsync(2): 0, or -1 with errno set. */
    virtual int fsync (int descriptor);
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

/** Small files (key map, Launchpads list, light effect files): the bytes go to a hidden file
    beside the file a link names, with that file's permissions, and replace it in one rename once
    they are all on the device. False on any failure; then the target is as it was. */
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
        newContent,     // created, or emptied when it exists
        existingContent // an existing file, written where the caller seeks; nothing is truncated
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
