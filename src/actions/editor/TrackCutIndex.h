#pragma once
#include "actions/CutTrimActions.h"
#include <optional>
#include <unordered_map>

namespace corvane
{
/** Seconds of the clip's whole audio source. */
double getAudioSourceLength (const Clip& clip);

/** Per track, the cuts between neighbouring clips of the same audio; makes, removes and starts
    dragging them. */
class TrackCutIndex
{
public:
    struct HandleDrag
    {
        bool active = false;
        Cut cut;
        ClipEdgeDrag left, right;
        double lowest = 0.0;
        double highest = 0.0;
        double timeAtPress = 0.0;
    };

    TrackCutIndex (TrackEditorContext context, ProjectContext& project);

    void rebuildTrack (Track& track);
    const std::vector<Cut>& getCuts (const Track& track) const;
    std::optional<Cut> findNearestCut (const Track& track, double time) const;

    /** The time a cut click lands on: the nearest beat when grid snap is on and it is near. */
    double snapCutTime (double time) const;

    void cutAt (Track& track, double time);
    void removeCutNear (Track& track, double time);
    void beginHandleDrag (Track& track, double time);

    HandleDrag& getHandleDrag() noexcept { return handleDrag; }
    void clearHandleDrag() { handleDrag = {}; }

private:
    TrackEditorContext context;
    ProjectContext* project;
    std::unordered_map<const Track*, std::vector<Cut>> cuts;
    HandleDrag handleDrag;
};
} // namespace corvane
