#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** The verdict of the last press: a check mark with "OK" or a cross with the message, shown at full
    strength for 0.2 s and faded out over the next 0.6 s, leaving a small dot. The fade clock moves a
    fixed sixtieth of a second per tick, so a stalled message loop does not skip the verdict. */
class LearnTabTimingDisplay : public juce::Component,
                              private juce::Timer
{
public:
    static constexpr int tickMs = 16;
    static constexpr double holdSeconds = 0.2;
    static constexpr double fadeSeconds = 0.6;

    LearnTabTimingDisplay();
    ~LearnTabTimingDisplay() override;

    void showVerdict (bool success, const juce::String& message);

    float getOpacity() const noexcept { return opacity; }
    const juce::String& getMessage() const noexcept { return message; }
    bool isSuccess() const noexcept { return success; }
    bool isFading() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

    /** One 16 ms step of the fade; the timer calls it, tests may too. */
    void timerCallback() override;

private:
    juce::String message;
    bool success = true;
    float opacity = 0.0f;
    int ticks = 0;   // of the fade clock, 1/60 s each

    JUCE_DECLARE_NON_COPYABLE (LearnTabTimingDisplay)
};

} // namespace corvane
