#pragma once

#include "model/BakedLightEffect.h"

#include <cstdint>
#include <optional>

namespace corvane
{

//==============================================================================
// Blend modes (the light track blend mode codes 0..9).

using ColourBlendFunction = juce::Colour (*) (juce::Colour target, juce::Colour source);
using ChannelBlendFunction = std::uint8_t (*) (std::uint8_t target, std::uint8_t source);

std::uint8_t burnChannel (std::uint8_t t, std::uint8_t s) noexcept;
std::uint8_t multiplyChannel (std::uint8_t t, std::uint8_t s) noexcept;
std::uint8_t addChannel (std::uint8_t t, std::uint8_t s) noexcept;
std::uint8_t averageChannel (std::uint8_t t, std::uint8_t s) noexcept;

/** Applies a channel function to red, green and blue; alpha becomes 255. */
juce::Colour blendChannels (juce::Colour t, juce::Colour s, ChannelBlendFunction channelFunction) noexcept;

juce::Colour blendReplace (juce::Colour t, juce::Colour s) noexcept;
juce::Colour blendAverage (juce::Colour t, juce::Colour s) noexcept;
juce::Colour blendAdd (juce::Colour t, juce::Colour s) noexcept;
juce::Colour blendMultiply (juce::Colour t, juce::Colour s) noexcept;
juce::Colour blendBurn (juce::Colour t, juce::Colour s) noexcept;

/** The colour function of a mode; null for the overtake modes, which copy whole cells. */
ColourBlendFunction blendFunctionFor (int blendMode) noexcept;

bool isInBlendRegion (int blendMode, int cellIndex) noexcept;

/** Lays source onto target according to a light track blend mode. */
void compositeLayer (FrameLayer& target, const FrameLayer& source, int blendMode) noexcept;

//==============================================================================
// Layout geometry: index = x + 10 * y, y 0 at the bottom.

bool isBorderIndex (int index) noexcept;
bool isBorderCell (int x, int y) noexcept;
std::optional<int> cellIndexFor (int x, int y) noexcept;
bool isVisibleCell (const LayerCell& cell) noexcept;

//==============================================================================
// Colour conversions.

/** 0..1 to 0..255: clamped, nearest, halves to even. */
std::uint8_t floatToChannel (float value) noexcept;

/** Red, green and blue times f; unchanged when f >= 1. Alpha is kept. */
juce::Colour scaleColour (juce::Colour colour, float f) noexcept;

struct OklabColour
{
    float L = 0.0f, a = 0.0f, b = 0.0f;
};

OklabColour srgbToOklab (juce::Colour colour) noexcept;
juce::Colour oklabToColour (OklabColour lab, float alpha) noexcept;

/** Mixes in Oklab with weight t towards c1; alpha mixed linearly. */
juce::Colour mixColoursOklab (juce::Colour c0, juce::Colour c1, float t) noexcept;

/** The rainbow: the source's hue turned by position * loopTimes, keeping saturation, brightness and alpha. */
juce::Colour turnRainbowHue (juce::Colour source, double position, double loopTimes) noexcept;

} // namespace corvane
