/*
 * Shows a verdict as an icon with a caption that holds and then fades out. showVerdict restarts
 * the sequence; each timer tick advances a counter of sixtieths and sets the opacity from it;
 * paint draws the icon and message at that opacity, or a faint dot once the message is gone.
 */
#include "modes/learn/LearnTabTimingDisplay.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
juce::Colour faded (juce::Colour c, float opacity)
{
    // Scales the colour's own alpha by the opacity, capped at 255.
    return c.withAlpha ((juce::uint8) juce::jmin (255, (int) ((float) c.getAlpha() * opacity)));
}
} // namespace

LearnTabTimingDisplay::LearnTabTimingDisplay()
{
    // Clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

LearnTabTimingDisplay::~LearnTabTimingDisplay()
{
    stopTimer();
}

void LearnTabTimingDisplay::showVerdict (bool wasSuccess, const juce::String& text)
{
    // A new verdict cuts off any fade in progress and restarts the hold at full opacity.
    stopTimer();
    opacity = 1.0f;
    success = wasSuccess;
    message = text;
    ticks = 0;
    repaint();
    startTimer (tickMs);
}

void LearnTabTimingDisplay::timerCallback()
{
    // With holdSeconds 0.2 and fadeSeconds 0.6, tick 12 (0.2 s) still holds, tick 30 (0.5 s) gives
    // opacity 0.5, and tick 48 (0.8 s) clears the message and stops the timer.
    const auto elapsed = ++ticks / 60.0;

    if (elapsed < holdSeconds)
        opacity = 1.0f;
    else if (elapsed < holdSeconds + fadeSeconds)
        opacity = (float) (1.0 - (elapsed - holdSeconds) / fadeSeconds);
    else
    {
        opacity = 0.0f;
        message.clear();
        stopTimer();
    }

    repaint();
}

void LearnTabTimingDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (opacity <= 0.0f || message.isEmpty())
    {
        g.setColour (Theme::learnPanels::mutedText.withAlpha ((juce::uint8) 64));
        g.fillEllipse (w / 2.0f - 3.0f, h / 2.0f - 3.0f, 6.0f, 6.0f);
        return;
    }

    // The icon is half the smaller side, centred horizontally and raised by 0.3 of its size; the
    // text fits in a band half the icon's height, 4 px below it.
    const auto s = juce::jmin (w, h) * 0.5f;
    const juce::Rectangle<float> iconBox (w / 2.0f - s / 2.0f, h / 2.0f - 0.3f * s - s / 2.0f, s, s);
    auto icon = success ? Icons::checkMark() : Icons::cross();
    icon.applyTransform (icon.getTransformToScaleToFit (iconBox, true));
    g.setColour (faded (success ? Theme::fixed::timingGood : Theme::fixed::timingLate, opacity));
    g.fillPath (icon);

    g.setColour (faded (Theme::learnPanels::text, opacity));
    g.setFont (makeUiFont (0, 0.35f * s));
    g.drawFittedText (message, juce::Rectangle<float> (0.0f, iconBox.getBottom() + 4.0f, w, s / 2.0f).toNearestInt(),
                      juce::Justification::centred, 1);
}

} // namespace corvane
