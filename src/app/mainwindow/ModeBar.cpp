/*
 * Builds the bottom row of mode buttons from a fixed table and paints each button as an icon above
 * its name. Every button toggles on click and shares one radio group, so turning one on turns the
 * others off. A button's click handler reports its mode through onModeChange only when the click
 * leaves that button on. setMode takes the same path with a synchronous notification, so a
 * programmatic change reaches onModeChange just as a click does.
 */
#include "app/mainwindow/ModeBar.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // One button of the bar: its label, the mode number given to the button and later to
    // onModeChange, and its tooltip.
    struct ModeRow
    {
        const char* label;
        int mode;
        const char* tooltip;
    };

    // Table order is the left-to-right button order, and the first row is the one selected at
    // construction.
    const ModeRow modeRows[] = {
        { "Sample", 0, "Here you can slice your song into clips" },
        { "Lights", 1, "Here you can create light effects and assign them to clips" },
        { "Create", 2, "Here you can bind clips to pads so they can be played" },
        { "Learn",  3, "Here you can learn to play your cover in order" },
        { "Play",   4, "Here you can play and record your performance" },
    };
}

//==============================================================================
ModeButton::ModeButton (const juce::String& name, int m)
    : AppButton (name), mode (m), icon (Icons::forMode (m))
{
}

void ModeButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The drawn area is inset 9 px on every side, so a 90 px button gives a 72 x 72 box at (9, 9);
    // jmax keeps very small buttons from getting negative sizes.
    const auto w = (float) juce::jmax (getWidth() - 18, 0);
    const auto h = (float) juce::jmax (getHeight() - 18, 0);
    const juce::Rectangle<float> inner (9.0f, 9.0f, w, h);
    const auto hot = highlighted || down;
    const auto selected = getToggleState();

    juce::Colour iconColour = Theme::text;
    juce::Colour nameColour = Theme::mutedText;

    // The selected look wins over hover, so a hovered selected button keeps its accent colours.
    if (selected)
    {
        juce::Path box;
        box.addRoundedRectangle (inner, 11.0f);
        juce::DropShadow (Theme::accent.withAlpha ((juce::uint8) 76), 12, {}).drawForPath (g, box);

        g.setColour (Theme::modeButton::selectedFill);
        g.fillRoundedRectangle (inner, 11.0f);
        g.setColour (Theme::modeButton::selectedOutline);
        // The outline is inset by half a pixel so its 1 px stroke stays inside the filled box.
        g.drawRoundedRectangle (9.5f, 9.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 11.0f, 1.0f);
        iconColour = Theme::accent;
        nameColour = Theme::accent;
    }
    else if (hot)
    {
        g.setColour (Theme::modeButton::hoverFill);
        g.fillRoundedRectangle (inner, 11.0f);
        iconColour = Theme::white;
        nameColour = Theme::text;
    }

    if (! icon.isEmpty())
    {
        // A 25 px square centred on the inner box's middle, 21 px from the top; for w = 72 that is
        // x = 45 - 12.5 = 32.5.
        const juce::Rectangle<float> iconBox (w * 0.5f + 9.0f - 12.5f, 21.0f, 25.0f, 25.0f);
        g.setColour (iconColour);
        g.fillPath (icon, icon.getTransformToScaleToFit (iconBox, true));
    }

    // The name sits in the bottom strip of the inner box, at most 21 px tall less 6 px of bottom
    // padding; for h = 72 it is drawn at y = 60 with a height of 15.
    const auto o = juce::jmin (h, 21.0f);
    g.setColour (nameColour);
    g.setFont (makeUiFont (6, 11.5f));
    g.drawText (getName(), juce::Rectangle<float> (9.0f, h + 9.0f - o, w, juce::jmax (o - 6.0f, 0.0f)),
                juce::Justification::centred, false);
}

//==============================================================================
ModeBar::ModeBar()
{
    for (auto& row : modeRows)
    {
        auto* button = buttons.add (new ModeButton (row.label, row.mode));
        button->setTooltip (row.tooltip);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroup);
        // The raw button pointer stays valid because the OwnedArray keeps the button for the bar's
        // lifetime.
        button->onClick = [this, button]
        {
            if (button->getToggleState() && onModeChange)
                onModeChange (button->getMode());
        };
        addAndMakeVisible (button);
    }

    // Set without notification, so the starting selection is never reported through onModeChange.
    buttons.getFirst()->setToggleState (true, juce::dontSendNotification);
}

void ModeBar::setMode (int mode)
{
    for (auto* button : buttons)
    {
        if (button->getMode() == mode)
        {
            // An already selected mode returns without notifying, and an unknown mode matches no
            // button and changes nothing.
            if (! button->getToggleState())
                button->setToggleState (true, juce::sendNotificationSync);

            return;
        }
    }
}

int ModeBar::getSelectedMode() const
{
    for (auto* button : buttons)
        if (button->getToggleState())
            return button->getMode();

    // -1 is returned only when no button is on.
    return -1;
}

void ModeBar::paint (juce::Graphics& g)
{
    g.fillAll (Theme::modeBar::background);
    g.setColour (Theme::modeBar::outline);
    g.fillRect (0, 0, getWidth(), 1);
}

void ModeBar::resized()
{
    const auto n = buttons.size();
    const auto s = getHeight();
    // Centres n squares of side s with gaps between them; for a bar 1000 x 80 with five buttons,
    // 5*80 + 4*66 = 664, so x0 = (1000 - 730 + 66) / 2 = 168.
    const auto x0 = (getWidth() - n * (s + buttonSpacing) + buttonSpacing) / 2;

    for (int k = 0; k < n; ++k)
        buttons[k]->setBounds (x0 + k * (s + buttonSpacing), 0, s, s);
}

} // namespace corvane
