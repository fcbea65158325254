#pragma once
#include "actions/editor/TrackChange.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
class TrackEditorBase;

/** The 2-px line over the lanes at the playback position. It only draws: every mouse event
    passes through to the lanes below. While it moves it repaints only the strip between its old
    and new x, so a playing song does not repaint the lanes under the whole view. */
class TrackPlayhead : public juce::Component,
                      public TrackChangeListener
{
public:
    explicit TrackPlayhead (TrackEditorBase& editor);
    ~TrackPlayhead() override;

    /** Playing or paused: the line is drawn. A change repaints the whole playhead; the same
        state again does nothing, so callers may repeat it with every position. */
    void setShown (bool shouldBeShown);
    void setPosition (double seconds);

    bool isShown() const noexcept { return shown; }
    double getPosition() const noexcept { return position; }
    /** The line's x in the playhead's own coordinates for the current position and view. */
    int getLineX() const;

    bool hitTest (int, int) override { return false; }
    void paint (juce::Graphics&) override;
    void trackEditorChanged (int kind) override;

private:
    bool shown = false;
    double position = -1.0;
    int lastX = 0;
    bool drawn = false;
    double drawnScroll = 0.0, drawnZoom = 0.0; // the view the line was drawn in, rounded as painted
    TrackEditorBase& editor;
};
} // namespace corvane
