#pragma once

#include "files/NodeSink.h"
#include "model/LightParameters.h"
#include "model/SavedTrackEditorState.h"
#include "model/media/PlacedAudio.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <vector>

namespace corvane
{

class Clip;
class ClipIdRegistry;
class LaunchpadController;
class LightEffectCollection;
class MediaCache;
class PadBindingPages;
class PadClipState;
class SoundClip;
class Track;
class TrackList;
struct ClipTriggerSettings;

// Converts the sound side (clip pool, tracks, clips, editor views) and the pad bindings of a
// project to and from its value tree. Nothing here fails: unknown children are skipped and
// missing properties take their defaults.

/** Written: each clip's pool index. A save looks up every clip's index a few times, so the
    clips sit in one open table: no node to follow and no division for a look-up. */
class SoundClipIndexMap
{
public:
    void reserve (size_t count);

    /** The clip's index, given the next one when it is not in yet. */
    int add (const SoundClip* clip);

    /** The clip's index, or -1 when it is not in. */
    int indexOf (const SoundClip* clip) const noexcept;

    /** As add, for the clip at the next position of the list being indexed (null where there
        is none). */
    int addNext (const SoundClip* clip);

    /** The index of `clip`, at `position` of the list indexed with addNext. The writers go
        through that list in order: read there, not looked up in the table. */
    int indexAt (size_t position, const SoundClip* clip) const noexcept;

    size_t size() const noexcept { return count; }

private:
    struct Entry
    {
        const SoundClip* clip = nullptr;
        int index = -1;
    };

    std::vector<Entry> entries; // empty, or a power of two of them, at most half in use
    std::vector<Entry> byPosition; // of addNext
    size_t count = 0;

    size_t slotFor (const SoundClip* clip) const noexcept;
    void grow (size_t capacity);
};

using PooledSoundClips = std::map<int, SoundClip*>;                  // read: pool index -> clip


// soundClips: every clip's SoundClip over all tracks in track order, repetitions included.
juce::ValueTree writeClipPool (const std::vector<SoundClip*>& soundClips, SoundClipIndexMap& poolIndexes);

// The same, with "audioOffset" and "audioLength" of the audio the project file has placed.
void writeClipPool (NodeSink& sink, const std::vector<SoundClip*>& soundClips, SoundClipIndexMap& poolIndexes,
                    const std::vector<PlacedAudio>& placed);
std::vector<SoundClip*> collectTrackSoundClips (const TrackList& tracks);

// The pool index of each clip, in the order of their first appearance.
SoundClipIndexMap indexSoundClips (const std::vector<SoundClip*>& soundClips);

// writeClipPool with the indexes already given (by indexSoundClips of the same clips).
void writeIndexedClipPool (NodeSink& sink, const std::vector<SoundClip*>& soundClips,
                           const SoundClipIndexMap& poolIndexes, const std::vector<PlacedAudio>& placed);

// The pool's entries for the clips from `from` up to `to`, the first of them new to the pool
// taking `firstIndex` (the number of different clips before `from`).
void writeClipPoolEntries (NodeSink& sink, const std::vector<SoundClip*>& soundClips, const SoundClipIndexMap& poolIndexes,
                           const std::vector<PlacedAudio>& placed, size_t from, size_t to, int firstIndex);

// After the project file has placed its audio: sets "audioOffset" and "audioLength".
void writePlacedAudioRanges (juce::ValueTree& clipPool, const std::vector<PlacedAudio>& placed);

void readClipPool (const juce::ValueTree& clipPool, MediaCache& mediaCache, const juce::File& projectFile,
                   PooledSoundClips& pooled);

juce::ValueTree writeTrackList (const TrackList& tracks, const SoundClipIndexMap& poolIndexes);
void writeTrackList (NodeSink& sink, const TrackList& tracks, const SoundClipIndexMap& poolIndexes);

// The list's tracks from `from` up to `to`, as writeTrackList writes them.
void writeTracks (NodeSink& sink, const TrackList& tracks, const SoundClipIndexMap& poolIndexes, size_t from, size_t to);

// A track's element in two parts, for writing its clips in pieces: the element begun with its
// values (the caller ends it), and its clips from `from` up to `to`. `firstPosition` is where
// the track's first clip stands among all the tracks' clips.
void beginTrack (NodeSink& sink, const Track& track);
void writeTrackClips (NodeSink& sink, const Track& track, const SoundClipIndexMap& poolIndexes, size_t firstPosition,
                      size_t from, size_t to);

// Rebuilds the tracks and clips; effects are looked up in the collection, so read it first.
void readTrackList (const juce::ValueTree& trackList, TrackList& tracks, ClipIdRegistry& registry,
                    const LightEffectCollection& collection, const PooledSoundClips& pooled);

void writeClipTriggerSettings (juce::ValueTree& clipNode, const ClipTriggerSettings& settings);
void writeClipTriggerSettings (NodeSink& sink, const ClipTriggerSettings& settings);
void readClipTriggerSettings (const juce::ValueTree& clipNode, ClipTriggerSettings& settings);

juce::ValueTree writeTrackEditorState (const SavedTrackEditorState& state);

// With a "tab" property last when `tab` is given.
void writeTrackEditorState (NodeSink& sink, const SavedTrackEditorState& state, const char* tab);
void readTrackEditorState (const juce::ValueTree& tree, SavedTrackEditorState& state);

juce::ValueTree writeLaunchpadData (const LaunchpadController& controller);
void readLaunchpadData (const juce::ValueTree& tree, LaunchpadController& controller, ClipIdRegistry& registry);

// Pads are written with their clips in start order; ids of deleted clips are pruned.
juce::ValueTree writeLaunchpadData (const PadBindingPages& pages);
void writeLaunchpadData (NodeSink& sink, const PadBindingPages& pages);

// One page's element, as writeLaunchpadData writes it; or in parts, for writing its buttons in
// pieces: the element begun with its values (the caller ends it), and the buttons of the cells
// from `fromCell` up to `toCell` (cell (x, y) is number (x - 1) * 8 + y - 1).
void writeLaunchpadPage (NodeSink& sink, const PadBindingPages& pages, int page);
void beginLaunchpadPage (NodeSink& sink, int page);
void writeLaunchpadButtons (NodeSink& sink, const PadBindingPages& pages, int page, int fromCell, int toCell);

// Pages are added and removed in both the binding pages and the pad clip state, as the
// Launchpad controller does. Bindings resolve through the registry, so read the tracks first.
void readLaunchpadData (const juce::ValueTree& tree, PadBindingPages& pages, PadClipState& padClipState,
                        ClipIdRegistry& registry);

} // namespace corvane
