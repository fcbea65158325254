/*
 * Keeps sound tracks and the list that holds them. A Track owns its clips: adding one registers it
 * with the shared registry and gives it the track's volume and pitch, while removing one hands
 * ownership back to the caller without unregistering it. TrackList owns the tracks and renumbers
 * them after every add, insert and remove, so each track's index equals its position and nextIndex
 * equals the count.
 */
#include "model/Track.h"

#include "model/ClipIdRegistry.h"
#include "model/LightEffect.h"
#include "model/SoundClip.h"

namespace corvane
{

namespace
{
constexpr double clipRangeTolerance = 1e-6;
}

Track::Track (juce::int32 trackIndex, ClipIdRegistry* idRegistry) : TrackBase (trackIndex), registry (idRegistry)
{
}

Track::~Track() = default;

TrackItemBase* Track::getItem (juce::int32 itemIndex) const
{
    // OwnedArray's operator[] yields null for an index out of range, which keeps the base class's
    // null contract.
    return clips[itemIndex];
}

Clip* Track::addClip (SoundClip* sound, double startTime)
{
    // Copied at creation so a new clip sounds like the rest of the track; later changes reach it
    // through setVolume and setPitch.
    auto clip = std::make_unique<Clip> (sound, startTime, registry);
    clip->volume = volume;
    clip->pitch = pitch;

    if (registry != nullptr)
        registry->registerClip (*clip);

    return clips.add (std::move (clip));
}

Clip* Track::findClipAt (double time) const
{
    for (auto* clip : clips)
        if (clip->start <= time && time < clip->start + clip->getLength())
            return clip;

    return nullptr;
}

std::unique_ptr<Clip> Track::removeClip (Clip* clip)
{
    if (clip == nullptr || ! clips.contains (clip))
        return {};

    // False keeps the array from deleting the clip, so the returned unique_ptr becomes its only
    // owner.
    clips.removeObject (clip, false);
    return std::unique_ptr<Clip> (clip);
}

void Track::removeClipsInRange (double from, double to, const std::unordered_set<const Clip*>& keep,
                                const std::function<void (std::unique_ptr<Clip>, double)>& receiver)
{
    // The 1e-6 s tolerance spares clips that merely touch the range: a clip ending at 2.0000005
    // with from at 2.0 stays.
    takeItemsInRange (*this, clips, from, to, clipRangeTolerance, keep, receiver);
}

void Track::setVolume (double newVolume)
{
    volume = newVolume;
    for (auto* clip : clips)
        clip->setVolume (newVolume);
}

void Track::setPitch (double newPitch)
{
    pitch = newPitch;
    for (auto* clip : clips)
        clip->setPitch (newPitch);
}

//==============================================================================
TrackList::~TrackList() = default;

Track* TrackList::getTrack (juce::int32 trackIndex) const
{
    return tracks[trackIndex];
}

Track* TrackList::addTrack()
{
    // The index passed here is then overwritten by renumberTracks with the track's position.
    auto* track = tracks.add (std::make_unique<Track> (nextIndex++, registry));
    renumberTracks();
    return track;
}

Track* TrackList::insertTrack (std::unique_ptr<Track> track, juce::int32 trackIndex)
{
    if (track == nullptr)
        return nullptr;

    auto* raw = track.get();
    // -1 makes the OwnedArray append.
    tracks.insert (trackIndex < 0 || trackIndex >= tracks.size() ? -1 : trackIndex, track.release());
    renumberTracks();
    return raw;
}

std::unique_ptr<Track> TrackList::removeTrack (Track* track)
{
    if (track == nullptr || ! tracks.contains (track))
        return {};

    tracks.removeObject (track, false);
    renumberTracks();
    return std::unique_ptr<Track> (track);
}

Track* TrackList::findTrackWithIndex (juce::int32 value) const
{
    for (auto* track : tracks)
        if (track->index == value)
            return track;

    return nullptr;
}

void TrackList::renumberTracks()
{
    for (int i = 0; i < tracks.size(); ++i)
        tracks.getUnchecked (i)->setIndex (i);

    // Keeps nextIndex in step with the count, so the next addTrack starts at the end.
    nextIndex = tracks.size();
}

void TrackList::clear()
{
    tracks.clear();
    nextIndex = 0;
}

int TrackList::rebakeOutdatedClipLights()
{
    int rebaked = 0;

    for (auto* track : tracks)
    {
        for (auto* clip : track->clips)
        {
            auto* effect = clip->getLightEffect();
            if (effect == nullptr)
                continue;

            auto& placement = clip->getLightPlacement();
            // A differing version means the effect changed after this placement was baked.
            if (placement.bakedVersion != effect->getDeepVersion())
            {
                placement.refreshBake();
                ++rebaked;
            }
        }
    }

    return rebaked;
}

} // namespace corvane
