#pragma once

#include "actions/PadRef.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvane
{

/** Makes some pads glow for a moment: a linear rise over the first 66 ms, then a quadratic fade
    to nothing at 550 ms. Knows only pads and time. */
class PadGlow : private juce::Timer
{
public:
    using Clock = std::function<std::uint32_t()>;

    static constexpr std::uint32_t durationMs = 550;
    static constexpr int tickMs = 16;

    /** The clock defaults to the millisecond counter; tests pass their own. */
    explicit PadGlow (Clock clock = {});
    ~PadGlow() override;

    /** Restarts the glow with these pads; an empty list only ends a running glow. */
    void start (const std::vector<PadRef>& pads);
    void stop();

    /** 0..1; 0 for pads that are not glowing. */
    float getGlowLevel (const PadRef& pad) const;

    bool isGlowing() const noexcept { return isTimerRunning(); }
    const PadRefSet& getGlowingPads() const noexcept { return glowingPads; }

    /** Called whenever the glowing set or the levels change. */
    std::function<void()> onChange;

    /** One tick of the 16 ms timer. */
    void timerCallback() override;

    /** The level at a time since the start, in milliseconds. */
    static float levelAt (float elapsedMs) noexcept;

private:
    std::uint32_t now() const;
    void notify();

    Clock clock;
    PadRefSet glowingPads;
    std::uint32_t startTime = 0;
};

} // namespace corvane
