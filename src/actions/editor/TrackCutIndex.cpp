/*
 * Keeps, per track, a list of cuts: places where a sound clip ends where the next clip of the same
 * media starts, so that the two read as one split piece of audio. rebuildTrack recomputes one
 * track's list from its clips sorted by start, and every lookup reads the stored lists, so it
 * shows the state at the last rebuild. Splitting a clip and joining a cut each go through the
 * project's undo history in a new transaction.
 */
#include "actions/editor/TrackCutIndex.h"

#include "model/ProjectContext.h"
#include "model/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
TrackCutIndex::TrackCutIndex (TrackEditorEnvironment e, ProjectContext& p) : environment (e), project (&p) {}

void TrackCutIndex::rebuildAll()
{
    cuts.clear();

    for (auto* track : project->tracks.tracks)
        rebuildTrack (*track);
}

void TrackCutIndex::rebuildTrack (Track& track)
{
    // operator[] creates an empty list for a track seen for the first time.
    auto& list = cuts[&track];
    list.clear();

    std::vector<Clip*> sorted (track.clips.begin(), track.clips.end());
    // Only neighbours in start order are compared, so a cut needs its two clips to be adjacent on
    // the track.
    std::sort (sorted.begin(), sorted.end(), [] (const Clip* a, const Clip* b) { return a->start < b->start; });

    for (size_t i = 1; i < sorted.size(); ++i)
    {
        auto* left = sorted[i - 1];
        auto* right = sorted[i];
        auto* leftSound = left->getSoundClip();
        auto* rightSound = right->getSoundClip();

        // Touching means within 0.001: a left clip starting at 1.0 with length 2.0 and a right
        // clip starting at 3.0005 give a gap of 0.0005, so a cut is listed at 3.0005.
        if (leftSound != nullptr && rightSound != nullptr && leftSound->media.id == rightSound->media.id
            && std::abs (left->start + left->getLength() - right->start) < 0.001)
            list.push_back ({ left, right, right->start });
    }
}

const std::vector<Cut>& TrackCutIndex::getCuts (const Track& track) const
{
    // A track that was never rebuilt yields this shared empty list.
    static const std::vector<Cut> none;
    auto it = cuts.find (&track);
    return it != cuts.end() ? it->second : none;
}

std::optional<Cut> TrackCutIndex::findNearestCut (const Track& track, double time) const
{
    std::optional<Cut> nearest;
    // Starting at 10000, a cut farther than that from the time is never found; because the test is
    // strict, a tie keeps the earlier cut in the list.
    double distance = 10000.0;

    for (auto& cut : getCuts (track))
    {
        const double d = std::abs (cut.time - time);
        if (d < distance)
        {
            distance = d;
            nearest = cut;
        }
    }

    return nearest;
}

double getAudioSourceLength (const Clip& clip)
{
    auto* sound = clip.getSoundClip();
    if (sound == nullptr)
        return 0.0;

    // Unknown or unreadable audio: the piece already played is all that is known to exist.
    if (sound->audio == nullptr || sound->audio->lengthInSamples <= 0 || sound->audio->sampleRate <= 0.0)
        return sound->end;

    // For example, 96000 samples at 48000 Hz give 2.0 seconds.
    return (double) sound->audio->lengthInSamples / sound->audio->sampleRate;
}

void TrackCutIndex::cutAt (Track& track, double time)
{
    if (environment.snapper != nullptr)
        time = environment.snapper->snapToGrid (time);

    // Snapping comes first, so the clip is looked up under the snapped time.
    auto* clip = track.findClipAt (time);
    if (clip == nullptr)
        return;

    // A point on a clip's edge splits nothing: no step for it.
    if (time <= clip->start || time >= clip->getEnd())
        return;

    project->undoHistory.beginNewTransaction();
    project->undoHistory.perform (std::make_unique<CutClipAction> (track, time, *clip, environment, *project, this), {});
    // Rebuilt right after the step so that this track's list reflects the split.
    rebuildTrack (track);
}

void TrackCutIndex::removeCutNear (Track& track, double time)
{
    auto cut = findNearestCut (track, time);
    if (! cut.has_value())
        return;

    project->undoHistory.beginNewTransaction();
    // The action gets this index as its last argument, but this call does not rebuild the track
    // itself.
    project->undoHistory.perform (std::make_unique<DeleteCutAction> (track, *cut->left, *cut->right, environment,
                                                                     *project, this), {});
}
} // namespace corvane
