/*
 * Implements the shared page frame. paint draws the title and the optional description with a 26
 * px side inset and 22 px top margin, and resized passes the area below them to layoutContent.
 * Every size is clamped against the panel height, so a very short panel gets empty rectangles
 * instead of negative ones.
 */
#include "app/mainwindow/SettingsPanel.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

SettingsPanel::SettingsPanel (const juce::String& t, const juce::String& d)
    : title (t), description (d)
{
}

juce::Rectangle<int> SettingsPanel::getContentArea() const
{
    const auto W = getWidth();
    const auto H = getHeight();
    // The header is 62 px with a description and 46 px without, capped so the 22 px top and bottom
    // margins still fit. A 500 px tall panel with a description gets the area (26, 84, W - 52,
    // 394).
    const auto header = juce::jmax (0, juce::jmin (H - 44, description.isNotEmpty() ? 62 : 46));
    return { 26, 22 + header, juce::jmax (0, W - 52), juce::jmax (0, H - 44 - header) };
}

void SettingsPanel::resized()
{
    layoutContent (getContentArea());
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto H = getHeight();
    // The title row is 26 px tall; the description is drawn in a 16 px row right below it, at y =
    // 48.
    const auto t = juce::jmax (0, juce::jmin (H - 44, 26));

    g.setColour (Theme::text);
    g.setFont (makeUiFont (1, 20.0f));
    g.drawText (title, 26, 22, juce::jmax (0, W - 52), t, juce::Justification::centredLeft, false);

    if (description.isNotEmpty())
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (2, 12.5f));
        g.drawText (description, 26, 22 + t, juce::jmax (0, W - 52), juce::jmax (0, juce::jmin (H - 44 - t, 16)),
                    juce::Justification::centredLeft, true);
    }
}

int drawSettingsSectionHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    const auto upper = text.toUpperCase();
    const auto font = makeUiFont (4, 12.0f);
    // The label takes the text width plus a 10 px gap, capped at the area width, and the rule
    // fills the rest.
    const auto w = (int) getTextWidth (font, upper) + 10;
    const auto t = juce::jmin (area.getWidth(), w);

    g.setFont (font);
    g.setColour (Theme::accent);
    g.drawText (upper, area.getX(), area.getY(), t, area.getHeight(), juce::Justification::centredLeft, false);

    g.setColour (Theme::border);
    // For an 18 px area, (18 - 1) / 2 puts the rule 8 px below the area's top.
    g.fillRect (area.getX() + t, area.getY() + (area.getHeight() - 1) / 2, juce::jmax (0, area.getWidth() - t), 1);

    // Returning the bottom edge lets callers stack the next row below the heading.
    return area.getY() + area.getHeight();
}

} // namespace corvane
