#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

// The few file-system calls that the editable browser's actions are built from. Nothing here
// follows a symbolic link and nothing overwrites an existing entry. Tests replace the process'
// instance (ScopedFileOperations) to make single calls fail; every call that changes the disk
// goes through platform::FileCalls, so tests can also cut the power at any of them.
class FileOperations
{
public:
    enum class Kind
    {
        missing,
        file,      // a regular file
        folder,    // a real folder, not a link to one
        symlink,   // the link itself, whatever it points to
        other      // fifos, sockets, devices: never read or copied
    };

    virtual ~FileOperations() = default;

    virtual Kind kindOf (const juce::File& path);

    // rename(2) that fails when the target exists. crossDevice is set when the two paths are
    // on different file systems (the caller may copy instead).
    virtual bool renameNoReplace (const juce::File& from, const juce::File& to, bool& crossDevice);

    // mkdir(2); fails when anything exists at the path.
    virtual bool makeFolder (const juce::File& path);

    // Copies a regular file's bytes into a new file; fails when the target exists.
    virtual bool copyFileBytes (const juce::File& from, const juce::File& to);

    // Makes a new link at `to` with the same target text as the link at `from`.
    virtual bool copyLink (const juce::File& from, const juce::File& to);

    // Removes one file, link or empty folder.
    virtual bool removeOne (const juce::File& path);

    // fsync(2) of a file's bytes or a folder's entry list (links are not followed): once it
    // succeeds, what it covers survives a power cut.
    virtual bool syncEntry (const juce::File& path);

    // The names in a folder, "." and ".." left out; false when it cannot be read.
    virtual bool listNames (const juce::File& folder, juce::StringArray& names);

    bool exists (const juce::File& path)   { return kindOf (path) != Kind::missing; }
    bool isFolder (const juce::File& path) { return kindOf (path) == Kind::folder; }

    // The instance in use (the real one unless a test installed another).
    static FileOperations& get();
};

// Installs an instance for the lifetime of this object.
class ScopedFileOperations
{
public:
    explicit ScopedFileOperations (FileOperations& ops);
    ~ScopedFileOperations();

private:
    FileOperations* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileOperations)
};

} // namespace corvane
