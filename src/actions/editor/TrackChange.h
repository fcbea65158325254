/*
 * Defines the change kinds a track editor sends to its views, and a helper that delivers one kind
 * to every listener as its int value.
 */
#pragma once
#include "platform/OrderedListenerList.h"

namespace corvane
{
/** What a track editor tells its own views changed. */
enum class TrackChangeKind : int
{
    zoomChanged = 0,
    scrollChanged = 1,
    verticalLayoutChanged = 2,
    selectionChanged = 3,
    marqueeChanged = 4,
    positionChanged = 5,
    dropPreviewChanged = 6,
    toolChanged = 7,
    itemGeometryChanged = 8,
    pressedItemChanged = 9,
    viewModeChanged = 10,
    snapChanged = 11,
    followPlayheadChanged = 12,
    clickOnClipStartChanged = 13,
    contentChanged = 14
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
    // The kind is captured by value and handed over as an int, so listeners compare it with the
    // enum's explicit numbers.
    listeners.call ([kind] (TrackChangeListener& l) { l.trackEditorChanged ((int) kind); });
}
} // namespace corvane
