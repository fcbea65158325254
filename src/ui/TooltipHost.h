#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{

/** The tooltip window of a top-level component, kept only while the mouse moves over it or a tip
    shows. The framework's tooltip window polls the mouse eight times a second for as long as it
    lives, and its global mouse listener makes the desktop poll as well: an idle window with the
    mouse resting would never sleep. */
class TooltipHost : private juce::MouseListener,
                    private juce::Timer
{
public:
    /** How long the mouse rests, with no tip showing, before the tooltip window goes; longer than
        any tip's delay, so a tip still waiting to appear is never cut off. */
    static constexpr int restMs = 1500;

    TooltipHost (juce::Component& watchedComponent, int millisecondsBeforeTipAppears);
    ~TooltipHost() override;

    /** The tooltip window while it exists, else nullptr. */
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }
    bool isWatching() const noexcept { return window != nullptr || isTimerRunning(); }

    /** What a mouse event over the watched component does: brings the tooltip window. */
    void mouseActivity();

    /** The rest check; tests call it instead of waiting. */
    void timerCallback() override;

private:
    void mouseMove (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseEnter (const juce::MouseEvent&) override     { mouseActivity(); }
    void mouseDrag (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { mouseActivity(); }

    juce::Component& watched;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
    juce::Point<float> lastMousePosition;

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};

} // namespace corvane
