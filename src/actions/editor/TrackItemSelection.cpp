/*
 * Keeps the selected (item, track) pairs in selection order, alongside a set of the same items so
 * membership tests need no scan. Every change updates the two together. select, deselect and
 * deselectAll report each real change through onChange. pruneMissing rebuilds the pairs from the
 * track list after the model has changed.
 */
#include "actions/editor/TrackItemSelection.h"

#include <algorithm>
#include <unordered_map>

namespace corvane
{
void TrackItemSelection::notify()
{
    if (onChange)
        onChange();
}

void TrackItemSelection::select (TrackItemBase* item, TrackBase* track, bool add)
{
    // A replacing select notifies twice when something was already selected: once from deselectAll
    // and once for the append. With a null item it only empties the selection.
    if (! add)
        deselectAll();

    if (item == nullptr || members.count (item) > 0)
        return;

    pairs.emplace_back (item, track);
    members.insert (item);
    notify();
}

void TrackItemSelection::deselect (const TrackItemBase* item)
{
    if (members.erase (item) == 0)
        return;

    pairs.erase (std::remove_if (pairs.begin(), pairs.end(), [item] (const Pair& p) { return p.first == item; }),
                 pairs.end());
    notify();
}

void TrackItemSelection::deselectAll()
{
    if (pairs.empty())
        return;

    pairs.clear();
    members.clear();
    notify();
}

bool TrackItemSelection::pruneMissing (const TrackListBase& trackList)
{
    if (pairs.empty())
        return false;

    std::unordered_map<const TrackItemBase*, TrackBase*> owners;

    // An item listed on two tracks ends up owned by the later one.
    for (juce::int32 t = 0; t < trackList.getNumTracks(); ++t)
        if (auto* track = trackList.getTrack (t))
            for (juce::int32 i = 0; i < track->getNumItems(); ++i)
                owners[track->getItem (i)] = track;

    bool changed = false;
    std::vector<Pair> kept;

    for (auto& [item, track] : pairs)
    {
        auto found = owners.find (item);

        if (found == owners.end())
        {
            changed = true;
            continue;
        }

        // An item that moved to another track counts as a change and keeps its place in the order.
        changed = changed || found->second != track;
        kept.emplace_back (item, found->second);
    }

    if (changed)
    {
        pairs = std::move (kept);
        members.clear();
        for (auto& p : pairs)
            members.insert (p.first);
    }

    return changed;
}
} // namespace corvane
