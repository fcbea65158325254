#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** The full path of the first argument that names an existing ".corvproj" file (any letter case,
    not a folder), or an empty string. One pair of enclosing quotes is removed; relative paths are
    taken from `currentFolder`. */
juce::String findProjectArgument (const juce::StringArray& arguments,
                                  const juce::File& currentFolder = juce::File::getCurrentWorkingDirectory());

/** Splits a command line at blanks, tabs and line breaks, keeping a stretch between double
    quotes together (the quotes stay on the token). */
juce::StringArray splitCommandLine (const juce::String& commandLine);

/** True when `path` is not empty and names an existing file that is not a folder. */
bool isProjectFilePath (const juce::String& path);

} // namespace corvane
