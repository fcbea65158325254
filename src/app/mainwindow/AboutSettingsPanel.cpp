/*
 * Paints the About page as a centred column, each item below the last: the icon when it is valid,
 * the product name, the version and the tagline.
 */
#include "app/mainwindow/AboutSettingsPanel.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

AboutSettingsPanel::AboutSettingsPanel (juce::Image i)
    : SettingsPanel ({}, {}), icon (std::move (i))
{
}

void AboutSettingsPanel::paint (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto H = getHeight();
    // a is the text width inside 26-pixel margins on each side. Example: a 400×500 panel gives a =
    // 348 and top = (456 − 242) / 2 + 22 = 129; the icon then sits at x = 160 and the name at y =
    // 221. Without an icon, the name starts at top.
    const auto a = juce::jmax (W - 52, 0);
    const auto top = (juce::jmax (H - 44, 0) - 242) / 2 + 22;
    auto y = top;

    if (icon.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (icon, juce::Rectangle<int> (26 + (a - 80) / 2, top, 80, 80).toFloat(),
                     juce::RectanglePlacement::centred);
        y = top + 92;
    }

    g.setColour (Theme::text);
    g.setFont (makeUiFont (0, 46.0f));
    g.drawText ("Corvane", 26, y, a, 56, juce::Justification::centred, false);
    y += 56;

    g.setColour (Theme::accent);
    g.setFont (makeUiFont (3, 14.0f));
    g.drawText ("v" + juce::String ("1.0.0"), 26, y, a, 24, juce::Justification::centred, false);
    y += 38;

    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (2, 13.5f));
    g.drawText (tagline, 26, y, a, 22, juce::Justification::centred, false);
}

} // namespace corvane
