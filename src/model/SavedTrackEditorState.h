#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

// The saved view of one page's track editor ("TrackEditorState" in the project tree).
struct SavedTrackEditorState
{
    static constexpr double defaultZoomLevel = 1.0;
    static constexpr juce::int32 defaultTrackLaneWidth = 4000;

    double scrollX = 0.0;
    double scrollY = 0.0;
    double zoomLevel = defaultZoomLevel;
    juce::int32 trackLaneWidth = defaultTrackLaneWidth;
    bool followPlayhead = true;
    bool clickOnClipStart = false;
    bool snapToClips = true;

    bool operator== (const SavedTrackEditorState&) const = default;
};

} // namespace corvane
