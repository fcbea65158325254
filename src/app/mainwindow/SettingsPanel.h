#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

// The base of every page of the settings overlay: a title, an optional description under it,
// and the page's own controls laid out below them.
class SettingsPanel : public juce::Component
{
public:
    SettingsPanel (const juce::String& title, const juce::String& description);

    // The page is about to be shown: reload the controls from the live system.
    virtual void refresh() {}
    // The page stops being shown.
    virtual void pageHidden() {}
    // Places the page's controls inside the area below the header.
    virtual void layoutContent (juce::Rectangle<int> area) { juce::ignoreUnused (area); }
    // The height the page needs at this width; 0 means as tall as the viewport.
    virtual int getContentHeight (int availableWidth) { juce::ignoreUnused (availableWidth); return 0; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // The area handed to layoutContent for the page's current size.
    juce::Rectangle<int> getContentArea() const;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getDescription() const noexcept { return description; }

    // Set by the overlay; pages call it when the height they need changes.
    std::function<void()> onContentHeightChanged;

protected:
    juce::String title;
    juce::String description;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};

// Draws a section heading (upper-cased text and a rule to its right); returns the area's bottom.
int drawSettingsSectionHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);

} // namespace corvane
