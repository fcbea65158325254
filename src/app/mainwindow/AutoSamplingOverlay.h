#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

// Dims the window while auto sampling runs; clicks outside the auto sampling panel land here.
class AutoSamplingOverlay : public juce::Component
{
public:
    AutoSamplingOverlay();

    std::function<void()> onClick;

    void setUncoveredComponent (juce::Component* component);

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Rectangle<int> getUncoveredArea() const;

    juce::Component::SafePointer<juce::Component> uncovered;
};

} // namespace corvane
