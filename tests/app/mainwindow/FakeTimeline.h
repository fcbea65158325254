#pragma once

#include "model/ProjectContext.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackTabBase.h"

#include <memory>
#include <vector>

namespace corvane::test
{

struct FakeItem : TrackItemBase
{
    double getLength() const override { return 1.0; }
};

struct FakeTrack : TrackBase
{
    FakeTrack() : TrackBase (0) {}
    juce::int32 getNumItems() const override { return (juce::int32) items.size(); }
    TrackItemBase* getItem (juce::int32 i) const override
    {
        return juce::isPositiveAndBelow (i, (int) items.size()) ? items[(size_t) i].get() : nullptr;
    }
    std::vector<std::unique_ptr<FakeItem>> items;
};

struct FakeTrackList : TrackListBase
{
    juce::int32 getNumTracks() const override { return (juce::int32) tracks.size(); }
    TrackBase* getTrack (juce::int32 i) const override
    {
        return juce::isPositiveAndBelow (i, (int) tracks.size()) ? tracks[(size_t) i].get() : nullptr;
    }
    std::vector<std::unique_ptr<FakeTrack>> tracks;
};

// The state every fake editor keeps, shared by the sound and light variants.
template <typename Base>
struct FakeEditorState : Base, TrackChangeListener
{
    FakeEditorState() { listeners.add (this); }
    ~FakeEditorState() override { listeners.remove (this); }

    TrackItemSelection& getSelection() override { return selection; }
    TrackListBase& getTrackList() override { return trackList; }
    void zoomAround (double x, double dir) override { zoomCalls.push_back ({ x, dir }); }
    void setZoom (double z) override { zoom = z; }
    void setScrollX (double x) override { scrollX = x; }
    void updateContentLength() override { ++contentUpdates; }
    int getViewWidth() const override { return width; }
    double getZoomFloor() const override { return 0.25; }
    const TrackTabOptions& getOptions() const override { return options; }
    SavedTrackEditorState& getSavedState() override { return saved; }
    TrackChangeListeners& getListeners() override { return listeners; }
    int getTool() const override { return tool; }
    void setTool (int t) override { tool = t; }
    int getWheelMode() const override { return wheel; }
    void setWheelMode (int m) override { wheel = m; }
    bool getGridSnap() const override { return gridSnap; }
    void setGridSnap (bool s) override { gridSnap = s; }
    int getCursorTrack() const override { return cursorTrack; }
    double getCursorTime() const override { return 0.0; }
    void deselectAll() override { selection.deselectAll(); }
    void zoomToSelection() override { ++zoomToSelectionCalls; }
    void deleteSelection() override { ++deleteCalls; selection.deselectAll(); }
    void trackEditorChanged (int kind) override { broadcasts.push_back (kind); }

    void addItems (int tracks, int itemsPerTrack)
    {
        for (int t = 0; t < tracks; ++t)
        {
            auto track = std::make_unique<FakeTrack>();
            for (int i = 0; i < itemsPerTrack; ++i)
                track->items.push_back (std::make_unique<FakeItem>());
            trackList.tracks.push_back (std::move (track));
        }
    }

    void selectFirst()
    {
        auto* track = trackList.tracks.front().get();
        selection.select (track->items.front().get(), track, false);
    }

    TrackItemSelection selection;
    FakeTrackList trackList;
    std::vector<std::pair<double, double>> zoomCalls;
    double zoom = 1.0, scrollX = 50.0;
    int contentUpdates = 0, width = 1000;
    TrackTabOptions options;
    SavedTrackEditorState saved;
    TrackChangeListeners listeners;
    std::vector<int> broadcasts;
    int tool = 0, wheel = 0, cursorTrack = -1, zoomToSelectionCalls = 0, deleteCalls = 0;
    bool gridSnap = false;
};

struct FakeSoundEditor : FakeEditorState<TrackEditor>
{
    bool hasDeleteOverride() const override { return false; }
    bool hasCopyOverride() const override { return copyOverride; }
    bool hasPasteOverride() const override { return false; }
    void copySelection() override { ++copyCalls; }
    bool canPaste() const override { return pasteable; }
    void paste() override { ++pasteCalls; }
    TrackCutIndex& getCutIndex() override { std::abort(); }   // the tests never cut

    bool copyOverride = false, pasteable = false;
    int copyCalls = 0, pasteCalls = 0;
};

struct FakePlayback : TrackPlaybackControl
{
    bool isPlaying() const override { return playing; }
    void play() override { playing = true; ++plays; }
    void pause() override { playing = false; ++pauses; }
    void stop() override { playing = false; ++stops; }

    bool playing = false;
    int plays = 0, pauses = 0, stops = 0;
};

struct FakeTrackTab : TrackTabBase
{
    TrackEditorBase& getTrackEditor() override { return editor; }
    TrackPlaybackControl& getPlayback() override { return playback; }

    FakeSoundEditor editor;
    FakePlayback playback;
};

} // namespace corvane::test
