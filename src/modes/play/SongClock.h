#pragma once

#include "model/ProjectContext.h"
#include "platform/Platform.h"

#include <cmath>

namespace corvane
{

/** Seconds of the monotonic high-resolution counter; tests replace it through the platform clock. */
inline double songClockNowSeconds()
{
    return platform::getMillisecondCounterHiRes() / 1000.0;
}

/** The rate at which a practice or play clock runs for a stored speed. A positive speed runs as
    stored; a speed of 0 or less (or no number at all, from a damaged file) would freeze or reverse
    the clock, so it runs at the nearest allowed speed instead. */
inline double clockSpeedFor (double storedSpeed)
{
    if (storedSpeed > 0.0 && std::isfinite (storedSpeed))
        return storedSpeed;

    return ProjectContext::clampSpeed (std::isnan (storedSpeed) ? 0.0 : storedSpeed);
}

} // namespace corvane
