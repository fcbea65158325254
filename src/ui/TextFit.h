#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

/** A view that paints fixed texts where its layout puts them: it names the texts that its present
    size cuts, so that every page can be checked at the smallest window. */
class TextFitReport
{
public:
    virtual ~TextFitReport() = default;
    virtual juce::StringArray getCutTexts() const = 0;
};

/** True when drawIconAndText shows the whole text in bounds, shrunk to no less than 0.8 of its
    height: smaller than that it no longer reads well. */
bool iconAndTextFits (juce::Rectangle<float> bounds, const juce::String& text, const juce::Font& font,
                      float iconSize, float gap, bool withIcon);

/** The texts that one view cuts at its present size: the label of one of our text buttons or
    switches, a juce::Label's text shortened to an ellipsis, or what a TextFitReport names. A button's icon, which goes first
    when room runs short, is left out of the measure. */
juce::StringArray findCutTexts (const juce::Component& view);

} // namespace corvane
