#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace corvane
{

struct ColourStop
{
    double position = 0.0; // 0..1 of the run
    juce::Colour stopColour;

    bool operator== (const ColourStop& other) const noexcept
    {
        return position == other.position && stopColour == other.stopColour;
    }
    bool operator!= (const ColourStop& other) const noexcept { return ! operator== (other); }
};

struct ColourModifier
{
    enum Kind : juce::int32 { fadeIn = 0, fadeOut = 1 };
    enum Curve : juce::int32 { linear = 0, easeIn = 1, easeOut = 2 };

    juce::int32 modifier = fadeIn;
    double length = 1.0; // fraction of the run, 0.01..1
    juce::int32 curve = linear;

    bool operator== (const ColourModifier& other) const noexcept
    {
        return modifier == other.modifier && length == other.length && curve == other.curve;
    }
    bool operator!= (const ColourModifier& other) const noexcept { return ! operator== (other); }
};

/** A colour and the product of the fades applied to it. */
struct ShadedColour
{
    juce::Colour colour;
    float brightness = 1.0f;

    juce::Colour toColour() const noexcept;
};

/** A static colour, a gradient through stops or a rainbow, optionally faded in or out. */
struct ColourEffect
{
    enum Source : juce::int32 { static_ = 0, gradient = 1, rainbow = 2 };

    static constexpr juce::uint32 defaultGradientEnd = 0xff2a6bffu;

    juce::int32 source = static_;
    juce::Colour sourceColour;
    juce::Array<ColourStop> stops;   // sorted by position after normalise
    double loopTimes = 1.0;          // rainbow hue turns over the run, 0.01..64
    juce::Array<ColourModifier> modifiers;
    bool spansEffect = false;        // the run is the whole effect, not each placement

    ColourEffect() = default;
    explicit ColourEffect (juce::Colour colour, bool spans = true) : sourceColour (colour), spansEffect (spans) {}

    /** Clamps the loop count and stop positions, sorts the stops and gives a gradient two stops. */
    void normalise();

    /** normalise, then every fade length clamped to 0.01..1. */
    void normaliseWithFades();

    /** With at most one stop: {0, that stop's colour or the source colour} and {1, 0xFF2A6BFF}. */
    void ensureGradientStops();

    /** Replaces the modifier of the same kind in its place in the chain, or appends it. */
    void setModifier (const ColourModifier& modifier);

    juce::Colour getSourceColourAt (double position) const;
    ShadedColour getShadedColourAt (double placementPosition, double effectPosition) const;

    bool operator== (const ColourEffect& other) const noexcept;
    bool operator!= (const ColourEffect& other) const noexcept { return ! operator== (other); }
};

} // namespace corvane
