#pragma once

#include "model/LightEffectCollection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>

namespace corvane
{

/** Why another song's effects can or cannot be shown. */
enum OtherSongEffectsStatus
{
    otherSongEffectsLoaded = 0,
    otherSongEffectsNotFound = 1,   // empty path, a folder, or no such file
    otherSongEffectsUnreadable = 2, // no project tree
    otherSongEffectsTooOld = 3,     // its effects still live in separate files: open the song once
    otherSongEffectsTooNew = 4      // made by a newer format
};

/** Reads one project file's light effects into the holder (emptied first; left empty unless the
    status is 0). Effects of older formats get the light effect upgrade of an opened project. */
int loadOtherProjectEffects (const juce::String& path, std::unique_ptr<LightEffectCollection>& holder);

/** The effect library's collections: the built-in one and one per other project file, read again
    only when the file's modification time changes. Every collection handed out stays alive until
    the cache is destroyed. */
class OtherSongEffectsCache
{
public:
    struct Entry
    {
        bool loaded = false;
        juce::int64 modificationTime = 0; // ms since 1970 at the last reading
        int status = otherSongEffectsNotFound;
        std::unique_ptr<LightEffectCollection> effects;
    };

    struct Result
    {
        int status = otherSongEffectsNotFound;
        LightEffectCollection* effects = nullptr; // null unless the status is 0
    };

    /** The effects of the project file at the full path (keys compared case-sensitively). */
    Result getProjectEffects (const juce::String& path);

    /** The built-in collection, built on first use. Never null. */
    LightEffectCollection* getBuiltInEffects();

    std::unique_ptr<LightEffectCollection> builtIn;
    std::map<juce::String, Entry> entries;
    juce::OwnedArray<LightEffectCollection> retired;
};

} // namespace corvane
