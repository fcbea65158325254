#pragma once
#include "actions/editor/TrackViewState.h"

#include <functional>
#include <unordered_set>
#include <vector>

namespace corvane
{
/** Pulls a moving time onto a nearby item edge, an extra time from the host or a beat of the
    tempo grid, when that lies within 15 screen pixels. Item edges and extra times follow the
    saved state's snapToClips, the beat grid the editor's grid snap flag. */
class TrackSnapper
{
public:
    static constexpr double snapPixels = 15.0;

    /** A moving edge pair relative to the moving time: [x + offset, x + offset + length]. */
    struct Span
    {
        double offset = 0.0;
        double length = 0.0;
    };

    using ItemSet = std::unordered_set<const TrackItemBase*>;

    TrackSnapper (const TrackViewState& view, const SavedTrackEditorState& saved, const TrackListBase& tracks,
                  const double& bpm, const bool& gridSnap);

    /** The moving time moved so that its nearest edge meets the nearest target; items in
        excluded never attract. */
    double snapOffset (double x, const std::vector<Span>& spans, ItemSet excluded) const;
    double snapTime (double t, ItemSet excluded) const;

    /** The time on the nearest beat when grid snapping is on and the beat is within reach. */
    double snapToGrid (double t) const;

    /** The snap distance in seconds at the current zoom. */
    double getThreshold() const;

    void setExtraSnapTimes (std::function<std::vector<double>()> function) { extraSnapTimes = std::move (function); }

private:
    std::function<std::vector<double>()> extraSnapTimes;
    const TrackViewState& view;
    const SavedTrackEditorState& saved;
    const TrackListBase& trackList;
    const double& bpm;
    const bool& gridSnap;
};
} // namespace corvane
