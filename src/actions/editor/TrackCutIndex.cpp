#include "actions/editor/TrackCutIndex.h"

#include "model/ProjectContext.h"
#include "model/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
TrackCutIndex::TrackCutIndex (TrackEditorContext c, ProjectContext& p) : context (c), project (&p) {}

void TrackCutIndex::rebuildTrack (Track& track)
{
    auto& list = cuts[&track];
    list.clear();

    std::vector<Clip*> sorted (track.clips.begin(), track.clips.end());
    std::sort (sorted.begin(), sorted.end(), [] (const Clip* a, const Clip* b) { return a->start < b->start; });

    for (size_t i = 1; i < sorted.size(); ++i)
    {
        auto* left = sorted[i - 1];
        auto* right = sorted[i];
        auto* leftSound = left->getSoundClip();
        auto* rightSound = right->getSoundClip();

        if (leftSound != nullptr && rightSound != nullptr && leftSound->media.id == rightSound->media.id
            && std::abs (left->start + left->getLength() - right->start) < 0.001)
            list.push_back ({ left, right, right->start });
    }
}

const std::vector<Cut>& TrackCutIndex::getCuts (const Track& track) const
{
    static const std::vector<Cut> none;
    auto it = cuts.find (&track);
    return it != cuts.end() ? it->second : none;
}

std::optional<Cut> TrackCutIndex::findNearestCut (const Track& track, double time) const
{
    std::optional<Cut> nearest;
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

    return (double) sound->audio->lengthInSamples / sound->audio->sampleRate;
}

double TrackCutIndex::snapCutTime (double time) const
{
    if (context.snapper == nullptr || ! context.snapper->gridSnap || project->bpm <= 0.0)
        return time;

    const double zoom = context.view != nullptr ? context.view->zoom : 1.0;
    if (zoom <= 0.0)
        return time;

    const double step = 60.0 / project->bpm;
    const double threshold = 15.0 / (zoom * 60.0);
    const double line = std::round (time / step) * step; // halfway goes away from zero

    return std::abs (line - time) <= threshold ? line : time;
}

void TrackCutIndex::cutAt (Track& track, double time)
{
    time = snapCutTime (time);

    auto* clip = track.findClipAt (time);
    if (clip == nullptr)
        return;

    // A point on a clip's edge splits nothing: no step for it.
    if (time <= clip->start || time >= clip->getEnd())
        return;

    project->undoHistory.beginNewTransaction();
    project->undoHistory.perform (std::make_unique<CutClipAction> (track, time, *clip, context, *project, this), {});
    rebuildTrack (track);
}

void TrackCutIndex::removeCutNear (Track& track, double time)
{
    auto cut = findNearestCut (track, time);
    if (! cut.has_value())
        return;

    project->undoHistory.beginNewTransaction();
    project->undoHistory.perform (std::make_unique<DeleteCutAction> (track, *cut->left, *cut->right, context,
                                                                     *project, this), {});
}

void TrackCutIndex::beginHandleDrag (Track& track, double time)
{
    auto cut = findNearestCut (track, time);
    if (! cut.has_value())
        return;

    auto& left = *cut->left;
    auto& right = *cut->right;

    handleDrag.active = true;
    handleDrag.cut = *cut;
    handleDrag.left = { &left, &track, ClipEdgeDrag::endEdge, time, ClipExtent::of (left), true };
    handleDrag.right = { &right, &track, ClipEdgeDrag::startEdge, time, ClipExtent::of (right), true };

    const auto& l = handleDrag.left.atPress;
    const auto& r = handleDrag.right.atPress;
    const double sourceLength = getAudioSourceLength (left);

    handleDrag.lowest = juce::jmax (r.start - r.audioStart, l.start + 0.03);
    handleDrag.highest = juce::jmin (sourceLength + l.start - l.audioStart, r.start + (r.audioEnd - r.audioStart) - 0.03);
    handleDrag.timeAtPress = cut->time;

    // The live drag changes the two audio pieces; clips sharing them must not follow.
    makeSoundClipUnshared (*project, left);
    makeSoundClipUnshared (*project, right);
}
} // namespace corvane
