/*
 * Keeps light clips on tracks and light tracks in a list. LightClip keeps its timing in its
 * placement and turns a track time into a position in its content. LightTrack owns its clips in an
 * OwnedArray and hands them out, or takes them back, as unique_ptrs. LightTrackList owns its
 * tracks and renumbers them after each add, insert or removal, so every track's index matches its
 * position.
 */
#include "model/LightTrack.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
constexpr double lightRangeTolerance = 1e-6;
}

LightClip::LightClip (LightClipContent* content, double startTime, double length)
    : TrackItemBase (startTime)
{
    placement.content = content;
    placement.length = length;
}

void LightClip::setParameters (LightParameters newParameters)
{
    newParameters.normalise();
    placement.setParameters (newParameters);
}

double LightClip::contentPositionAt (double time) const noexcept
{
    const auto length = placement.length;
    // A length of zero or less gives progress 0; e.g. start 2, length 4 and time 3 give (3 - 2) /
    // 4 = 0.25, and times before the start or past the end clamp to 0 or 1.
    const auto progress = length > 0.0 ? (time - start) / length : 0.0;
    // A NaN or infinite progress, as from an infinite time, becomes 0 before mapProgress sees it.
    return placement.parameters.mapProgress (std::isfinite (progress) ? std::clamp (progress, 0.0, 1.0) : 0.0);
}

//==============================================================================
TrackItemBase* LightTrack::getItem (juce::int32 itemIndex) const
{
    return clips[itemIndex];
}

LightClip* LightTrack::createClip (LightClipContent* content, double startTime, double length)
{
    return clips.add (std::make_unique<LightClip> (content, startTime, length));
}

LightClip* LightTrack::addClip (std::unique_ptr<LightClip> clip, double startTime)
{
    if (clip == nullptr)
        return nullptr;

    clip->start = startTime;
    return clips.add (std::move (clip));
}

std::unique_ptr<LightClip> LightTrack::removeClip (LightClip* clip)
{
    // The contains check keeps a clip that this track does not own from being adopted by the
    // returned pointer.
    if (clip == nullptr || ! clips.contains (clip))
        return {};

    // Passing false stops the OwnedArray from deleting the clip, so ownership moves to the
    // returned unique_ptr.
    clips.removeObject (clip, false);
    return std::unique_ptr<LightClip> (clip);
}

LightClip* LightTrack::findClipAt (double time) const
{
    for (auto* clip : clips)
        if (clip->start <= time && time < clip->start + clip->getLength())
            return clip;

    return nullptr;
}

void LightTrack::removeClipsInRange (double from, double to, const std::unordered_set<const LightClip*>& keep,
                                     const std::function<void (std::unique_ptr<LightClip>, double)>& receiver)
{
    takeItemsInRange (*this, clips, from, to, lightRangeTolerance, keep, receiver);
}

//==============================================================================
LightTrack* LightTrackList::getTrack (juce::int32 trackIndex) const
{
    return tracks[trackIndex];
}

LightTrack* LightTrackList::addNewTrack()
{
    // The new track is given the count before the add as its index, so the renumbering after it
    // leaves that track unchanged.
    auto* track = tracks.add (std::make_unique<LightTrack> (tracks.size()));
    renumberTracks();
    return track;
}

LightTrack* LightTrackList::insertTrack (std::unique_ptr<LightTrack> track, juce::int32 trackIndex)
{
    if (track == nullptr)
        return nullptr;

    auto* raw = track.get();
    tracks.insert (trackIndex, track.release());
    renumberTracks();
    return raw;
}

std::unique_ptr<LightTrack> LightTrackList::removeTrack (LightTrack* track)
{
    if (track == nullptr || ! tracks.contains (track))
        return {};

    tracks.removeObject (track, false);
    renumberTracks();
    return std::unique_ptr<LightTrack> (track);
}

void LightTrackList::renumberTracks()
{
    for (int i = 0; i < tracks.size(); ++i)
        tracks.getUnchecked (i)->setIndex (i);
}

} // namespace corvane
