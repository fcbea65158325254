#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Our one portable layer over what the desktop platform gives us. Everything here is built on
// JUCE's cross-platform calls; nothing here throws or crashes when a folder is missing.
namespace corvane::platform
{

/** The command line's arguments, without the program name. */
juce::StringArray getCommandLineArguments();

/** The user's application data folder plus "Corvane". Nothing is created or tested on disk. */
juce::File getAppDataFolder();

/** Tests point the application data folder somewhere else; an empty File restores the default. */
void setAppDataFolderOverride (const juce::File& folder);

/** The user's Music and Documents folders; the home folder when the desktop has none. */
juce::File getMusicFolder();
juce::File getDocumentsFolder();

/** Where a browser that remembers `path` opens when that folder may have been moved, renamed or
    removed: the folder itself when it is there, else the nearest folder above it that still is,
    else the Music folder (or home). The top of the file system counts only as the path itself:
    every path here lies under it, and a whole tree gone is better met in the Music folder. A path
    that is not absolute here (one written on another system) is never read against the working
    folder. */
juce::File getNearestExistingFolder (const juce::String& path);

struct FileAttributes
{
    bool exists = false;
    bool isFolder = false;
    bool isHidden = false;
};

FileAttributes getFileAttributes (const juce::File& file);

/** Milliseconds of a monotonic high-resolution counter. */
double getMillisecondCounterHiRes();

/** Tests replace the clock; an empty function restores the real one. */
void setClockOverride (std::function<double()> clock);

/** Hands a folder (or a file's folder) to the desktop's opener, without a shell. The opener runs
    apart from us and is reaped when it ends. onResult runs once on the message thread: false when
    the file is missing, the opener could not be started or it ended with an error. Returns whether
    the opener was started. */
bool revealToUser (const juce::File& file, std::function<void (bool shown)> onResult = {});

/** Tests name another opener program (looked up on PATH); an empty name restores "xdg-open". */
void setRevealOpenerOverride (const juce::String& program);

} // namespace corvane::platform
