#pragma once
#include "actions/CutTrimActions.h"
#include <optional>
#include <unordered_map>

namespace corvane
{
/** Seconds of the clip's whole audio source. */
double getAudioSourceLength (const Clip& clip);

/** Per sound track, the cuts between neighbouring clips of the same audio; splits clips and
    joins cuts, each as one undo step. */
class TrackCutIndex
{
public:
    TrackCutIndex (TrackEditorEnvironment environment, ProjectContext& project);

    void rebuildTrack (Track& track);
    void rebuildAll();
    const std::vector<Cut>& getCuts (const Track& track) const;
    std::optional<Cut> findNearestCut (const Track& track, double time) const;

    /** Splits the clip under the time, first snapped to the beat grid when grid snap is on. */
    void cutAt (Track& track, double time);
    /** Joins the two clips of the cut nearest to the time. */
    void removeCutNear (Track& track, double time);

private:
    TrackEditorEnvironment environment;
    ProjectContext* project;
    std::unordered_map<const Track*, std::vector<Cut>> cuts;
};
} // namespace corvane
