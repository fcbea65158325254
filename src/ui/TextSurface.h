#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvane
{

/** A tooltip client for components that paint several labels themselves: each area of the
    component answers with its own tooltip. Mix it into a juce::Component. */
class TextSurface : public juce::TooltipClient
{
public:
    /** Replaces the text of the entry with this exact area, removes it when the text is empty, or
        appends a new entry. */
    void setAreaTooltip (juce::Rectangle<int> area, const juce::String& text);
    void clearAreaTooltips();

    /** The text of the last entry whose area contains the point (component coordinates). */
    juce::String getTooltipAt (juce::Point<int> position) const;

    juce::String getTooltip() override;

private:
    struct Entry
    {
        juce::Rectangle<int> area;
        juce::String text;
    };

    std::vector<Entry> entries;
};

} // namespace corvane
