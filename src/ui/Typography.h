#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** A text style number 0..7: bold for 0, 1, 3, 4 and 6; nominal heights 18, 14, 13, 13, 11, 11,
    13, 13. Any other number behaves as style 2. */
using TextStyle = int;

struct TextStyleMetrics
{
    float height = 13.0f;
    bool bold = false;
};

TextStyleMetrics getTextStyleMetrics (TextStyle style);

/** The UI font: the default sans-serif face at the caller's height; the style picks only the weight. */
juce::Font makeUiFont (TextStyle style, float height);

/** The UI font at the style's own nominal height. */
juce::Font makeStyleFont (TextStyle style);

/** Width of the text set on one line, whitespace included. Memoised per font and text. */
float getTextWidth (const juce::Font& font, const juce::String& text);

/** How many widths the memo currently holds (for tests of its bound). */
int getTextWidthMemoSize();

struct FittedText
{
    juce::Font font;
    float iconSize = 0.0f;
    float gap = 0.0f;
    bool showIcon = false;
    float textWidth = 0.0f;
    float totalWidth = 0.0f;
};

/** Shrinks a label with an optional icon into maxWidth, never below 0.6 of its height; the icon is
    dropped first when the label would have to shrink further than that. */
FittedText fitFontToWidth (float maxWidth, const juce::Font& font, const juce::String& text,
                           float iconSize, float gap, bool withIcon);

/** Draws an optional icon followed by the text, centred in bounds, in the current colour. */
void drawIconAndText (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                      const juce::Font& font, float iconSize, float gap, const juce::Path& iconPath);

} // namespace corvane
