/*
 * Upgrades project and light effect trees from older format versions to the current one, and
 * rewrites the project file with a backup kept first. applyUpgradeSteps runs the entries of a step
 * table whose key lies between the tree's version and the last old format, then stamps the current
 * version; the project table imports light effect files into the tree, turns old clip light timing
 * into explicit lengths and repeat wrapper effects, and makes spans effects explicit.
 * upgradeProjectTreeChecked backs the file up, upgrades the tree in memory, and rewrites a
 * plain-XML project through a hidden temporary file put in place atomically.
 */
#include "files/ProjectMigration.h"

#include "files/FileWriteSteps.h"
#include "files/LightContentValues.h"
#include "files/LightEffectFile.h"
#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "model/ModelIds.h"

#include <cmath>
#include <set>
#include <vector>

namespace corvane
{

namespace
{
using Step = fileWriting::Step;

// Newest version an upgrade step still applies to: with the current format at 14 this is 13, and
// any tree at 13 or below is upgraded.
constexpr int lastOldFormat = currentFormatVersion - 1;

// Takes the first child of that type; only when there is none is an empty one appended, so
// repeated calls never add duplicates.
juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName (type);

    if (! child.isValid())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, nullptr);
    }

    return child;
}

// Depth first, a node before its children; empty values are skipped and duplicates kept, so a path
// named twice appears twice.
void collectPropertyValues (const juce::ValueTree& node, const juce::Identifier& property, juce::StringArray& values)
{
    const auto value = node[property].toString();

    if (value.isNotEmpty())
        values.add (value);

    for (const auto& child : node)
        collectPropertyValues (child, property, values);
}

// Temporary files are made new: a stale regular file at the name is cleared, anything else there
// (a link, a folder, a pipe) is never written through and fails the write. They get the
// permissions of the file they stand for (`mode`, unless it is -1) before any byte is in them.
bool writeBytesChecked (const juce::File& file, const void* data, size_t size, int mode)
{
    // Clearing first lets the fresh-file open succeed on a name a crash left behind.
    if (! platform::clearStaleTempFile (file))
        return false;

    {
        auto out = fileWriting::openChecked (file, platform::CheckedFileOutput::Open::freshFile);

        if (out == nullptr || (mode >= 0 && ! out->setPermissions (mode)))
            return false;

        if (! fileWriting::allowStep (Step::writeBytes) || ! out->write (data, size))
            return false;

        if (! fileWriting::flushToDevice (*out))
            return false;
    }

    // The size read back from disk catches a write that reported success but left fewer bytes.
    return file.getSize() == (juce::int64) size;
}

bool copyFileChecked (const juce::File& source, const juce::File& copy)
{
    if (! fileWriting::allowStep (Step::openFile))
        return false;

    // The source is opened through the regular-file check, so a folder or special file fails the
    // copy before anything is created.
    auto in = platform::openRegularFile (source);

    if (in == nullptr || ! platform::clearStaleTempFile (copy))
        return false;

    {
        auto out = fileWriting::openChecked (copy, platform::CheckedFileOutput::Open::freshFile,
                                             ProjectContainer::streamBufferSize);
        const auto mode = platform::getPermissions (source);

        // The copy is no more open to others than the project it keeps.
        if (out == nullptr || (mode >= 0 && ! out->setPermissions (mode)))
            return false;

        const auto size = in->getTotalLength();

        // Passing -1 copies the whole stream; the count copied must equal the source's total
        // length, or a short copy fails.
        if (! fileWriting::allowStep (Step::writeBytes) || out->writeFromInputStream (*in, -1) != size)
            return false;

        if (! fileWriting::flushToDevice (*out))
            return false;
    }

    // Read back: only a copy that is known to hold the old project may let it be changed.
    return copy.hasIdenticalContentTo (source);
}

void deleteIfThere (const juce::File& file)
{
    // The result is ignored: this only tidies after a failure that is already being reported.
    platform::clearStaleTempFile (file);
}

double poolLengthOf (const std::map<int, double>& lengths, const juce::ValueTree& clip)
{
    // A clip whose index is not in the pool gets length 0.0.
    const auto found = lengths.find (readInt (clip, ModelIds::soundClipIndex, 0));
    return found != lengths.end() ? found->second : 0.0;
}
} // namespace

//==============================================================================
const juce::Array<juce::Identifier>& getPlacementParameterNames()
{
    // These properties move from an old clip onto each placement of a repeat wrapper and are then
    // removed from the clip; the two helpers below share this list.
    static const juce::Array<juce::Identifier> names { ModelIds::trimStart, ModelIds::trimEnd, ModelIds::reverse,
                                                       ModelIds::offsetX, ModelIds::offsetY, ModelIds::rotationQuarters,
                                                       ModelIds::mirrorX, ModelIds::mirrorY, ModelIds::brightness };
    return names;
}

const UpgradeStepTable& getProjectUpgradeSteps()
{
    // Step k runs for a tree whose version is at most k. A version 7 tree runs steps 8 and 13; a
    // tree without a version (read as 1) runs 6, 8 and 13; the empty step 0 runs only for a
    // version that is not a number (read as 0).
    static const UpgradeStepTable steps {
        { 0, [] (juce::ValueTree&) {} },
        { 6, importLightEffectFiles },
        { 8, convertClipLightTiming },
        { 13, makeSpansEffectExplicit }
    };
    return steps;
}

const UpgradeStepTable& getLightEffectUpgradeSteps()
{
    static const UpgradeStepTable steps {
        { 0, [] (juce::ValueTree&) {} },
        { 13, makeSpansEffectExplicit }
    };
    return steps;
}

void applyUpgradeSteps (juce::ValueTree& tree, const UpgradeStepTable& steps)
{
    // The version is read once, before any step, so a step that changes the tree cannot change
    // which steps run.
    const auto version = getFormatVersion (tree);

    for (auto& [key, step] : steps)
        if (key >= version && key <= lastOldFormat)
            step (tree);

    // The current version is stamped even when no step ran, e.g. for a version 13 tree with only
    // step 13 in range.
    tree.setProperty (ModelIds::version, currentFormatVersion, nullptr);
}

void upgradeLightEffectTree (juce::ValueTree& effect)
{
    // The guard keeps a current or newer effect untouched; without it applyUpgradeSteps would
    // stamp version 14 over a newer effect's version.
    if (getFormatVersion (effect) <= lastOldFormat)
        applyUpgradeSteps (effect, getLightEffectUpgradeSteps());
}

//==============================================================================
juce::File getUpgradeBackupFile (const juce::File& projectFile, int oldVersion)
{
    // E.g. "show.proj" at version 7 gives "show.proj.v7.bak" beside it.
    return projectFile.getSiblingFile (projectFile.getFileName() + ".v" + juce::String (oldVersion) + ".bak");
}

bool makeUpgradeBackup (const juce::File& projectFile, int oldVersion)
{
    if (! projectFile.existsAsFile())
        return false;

    const auto backup = getUpgradeBackupFile (projectFile, oldVersion);

    // An earlier backup of this version is kept as it is; it only stands in for a new one when
    // it holds exactly what the file holds now.
    if (backup.exists())
        return backup.existsAsFile() && backup.hasIdenticalContentTo (projectFile);

    // The copy goes to a hidden sibling first, so the backup name only ever holds a complete,
    // verified copy.
    const auto temp = backup.getSiblingFile (platform::hiddenSiblingName (backup.getFileName(), ".writing"));

    if (temp.isDirectory())
        return false;

    // The backup's existence is checked again after the copy so one that appeared meanwhile is
    // never replaced; any failure deletes the temporary copy.
    if (! copyFileChecked (projectFile, temp) || backup.exists()
        || ! fileWriting::replaceFileAtomically (temp, backup))
    {
        deleteIfThere (temp);
        return false;
    }

    // Syncing the folder makes the renamed backup's directory entry durable before the project
    // itself is changed.
    fileWriting::syncFolder (backup.getParentDirectory());
    return true;
}

bool replaceFileWithTextChecked (const juce::File& linkOrFile, const juce::String& text)
{
    // As the container's full write: the file a link names is rewritten (replacing the link would
    // leave that file holding the old project), with its permissions, and a read-only one is not.
    const auto file = platform::resolveLinks (linkOrFile);

    // An empty resolved path means the link could not be followed; a folder or read-only file is
    // refused before any temporary file is made.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || platform::isReadOnlyFile (file))
        return false;

    const auto temp = file.getSiblingFile (platform::hiddenSiblingName (file.getFileName(), ".upgrading"));

    if (temp.isDirectory())
        return false;

    const auto utf8 = text.toRawUTF8();

    // The new file gets the old file's permissions before its bytes are written, then replaces it
    // by an atomic rename.
    if (! writeBytesChecked (temp, utf8, text.getNumBytesAsUTF8(), platform::getPermissions (file))
        || ! fileWriting::replaceFileAtomically (temp, file))
    {
        deleteIfThere (temp);
        return false;
    }

    fileWriting::syncFolder (file.getParentDirectory());
    return true;
}

ProjectUpgradeOutcome upgradeProjectTreeChecked (juce::ValueTree& tree, const juce::File& projectFile)
{
    // A version above 13, current or newer, needs nothing, so a newer project is never downgraded
    // here.
    const auto version = getFormatVersion (tree);

    if (version > lastOldFormat)
        return ProjectUpgradeOutcome::notNeeded;

    // The backup comes before any change to the tree, so a failed backup leaves both the tree and
    // the file as they were.
    if (! makeUpgradeBackup (projectFile, version))
        return ProjectUpgradeOutcome::backupFailed;

    applyUpgradeSteps (tree, getProjectUpgradeSteps());

    // A container is not rewritten here; the tree is upgraded in memory only.
    if (ProjectContainer::isContainerFile (projectFile))
        return ProjectUpgradeOutcome::upgraded; // the load's save rewrites the container

    // On rewriteFailed the tree in memory is upgraded while the file still holds the old project,
    // with its backup beside it.
    return replaceFileWithTextChecked (projectFile, tree.toXmlString()) ? ProjectUpgradeOutcome::upgraded
                                                                         : ProjectUpgradeOutcome::rewriteFailed;
}

bool upgradeProjectTree (juce::ValueTree& tree, const juce::File& projectFile)
{
    // Collapses the outcomes: notNeeded, like any failure, gives false.
    return upgradeProjectTreeChecked (tree, projectFile) == ProjectUpgradeOutcome::upgraded;
}

//==============================================================================
juce::StringArray collectPropertyValues (const juce::ValueTree& node, const juce::Identifier& property)
{
    juce::StringArray values;
    collectPropertyValues (node, property, values);
    return values;
}

void replaceFileReferences (juce::ValueTree& node, const juce::Identifier& idProperty,
                            const juce::Identifier& fileProperty,
                            const std::map<juce::String, juce::String>& idOfPath)
{
    // Every node holding the file property loses it; the id is set only for a path in the map, so
    // a reference to an effect that was not imported is dropped without an id.
    if (node.hasProperty (fileProperty))
    {
        const auto found = idOfPath.find (node[fileProperty].toString());

        if (found != idOfPath.end())
            node.setProperty (idProperty, found->second, nullptr);

        node.removeProperty (fileProperty, nullptr);
    }

    for (auto child : node)
        replaceFileReferences (child, idProperty, fileProperty, idOfPath);
}

juce::ValueTree readLightEffectTreeFile (const juce::String& path)
{
    // Relative paths are refused, as they cannot be resolved without a base folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);

    if (file.isDirectory())
        return {};

    auto tree = readLightEffectTree (file);
    // A readable tree of another type counts as no effect.
    return tree.isValid() && tree.hasType (ModelIds::LightEffect) ? tree : juce::ValueTree();
}

void importLightEffectFiles (juce::ValueTree& root)
{
    // `work` is a worklist: each imported effect appends the paths it refers to, and the loop
    // re-reads size() each pass, so nested effects are imported too, while `visited` stops cycles.
    auto work = collectPropertyValues (root, ModelIds::lightEffectFile);

    std::set<juce::String> visited, usedIds;
    std::map<juce::String, juce::String> idOfPath, idOfFile;
    std::vector<juce::ValueTree> loaded;

    for (int i = 0; i < work.size(); ++i)
    {
        const auto path = work[i];

        if (! visited.insert (path).second || ! juce::File::isAbsolutePath (path))
            continue;

        // Another spelling of a file already read names that same effect.
        const auto canonical = canonicalEffectPath (path);

        // Two spellings of one file share one id and the file is read only once, e.g. a path with
        // and without a redundant folder step.
        if (auto known = idOfFile.find (canonical); known != idOfFile.end())
        {
            idOfPath[path] = known->second;
            continue;
        }

        auto effect = readLightEffectTreeFile (path);

        // A newer effect is skipped, so references to it get no id and are removed later.
        if (! effect.isValid() || getFormatVersion (effect) > currentFormatVersion)
            continue;

        upgradeLightEffectTree (effect);

        auto id = effect[ModelIds::effectId].toString();

        // An effect with no id, or one whose id an earlier effect already took, gets a fresh UUID
        // so ids stay unique within the project.
        if (id.isEmpty() || usedIds.count (id) > 0)
        {
            id = juce::Uuid().toDashedString();
            effect.setProperty (ModelIds::effectId, id, nullptr);
        }

        usedIds.insert (id);
        idOfPath[path] = id;
        idOfFile[canonical] = id;
        // The file name becomes the effect's name, since the path that named it is dropped.
        effect.setProperty (ModelIds::effectName, juce::File (path).getFileNameWithoutExtension(), nullptr);
        work.addArray (collectPropertyValues (effect, ModelIds::effectFile));
        loaded.push_back (effect);
    }

    // References are rewritten only after the loop, when every path's id is known, including
    // effects imported after the one that names them.
    for (auto& effect : loaded)
        replaceFileReferences (effect, ModelIds::effectId, ModelIds::effectFile, idOfPath);

    replaceFileReferences (root, ModelIds::lightEffectId, ModelIds::lightEffectFile, idOfPath);

    auto effects = getOrAppendChild (root, ModelIds::LightEffects);

    for (auto& effect : loaded)
        effects.appendChild (effect, nullptr);

    // These properties belong to browsing effect files by folder and are dropped with the file
    // references.
    root.removeProperty (ModelIds::lightsTabDirectory, nullptr);
    root.removeProperty (ModelIds::currentEffectLibraryDirectory, nullptr);
    root.removeProperty (ModelIds::lightsBrowserShowsLibrary, nullptr);
}

//==============================================================================
std::map<int, double> getPoolClipLengths (const juce::ValueTree& root)
{
    std::map<int, double> lengths;

    // Lengths are keyed by pool index as trimEnd minus trimStart, e.g. trims 1.5 and 4.0 give 2.5;
    // a later node with the same index overwrites an earlier one.
    for (const auto& node : root.getChildWithName (ModelIds::ClipPool))
        if (node.hasType (ModelIds::SoundClip))
            lengths[readInt (node, ModelIds::poolIndex, 0)] = readDouble (node, ModelIds::trimEnd, 0.0)
                                                              - readDouble (node, ModelIds::trimStart, 0.0);

    return lengths;
}

OldClipLightTiming readOldClipLightTiming (const juce::ValueTree& clip, const juce::ValueTree& effect,
                                           double clipLength)
{
    OldClipLightTiming timing;
    timing.clipLength = clipLength;

    const auto fromClip = readBool (clip, ModelIds::lightDurationFromClip, true);
    const auto duration = readDouble (clip, ModelIds::lightDuration, 0.0);
    const auto effectDuration = effect.isValid() ? readDouble (effect, ModelIds::effectDuration, 0.0) : 0.0;

    timing.lengthenMs = readDouble (clip, ModelIds::lightLengthenMs, 0.0);
    // The old base length falls back in order: clip length when taken from the clip, else a
    // positive own duration, else a positive effect duration, else clip length. E.g. not from
    // clip, duration 0, effect duration 3 and lengthen 500 ms give base 3 and light 3.5.
    timing.baseLength = fromClip           ? clipLength
                      : duration > 0.0     ? duration
                      : effectDuration > 0 ? effectDuration
                                           : clipLength;
    timing.lightLength = juce::jmax (timing.baseLength + timing.lengthenMs * 0.001, 0.0);

    const auto count = readInt (clip, ModelIds::lightRepeatCount, 1);
    // Counts below 2 mean one play; larger ones are capped at maxOldRepeatCount.
    timing.repeatCount = count < 2 ? 1 : juce::jmin (count, maxOldRepeatCount);
    // The stored interval is a factor of the light length, at least 0.01; e.g. 0.5 with light 3.5
    // gives 1.75 seconds, and the default 1.0 plays repeats back to back.
    timing.repeatInterval = juce::jmax (readDouble (clip, ModelIds::lightRepeatInterval, 1.0), 0.01) * timing.lightLength;

    // Sums of huge stored numbers can overflow; a light never lasts forever.
    if (! std::isfinite (timing.lightLength) || ! std::isfinite (timing.repeatInterval))
    {
        timing.lightLength = juce::jmax (clipLength, 0.0);
        timing.repeatInterval = timing.lightLength;
    }

    return timing;
}

double getOldLightTotalLength (const OldClipLightTiming& timing)
{
    // E.g. three repeats every 1.75 seconds with light 3.5 give 2 × 1.75 + 3.5 = 7.0 seconds.
    if (timing.repeatCount < 2)
        return timing.lightLength;

    return (timing.repeatCount - 1) * timing.repeatInterval + timing.lightLength;
}

void copyPlacementParameters (const juce::ValueTree& from, juce::ValueTree& to)
{
    // Only properties the clip holds are copied, so absent ones keep the placement's defaults;
    // bindings are deep copies so the clip and placement do not share children.
    for (auto& name : getPlacementParameterNames())
        if (const auto* value = from.getPropertyPointer (name))
            to.setProperty (name, *value, nullptr);

    for (const auto& child : from)
        if (child.hasType (ModelIds::LightBinding))
            to.appendChild (child.createCopy(), nullptr);
}

void removePlacementParameters (juce::ValueTree& clip)
{
    for (auto& name : getPlacementParameterNames())
        clip.removeProperty (name, nullptr);

    // Counting down keeps removals from shifting children not yet checked.
    for (int i = clip.getNumChildren(); --i >= 0;)
        if (clip.getChild (i).hasType (ModelIds::LightBinding))
            clip.removeChild (i, nullptr);
}

juce::ValueTree makeRepeatWrapperEffect (const juce::ValueTree& clip, const juce::ValueTree& effect,
                                         const OldClipLightTiming& timing)
{
    juce::ValueTree wrapper (ModelIds::LightEffect);
    wrapper.setProperty (ModelIds::version, currentFormatVersion, nullptr);
    wrapper.setProperty (ModelIds::effectId, juce::Uuid().toDashedString(), nullptr);
    wrapper.setProperty (ModelIds::effectName, juce::String(), nullptr);
    // The wrapper's duration covers every repeat, and its fresh UUID keeps it apart from the
    // effect it repeats.
    wrapper.setProperty (ModelIds::effectDuration, getOldLightTotalLength (timing), nullptr);

    for (auto& name : { ModelIds::sideButtonsLinked, ModelIds::relativeToPress, ModelIds::pressOriginX, ModelIds::pressOriginY })
        if (const auto* value = effect.getPropertyPointer (name))
            wrapper.setProperty (name, *value, nullptr);

    const auto blendWord = clip.hasProperty (ModelIds::lightBlendMode) ? clip[ModelIds::lightBlendMode].toString()
                                                                       : juce::String ("overlay");
    // Repeats that would overlap (light longer than the interval beyond a microsecond) each get
    // their own track; otherwise they share one. E.g. light 3.5 every 1.75 gives three tracks
    // starting at 0, 1.75 and 3.5, while light 3.5 every 3.5 gives one track.
    const bool overlapping = timing.lightLength - 0.000001 > timing.repeatInterval;

    juce::ValueTree trackList (ModelIds::LightTrackList);
    juce::ValueTree track;

    for (int i = 0; i < timing.repeatCount; ++i)
    {
        if (i == 0 || overlapping)
        {
            track = juce::ValueTree (ModelIds::LightTrack);
            track.setProperty (ModelIds::blendMode, blendWord, nullptr);
            trackList.appendChild (track, nullptr);
        }

        juce::ValueTree placement (ModelIds::LightPlacement);
        // Each placement plays the clip's original effect, whose id the clip is about to lose.
        placement.setProperty (ModelIds::effectId, clip[ModelIds::lightEffectId].toString(), nullptr);
        placement.setProperty (ModelIds::start, i * timing.repeatInterval, nullptr);
        placement.setProperty (ModelIds::duration, timing.lightLength, nullptr);
        copyPlacementParameters (clip, placement);
        track.appendChild (placement, nullptr);
    }

    wrapper.appendChild (trackList, nullptr);
    return wrapper;
}

void convertClipLightTiming (juce::ValueTree& root)
{
    // Clip lengths come from the pool, and effects are indexed by id before any wrapper is made,
    // so wrappers never count as original effects.
    const auto poolLengths = getPoolClipLengths (root);

    std::map<juce::String, juce::ValueTree> effectsById;

    for (const auto& effect : root.getChildWithName (ModelIds::LightEffects))
        if (effect.hasType (ModelIds::LightEffect))
            effectsById[effect[ModelIds::effectId].toString()] = effect;

    std::vector<juce::ValueTree> wrappers;

    for (const auto& track : root.getChildWithName (ModelIds::TrackList))
    {
        // Only clips directly under the tracks of the track list are converted.
        for (auto clip : track)
        {
            if (! clip.hasType (ModelIds::Clip))
                continue;

            const auto effectId = clip[ModelIds::lightEffectId].toString();

            if (effectId.isEmpty())
            {
                // A clip without an effect keeps no lengthening.
                clip.removeProperty (ModelIds::lightLengthenMs, nullptr);
            }
            else
            {
                const auto clipLength = poolLengthOf (poolLengths, clip);
                const auto found = effectsById.find (effectId);
                const auto effect = found != effectsById.end() ? found->second : juce::ValueTree();
                const auto timing = readOldClipLightTiming (clip, effect, clipLength);

                double newLength = 0.0;
                bool lengtheningDropped = true;

                // Repeats become a wrapper effect only when there is a length to repeat and the
                // effect exists; otherwise the clip falls through to the single-play cases.
                if (timing.repeatCount > 1 && timing.lightLength > 0.0 && effect.isValid())
                {
                    auto wrapper = makeRepeatWrapperEffect (clip, effect, timing);
                    removePlacementParameters (clip);
                    clip.setProperty (ModelIds::lightEffectId, wrapper[ModelIds::effectId], nullptr);
                    wrappers.push_back (wrapper);
                    newLength = getOldLightTotalLength (timing);
                }
                else if (timing.lengthenMs > 0.0)
                {
                    // Lengthening is kept here as its own property, so the light length stored is
                    // the base without it.
                    newLength = timing.baseLength;
                    lengtheningDropped = false;
                }
                else
                {
                    newLength = getOldLightTotalLength (timing);
                }

                // The light length is stored only when it differs from the clip length by more
                // than a microsecond.
                if (std::abs (newLength - clipLength) > 0.000001)
                    clip.setProperty (ModelIds::lightLength, newLength, nullptr);

                if (lengtheningDropped)
                    clip.removeProperty (ModelIds::lightLengthenMs, nullptr);
            }

            // The old timing properties go from every clip, converted or not.
            for (auto& old : { ModelIds::lightDuration, ModelIds::lightDurationFromClip,
                               ModelIds::lightRepeatCount, ModelIds::lightRepeatInterval })
                clip.removeProperty (old, nullptr);
        }
    }

    if (wrappers.empty())
        return;

    // Wrappers are appended only after the walk, and the effects list is made only when there is
    // at least one.
    auto effects = getOrAppendChild (root, ModelIds::LightEffects);

    for (auto& wrapper : wrappers)
        effects.appendChild (wrapper, nullptr);
}

void makeSpansEffectExplicit (juce::ValueTree& tree)
{
    // Named wrapper so that both step tables list the same function.
    makeSpansEffectExplicitIn (tree);
}

} // namespace corvane
