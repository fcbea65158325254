#pragma once

#include "actions/editor/TrackChange.h"
#include "modes/learn/LearnTabState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvane
{

class TrackEditorBase;

/** The learning position over the Learn track view. It shows where practice stands (waiting at the
    next clip start while the position runs on) and lets every click through to the lanes. */
class LearnTabPlayhead : public juce::Component,
                         public TrackChangeListener,
                         public LearnTabState::Listener
{
public:
    LearnTabPlayhead (TrackEditorBase& editor, LearnTabState& state);
    ~LearnTabPlayhead() override;

    /** The x of the shown position in this component, or none when nothing is drawn. */
    std::optional<float> getHeadX() const;

    bool hitTest (int, int) override { return false; }
    void paint (juce::Graphics&) override;

    void trackEditorChanged (int kind) override;
    void learnStateChanged() override { repaint(); }

private:
    TrackEditorBase& editor;
    LearnTabState& state;

    JUCE_DECLARE_NON_COPYABLE (LearnTabPlayhead)
};

} // namespace corvane
