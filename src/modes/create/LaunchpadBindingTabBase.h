#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane
{

class Clip;

// The Create page's list of bindings, as far as the clipboard and selection commands use it.
// LaunchpadBindingTab is the component; the commands find it from the focus.
class LaunchpadBindingTabBase
{
public:
    virtual ~LaunchpadBindingTabBase() = default;

    virtual std::vector<juce::int64> getSelectedBindings() const = 0;
    virtual std::vector<juce::int64> getListedBindings() const = 0;
    virtual void setSelectedBindings (const std::vector<juce::int64>& clipIds) = 0;
    virtual void setSelectionAnchor (int anchor) = 0;   // -1 for none

    // The clips of the selected ids that still exist.
    virtual std::vector<Clip*> getSelectedBindingClips() const = 0;

    // Removes the clips from the selected pads on a later turn of the message loop.
    virtual void removeClipsFromPadsLater (const std::vector<Clip*>& clips) = 0;

    virtual void copySelectedBindings() = 0;
    virtual bool canPasteBindings() const = 0;
    virtual void pasteBindings() = 0;
};

} // namespace corvane
