#pragma once
#include "actions/editor/DragPayload.h"
#include "model/AppMode.h"
#include "model/SavedTrackEditorState.h"
#include "model/Track.h"
#include "platform/OrderedListenerList.h"
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane
{
/** Change kinds a track editor tells its own listeners. */
enum class TrackChangeKind : int
{
    selectionChanged = 3,
    marqueeChanged = 4,
    dropIndicatorChanged = 6,
    itemsMovedLive = 8
};

class TrackChangeListener
{
public:
    virtual ~TrackChangeListener() = default;
    virtual void trackEditorChanged (int kind) = 0;
};

using TrackChangeListeners = OrderedListenerList<TrackChangeListener>;

inline void sendTrackChange (TrackChangeListeners& listeners, TrackChangeKind kind)
{
    listeners.call ([kind] (TrackChangeListener& l) { l.trackEditorChanged ((int) kind); });
}

/** The editor's selection: (item, owner) pairs in selection order. */
class TrackItemSelection
{
public:
    using Pair = std::pair<TrackItemBase*, TrackBase*>;

    void select (TrackItemBase* item, TrackBase* owner, bool adding)
    {
        if (! adding)
            deselectAll();

        if (item == nullptr || members.count (item) > 0)
            return;

        pairs.emplace_back (item, owner);
        members.insert (item);
        notify();
    }

    void deselectAll()
    {
        if (pairs.empty())
            return;

        pairs.clear();
        members.clear();
        notify();
    }

    bool isSelected (const TrackItemBase* item) const { return members.count (item) > 0; }
    bool isEmpty() const noexcept { return pairs.empty(); }
    const std::vector<Pair>& getPairs() const noexcept { return pairs; }

    std::function<void()> onChange;

private:
    void notify()
    {
        if (onChange)
            onChange();
    }

    std::vector<Pair> pairs;
    std::unordered_set<const TrackItemBase*> members;
};

/** Zoom, scroll and content length of an editor's lanes. */
class TrackViewState
{
public:
    static constexpr double minContentLength = 4000.0;

    /** Content length in sixtieths of a second from the latest clip end. */
    void updateContentLength (const TrackListBase& tracks)
    {
        double latestEnd = 0.0;

        for (juce::int32 t = 0; t < tracks.getNumTracks(); ++t)
            if (auto* track = tracks.getTrack (t))
                for (juce::int32 i = 0; i < track->getNumItems(); ++i)
                    latestEnd = juce::jmax (latestEnd, track->getItem (i)->getEnd());

        contentLength = juce::jmax (minContentLength, 2000.0 + 60.0 * latestEnd);
    }

    double zoom = SavedTrackEditorState::defaultZoomLevel; // pixels per sixtieth of a second
    double scrollX = 0.0;
    double contentLength = minContentLength;
};

/** Snaps times for the editor. How times snap to clip edges belongs to the timeline, which
    installs snapToItems; without it times stay where they are. */
class TrackSnapper
{
public:
    struct Span
    {
        double relativeStart = 0.0;
        double length = 0.0;
    };

    double snap (double time, const std::vector<Span>& spans,
                 const std::unordered_set<const TrackItemBase*>& excluded) const
    {
        return snapToItems ? snapToItems (time, spans, excluded) : time;
    }

    double snap (double time, const std::unordered_set<const TrackItemBase*>& excluded) const
    {
        return snap (time, { Span {} }, excluded);
    }

    bool gridSnap = false;
    std::function<double (double, const std::vector<Span>&, const std::unordered_set<const TrackItemBase*>&)> snapToItems;
};

/** One dragged or copied item of a drag. */
struct DraggedClip
{
    juce::String name;
    juce::String audioFilePath;
    double length = 0.0;
    Clip* sourceClip = nullptr;   // not owned
    Track* sourceTrack = nullptr; // not owned
    double relativeStart = 0.0;
    int relativeTrack = 0;
};

/** What a drag carries besides its description. */
using DragPayload = DragPayloadOf<DraggedClip>;

/** References into the editor that built it; the editor outlives every holder. */
struct TrackEditorContext
{
    TrackChangeListeners* listeners = nullptr;
    TrackItemSelection* selection = nullptr;
    TrackViewState* view = nullptr;
    TrackSnapper* snapper = nullptr;
    DragPayload* payload = nullptr;
    SavedTrackEditorState* savedState = nullptr;
    TrackList* tracks = nullptr;
    AppMode mode = AppMode::sample;
};
} // namespace corvane
