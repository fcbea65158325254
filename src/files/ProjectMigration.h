#pragma once

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <map>

namespace corvane
{

/** Brings a light effect tree of format 13 or below up to the current format; newer trees are
    left alone. The one upgrade path for light effects, wherever they come from. No file is
    touched. */
void upgradeLightEffectTree (juce::ValueTree& effect);

//==============================================================================
/** One upgrade step: changes the tree's root in place. */
using UpgradeStep = std::function<void (juce::ValueTree&)>;

/** Steps keyed by the highest format version each one applies to. */
using UpgradeStepTable = std::map<int, UpgradeStep>;

const UpgradeStepTable& getProjectUpgradeSteps();
const UpgradeStepTable& getLightEffectUpgradeSteps();

/** Runs every step whose key lies between the tree's format version and 13, in ascending order,
    then sets "version" to the current format. */
void applyUpgradeSteps (juce::ValueTree& tree, const UpgradeStepTable& steps);

/** How upgradeProjectTreeChecked went. */
enum class ProjectUpgradeOutcome
{
    notNeeded,       // current or newer format: nothing touched
    upgraded,        // backup in place, tree upgraded (and a plain-XML file rewritten)
    rewriteFailed,   // tree upgraded in memory, but the plain-XML file could not be replaced
    backupFailed     // no checked backup could be made: tree and file untouched
};

/** Upgrades an older project tree read from `projectFile`. The tree is changed only once a
    checked backup copy of the file lies beside it; an old plain-XML file is then rewritten in
    the current format. */
ProjectUpgradeOutcome upgradeProjectTreeChecked (juce::ValueTree& tree, const juce::File& projectFile);

/** True when the tree was upgraded and, for a plain-XML file, the file rewritten. */
bool upgradeProjectTree (juce::ValueTree& tree, const juce::File& projectFile);

/** "<project file name>.v<oldVersion>.bak" beside the project file. */
juce::File getUpgradeBackupFile (const juce::File& projectFile, int oldVersion);

/** Copies the project file to its backup name. True when a backup with the file's exact content
    is there afterwards: freshly written and read back, or found already. A different file of
    that name is never overwritten (and gives false). */
bool makeUpgradeBackup (const juce::File& projectFile, int oldVersion);

/** Replaces the file's content with the text (UTF-8, no byte-order mark) through a temporary
    file beside it whose write is checked before it takes the file's place. */
bool replaceFileWithTextChecked (const juce::File& file, const juce::String& text);

//==============================================================================
// The steps and their parts.

/** Old projects named their light effects by file path: loads those files into "LightEffects"
    and points the clips and placements at them by id. */
void importLightEffectFiles (juce::ValueTree& root);

/** Old clips kept light duration, lengthening and repetition themselves; these become a light
    length and, for repeated lights, a wrapper effect that holds the repetitions. */
void convertClipLightTiming (juce::ValueTree& root);

/** Every "ColourEffect" at any depth gets "spansEffect" written out, false when it was missing. */
void makeSpansEffectExplicit (juce::ValueTree& tree);

/** The same step on any node type with the value tree's reading, setProperty and iteration. */
template <typename Node>
void makeSpansEffectExplicitIn (Node& tree)
{
    if (tree.hasType (ModelIds::ColourEffect))
        tree.setProperty (ModelIds::spansEffect, readBool (tree, ModelIds::spansEffect, false), nullptr);

    for (auto child : tree)
        makeSpansEffectExplicitIn (child);
}

struct OldClipLightTiming
{
    double clipLength = 0.0;
    double baseLength = 0.0;
    double lengthenMs = 0.0;
    double lightLength = 0.0;
    int repeatCount = 1;
    double repeatInterval = 0.0;
};

/** Largest repetition count taken from an old clip; a damaged count must not build millions of
    placements. */
constexpr int maxOldRepeatCount = 1000;

OldClipLightTiming readOldClipLightTiming (const juce::ValueTree& clip, const juce::ValueTree& effect,
                                           double clipLength);
double getOldLightTotalLength (const OldClipLightTiming& timing);
std::map<int, double> getPoolClipLengths (const juce::ValueTree& root);
juce::ValueTree makeRepeatWrapperEffect (const juce::ValueTree& clip, const juce::ValueTree& effect,
                                         const OldClipLightTiming& timing);
void copyPlacementParameters (const juce::ValueTree& from, juce::ValueTree& to);
void removePlacementParameters (juce::ValueTree& clip);
const juce::Array<juce::Identifier>& getPlacementParameterNames();

/** Every non-empty value of the property in the node and its descendants, depth first. */
juce::StringArray collectPropertyValues (const juce::ValueTree& node, const juce::Identifier& property);

/** Wherever the file property is found: the id property becomes the mapped id when the path was
    loaded, and the file property is removed in any case. */
void replaceFileReferences (juce::ValueTree& node, const juce::Identifier& idProperty,
                            const juce::Identifier& fileProperty,
                            const std::map<juce::String, juce::String>& idOfPath);

/** The tree of a light effect file named by an old project, or an invalid tree. */
juce::ValueTree readLightEffectTreeFile (const juce::String& path);

} // namespace corvane
