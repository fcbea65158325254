#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
class Track;
class TrackEditor;

/** The auto sampling tab's view-only lane of one track: its clips with their waveforms and the
    cuts between them, placed by the tab's own editor view. A press reports its time and edits
    nothing. */
class AutoSamplingLane : public juce::Component,
                         private juce::Timer
{
public:
    AutoSamplingLane (Track& track, TrackEditor& editor);
    ~AutoSamplingLane() override;

    std::function<void (double seconds)> onClick;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override { repaint(); }

    Track& track;
    TrackEditor& editor;
};
} // namespace corvane
