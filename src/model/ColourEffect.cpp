/*
 * Evaluates a colour effect at a position along its run. normalise clamps and sorts the stored
 * data. getSourceColourAt picks the static colour, interpolates between the sorted gradient stops
 * in Oklab, or turns the rainbow hue. getShadedColourAt then multiplies in the brightness of each
 * fade modifier. Non-finite inputs are replaced by fallbacks before use, so positions, loop counts
 * and lengths reach the maths as finite numbers.
 */
#include "model/ColourEffect.h"

#include "model/ColourMaths.h"
#include "model/PaletteSlot.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
double finiteOr (double value, double fallback) noexcept
{
    // NaN and both infinities give the fallback.
    return std::isfinite (value) ? value : fallback;
}

double clampFinite (double value, double low, double high, double fallback) noexcept
{
    return std::clamp (finiteOr (value, fallback), low, high);
}

constexpr double minLoopTimes = 0.01;
constexpr double maxLoopTimes = 64.0;
constexpr double minFadeLength = 0.01;
} // namespace

juce::Colour ShadedColour::toColour() const noexcept
{
    // A NaN brightness counts as full brightness; anything else is clamped to 0..1 before the
    // channels are scaled.
    const auto f = std::isnan (brightness) ? 1.0f : std::clamp (brightness, 0.0f, 1.0f);
    return scaleColour (colour, f);
}

void ColourEffect::normalise()
{
    // A NaN or infinite loop count resets to 1, and 200 clamps to 64.
    loopTimes = clampFinite (loopTimes, minLoopTimes, maxLoopTimes, 1.0);

    // Positions are made finite before the sort, because a NaN would break the ordering the
    // comparator relies on.
    for (auto& stop : stops)
        stop.position = clampFinite (stop.position, 0.0, 1.0, 0.0);

    // stable_sort keeps stops with equal positions in their existing order.
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });

    if (source == gradient)
        ensureGradientStops();
}

void ColourEffect::normaliseWithFades()
{
    normalise();

    for (auto& m : modifiers)
        m.length = clampFinite (m.length, minFadeLength, 1.0, 1.0);
}

void ColourEffect::ensureGradientStops()
{
    if (stops.size() >= 2)
        return;

    // The only stop's colour becomes the start, or the source colour when there are no stops; the
    // end always gets the default gradient end.
    const auto firstColour = stops.isEmpty() ? sourceColour : stops.getReference (0).stopColour;
    stops.clearQuick();
    stops.add ({ 0.0, firstColour });
    stops.add ({ 1.0, juce::Colour (defaultGradientEnd) });
}

void ColourEffect::setModifier (const ColourModifier& m)
{
    for (auto& existing : modifiers)
    {
        // Only the kind is matched, so a chain built through this method holds at most one
        // modifier of each kind.
        if (existing.modifier == m.modifier)
        {
            existing = m;
            return;
        }
    }

    modifiers.add (m);
}

juce::Colour ColourEffect::getSourceColourAt (double position) const
{
    position = finiteOr (position, 0.0);

    if (source == gradient)
    {
        if (stops.isEmpty())
            return sourceColour;

        // Example: stops A at 0.2 and B at 0.6 with q 0.5. The loop stops at B, the gap is 0.4 and
        // t is 0.75, three quarters of the way from A to B.
        const auto q = std::clamp (position, 0.0, 1.0);
        const auto& first = stops.getReference (0);
        const auto& last = stops.getReference (stops.size() - 1);

        if (q <= first.position)
            return first.stopColour;
        if (q >= last.position)
            return last.stopColour;

        for (int i = 1; i < stops.size(); ++i)
        {
            const auto& to = stops.getReference (i);
            if (to.position < q)
                continue;

            const auto& from = stops.getReference (i - 1);
            const auto gap = to.position - from.position;
            // Two stops at the same position give a gap of 0 and the earlier stop's colour.
            const auto t = gap > 0.0 ? std::clamp ((q - from.position) / gap, 0.0, 1.0) : 0.0;
            return mixColoursOklab (from.stopColour, to.stopColour, (float) t);
        }

        return last.stopColour;
    }

    if (source == rainbow)
        return turnRainbowHue (sourceColour, position, loopTimes);

    return sourceColour;
}

ShadedColour ColourEffect::getShadedColourAt (double placementPosition, double effectPosition) const
{
    const auto p = finiteOr (spansEffect ? effectPosition : placementPosition, 0.0);

    ShadedColour result { getSourceColourAt (p), 1.0f };

    for (const auto& m : modifiers)
    {
        const auto q = std::clamp (p, 0.0, 1.0);
        const auto len = clampFinite (m.length, minFadeLength, 1.0, 1.0);
        // Example: fadeOut of length 0.25 at q 0.9 gives 0.1 / 0.25 = 0.4, and easeIn makes that
        // 0.16. fadeIn of length 0.5 at q 0.2 gives 0.4.
        auto v = std::clamp ((m.modifier == ColourModifier::fadeOut ? 1.0 - q : q) / len, 0.0, 1.0);

        if (m.curve == ColourModifier::easeIn)
            v = v * v;
        else if (m.curve == ColourModifier::easeOut)
            v = 1.0 - (1.0 - v) * (1.0 - v);

        // Each modifier multiplies the brightness, so a fade-in and a fade-out compound.
        result.brightness *= (float) v;
    }

    return result;
}

bool ColourEffect::operator== (const ColourEffect& other) const noexcept
{
    return source == other.source && sourceColour == other.sourceColour && stops == other.stops
        && loopTimes == other.loopTimes && modifiers == other.modifiers && spansEffect == other.spansEffect;
}

std::pair<juce::Uuid, juce::Uuid> makeSlotIdRemap (const PaletteSlot& slot)
{
    // Pairs the slot's id with a freshly generated juce::Uuid.
    return { slot.slotId, juce::Uuid() };
}

} // namespace corvane
