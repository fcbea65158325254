#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

// The Sample page's auto sampling panel, as the main window connects it to its overlay.
// Run states: 0 idle, 1 ready, 2 countdown, 3 running.
class AutoSamplingTab
{
public:
    virtual ~AutoSamplingTab() = default;

    virtual juce::Component& getComponent() = 0;

    // In run state 3 cuts the sampled track at the playhead; otherwise nothing.
    virtual void cutAtPlayhead() = 0;

    std::function<void (int runState)> onRunStateChanged;
};

// A page that holds an auto sampling panel (the Sample page).
class AutoSamplingHost
{
public:
    virtual ~AutoSamplingHost() = default;
    virtual AutoSamplingTab* getAutoSamplingTab() = 0;
};

} // namespace corvane
