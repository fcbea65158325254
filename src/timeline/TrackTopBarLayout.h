#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>

namespace corvane
{
/** One group of controls of a track top bar. Kinds: 0 buttons, 1 switch, 2 switch pair,
    3 slider, 4 BPM field. */
struct TopBarSection
{
    enum Kind { buttons = 0, switchOne = 1, switchPair = 2, slider = 3, bpmField = 4 };

    juce::String title;
    juce::Rectangle<int> bounds;
    int kind = buttons;
    int count = 0;      // buttons of a kind-0 section
    bool shown = false;
    bool dropped = false;

    bool isVisible() const noexcept { return shown && ! dropped; }
};

/** Spacing and control sizes; shrinking stops at the floors. */
struct TopBarMetrics
{
    int margin = 10;
    int gap = 14;
    int buttonSize = 26;
    int labelWidth = 104;
    int sliderWidth = 130;

    static constexpr int marginFloor = 4, gapFloor = 6, buttonFloor = 20, labelFloor = 56, sliderFloor = 60;

    bool operator== (const TopBarMetrics&) const = default;
};

/** The sections of a top bar and how they fit a width: tighter spacing and smaller controls
    first, then collapsed switch labels, then whole sections dropped in a fixed order. */
struct TopBarLayout
{
    enum Index { tools = 0, transport, loop, speed, bpm, followClip, sound, snap, view, numSections };

    std::array<TopBarSection, numSections> sections;
    TopBarMetrics metrics;
    bool compact = false;
    /** The width the switch labels' texts need in their font: labels shrink no further, so the
        slider and buttons give way first, then whole sections. */
    int labelNeed = 0;

    int sectionWidth (int index) const;
    /** Both margins, the visible sections and one gap between each two of them. */
    int totalWidth() const;
    int countVisible() const;

    /** Takes the excess over width off the metrics, down to their floors. */
    void shrinkFor (int width);

    /** Clears what a previous fit dropped and fits the sections into the width. */
    void fit (int width);
};
} // namespace corvane
