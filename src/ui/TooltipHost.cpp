#include "ui/TooltipHost.h"

#include <utility>

namespace corvane
{

TooltipHost::TooltipHost (juce::Component& watchedComponent, int millisecondsBeforeTipAppears)
    : watched (watchedComponent), delayMs (millisecondsBeforeTipAppears)
{
    watched.addMouseListener (this, true);
}

TooltipHost::~TooltipHost()
{
    stopTimer();
    watched.removeMouseListener (this);
}

void TooltipHost::mouseActivity()
{
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);

    lastMousePosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    startTimer (restMs);
}

void TooltipHost::timerCallback()
{
    const auto position = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto moved = position != std::exchange (lastMousePosition, position);

    // Anywhere on the screen: a tip of a dialog over the window keeps the window too.
    if (window != nullptr && (moved || window->isVisible()))
        return;

    stopTimer();
    window.reset();
}

} // namespace corvane
