#include "modes/create/PadGlow.h"

namespace corvane
{

PadGlow::PadGlow (Clock c) : clock (std::move (c)) {}

PadGlow::~PadGlow()
{
    stopTimer();
}

std::uint32_t PadGlow::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

void PadGlow::notify()
{
    if (onChange)
        onChange();
}

void PadGlow::start (const std::vector<PadRef>& pads)
{
    if (! glowingPads.empty())
    {
        // The old pads stop glowing at once; the listeners repaint them before they leave the set.
        stopTimer();
        notify();
        glowingPads.clear();
    }

    if (pads.empty())
        return;

    glowingPads = PadRefSet (pads.begin(), pads.end());
    startTime = now();
    startTimer (tickMs);
    notify();
}

void PadGlow::stop()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    notify();
    glowingPads.clear();
}

void PadGlow::timerCallback()
{
    // The counter wraps after 49 days; unsigned subtraction stays right across it.
    if (now() - startTime < durationMs)
    {
        notify();
        return;
    }

    stopTimer();
    notify();
    glowingPads.clear();
}

float PadGlow::levelAt (float elapsedMs) noexcept
{
    const auto t = elapsedMs / (float) durationMs;

    if (t < 0.0f || t >= 1.0f)
        return 0.0f;

    if (t < 0.12f)
        return t / 0.12f;

    const auto fade = 1.0f - (t - 0.12f) / 0.88f;
    return fade * fade;
}

float PadGlow::getGlowLevel (const PadRef& pad) const
{
    if (! isTimerRunning() || glowingPads.count (pad) == 0)
        return 0.0f;

    return levelAt ((float) (now() - startTime));
}

} // namespace corvane
