#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <set>

namespace corvane
{

class LightEffect;

/** Why readLightEffectFile gave no effect. */
enum LightEffectFileStatus
{
    lightEffectFileRead = 0,
    lightEffectFileUnreadable = 1, // empty path, folder, missing, not XML, or a root other than "LightEffect"
    lightEffectFileTooNew = 2      // written by a newer format
};

/** Writes the effect, self-contained, as a light effect file. The text goes to a temporary file
    that replaces the target only once it is completely written; on failure the target stays as
    it was and false is returned. */
bool writeLightEffectFile (LightEffect& effect, const juce::File& file);

/** A new effect read from a light effect file, with fresh ids and no tags; null with the status
    when the file cannot be read. */
std::unique_ptr<LightEffect> readLightEffectFile (const juce::File& file, int& status);

/** The parsed tree of a light effect file, or an invalid tree. Documents with a DTD or nested
    deeper than any light effect file are refused unread. */
juce::ValueTree readLightEffectTree (const juce::File& file);

/** Old files named other effect files by path: loads each referenced file into the tree's
    "LightChildList" and points the placements at it by id. pathsBeingUpgraded ends cycles. Each
    file is read once however many references name it, and after 16384 loaded files (far past any
    real effect) further references are not followed. */
void upgradeEffectFileReferences (juce::ValueTree& tree, std::set<juce::String>& pathsBeingUpgraded);

/** One file named through several spellings ("/a/./F.corv", "/a/b/../F.corv", a link) is one
    file: the path with dots and links resolved, or as written when that fails or it is no
    absolute path here. */
juce::String canonicalEffectPath (const juce::String& path);

/** The text after the last path separator, up to the last dot when one follows it. */
juce::String effectFileBaseName (const juce::String& path);

} // namespace corvane
