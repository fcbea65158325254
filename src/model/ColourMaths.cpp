/*
 * Provides the pixel maths for light layers: per-channel blend functions chosen by blend mode
 * code, compositeLayer laying one FrameLayer over another on the 10 x 10 grid and its outside
 * cells, index helpers for the layout, and the sRGB and Oklab conversions used for gradient mixing
 * and rainbow hues. Float results return to bytes through floatToChannel, which rounds halves to
 * even.
 */
#include "model/ColourMaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane
{

namespace
{
    constexpr int modeOvertake = 1;
    constexpr int modeOvertakeGrid = 2;
    constexpr int modeOvertakeBorder = 3;

    bool isOvertakeMode (int mode) noexcept
    {
        return mode == modeOvertake || mode == modeOvertakeGrid || mode == modeOvertakeBorder;
    }

    // Overtake copies the whole source cell, unlit included, so an unlit source clears the target.
    // Otherwise an unlit source leaves the target alone and an unlit target takes the source cell
    // as it is, so the blend function only ever sees two lit colours.
    void blendCell (LayerCell& target, const LayerCell& source, bool overtake, ColourBlendFunction blend) noexcept
    {
        if (overtake)
        {
            target = source;
            return;
        }

        if (! source.lit)
            return;

        if (! target.lit)
            target = source;
        else
            target.colour = blend (target.colour, source.colour);
    }

    float decodeSrgb (float c) noexcept
    {
        // The sRGB transfer curve, from encoded value to linear light.
        return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
    }

    float encodeSrgb (float c) noexcept
    {
        // Oklab results can fall outside 0..1, so they are clamped, with NaN taken as 0, before
        // the curve is applied.
        c = std::isnan (c) ? 0.0f : std::clamp (c, 0.0f, 1.0f);
        return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow (c, 1.0f / 2.4f) - 0.055f;
    }
} // namespace

//==============================================================================
std::uint8_t burnChannel (std::uint8_t t, std::uint8_t s) noexcept
{
    // A zero source burns to black. Example: t 100 and s 200 give -155 * 255 = -39525; dividing by
    // 200 truncates to -197, so v is 58.
    if (s == 0)
        return 0;

    // C++ integer division truncates towards zero, as the burn needs.
    const int v = 255 + ((int) t - 255) * 255 / (int) s;
    return (std::uint8_t) std::clamp (v, 0, 255);
}

std::uint8_t multiplyChannel (std::uint8_t t, std::uint8_t s) noexcept
{
    // Truncates: 200 and 128 give 25600 / 255, which is 100.
    return (std::uint8_t) ((int) t * (int) s / 255);
}

std::uint8_t addChannel (std::uint8_t t, std::uint8_t s) noexcept
{
    // Saturates: 200 and 100 give 255.
    return (std::uint8_t) std::min ((int) t + (int) s, 255);
}

std::uint8_t averageChannel (std::uint8_t t, std::uint8_t s) noexcept
{
    // Truncates: 255 and 0 give 127.
    return (std::uint8_t) (((int) t + (int) s) / 2);
}

juce::Colour blendChannels (juce::Colour t, juce::Colour s, ChannelBlendFunction channelFunction) noexcept
{
    const auto b = channelFunction (t.getBlue(), s.getBlue());
    const auto g = channelFunction (t.getGreen(), s.getGreen());
    const auto r = channelFunction (t.getRed(), s.getRed());
    // The alpha of both inputs is ignored.
    return juce::Colour (r, g, b, (std::uint8_t) 255);
}

juce::Colour blendReplace (juce::Colour, juce::Colour s) noexcept { return s; }
juce::Colour blendAverage (juce::Colour t, juce::Colour s) noexcept { return blendChannels (t, s, averageChannel); }
juce::Colour blendAdd (juce::Colour t, juce::Colour s) noexcept { return blendChannels (t, s, addChannel); }
juce::Colour blendMultiply (juce::Colour t, juce::Colour s) noexcept { return blendChannels (t, s, multiplyChannel); }
juce::Colour blendBurn (juce::Colour t, juce::Colour s) noexcept { return blendChannels (t, s, burnChannel); }

ColourBlendFunction blendFunctionFor (int blendMode) noexcept
{
    // Codes 5 to 8 pick average, add, multiply and burn; every other code, including 0, 4 and 9,
    // falls to replace.
    switch (blendMode)
    {
        case modeOvertake:
        case modeOvertakeGrid:
        case modeOvertakeBorder: return nullptr;
        case 5: return blendAverage;
        case 6: return blendAdd;
        case 7: return blendMultiply;
        case 8: return blendBurn;
        default: return blendReplace;
    }
}

bool isInBlendRegion (int blendMode, int cellIndex) noexcept
{
    if (blendMode == modeOvertakeGrid)
        return ! isBorderIndex (cellIndex);

    if (blendMode == modeOvertakeBorder)
        return isBorderIndex (cellIndex);

    return true;
}

void compositeLayer (FrameLayer& target, const FrameLayer& source, int blendMode) noexcept
{
    // Runs for every track of every picture: the region test is a table lookup.
    static const auto borderTable = []
    {
        std::array<bool, FrameLayer::numCells> table {};
        for (int i = 0; i < FrameLayer::numCells; ++i)
            table[(size_t) i] = isBorderIndex (i);
        return table;
    }();

    const bool overtake = isOvertakeMode (blendMode);
    const auto blend = blendFunctionFor (blendMode);
    // Grid mode visits only the 64 interior cells and border mode only the 36 border cells; every
    // other mode visits all 100.
    const bool gridOnly = blendMode == modeOvertakeGrid, borderOnly = blendMode == modeOvertakeBorder;

    for (size_t i = 0; i < (size_t) FrameLayer::numCells; ++i)
        if ((! gridOnly || ! borderTable[i]) && (! borderOnly || borderTable[i]))
            blendCell (target.cells[i], source.cells[i], overtake, blend);

    // Outside cells are blended only when both layers have them and the mode is not border-only,
    // and only up to the shorter list's length.
    if (target.hasOutside() && source.hasOutside() && blendMode != modeOvertakeBorder)
    {
        const auto n = std::min (target.outside.size(), source.outside.size());

        for (size_t i = 0; i < n; ++i)
            blendCell (target.outside[i], source.outside[i], overtake, blend);
    }
}

//==============================================================================
bool isBorderIndex (int index) noexcept
{
    // Example: 45 is column 5, row 4, an interior cell; 90 is row 9, a border cell.
    const int column = index % 10;
    const int row = index / 10;
    return column == 0 || column == 9 || row == 0 || row == 9;
}

bool isBorderCell (int x, int y) noexcept
{
    return x == 0 || x == 9 || y == 0 || y == 9;
}

std::optional<int> cellIndexFor (int x, int y) noexcept
{
    // Example: (3, 2) gives 23; any coordinate outside 0..9 gives nullopt.
    if (x < 0 || x > 9 || y < 0 || y > 9)
        return std::nullopt;

    return x + 10 * y;
}

bool isVisibleCell (const LayerCell& cell) noexcept
{
    // A lit cell still counts as invisible when it is fully transparent or opaque black.
    return cell.lit && cell.colour.getAlpha() != 0 && cell.colour.getARGB() != 0xff000000u;
}

//==============================================================================
std::uint8_t floatToChannel (float value) noexcept
{
    // NaN, zero and negative values all give 0.
    if (std::isnan (value) || value <= 0.0f)
        return 0;

    if (value >= 1.0f)
        return 255;

    const float scaled = value * 255.0f;
    const float lower = std::floor (scaled);
    const float fraction = scaled - lower;
    auto result = (int) lower;

    // Halves round to even. Example: 0.5 scales to 127.5, and 127 is odd, so the result is 128;
    // 0.002 scales to 0.51 and gives 1.
    if (fraction > 0.5f || (fraction == 0.5f && (result % 2) != 0))
        ++result;

    return (std::uint8_t) std::min (result, 255);
}

juce::Colour scaleColour (juce::Colour colour, float f) noexcept
{
    // f above 1 also returns the colour unchanged, so scaling never brightens. A NaN or negative f
    // gives zero channels through floatToChannel.
    if (f >= 1.0f)
        return colour;

    const auto scale = [f] (std::uint8_t channel) { return floatToChannel ((float) channel / 255.0f * f); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

OklabColour srgbToOklab (juce::Colour colour) noexcept
{
    const float r = decodeSrgb ((float) colour.getRed() / 255.0f);
    const float g = decodeSrgb ((float) colour.getGreen() / 255.0f);
    const float b = decodeSrgb ((float) colour.getBlue() / 255.0f);

    // The Oklab forward transform: linear sRGB to cone responses, a cube root, then L, a and b.
    const float l = std::cbrt (0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt (0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt (0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);

    return { 0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
             1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
             0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s };
}

juce::Colour oklabToColour (OklabColour lab, float alpha) noexcept
{
    const float l1 = lab.L + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
    const float m1 = lab.L - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
    const float s1 = lab.L - 0.0894841775f * lab.a - 1.2914855480f * lab.b;

    // The inverse transform: the cone values are cubed, turned back into linear sRGB and then
    // encoded.
    const float l = l1 * l1 * l1;
    const float m = m1 * m1 * m1;
    const float s = s1 * s1 * s1;

    const float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
    const float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
    const float b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;

    return juce::Colour (floatToChannel (encodeSrgb (r)),
                         floatToChannel (encodeSrgb (g)),
                         floatToChannel (encodeSrgb (b)),
                         floatToChannel (alpha));
}

juce::Colour mixColoursOklab (juce::Colour c0, juce::Colour c1, float t) noexcept
{
    const auto a = srgbToOklab (c0);
    const auto b = srgbToOklab (c1);
    const auto mix = [t] (float x, float y) { return x + (y - x) * t; };

    const float alpha0 = (float) c0.getAlpha() / 255.0f;
    const float alpha1 = (float) c1.getAlpha() / 255.0f;

    // Alpha is mixed linearly on the 0..1 scale; t itself is not clamped.
    return oklabToColour ({ mix (a.L, b.L), mix (a.a, b.a), mix (a.b, b.b) }, mix (alpha0, alpha1));
}

juce::Colour turnRainbowHue (juce::Colour source, double position, double loopTimes) noexcept
{
    // juce::Colour hue runs 0..1. Example: hue 0.9, position 0.5 and one loop give 1.4, which
    // wraps to 0.4; a total of -0.3 wraps to 0.7.
    double hue = (double) source.getHue() + position * loopTimes;

    if (! std::isfinite (hue))
        hue = 0.0;

    hue -= std::floor (hue);

    return juce::Colour ((float) hue, source.getSaturation(), source.getBrightness(), source.getAlpha());
}

} // namespace corvane
