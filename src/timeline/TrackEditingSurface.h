#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
class TrackEditorBase;
class TrackViewState;

/** Glides the horizontal scroll towards a target, 16% of the way every 8 ms, landing exactly
    once less than half a pixel remains. Its owner sets the target and starts or stops it. */
class TrackScrollAnimator : public juce::Timer
{
public:
    static constexpr int intervalMs = 8;

    explicit TrackScrollAnimator (TrackViewState& view);

    /** Starts the timer unless it runs. */
    void glideTo (double targetScrollX);
    double target = 0.0;

    void timerCallback() override;

private:
    TrackViewState& view;
};

/** A component that hosts a track editor; lanes, displays and commands find it by walking up
    from a component. */
class TrackEditingSurface
{
public:
    virtual ~TrackEditingSurface() = default;
    virtual TrackEditorBase& getTrackEditor() = 0;
    virtual TrackScrollAnimator* getScrollAnimator() { return nullptr; }
};

/** Gives the keyboard focus to the first surface enclosing the component, unless the focus
    already lies in it. */
void focusTrackEditingSurface (juce::Component& component);
} // namespace corvane
