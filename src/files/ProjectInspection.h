#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <set>

namespace corvane
{

/** What the open flow needs to know about a project file before it loads it. */
struct ProjectFileInfo
{
    bool isProject = false;
    bool isNewer = false;
    int formatVersion = 0;
    bool needsUpgrade = false;
    /** File names (without extension) of light effect files an old project uses that a newer
        format wrote. */
    juce::StringArray unreadableEffects;
};

/** Reads the file without changing anything. */
ProjectFileInfo inspectProjectFile (const juce::File& file);

/** Walks the light effect file at `path` and the files it refers to, listing those of a newer
    format. Relative and already visited paths are passed over. */
void collectUnreadableEffectFiles (const juce::String& path, std::set<juce::String>& visited,
                                   juce::StringArray& unreadable);

} // namespace corvane
