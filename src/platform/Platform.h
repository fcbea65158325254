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

juce::File getMusicFolder();
juce::File getDocumentsFolder();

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

/** Hands a path to the desktop to open or show, without a shell. */
bool revealToUser (const juce::File& file);

} // namespace corvane::platform
