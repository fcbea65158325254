/*
 * Converts the sound side of a project (clip pool, tracks, clips, trigger settings, track editor
 * view) and the pad bindings to and from value trees, writing through a NodeSink so the same code
 * can feed a tree or a text writer. On save, collectTrackSoundClips lists every clip's SoundClip
 * in track order and indexSoundClips numbers them by first appearance; writeClipPool and
 * writeTracks then walk that same list by position, so each clip's pool index is read back rather
 * than hashed. On load, readClipPool fills a map from pool index to SoundClip, which readTrackList
 * resolves clips against; the clip ids registered there are what readLaunchpadData checks pad
 * bindings against. Readers skip unknown children and fall back to defaults for missing or
 * non-finite values.
 */
#include "files/ProjectTree.h"

#include "files/LightContentTree.h"
#include "files/LightPlacementParams.h"

#include "model/Clip.h"
#include "model/ClipIdRegistry.h"
#include "model/ClipTriggerSettings.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"
#include "model/PadBindingPages.h"
#include "model/PadClipState.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "model/media/MediaCache.h"

#include <cmath>
#include <cstdint>

namespace corvane
{
namespace
{

// A crafted or damaged file may hold "nan" or "inf"; those read as the default.
double readDouble (const juce::ValueTree& node, const juce::Identifier& id, double fallback)
{
    // A missing property gives the fallback; a present one is read as a double and then replaced
    // by the fallback when it is not finite.
    if (! node.hasProperty (id))
        return fallback;

    const double value = node[id];
    return std::isfinite (value) ? value : fallback;
}

juce::int64 readInt64 (const juce::ValueTree& node, const juce::Identifier& id)
{
    // A missing property reads as 0, which readClip treats as "no saved id".
    return static_cast<juce::int64> (node.getProperty (id, 0));
}

// Paths of projects made on Windows: "\..." and "C:..." are absolute there.
bool isStoredAbsolutePath (const juce::String& path)
{
    // Accepts the host's own absolute form plus the Windows forms: a leading backslash, or a drive
    // letter such as "C:" where the second character is a colon.
    return juce::File::isAbsolutePath (path) || path.startsWithChar ('\\')
        || (path.length() >= 2 && path[1] == ':');
}

juce::File resolveAudioFile (const juce::String& path, const juce::File& projectFile)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    // A default-constructed File means the project has no file yet, so relative paths resolve
    // against the working directory instead of a parent folder.
    const auto folder = projectFile == juce::File() ? juce::File::getCurrentWorkingDirectory()
                                                    : projectFile.getParentDirectory();
    return folder.getChildFile (path);
}

juce::String resolveAudioPath (const juce::String& path, const juce::File& projectFile)
{
    // Empty paths and paths absolute on any platform come back unchanged, so a Windows path read
    // elsewhere is not joined onto the project folder.
    if (path.isEmpty() || isStoredAbsolutePath (path))
        return path;

    return resolveAudioFile (path, projectFile).getFullPathName();
}

void writeClip (NodeSink& sink, Clip& clip, int poolIndex)
{
    // Written in this order: ids and numbers, the light properties only when an effect is
    // attached, trigger settings, then the light bindings, again only with an effect.
    sink.begin (ModelIds::Clip);
    sink.setNumber (ModelIds::clipId, clip.id);
    sink.setNumber (ModelIds::soundClipIndex, poolIndex);
    sink.setNumber (ModelIds::startPosition, clip.start);
    sink.setNumber (ModelIds::clipVolume, clip.getVolume());
    sink.setNumber (ModelIds::clipPitch, clip.getPitch());

    const auto effectId = clip.getLightEffectId();
    const bool hasLight = ! effectId.isNull();

    if (hasLight)
    {
        sink.setUuid (ModelIds::lightEffectId, effectId);

        // An unset light length writes no property, and readClip then leaves the clip's length
        // untouched.
        if (clip.lightLength.has_value())
            sink.set (ModelIds::lightLength, *clip.lightLength);

        writeLightPlacementProperties (sink, clip.light.parameters);
    }

    writeClipTriggerSettings (sink, clip.trigger);

    if (hasLight)
        writeLightBindings (sink, clip.light.parameters);

    sink.end();
}

void readClip (const juce::ValueTree& node, Track& track, ClipIdRegistry& registry,
               const LightEffectCollection& collection, const PooledSoundClips& pooled)
{
    // A missing pool index reads as 0; an index the pool never filled, or filled with null, drops
    // the clip entirely.
    const auto found = pooled.find ((int) node.getProperty (ModelIds::soundClipIndex, 0));

    if (found == pooled.end() || found->second == nullptr)
        return;

    auto* clip = track.addClip (found->second, readDouble (node, ModelIds::startPosition, 0.0));
    clip->setVolume (readDouble (node, ModelIds::clipVolume, 1.0));
    clip->setPitch (readDouble (node, ModelIds::clipPitch, 0.0));

    const auto effectIdText = node[ModelIds::lightEffectId].toString();

    if (effectIdText.isNotEmpty())
    {
        // Normalised like every placement, so a crafted repeat or rotation cannot run away.
        auto parameters = lightPlacementParamsFromTree (node);
        parameters.normalise();
        clip->setLightParameters (std::move (parameters));

        // A stored length below Clip::minLightLength, or a non-finite one, is raised to that
        // minimum.
        if (node.hasProperty (ModelIds::lightLength))
            clip->setLightLength (juce::jmax (readDouble (node, ModelIds::lightLength, Clip::minLightLength),
                                              Clip::minLightLength));

        const juce::Uuid effectId (effectIdText);

        if (auto* effect = collection.findEffect (effectId))
        {
            clip->setLightContent (effect);
        }
        else
        {
            // An effect absent from the collection leaves the clip without light content but keeps
            // its id in lightRef.
            clip->setLightContent (nullptr);
            clip->lightRef.effectId = effectId;
        }
    }

    readClipTriggerSettings (node, clip->trigger);

    // A zero or missing id leaves the registry as addClip left it; a saved one moves the clip onto
    // that id so pad bindings read later find it.
    if (const auto savedId = readInt64 (node, ModelIds::clipId); savedId != 0)
        registry.reRegister (*clip, savedId);
}

} // namespace

//==============================================================================
std::vector<SoundClip*> collectTrackSoundClips (const TrackList& tracks)
{
    // Tracks in list order, each track's clips in order, repetitions and nulls kept: this order
    // defines the positions that indexAt and writeTracks count in.
    std::vector<SoundClip*> result;

    for (auto* track : tracks.tracks)
        for (auto* clip : track->clips)
            result.push_back (clip->getSoundClip());

    return result;
}

void SoundClipIndexMap::reserve (size_t wanted)
{
    // Doubles from 16 until at most half the table would be used; for 20 clips, 16 and 32 fall
    // short of 40, so 64 slots. An already larger table is not shrunk.
    size_t capacity = 16;

    while (capacity < wanted * 2)
        capacity *= 2;

    if (capacity > entries.size())
        grow (capacity);

    byPosition.reserve (wanted);
}

// Where the clip is, or the empty entry where it would go.
size_t SoundClipIndexMap::slotFor (const SoundClip* clip) const noexcept
{
    // Fibonacci hashing: the high bits of the product mix every bit of the address.
    const auto mask = entries.size() - 1;
    auto slot = (size_t) (((juce::uint64) reinterpret_cast<std::uintptr_t> (clip) * 0x9e3779b97f4a7c15ULL) >> 32) & mask;

    // Linear probing; it always stops at an empty slot because add keeps at most half the entries
    // in use.
    while (entries[slot].clip != nullptr && entries[slot].clip != clip)
        slot = (slot + 1) & mask;

    return slot;
}

void SoundClipIndexMap::grow (size_t capacity)
{
    // Every live entry is re-placed, since its slot depends on the mask and so on the table size.
    auto old = std::move (entries);
    entries.assign (capacity, Entry {});

    for (const auto& entry : old)
        if (entry.clip != nullptr)
            entries[slotFor (entry.clip)] = entry;
}

int SoundClipIndexMap::add (const SoundClip* clip)
{
    jassert (clip != nullptr);

    // Grows before inserting whenever one more clip would fill more than half the table; the first
    // add on an empty table grows it to 16.
    if ((count + 1) * 2 > entries.size())
        grow (juce::jmax ((size_t) 16, entries.size() * 2));

    auto& entry = entries[slotFor (clip)];

    // A clip already present keeps its first index and count does not move, so repeats share one
    // pool index.
    if (entry.clip == nullptr)
        entry = { clip, (int) count++ };

    return entry.index;
}

int SoundClipIndexMap::indexOf (const SoundClip* clip) const noexcept
{
    // The empty check guards slotFor, whose mask would wrap around on a table of no entries.
    if (entries.empty() || clip == nullptr)
        return -1;

    return entries[slotFor (clip)].index; // an empty entry holds -1
}

int SoundClipIndexMap::addNext (const SoundClip* clip)
{
    // A null clip gets -1 but still takes a position, so later positions stay aligned with the
    // list being indexed.
    const auto index = clip != nullptr ? add (clip) : -1;
    byPosition.push_back ({ clip, index });
    return index;
}

int SoundClipIndexMap::indexAt (size_t position, const SoundClip* clip) const noexcept
{
    // The fast path needs the same clip at that position; a mismatch or a position past the list
    // falls back to the hashed look-up.
    if (position < byPosition.size() && byPosition[position].clip == clip)
        return byPosition[position].index;

    return indexOf (clip);
}

SoundClipIndexMap indexSoundClips (const std::vector<SoundClip*>& soundClips)
{
    SoundClipIndexMap poolIndexes;
    poolIndexes.reserve (soundClips.size());

    for (auto* sound : soundClips)
        poolIndexes.addNext (sound);

    return poolIndexes;
}

void writeClipPool (NodeSink& sink, const std::vector<SoundClip*>& soundClips, SoundClipIndexMap& poolIndexes,
                    const std::vector<PlacedAudio>& placed)
{
    // Replaces the caller's map, so the track writer given the same map afterwards sees the
    // indexes this pool used.
    poolIndexes = indexSoundClips (soundClips);
    writeIndexedClipPool (sink, soundClips, poolIndexes, placed);
}

void writeIndexedClipPool (NodeSink& sink, const std::vector<SoundClip*>& soundClips,
                           const SoundClipIndexMap& poolIndexes, const std::vector<PlacedAudio>& placed)
{
    sink.begin (ModelIds::ClipPool);
    // The whole list in one piece, so the first new clip takes index 0.
    writeClipPoolEntries (sink, soundClips, poolIndexes, placed, 0, soundClips.size(), 0);
    sink.end();
}

void writeClipPoolEntries (NodeSink& sink, const std::vector<SoundClip*>& soundClips, const SoundClipIndexMap& poolIndexes,
                           const std::vector<PlacedAudio>& placed, size_t from, size_t to, int firstIndex)
{
    // next is the index the next first appearance must carry; with pieces, it continues from the
    // count of distinct clips before `from`.
    int next = firstIndex;

    for (auto i = from; i < juce::jmin (to, soundClips.size()); ++i)
    {
        auto* sound = soundClips[i];

        if (sound == nullptr)
            continue;

        // A clip's first appearance has the next index; a repetition was written there.
        if (poolIndexes.indexAt (i, sound) != next)
            continue;

        // Example: clips A, B, A, C have indexes 0, 1, 0, 2; A at 0 and B at 1 are written, the
        // second A reads 0 while next is 2 and is skipped, then C is written as 2.
        const int index = next++;

        const auto& media = sound->media;
        sink.begin (ModelIds::SoundClip);
        sink.setNumber (ModelIds::poolIndex, index);
        sink.setUuid (ModelIds::audioId, media.id);
        if (media.name.isNotEmpty())
            sink.setText (ModelIds::audioName, media.name);
        else
            sink.setText (ModelIds::audioName, MediaCache::nameFromPath (media.externalPath));
        sink.setNumber (ModelIds::trimStart, sound->start);
        sink.setNumber (ModelIds::trimEnd, sound->end);

        // Audio that still exists outside is embedded by the writer; only a missing file keeps
        // its path, so that it can be found again.
        const auto& path = media.externalPath;

        // A relative path is kept even when its file exists, since only absolute paths are checked
        // for existence.
        if (! media.isEmbedded() && path.isNotEmpty()
            && ! (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()))
            sink.set (ModelIds::filePath, path);

        if (! media.id.isNull())
        {
            // The last placement of the audio counts, as when the ranges are set one by one.
            const PlacedAudio* range = nullptr;

            // Placements of zero or negative length are ignored.
            for (const auto& item : placed)
                if (item.length > 0 && item.id == media.id)
                    range = &item;

            if (range != nullptr)
            {
                sink.set (ModelIds::audioOffset, range->offset);
                sink.set (ModelIds::audioLength, range->length);
            }
        }

        sink.end();
    }
}

juce::ValueTree writeClipPool (const std::vector<SoundClip*>& soundClips, SoundClipIndexMap& poolIndexes)
{
    TreeNodeSink sink;
    // No placed audio here, so these entries carry no offset or length.
    writeClipPool (sink, soundClips, poolIndexes, {});
    return sink.getTree();
}

void writePlacedAudioRanges (juce::ValueTree& clipPool, const std::vector<PlacedAudio>& placed)
{
    for (auto node : clipPool)
    {
        if (! node.hasType (ModelIds::SoundClip))
            continue;

        const juce::Uuid id (node[ModelIds::audioId].toString());

        if (id.isNull())
            continue;

        // Every matching placement writes the properties, each overwriting the last, so the final
        // one remains, matching the text writer's choice.
        for (const auto& item : placed)
        {
            if (item.length > 0 && item.id == id)
            {
                node.setProperty (ModelIds::audioOffset, item.offset, nullptr);
                node.setProperty (ModelIds::audioLength, item.length, nullptr);
            }
        }
    }
}

void readClipPool (const juce::ValueTree& clipPool, MediaCache& mediaCache, const juce::File& projectFile,
                   PooledSoundClips& pooled)
{
    for (const auto& node : clipPool)
    {
        if (! node.hasType (ModelIds::SoundClip))
            continue;

        // Missing or non-finite trims read as 0.
        const double trimStart = readDouble (node, ModelIds::trimStart, 0.0);
        const double trimEnd = readDouble (node, ModelIds::trimEnd, 0.0);
        const int poolIndex = node.getProperty (ModelIds::poolIndex, 0);
        const auto audioId = node[ModelIds::audioId].toString();
        const auto filePath = node[ModelIds::filePath].toString();

        SoundClip* sound = nullptr;

        // An audio id means media managed by the cache; without one the node is treated as a plain
        // external file.
        if (audioId.isNotEmpty())
        {
            MediaRef media;
            media.id = juce::Uuid (audioId);
            media.name = node[ModelIds::audioName].toString();
            media.offset = readInt64 (node, ModelIds::audioOffset);
            media.length = readInt64 (node, ModelIds::audioLength);

            // A positive length means the audio lives inside the project file at that offset, so
            // the container is the project file itself.
            if (media.length > 0)
                media.containerPath = projectFile.getFullPathName();

            media.externalPath = resolveAudioPath (filePath, projectFile);

            auto audio = mediaCache.getAudioData (media);
            sound = mediaCache.addToPool (makeSoundClip (media, std::move (audio)));
        }
        else
        {
            const auto media = mediaCache.makeExternalRef (resolveAudioFile (filePath, projectFile));
            sound = mediaCache.createSoundClip (media);
        }

        // A sound the cache could not make leaves its pool index unfilled, so readClip drops every
        // clip pointing at it.
        if (sound == nullptr)
            continue;

        sound->start = trimStart;
        sound->end = trimEnd;
        // A repeated pool index overwrites the earlier sound in the map.
        pooled[poolIndex] = sound;
    }
}

//==============================================================================
void writeTrackList (NodeSink& sink, const TrackList& tracks, const SoundClipIndexMap& poolIndexes)
{
    sink.begin (ModelIds::TrackList);
    // The whole list, from track 0, so clip positions start at 0.
    writeTracks (sink, tracks, poolIndexes, 0, (size_t) tracks.tracks.size());
    sink.end();
}

void beginTrack (NodeSink& sink, const Track& track)
{
    sink.begin (ModelIds::Track);
    // The track index is written, but readTrackList orders tracks by their appearance and does not
    // read it.
    sink.set (ModelIds::trackIndex, track.index);
    sink.set (ModelIds::trackName, track.name);
    // The ARGB value as hex text, read back with getHexValue32.
    sink.set (ModelIds::trackColor, juce::String::toHexString ((int) track.colour.getARGB()));
    sink.set (ModelIds::trackVolume, track.volume);
    sink.set (ModelIds::trackPitch, track.pitch);
    sink.set (ModelIds::trackCollapsed, track.collapsed);
}

void writeTrackClips (NodeSink& sink, const Track& track, const SoundClipIndexMap& poolIndexes, size_t firstPosition,
                      size_t from, size_t to)
{
    // The range is cut to the track's clip count, so an over-long `to` is harmless.
    for (auto i = from; i < juce::jmin (to, (size_t) track.clips.size()); ++i)
    {
        auto* clip = track.clips.getUnchecked ((int) i);
        const auto index = poolIndexes.indexAt (firstPosition + i, clip->getSoundClip());

        // A clip whose sound is not in the map (a null sound gives -1) is left out of the file.
        if (index >= 0)
            writeClip (sink, *clip, index);
    }
}

void writeTracks (NodeSink& sink, const TrackList& tracks, const SoundClipIndexMap& poolIndexes, size_t from, size_t to)
{
    size_t position = 0;

    // Adds up the clips of the skipped tracks; with tracks of 3 and 2 clips and `from` 1, the
    // first written clip stands at position 3.
    for (size_t i = 0; i < juce::jmin (from, (size_t) tracks.tracks.size()); ++i)
        position += (size_t) tracks.tracks[(int) i]->clips.size();

    for (auto i = from; i < juce::jmin (to, (size_t) tracks.tracks.size()); ++i)
    {
        const auto& track = *tracks.tracks[(int) i];
        beginTrack (sink, track);
        writeTrackClips (sink, track, poolIndexes, position, 0, (size_t) track.clips.size());
        sink.end();
        position += (size_t) track.clips.size();
    }
}

juce::ValueTree writeTrackList (const TrackList& tracks, const SoundClipIndexMap& poolIndexes)
{
    TreeNodeSink sink;
    writeTrackList (sink, tracks, poolIndexes);
    return sink.getTree();
}

void readTrackList (const juce::ValueTree& trackList, TrackList& tracks, ClipIdRegistry& registry,
                    const LightEffectCollection& collection, const PooledSoundClips& pooled)
{
    // The existing tracks are discarded before reading, so a load replaces rather than appends.
    tracks.clear();

    for (const auto& node : trackList)
    {
        if (! node.hasType (ModelIds::Track))
            continue;

        // Filled directly: looking the track up by the child's position would leave every
        // track after an unknown child empty.
        auto* track = tracks.addTrack();

        track->setName (node[ModelIds::trackName].toString());

        // Without the property the track keeps the colour addTrack gave it.
        if (node.hasProperty (ModelIds::trackColor))
            track->colour = juce::Colour ((juce::uint32) node[ModelIds::trackColor].toString().getHexValue32());

        track->setVolume (readDouble (node, ModelIds::trackVolume, 1.0));
        track->setPitch (readDouble (node, ModelIds::trackPitch, 0.0));
        track->collapsed = node.getProperty (ModelIds::trackCollapsed, false);

        for (const auto& clipNode : node)
            if (clipNode.hasType (ModelIds::Clip))
                readClip (clipNode, *track, registry, collection, pooled);
    }
}

//==============================================================================
void writeClipTriggerSettings (NodeSink& sink, const ClipTriggerSettings& settings)
{
    // Only values differing from a default-constructed settings object are written; the reader
    // fills each absent one with its own fallback.
    const ClipTriggerSettings defaults;

    if (settings.soundOnlyWhileHeld)
        sink.set (ModelIds::soundOnlyWhileHeld, true);
    if (settings.lightOnlyWhileHeld)
        sink.set (ModelIds::lightOnlyWhileHeld, true);
    // Only two modes are stored: "all" is written, and any other text reads back as "any".
    if (settings.multiButtonMode != ClipTriggerSettings::any)
        sink.set (ModelIds::multiButtonMode, ModelIds::all);
    if (settings.stopOtherSounds)
        sink.set (ModelIds::stopOtherSounds, true);
    if (settings.lightBlendMode != defaults.lightBlendMode)
        sink.set (ModelIds::lightBlendMode, blendModeToName (settings.lightBlendMode));
    if (settings.soundExtendMs != defaults.soundExtendMs)
        sink.set (ModelIds::soundExtendMs, settings.soundExtendMs);
    if (settings.soundFadeInMs != defaults.soundFadeInMs)
        sink.set (ModelIds::soundFadeInMs, settings.soundFadeInMs);
    if (settings.soundFadeOutMs != defaults.soundFadeOutMs)
        sink.set (ModelIds::soundFadeOutMs, settings.soundFadeOutMs);
    if (settings.lightLengthenMs != defaults.lightLengthenMs)
        sink.set (ModelIds::lightLengthenMs, settings.lightLengthenMs);
}

void writeClipTriggerSettings (juce::ValueTree& node, const ClipTriggerSettings& settings)
{
    TreeNodeSink sink (node);
    writeClipTriggerSettings (sink, settings);
}

void readClipTriggerSettings (const juce::ValueTree& node, ClipTriggerSettings& settings)
{
    settings.soundOnlyWhileHeld = node.getProperty (ModelIds::soundOnlyWhileHeld, false);
    settings.lightOnlyWhileHeld = node.getProperty (ModelIds::lightOnlyWhileHeld, false);
    settings.multiButtonMode = node[ModelIds::multiButtonMode].toString() == ModelIds::all ? ClipTriggerSettings::all
                                                                                         : ClipTriggerSettings::any;
    settings.stopOtherSounds = node.getProperty (ModelIds::stopOtherSounds, false);

    const auto blendName = node[ModelIds::lightBlendMode].toString();
    // An absent name falls back to 4; a present one goes through blendModeFromName.
    settings.lightBlendMode = blendName.isNotEmpty() ? blendModeFromName (blendName) : 4;

    settings.soundExtendMs = readDouble (node, ModelIds::soundExtendMs, 0.0);
    settings.soundFadeInMs = readDouble (node, ModelIds::soundFadeInMs, 0.0);
    settings.soundFadeOutMs = readDouble (node, ModelIds::soundFadeOutMs, 0.0);
    // Only the light lengthening is clamped at 0; the sound times keep a negative value as read.
    settings.lightLengthenMs = juce::jmax (0.0, readDouble (node, ModelIds::lightLengthenMs, 0.0));
}

//==============================================================================
void writeTrackEditorState (NodeSink& sink, const SavedTrackEditorState& state, const char* tab)
{
    sink.begin (ModelIds::TrackEditorState);
    sink.set (ModelIds::scrollX, state.scrollX);
    sink.set (ModelIds::scrollY, state.scrollY);
    sink.set (ModelIds::zoomLevel, state.zoomLevel);
    sink.set (ModelIds::trackLaneWidth, state.trackLaneWidth);
    sink.set (ModelIds::followPlayhead, state.followPlayhead);
    sink.set (ModelIds::clickOnClipStart, state.clickOnClipStart);
    sink.set (ModelIds::snapToClips, state.snapToClips);

    // A null tab writes no property.
    if (tab != nullptr)
        sink.set (ModelIds::tab, tab);

    sink.end();
}

juce::ValueTree writeTrackEditorState (const SavedTrackEditorState& state)
{
    TreeNodeSink sink;
    writeTrackEditorState (sink, state, nullptr);
    return sink.getTree();
}

void readTrackEditorState (const juce::ValueTree& node, SavedTrackEditorState& state)
{
    // The view clamps the horizontal scroll against the content once it knows it.
    state.scrollX = readDouble (node, ModelIds::scrollX, 0.0);
    // A negative vertical scroll becomes 0.
    state.scrollY = juce::jmax (0.0, readDouble (node, ModelIds::scrollY, 0.0));

    // A zoom of 0 or below would divide the timeline by zero.
    const double zoom = readDouble (node, ModelIds::zoomLevel, SavedTrackEditorState::defaultZoomLevel);
    // Clamped to 0.05..200: a stored 0 becomes 0.05 and 500 becomes 200; a non-finite value first
    // becomes the default.
    state.zoomLevel = juce::jlimit (0.05, 200.0, zoom);

    const int laneWidth = node.getProperty (ModelIds::trackLaneWidth, 0);
    // A missing, zero or negative width takes the default.
    state.trackLaneWidth = laneWidth > 0 ? laneWidth : SavedTrackEditorState::defaultTrackLaneWidth;
    state.followPlayhead = node.getProperty (ModelIds::followPlayhead, true);
    state.clickOnClipStart = node.getProperty (ModelIds::clickOnClipStart, false);
    state.snapToClips = node.getProperty (ModelIds::snapToClips, true);
}

//==============================================================================
void beginLaunchpadPage (NodeSink& sink, int page)
{
    sink.begin (ModelIds::LaunchpadPage);
    sink.set (ModelIds::pageIndex, page);
}

void writeLaunchpadButtons (NodeSink& sink, const PadBindingPages& pages, int page, int fromCell, int toCell)
{
    // Cells are clamped to 0..63; cell 10 is x = 1 + 10 / 8 = 2, y = 1 + 10 % 8 = 3.
    for (int c = juce::jmax (0, fromCell); c < juce::jmin (64, toCell); ++c)
    {
        const int x = 1 + c / 8, y = 1 + c % 8;
        auto* cell = pages.getCell (page, x, y);

        if (cell == nullptr)
            continue;

        const auto clips = cell->getClips();

        if (clips.empty())
            continue;

        sink.begin (ModelIds::LaunchpadButton);
        // The code puts y in the tens and x in the units, so cell (2, 3) is 32; the reader splits
        // it back with % 10 and / 10.
        sink.set (ModelIds::buttonCode, 10 * y + x);

        for (auto* clip : clips)
        {
            sink.begin (ModelIds::LaunchpadClipRef);
            sink.setNumber (ModelIds::clipId, clip->id);
            sink.end();
        }

        sink.end();
    }
}

void writeLaunchpadPage (NodeSink& sink, const PadBindingPages& pages, int page)
{
    beginLaunchpadPage (sink, page);
    writeLaunchpadButtons (sink, pages, page, 0, 64);
    sink.end();
}

void writeLaunchpadData (NodeSink& sink, const PadBindingPages& pages)
{
    sink.begin (ModelIds::LaunchpadData);

    // One page element per page, in page order, which is the order the reader maps children onto
    // pages.
    for (int p = 0; p < pages.getNumPages(); ++p)
        writeLaunchpadPage (sink, pages, p);

    sink.end();
}

juce::ValueTree writeLaunchpadData (const PadBindingPages& pages)
{
    TreeNodeSink sink;
    writeLaunchpadData (sink, pages);
    return sink.getTree();
}

juce::ValueTree writeLaunchpadData (const LaunchpadController& controller)
{
    return writeLaunchpadData (controller.getBindingPages());
}

void readLaunchpadData (const juce::ValueTree& tree, LaunchpadController& controller, ClipIdRegistry& registry)
{
    // Reads into the controller's binding pages and its pad clip state together, so both keep the
    // same page count.
    readLaunchpadData (tree, controller.getBindingPages(), controller.getState().padClipState, registry);
}

void readLaunchpadData (const juce::ValueTree& tree, PadBindingPages& pages, PadClipState& padClipState,
                        ClipIdRegistry& registry)
{
    // Trims to one page, removing the same page from the pad clip state; a refused removal stops
    // the trimming.
    while (pages.getNumPages() > 1)
    {
        const int last = pages.getNumPages() - 1;

        if (! pages.removePage (last))
            break;

        padClipState.removePage (last);
    }

    const int wanted = tree.getNumChildren();

    // Adds one page per child; a refused add stops here, and the loop below only covers pages that
    // exist.
    while (pages.getNumPages() < wanted && pages.addPage())
        padClipState.addPage();

    // Pages are matched by child position, so a child of another type still uses up a page and
    // leaves it without bindings.
    for (int i = 0; i < wanted && i < pages.getNumPages(); ++i)
    {
        const auto pageNode = tree.getChild (i);

        if (! pageNode.hasType (ModelIds::LaunchpadPage))
            continue;

        for (const auto& button : pageNode)
        {
            if (! button.hasType (ModelIds::LaunchpadButton))
                continue;

            const int code = button.getProperty (ModelIds::buttonCode, 0);
            // Codes outside 11..88 or with a 0 or 9 digit are skipped by the range check below.
            const int x = code % 10;
            const int y = code / 10;

            if (x < 1 || x > 8 || y < 1 || y > 8)
                continue;

            auto* cell = pages.getCell (i, x, y);

            if (cell == nullptr)
                continue;

            // Cleared before filling, so a later button with the same code replaces an earlier
            // one's bindings.
            cell->clear();

            for (const auto& ref : button)
            {
                if (! ref.hasType (ModelIds::LaunchpadClipRef))
                    continue;

                const auto id = readInt64 (ref, ModelIds::clipId);

                // Only ids that the registry knows are bound; ids of clips that were not read are
                // dropped.
                if (registry.findClip (id) != nullptr)
                    cell->addClip (id);
            }
        }
    }
}

} // namespace corvane
