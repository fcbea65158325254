#pragma once
#include "actions/editor/DragPayload.h"
#include "actions/editor/TrackItemSelection.h"
#include "actions/editor/TrackSnapper.h"
#include "actions/editor/TrackViewState.h"
#include "model/AppMode.h"
#include "model/Track.h"

namespace corvane
{
/** The references an editor lends to its gesture components and to the actions it creates, so
    that they reach its views after perform and undo. Copied by value; everything it points to
    belongs to the editor or its page, which outlive the actions that keep a copy. */
struct TrackEditorEnvironment
{
    TrackChangeListeners* listeners = nullptr;
    TrackItemSelection* selection = nullptr;
    TrackViewState* view = nullptr;
    TrackSnapper* snapper = nullptr;
    DragPayloadState* payload = nullptr;
    SavedTrackEditorState* savedState = nullptr;
    TrackListBase* trackList = nullptr;
    AppMode mode = AppMode::sample;

    void broadcast (TrackChangeKind kind) const
    {
        if (listeners != nullptr)
            sendTrackChange (*listeners, kind);
    }

    void updateContentLength() const
    {
        if (view != nullptr)
            view->updateContentLength();
    }
};
} // namespace corvane
