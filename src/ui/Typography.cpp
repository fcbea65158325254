/*
 * Maps text styles to font heights and weights, builds fonts from them, and measures and fits
 * single lines of text for drawing. Widths come from laying out glyphs and are memoised
 * process-wide under a key of the font's description plus the text; a rotating cache of per-font
 * key prefixes spares rebuilding that description on each call. fitFontToWidth shrinks font, icon
 * and gap together to fit a width, and drawIconAndText uses it to centre an optional icon and the
 * text inside padded bounds.
 */
#include "ui/Typography.h"

#include <array>
#include <optional>

namespace corvane
{

namespace
{
    // When the memo holds more than this many entries, the next miss clears it entirely rather
    // than evicting single entries.
    constexpr int memoLimit = 4096;

    juce::HashMap<juce::String, float>& getWidthMemo()
    {
        // Built on first use and shared by every caller, with no lock around it.
        static juce::HashMap<juce::String, float> memo (101);
        return memo;
    }

    float measureLine (const juce::Font& font, const juce::String& text)
    {
        if (text.isEmpty())
            return 0.0f;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        // Whitespace is included in the box, so trailing spaces add to the width.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }
}

TextStyleMetrics getTextStyleMetrics (TextStyle style)
{
    switch (style)
    {
        case 0:  return { 18.0f, true };
        case 1:  return { 14.0f, true };
        case 3:  return { 13.0f, true };
        case 4:  return { 11.0f, true };
        case 5:  return { 11.0f, false };
        case 6:  return { 13.0f, true };
        case 7:  return { 13.0f, false };
        default: return { 13.0f, false };
    }
}

juce::Font makeUiFont (TextStyle style, float height)
{
    // JUCE 7 has no FontOptions: every view's font is made here, so there is one place to change.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height,
                       getTextStyleMetrics (style).bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font makeStyleFont (TextStyle style)
{
    return makeUiFont (style, getTextStyleMetrics (style).height);
}

float getTextWidth (const juce::Font& font, const juce::String& text)
{
    auto& memo = getWidthMemo();

    // Formatting the font's height for the key cost more than the look-up; a paint asks with
    // the same few fonts again and again, taking turns.
    struct Prefix { juce::Font font; juce::String text; };
    // Four prefixes reused round-robin: after fonts A to D, a fifth font E overwrites A's slot and
    // nextPrefix moves to 1.
    static std::array<std::optional<Prefix>, 4> prefixes;
    static size_t nextPrefix = 0;
    const juce::String* prefix = nullptr;

    for (const auto& known : prefixes)
        if (known.has_value() && known->font == font)
            prefix = &known->text;

    if (prefix == nullptr)
    {
        auto& slot = prefixes[nextPrefix];
        nextPrefix = (nextPrefix + 1) % prefixes.size();
        slot = Prefix { font, font.toString() + juce::String::charToString ((juce::juce_wchar) 0x1f) };
        prefix = &slot->text;
    }

    // The prefix holds the font's description plus a trailing character, so the same text in two
    // fonts gives two keys.
    const auto key = *prefix + text;

    if (memo.contains (key))
        return memo[key];

    if (memo.size() > memoLimit)
        memo.clear();

    auto width = measureLine (font, text);
    memo.set (key, width);
    return width;
}

int getTextWidthMemoSize()
{
    return getWidthMemo().size();
}

FittedText fitFontToWidth (float maxWidth, const juce::Font& font, const juce::String& text,
                           float iconSize, float gap, bool withIcon)
{
    auto w = getTextWidth (font, text);
    auto need = w + (withIcon ? iconSize + gap : 0.0f);

    FittedText fit;
    fit.showIcon = withIcon;
    float scale = 1.0f;

    // Example: w 80, icon 16, gap 4, so need 100. maxWidth 70 gives ratio 0.7, and all three scale
    // by 0.7. maxWidth 40 gives 0.4, so the icon is dropped and scale is 40 / 80 = 0.5.
    if (maxWidth < need && need > 0.0f)
    {
        auto avail = juce::jmax (maxWidth, 0.0f);

        if (avail / need >= 0.6f)
        {
            scale = avail / need;
        }
        else
        {
            fit.showIcon = false;

            if (withIcon)
                scale = w > 0.0f ? juce::jmin (avail / w, 1.0f) : 1.0f;
            else
                scale = avail / need;
        }

        // The 0.6 floor lifts that 0.5 to 0.6, so the text can still be wider than maxWidth;
        // drawIconAndText clips it.
        scale = juce::jmax (scale, 0.6f);
    }

    fit.font = font;

    if (scale != 1.0f)
        fit.font.setHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() * scale));

    fit.iconSize = iconSize * scale;
    fit.gap = gap * scale;
    // Measured again at the scaled height rather than derived from w.
    fit.textWidth = scale != 1.0f ? getTextWidth (fit.font, text) : w;
    fit.totalWidth = fit.textWidth + (fit.showIcon ? fit.iconSize + fit.gap : 0.0f);
    return fit;
}

void drawIconAndText (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                      const juce::Font& font, float iconSize, float gap, const juce::Path& iconPath)
{
    // Six pixels of padding on each side.
    auto left = bounds.getX() + 6.0f;
    auto avail = juce::jmax (bounds.getWidth() - 12.0f, 0.0f);

    auto fit = fitFontToWidth (avail - 1.0f, font, text, iconSize, gap, ! iconPath.isEmpty());
    // Centred, but never starting left of the padded edge when the content is wider than the
    // space.
    auto x = juce::jmax (bounds.getCentreX() - fit.totalWidth / 2.0f, left);

    if (fit.showIcon)
    {
        juce::Rectangle<float> iconBox (x, bounds.getCentreY() - fit.iconSize / 2.0f, fit.iconSize, fit.iconSize);

        if (! g.getClipBounds().isEmpty())
            g.fillPath (iconPath, iconPath.getTransformToScaleToFit (iconBox, true));

        x += fit.iconSize + fit.gap;
    }

    // The text box ends at the padded right edge, and drawText's last argument ellipsises text
    // that still overflows.
    auto right = juce::jmin (left + avail, x + fit.textWidth);
    g.setFont (fit.font);
    g.drawText (text, juce::Rectangle<float> (x, bounds.getY(), juce::jmax (0.0f, right - x), bounds.getHeight()),
                juce::Justification::centredLeft, true);
}

} // namespace corvane
