#pragma once

#include "model/Clip.h"
#include "model/TrackBase.h"

#include <functional>
#include <memory>
#include <unordered_set>

namespace corvane
{

class ClipIdRegistry;
class SoundClip;

/** A sound track: clips in insertion order (not sorted), with a volume and pitch the clips follow. */
class Track : public TrackBase
{
public:
    Track (juce::int32 trackIndex, ClipIdRegistry* idRegistry);
    ~Track() override;

    juce::int32 getNumItems() const override { return clips.size(); }
    TrackItemBase* getItem (juce::int32 itemIndex) const override;
    Clip* getClip (juce::int32 itemIndex) const { return clips[itemIndex]; }

    /** A new registered clip at start, with the track's volume and pitch. */
    Clip* addClip (SoundClip* sound, double startTime);

    /** The first clip with start <= time < end. */
    Clip* findClipAt (double time) const;

    /** Null when the clip is not on this track. The clip stays registered. */
    std::unique_ptr<Clip> removeClip (Clip* clip);

    /** Takes off every clip outside keep that overlaps (from, to) by more than 1e-6 s; each goes
        to the receiver with its start, or is deleted when there is no receiver. */
    void removeClipsInRange (double from, double to, const std::unordered_set<const Clip*>& keep,
                             const std::function<void (std::unique_ptr<Clip>, double)>& receiver);

    /** Writes the value into the track and every clip on it. */
    void setVolume (double newVolume);
    void setPitch (double newPitch);

    juce::OwnedArray<Clip> clips;
    double volume = 1.0;
    double pitch = 0.0;
    ClipIdRegistry* registry = nullptr;
};

/** The project's sound tracks. */
class TrackList : public TrackListBase
{
public:
    explicit TrackList (ClipIdRegistry* idRegistry) : registry (idRegistry) {}
    ~TrackList() override;

    juce::int32 getNumTracks() const override { return tracks.size(); }
    Track* getTrack (juce::int32 trackIndex) const override;

    Track* addTrack();
    /** Appends when the index is negative or past the end; renumbers. */
    Track* insertTrack (std::unique_ptr<Track> track, juce::int32 trackIndex);
    /** Null when the track is not in the list. */
    std::unique_ptr<Track> removeTrack (Track* track);
    Track* findTrackWithIndex (juce::int32 value) const;
    void renumberTracks();
    void clear();

    /** Rebakes every clip light showing an effect whose deep version moved on; returns how many. */
    int rebakeOutdatedClipLights();

    juce::int32 nextIndex = 0;
    juce::OwnedArray<Track> tracks;
    ClipIdRegistry* registry = nullptr;
};

} // namespace corvane
