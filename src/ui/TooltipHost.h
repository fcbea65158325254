#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** The tooltip window of a top-level component, kept only while the mouse moves over it or a tip
    shows. The framework's tooltip window polls the mouse eight times a second for as long as it
    lives, and its global mouse listener makes the desktop poll as well: an idle window with the
    mouse resting would never sleep. While a tip of the window shows and the mouse rests, that poll
    sleeps too and a slower check stands in for it; any mouse event over the window wakes it. */
class TooltipHost : private juce::MouseListener,
                    private juce::Timer
{
public:
    /** How long the mouse rests, with no tip showing, before the tooltip window goes; longer than
        any tip's delay, so a tip still waiting to appear is never cut off. */
    static constexpr int restMs = 1500;

    /** How often the mouse is checked while the tooltip window's own poll sleeps. */
    static constexpr int restingCheckMs = 500;

    TooltipHost (juce::Component& watchedComponent, int millisecondsBeforeTipAppears);
    ~TooltipHost() override;

    /** The tooltip window while it exists, else nullptr. */
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }
    bool isWatching() const noexcept { return window != nullptr || isTimerRunning(); }

    /** True while a tip shows and the tooltip window's own poll sleeps. */
    bool isTipPollResting() const;

    /** Where the component under the mouse comes from; tests give their own. */
    std::function<juce::Component*()> componentUnderMouse;

    /** What a mouse event over the watched component does: brings the tooltip window. */
    void mouseActivity();

    /** The rest check; tests call it instead of waiting. */
    void timerCallback() override;

private:
    void mouseMove (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseEnter (const juce::MouseEvent&) override     { mouseActivity(); }
    void mouseDrag (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseExit (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseDown (const juce::MouseEvent&) override      { mouseActivity(); }
    void mouseUp (const juce::MouseEvent&) override        { mouseActivity(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { mouseActivity(); }

    void restTipPoll();
    void wakeTipPoll();

    juce::Component& watched;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
    juce::Point<float> lastMousePosition;
    juce::Component::SafePointer<juce::Component> lastUnderMouse;
    int tipPollMs = 0;

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};

} // namespace corvane
