#include "ui/TooltipHost.h"

#include <utility>

namespace corvane
{

TooltipHost::TooltipHost (juce::Component& watchedComponent, int millisecondsBeforeTipAppears)
    : componentUnderMouse ([] { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); }),
      watched (watchedComponent), delayMs (millisecondsBeforeTipAppears)
{
    watched.addMouseListener (this, true);
}

TooltipHost::~TooltipHost()
{
    stopTimer();
    watched.removeMouseListener (this);
}

namespace
{
    // The tooltip window's poll is its private timer base; a C-style cast reaches it where a
    // static_cast may not.
    juce::Timer& pollOf (juce::TooltipWindow& window) { return (juce::Timer&) window; }

    // The interval the framework's tooltip window polls at, for a poll that rested before it ran.
    constexpr int frameworkTipPollMs = 123;
}

void TooltipHost::mouseActivity()
{
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);

    wakeTipPoll();
    lastMousePosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    startTimer (restMs);
}

bool TooltipHost::isTipPollResting() const
{
    return window != nullptr && ! pollOf (*window).isTimerRunning();
}

void TooltipHost::restTipPoll()
{
    auto& poll = pollOf (*window);

    if (poll.isTimerRunning())
        tipPollMs = poll.getTimerInterval();

    poll.stopTimer();
    startTimer (restingCheckMs);
}

void TooltipHost::wakeTipPoll()
{
    if (window != nullptr && ! pollOf (*window).isTimerRunning())
        pollOf (*window).startTimer (tipPollMs > 0 ? tipPollMs : frameworkTipPollMs);
}

void TooltipHost::timerCallback()
{
    const auto position = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto moved = position != std::exchange (lastMousePosition, position);

    if (window != nullptr && window->isVisible())
    {
        // A tip of our window shows and nothing changed since the last check: the tip stays as it
        // is until the mouse does something, so its poll can sleep. Tips of other windows (a
        // dialog's) keep the framework's poll, as a click there never reaches us.
        auto* under = componentUnderMouse ? componentUnderMouse() : nullptr;
        const auto overUs = under != nullptr && (under == &watched || watched.isParentOf (under));
        const auto unchanged = under == lastUnderMouse.getComponent();
        lastUnderMouse = under;

        if (! moved && overUs && unchanged)
        {
            restTipPoll();
        }
        else
        {
            wakeTipPoll();
            startTimer (restMs);
        }

        return;
    }

    wakeTipPoll();

    // Anywhere on the screen: a tip of a dialog over the window keeps the window too.
    if (window != nullptr && moved)
        return;

    stopTimer();
    window.reset();
}

} // namespace corvane
