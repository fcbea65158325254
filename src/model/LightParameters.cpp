/*
 * Keeps placement parameters within range, updates slot bindings, and maps progress through a
 * placement's run into the trimmed, repeated and possibly reversed part of its content.
 */
#include "model/LightParameters.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

void LightParameters::normalise()
{
    trimStart = std::isfinite (trimStart) ? std::clamp (trimStart, 0.0, 1.0) : 0.0;
    trimEnd = std::isfinite (trimEnd) ? std::clamp (trimEnd, 0.0, 1.0) : 1.0;

    // Start 1.0 and end 1.0 become start 0.999. With start 0 and end 0.0005, start cannot go below
    // 0, so the second check moves the end to 0.001.
    if (trimEnd - trimStart < minTrimSpan)
        trimStart = std::max (trimEnd - minTrimSpan, 0.0);
    if (trimEnd - trimStart < minTrimSpan)
        trimEnd = trimStart + minTrimSpan;

    // C++ % keeps the sign, so the +4 is needed: -1 becomes 3.
    rotationQuarters = ((rotationQuarters % 4) + 4) % 4;
    repeatTimes = std::clamp (repeatTimes, 1, maxRepeatTimes);

    // NaN must be replaced first because comparisons with NaN are false, so the clamp below would
    // leave it as NaN.
    if (std::isnan (brightness))
        brightness = 1.0f;
    brightness = brightness < 0.0f ? 0.0f : std::min (brightness, 1.0f);

    // Runs backwards so removing an entry does not skip the one after it.
    for (int i = bindings.size(); --i >= 0;)
        if (bindings.getReference (i).childSlot.isNull())
            bindings.remove (i);
}

void LightParameters::setBinding (const LightBinding& binding)
{
    for (auto& existing : bindings)
    {
        // Only the first binding with that child slot is updated, and it keeps its position.
        if (existing.childSlot == binding.childSlot)
        {
            existing.parentSlot = binding.parentSlot;
            existing.bindingColour = binding.bindingColour;
            existing.songColour = binding.songColour;
            return;
        }
    }

    bindings.add (binding);
}

double LightParameters::mapProgress (double p) const noexcept
{
    const auto runs = (double) repeatTimes;
    const auto q = (std::isfinite (p) ? std::clamp (p, 0.0, 1.0) : 0.0) * runs;
    // With repeat 2, trim 0.2 to 0.6 and p 0.75: q is 1.5, f is 0.5, and the result is 0.4. At p
    // 1, q reaches runs and f becomes 1, so the end lands on trimEnd instead of wrapping back to
    // trimStart.
    const auto f = q >= runs ? 1.0 : q - std::floor (q);
    const auto span = trimEnd - trimStart;
    return reverse ? trimEnd - span * f : trimStart + span * f;
}

bool LightParameters::operator== (const LightParameters& other) const noexcept
{
    return trimStart == other.trimStart && trimEnd == other.trimEnd && repeatTimes == other.repeatTimes
        && reverse == other.reverse && offsetX == other.offsetX && offsetY == other.offsetY
        && rotationQuarters == other.rotationQuarters && mirrorX == other.mirrorX && mirrorY == other.mirrorY
        && brightness == other.brightness && bindings == other.bindings;
}

} // namespace corvane
