/*
 * Pins the exact ARGB words of the derived theme colours and of the per-view colour constants.
 * Also checks that colour families are looked up by index, with indices outside the table clamped
 * to its first or last family.
 */
#include "support/TestSupport.h"
#include "ui/Theme.h"

namespace corvane
{

TEST (Theme, DerivedAndViewColoursHaveTheirExactValues)
{
    // Each token carries a readable name so a failure says which colour drifted; a name of the
    // form base/N labels a colour whose alpha byte is N, as 0x29 is 41 in accent/41 and 0x0d is 13
    // in white/13.
    struct Token { const char* name; juce::Colour colour; juce::uint32 argb; };
    const Token tokens[] = {
        { "tealMuted", Theme::tealMuted, 0xff60ccc4 },
        { "tealSoft", Theme::tealSoft, 0xff47d1c6 },
        { "tealBright", Theme::tealBright, 0xff71dbd3 },
        { "accentHover", Theme::accentHover, 0xff709bf1 },
        { "accentLight", Theme::accentLight, 0xff6f9bf0 },
        { "accentPressed", Theme::accentPressed, 0xff4d77ca },
        { "redLight", Theme::redLight, 0xffed9191 },
        { "redLighter", Theme::redLighter, 0xffef9898 },
        { "accent/41", Theme::modeButton::selectedFill, 0x295b8def },
        { "white/13", Theme::fileBrowserRows::hoverFill, 0x0dffffff },
        { "panelBackground/224", Theme::lightLane::badgeFill, 0xe0191f36 },
        { "black/140", Theme::dropdownPanel::shade, 0x8c000000 },
        { "tealSoft/33", Theme::cards::playingFill, 0x2147d1c6 },
        { "mutedText/41", Theme::primaryButton::disabledFill, 0x298b93ac },
        { "mutedText/102", Theme::primaryButton::disabledText, 0x668b93ac },
        { "white/36", Theme::primaryButton::outline, 0x24ffffff },
        { "accent/46", Theme::selector::selectedFill, 0x2e5b8def },
        { "text/89", Theme::labelDisabled::text, 0x59dce1ec },
        { "border/115", Theme::lightBinding::outline, 0x7344549a },
        { "unlitPad/76", Theme::launchpadPad::unlitDim, 0x4c777e8b },
        { "darkGreen/89", Theme::bindingTab::boundFill, 0x592a5a3a },
        { "dialog warning", Theme::dialog::warning, 0xffe86b6b },
        { "toggle caption", Theme::toggleSwitch::caption, 0xff60ccc4 },
        { "playhead", Theme::playhead::line, 0xff71dbd3 },
        { "pressed pad default", Theme::fixed::defaultPressedButton, 0xffffa500 },
        { "launchpad body", Theme::fixed::launchpadBodyTop, 0xff0b0f1a },
    };

    // Whole 32-bit ARGB words are compared, so alpha must match exactly as well as red, green and
    // blue; the streamed toString shows the actual colour when they differ.
    for (auto& t : tokens)
        EXPECT_EQ (t.colour.getARGB(), t.argb) << t.name << " is " << t.colour.toString();
}

TEST (Theme, ColourFamiliesByIndexAndOutOfRangeIndices)
{
    // Family 8 is the top of the table here, as the out-of-range case below shows by expecting
    // index 42 to land on it.
    EXPECT_EQ (Theme::getColourFamily (0).main.getARGB(), 0xffe5676bu);
    EXPECT_EQ (Theme::getColourFamily (8).main.getARGB(), 0xffc9cfdbu);
    EXPECT_EQ (Theme::getColourFamily (5).light.getARGB(), 0xffb5cdf8u);

    // A colour index read from a damaged file must not read outside the table.
    EXPECT_EQ (Theme::getColourFamily (-3).main, Theme::getColourFamily (0).main);
    EXPECT_EQ (Theme::getColourFamily (42).main, Theme::getColourFamily (8).main);
}

} // namespace corvane
