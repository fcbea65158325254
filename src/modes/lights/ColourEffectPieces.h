#pragma once

#include "model/ColourEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace corvane
{

/** What a slot without a stored colour shows: Static, transparent black, once over the effect. */
ColourEffect makeDefaultPieceEffect();

/** The en dash shown where edited items disagree. */
juce::String mixedValueText();

/** Static with no fades: drawn as one flat colour. */
bool isFlatColourEffect (const ColourEffect& effect) noexcept;

/** The one colour that stands for an effect on a pad or a swatch: the flat colour, else the
    effect's shade halfway through its run. */
juce::Colour getRepresentativeColour (const ColourEffect& effect);

/** The effect as a horizontal strip: the start of its run at the left, the end at the right. */
void fillColourEffectRect (juce::Graphics&, juce::Rectangle<float> area, const ColourEffect&);
void fillColourEffectEllipse (juce::Graphics&, juce::Rectangle<float> area, const ColourEffect&);
void fillColourEffectRoundedRect (juce::Graphics&, juce::Rectangle<float> area, const ColourEffect&, float cornerSize);

/** A section title between two rules, in the caption teal. */
void paintSectionCaption (juce::Graphics&, const juce::String& title, juce::Rectangle<int> area);

/** A rounded strip that shows a colour effect; the owner writes effect and repaints. */
class ColourEffectPreview : public juce::Component
{
public:
    ColourEffect effect = makeDefaultPieceEffect();

    void paint (juce::Graphics&) override;
};

/** One end of a gradient (or the one colour of another source), clickable to pick it. */
class ColourStopSwatch : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    std::function<void()> onClick;
    juce::Colour colour { 0x00000000 };
    bool selected = false;
    bool hovered = false;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** The colour effects of slots shown as a flat colour, by slot id, kept for the whole run so that
    switching a slot back to Effect restores what it had. Message thread only. */
std::map<juce::String, ColourEffect>& getSavedColourEffects();

/** Keeps a copy of the effect under the slot id; nothing for the all-zero id. */
void saveColourEffect (const juce::Uuid& slotId, const ColourEffect& effect);

} // namespace corvane
