#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

class AutoSamplingTab;

// Dims the window while auto sampling counts down or runs, all but the auto sampling tab; every
// click outside the tab's control strip lands here and cuts.
class AutoSamplingOverlay : public juce::Component
{
public:
    AutoSamplingOverlay();

    std::function<void (const juce::MouseEvent&)> onMouseDown;
    AutoSamplingTab* tab = nullptr;   // not owned

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
};

} // namespace corvane
