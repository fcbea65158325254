#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

/** The product's one-line tagline, shown by the launcher and the splash. */
extern const char* const productTagline;

/** The start-up intro: a wave of light through a grid of squares, the product word rising letter
    by letter, a glowing bar and the tagline. Every frame is a function of the time since
    construction, read from the platform clock (which tests replace). */
class EntrySplash : public juce::Component,
                    private juce::Timer
{
public:
    EntrySplash();
    ~EntrySplash() override;

    /** Run once, from the timer callback, when the intro ends. */
    std::function<void()> onFinished;

    void setStatusText (const juce::String& text);
    const juce::String& getStatusText() const noexcept { return statusText; }

    /** Switches the fade-out off and makes the splash fully opaque. */
    void disableFadeOut();

    double getFadeStart() const noexcept       { return fadeStart; }
    double getFadeDuration() const noexcept    { return fadeDuration; }
    bool isFinished() const noexcept           { return finished; }

    /** When the intro of a word with `numCharacters` characters ends, in ms after the start. */
    static double computeFadeStart (int numCharacters);

    /** One tick of the 16 ms timer; tests call it with their own clock. */
    void tick() { timerCallback(); }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    double elapsed() const;

    juce::String productWord { "Corvane" };
    juce::String tagline { productTagline };
    juce::String statusText;
    double startTime = 0.0;
    double fadeStart = 0.0;
    double fadeDuration = 480.0;
    bool fadeOut = true;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (EntrySplash)
};

} // namespace corvane
