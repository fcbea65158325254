/*
 * Helpers for showing colour effects. A flat effect, with a static source and no modifiers, is
 * filled with one colour; any other is sampled across its width in columns, and ellipses and
 * rounded rectangles reuse that column fill inside a clip. It also paints section captions, a
 * bordered effect preview and a clickable colour swatch, and keeps a store of saved effects keyed
 * by slot id.
 */
#include "modes/lights/ColourEffectPieces.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

juce::String mixedValueText()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
}

ColourEffect makeDefaultPieceEffect()
{
    return ColourEffect (juce::Colour(), true);
}

bool isFlatColourEffect (const ColourEffect& effect) noexcept
{
    return effect.source == ColourEffect::static_ && effect.modifiers.isEmpty();
}

juce::Colour getRepresentativeColour (const ColourEffect& effect)
{
    // A non-flat effect is represented by its shade at the centre, (0.5, 0.5).
    return isFlatColourEffect (effect) ? effect.sourceColour : effect.getShadedColourAt (0.5, 0.5).toColour();
}

void fillColourEffectRect (juce::Graphics& g, juce::Rectangle<float> area, const ColourEffect& effect)
{
    if (isFlatColourEffect (effect))
    {
        g.setColour (effect.sourceColour);
        g.fillRect (area);
        return;
    }

    constexpr int columns = 96;
    const auto w = area.getWidth() / (float) columns;

    for (int i = 0; i < columns; ++i)
    {
        // Positions run from 0 at the first column to 1 at the last (i / 95), with the same value
        // on both axes. A 192 px rect gives 2 px columns, each drawn 3 px wide.
        const auto position = (double) i / (double) (columns - 1);
        const auto shaded = effect.getShadedColourAt (position, position);

        g.setColour (shaded.toColour());
        // One pixel of overlap, so no seam shows between neighbouring columns.
        g.fillRect (area.getX() + (float) i * w, area.getY(), w + 1.0f, area.getHeight());
    }
}

static void fillClippedToShape (juce::Graphics& g, juce::Rectangle<float> area, const ColourEffect& effect, const juce::Path& shape)
{
    // The saved state restores the clip region when the function returns, so the shape clip does
    // not leak into later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    fillColourEffectRect (g, area, effect);
}

void fillColourEffectEllipse (juce::Graphics& g, juce::Rectangle<float> area, const ColourEffect& effect)
{
    if (isFlatColourEffect (effect))
    {
        g.setColour (effect.sourceColour);
        g.fillEllipse (area);
        return;
    }

    juce::Path shape;
    shape.addEllipse (area);
    fillClippedToShape (g, area, effect, shape);
}

void fillColourEffectRoundedRect (juce::Graphics& g, juce::Rectangle<float> area, const ColourEffect& effect, float cornerSize)
{
    if (isFlatColourEffect (effect))
    {
        g.setColour (effect.sourceColour);
        g.fillRoundedRectangle (area, cornerSize);
        return;
    }

    juce::Path shape;
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               cornerSize, cornerSize, true, true, true, true);
    fillClippedToShape (g, area, effect, shape);
}

void paintSectionCaption (juce::Graphics& g, const juce::String& title, juce::Rectangle<int> area)
{
    const auto font = makeUiFont (4, 10.5f);
    g.setFont (font);
    g.setColour (Theme::tealMuted);
    g.drawText (title, area, juce::Justification::centred, false);

    // Rule lines stop 8 px short of each side of the text's centre half-width. A side is drawn
    // only if room is left, so a wide title has no lines.
    const auto h = getTextWidth (font, title) / 2.0f;
    const auto c = (float) (area.getX() + area.getWidth() / 2);
    const auto y = (float) (area.getY() + area.getHeight() / 2) - 0.5f;

    g.setColour (Theme::lightBinding::outline);
    const auto leftEnd = c - h - 8.0f;
    if (leftEnd > (float) area.getX())
        g.fillRect ((float) area.getX(), y, leftEnd - (float) area.getX(), 1.0f);

    const auto rightStart = c + h + 8.0f;
    if ((float) area.getRight() > rightStart)
        g.fillRect (rightStart, y, (float) area.getRight() - rightStart, 1.0f);
}

//==============================================================================
void ColourEffectPreview::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    // Inset by half a pixel so the 1 px outline lies inside the bounds; the size never goes below
    // zero.
    area = { area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
             juce::jmax (0.0f, area.getHeight() - 1.0f) };

    fillColourEffectRoundedRect (g, area, effect, 5.0f);
    g.setColour (Theme::border);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
}

//==============================================================================
void ColourStopSwatch::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (colour);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);

    // Selected draws a 2 px accent ring inset one pixel; otherwise a 1 px border turns accent on
    // hover.
    if (selected)
    {
        g.setColour (Theme::accent);
        g.drawRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 4.0f, 2.0f);
    }
    else
    {
        g.setColour (hovered ? Theme::accent : Theme::border);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f, 1.0f);
    }
}

void ColourStopSwatch::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ColourStopSwatch::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ColourStopSwatch::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // Fires only if the button is released inside the swatch, so dragging off before release does
    // nothing.
    if (onClick != nullptr && p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight())
        onClick();
}

//==============================================================================
std::map<juce::String, ColourEffect>& getSavedColourEffects()
{
    // One map for the whole program, created on first use and kept to exit.
    static std::map<juce::String, ColourEffect> saved;
    return saved;
}

void saveColourEffect (const juce::Uuid& slotId, const ColourEffect& effect)
{
    // A null slot id is never stored.
    if (slotId.isNull())
        return;

    auto& saved = getSavedColourEffects();
    // Inserts a default under the dashed id if the key is new, then overwrites it, so a repeated
    // id replaces the older effect.
    auto [it, inserted] = saved.try_emplace (slotId.toDashedString(), makeDefaultPieceEffect());
    it->second = effect;
}

} // namespace corvane
