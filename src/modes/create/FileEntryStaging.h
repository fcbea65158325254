#pragma once

#include <juce_core/juce_core.h>

// The file routines behind the editable browser's undoable actions. They never follow a
// symbolic link, never overwrite an entry, and never destroy the only copy of an entry: a move
// whose copy succeeded but whose source could only be deleted part-way puts the removed parts
// back (or, when even that fails, keeps the copy) and reports failure.
namespace corvane::fileentry
{

// "Undo Staging" inside the application data folder; empty when that folder is not an absolute
// path to an existing folder, or when "Undo Staging" exists as something else than a real folder.
juce::File getStagingFolder();

// Copies a file, folder tree or link (as a link) to a new path; false when the target exists,
// lies inside the source, or any part fails (what was made is removed again).
bool copyEntry (const juce::File& from, const juce::File& to);

// Deletes an entry and everything in it, without following links. True when it is gone.
bool deleteEntry (const juce::File& path);

// Moves an entry to a path that must not exist: a rename, or across file systems a copy and a
// delete, the copy put on the device before the source goes. False leaves the source where it
// was (see the header note).
bool moveEntry (const juce::File& from, const juce::File& to);

// Moves an entry into a fresh sub-folder of the staging folder and returns its new path; empty
// when it could not (the entry then stays where it was). The first call of the process empties
// the staging folder.
juce::String stageForUndo (const juce::File& path);

// Moves a staged entry back to its former path (making the path's missing parent folders).
// False when the staged entry is missing or the former path is taken; the staged entry then
// stays where it is.
bool restoreStagedEntry (const juce::String& stagedPath, const juce::File& formerPath);

// Deletes a staged entry with its sub-folder; paths outside the staging folder are left alone.
void discardStagedEntry (const juce::String& stagedPath);

// "base", "base 2" ... "base 999", followed by the extension; the first name in the folder that
// is free on disk and not among the taken paths. Empty when the folder is missing or all are used.
juce::File makeUniqueChildFile (const juce::File& folder, const juce::String& baseName,
                                const juce::String& extension, const juce::StringArray& takenPaths);

// A name split into base name and extension. Folders have no extension, and neither has a name
// whose only dot is its first character (".flac" is all base name).
struct EntryName
{
    juce::String baseName, extension;
};

EntryName splitEntryName (const juce::String& fileName, bool isFolder);

// Whether the entry is listed as a folder (a link to a folder counts as one).
bool isFolderEntry (const juce::File& path);

// A name an entry may take: not empty, not "." or "..", no separator.
bool isAcceptableEntryName (const juce::String& name);

// Forgets which staging folders were emptied in this process (for tests of the first wipe).
void resetStagingWipeForTests();

} // namespace corvane::fileentry
