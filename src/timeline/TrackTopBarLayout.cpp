/*
 * Measures the sections of a track top bar and fits them into a given width. fit works in passes:
 * it resets the metrics and checks totalWidth, then calls shrinkFor to take the excess off the
 * spacing and control sizes. If that is not enough, it collapses the single follow/click switch to
 * its compact form, and after that it drops whole sections one at a time in a fixed order. Each
 * pass after a change starts again from default metrics. totalWidth and sectionWidth are the only
 * measures used to decide every step.
 */
#include "timeline/TrackTopBarLayout.h"

namespace corvane
{
namespace
{
// Rounds up for positive operands, e.g. ceilDiv (7, 3) = 3; b must be positive.
int ceilDiv (int a, int b) { return (a + b - 1) / b; }
} // namespace

int TopBarLayout::sectionWidth (int index) const
{
    const auto& s = sections[(size_t) index];
    const auto& m = metrics;

    switch (s.kind)
    {
        // The count buttons, 2 px between each two of them, and 8 px padding, e.g. 3 buttons of 26
        // px give 78 + 4 + 8 = 90.
        case TopBarSection::buttons:    return s.count * m.buttonSize + 2 * juce::jmax (0, s.count - 1) + 8;
        // In compact mode the single switch loses its label and takes a fixed 42 px, whatever
        // labelWidth is.
        case TopBarSection::switchOne:  return compact ? 42 : m.labelWidth + 44;
        case TopBarSection::switchPair: return m.labelWidth + 44;
        case TopBarSection::slider:     return m.sliderWidth + 52;
        case TopBarSection::bpmField:   return 92;
        default:                        return 0;
    }
}

int TopBarLayout::countVisible() const
{
    int n = 0;
    for (const auto& s : sections)
        n += s.isVisible() ? 1 : 0;
    return n;
}

int TopBarLayout::totalWidth() const
{
    int total = 2 * metrics.margin;

    for (int i = 0; i < numSections; ++i)
        if (sections[(size_t) i].isVisible())
            total += sectionWidth (i);

    // With n visible sections there are n - 1 gaps; with none or one there are no gaps.
    return total + metrics.gap * juce::jmax (0, countVisible() - 1);
}

void TopBarLayout::shrinkFor (int width)
{
    int excess = totalWidth() - width;
    if (excess <= 0)
        return;

    auto& m = metrics;
    const int n = countVisible();

    // Gaps go first: the excess is spread over the n - 1 gaps, rounded up, without going below
    // gapFloor. E.g. excess 20 with 5 sections: ceilDiv (20, 4) = 5, so the gap goes from 14 to 9
    // and the excess to 0.
    if (n >= 2 && m.gap > TopBarMetrics::gapFloor)
    {
        const int r = juce::jmin (ceilDiv (excess, n - 1), m.gap - TopBarMetrics::gapFloor);
        m.gap -= r;
        excess -= r * (n - 1);
    }

    if (excess > 0 && m.margin > TopBarMetrics::marginFloor)
    {
        // The margin counts twice, so half the excess (rounded up) is taken from it, down to
        // marginFloor.
        const int r = juce::jmin ((excess + 1) / 2, m.margin - TopBarMetrics::marginFloor);
        m.margin -= r;
        excess -= 2 * r;
    }

    int labels = 0, buttons = 0;
    for (const auto& s : sections)
    {
        if (! s.isVisible())
            continue;

        // Only sections whose width includes labelWidth count here; a compact single switch has no
        // label to shrink.
        if (s.kind == TopBarSection::switchPair || (s.kind == TopBarSection::switchOne && ! compact))
            ++labels;
        if (s.kind == TopBarSection::buttons)
            buttons += s.count;
    }

    // Labels never go below the width their texts need, even when that is above labelFloor.
    const int labelFloor = juce::jmax ((int) TopBarMetrics::labelFloor, labelNeed);

    if (excess > 0 && labels > 0 && m.labelWidth > labelFloor)
    {
        const int r = juce::jmin (ceilDiv (excess, labels), m.labelWidth - labelFloor);
        m.labelWidth -= r;
        excess -= r * labels;
    }

    // There is only the speed slider, so the whole remaining excess comes off its width, down to
    // sliderFloor.
    if (excess > 0 && sections[speed].isVisible() && m.sliderWidth > TopBarMetrics::sliderFloor)
    {
        const int r = juce::jmin (excess, m.sliderWidth - TopBarMetrics::sliderFloor);
        m.sliderWidth -= r;
        excess -= r;
    }

    // This is the last step, so the excess is not updated; whatever is left over makes fit go on
    // to compact or dropping.
    if (excess > 0 && buttons > 0 && m.buttonSize > TopBarMetrics::buttonFloor)
        m.buttonSize -= juce::jmin (ceilDiv (excess, buttons), m.buttonSize - TopBarMetrics::buttonFloor);
}

void TopBarLayout::fit (int width)
{
    // dropped flags from an earlier fit are cleared, so a wider bar gets its sections back.
    for (auto& s : sections)
        s.dropped = false;

    compact = false;

    // Sections drop in this order; tools and transport are never dropped.
    static constexpr Index dropOrder[] { followClip, speed, snap, view, bpm, loop, sound };

    for (;;)
    {
        // The metrics are reset each pass so that shrinking is redone for the current set of
        // sections; otherwise the shrink from a pass that still had more sections would carry
        // over.
        metrics = {};
        metrics.labelWidth = juce::jmax (metrics.labelWidth, labelNeed);
        if (totalWidth() <= width)
            return;

        shrinkFor (width);
        if (totalWidth() <= width)
            return;

        const auto& clip = sections[followClip];

        // Compact mode is tried once, before any section is dropped, and only when followClip is a
        // single switch.
        if (! compact && clip.isVisible() && clip.kind == TopBarSection::switchOne)
        {
            compact = true;
            continue;
        }

        bool droppedOne = false;
        for (auto index : dropOrder)
        {
            if (sections[index].isVisible())
            {
                sections[index].dropped = true;
                droppedOne = true;
                break;
            }
        }

        // When nothing visible is left to drop, fit stops even if the bar is still too wide.
        if (! droppedOne)
            return;
    }
}
} // namespace corvane
