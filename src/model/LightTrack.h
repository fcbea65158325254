#pragma once

#include "model/LightPlacement.h"
#include "model/TrackBase.h"

#include <functional>
#include <memory>
#include <unordered_set>

namespace corvane
{

/** One placement of a light effect or frame on a light track. */
class LightClip : public TrackItemBase
{
public:
    LightClip() = default;
    LightClip (LightClipContent* content, double startTime, double length);

    double getLength() const override { return placement.length; }

    /** Normalises the parameters, then applies them (the bake goes stale). */
    void setParameters (LightParameters newParameters);

    /** The fraction of the content shown at a time on the track. */
    double contentPositionAt (double time) const noexcept;

    LightPlacement placement;
    LightContentRef contentRef; // ids of content that is not loaded
};

/** A light track of an effect: placements laid over the tracks below with a blend mode. */
class LightTrack : public TrackBase
{
public:
    enum BlendMode : juce::int32
    {
        clear = 0,
        overtake = 1,
        overtakeGrid = 2,
        overtakeBorder = 3,
        overlay = 4,
        colorMix = 5,
        colorAdd = 6,
        colorMultiply = 7,
        colorBurn = 8,
        overlayClear = 9
    };

    explicit LightTrack (juce::int32 trackIndex = 0) : TrackBase (trackIndex) {}

    juce::int32 getNumItems() const override { return clips.size(); }
    TrackItemBase* getItem (juce::int32 itemIndex) const override;

    /** A new clip with default parameters and a stale bake, appended. */
    LightClip* createClip (LightClipContent* content, double startTime, double length);

    /** Sets the clip's start and appends it. Null in, null out. */
    LightClip* addClip (std::unique_ptr<LightClip> clip, double startTime);

    /** Null when the clip is not on this track. */
    std::unique_ptr<LightClip> removeClip (LightClip* clip);

    /** The first clip in list order with start <= time < end. */
    LightClip* findClipAt (double time) const;

    /** Takes off every clip outside keep that overlaps (from, to) by more than 1e-6 s; each goes
        to the receiver with its start, or is deleted when there is no receiver. */
    void removeClipsInRange (double from, double to, const std::unordered_set<const LightClip*>& keep,
                             const std::function<void (std::unique_ptr<LightClip>, double)>& receiver);

    juce::OwnedArray<LightClip> clips; // in the order added
    juce::int32 blendMode = overlay;
};

/** The light tracks of one effect. */
class LightTrackList : public TrackListBase
{
public:
    juce::int32 getNumTracks() const override { return tracks.size(); }
    /** Null outside 0 .. count - 1. */
    LightTrack* getTrack (juce::int32 trackIndex) const override;

    LightTrack* addNewTrack();

    /** Inserts at the index, appending when it is past the end; renumbers. */
    LightTrack* insertTrack (std::unique_ptr<LightTrack> track, juce::int32 trackIndex);

    /** Null when the track is not in the list. */
    std::unique_ptr<LightTrack> removeTrack (LightTrack* track);

    void renumberTracks();

    juce::OwnedArray<LightTrack> tracks;
};

} // namespace corvane
