#pragma once
#include "model/TrackBase.h"

#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane
{
/** An editor's selection: (item, track) pairs in the order they were selected, each item once. */
class TrackItemSelection
{
public:
    using Pair = std::pair<TrackItemBase*, TrackBase*>;

    /** Called right after every change; pruneMissing does not call it. */
    std::function<void()> onChange;

    bool isSelected (const TrackItemBase* item) const { return members.count (item) > 0; }
    bool isEmpty() const noexcept { return pairs.empty(); }
    size_t size() const noexcept { return pairs.size(); }
    const std::vector<Pair>& getPairs() const noexcept { return pairs; }

    /** Without add the selection is emptied first; the item is appended unless present. */
    void select (TrackItemBase* item, TrackBase* track, bool add);
    void deselect (const TrackItemBase* item);
    void deselectAll();

    /** Drops the items no longer on any track of the list and gives the others their current
        track; true when anything changed. */
    bool pruneMissing (const TrackListBase& trackList);

private:
    void notify();

    std::vector<Pair> pairs;
    std::unordered_set<const TrackItemBase*> members;
};
} // namespace corvane
