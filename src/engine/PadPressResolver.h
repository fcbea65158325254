#pragma once

#include "launchpad/LaunchpadDevice.h"
#include "model/PadBindingPages.h"

#include <functional>
#include <unordered_map>

namespace corvane
{

class Clip;
class ClipIdRegistry;
class LaunchpadController;

/** A clip press or release as the Learn and Play modes pass it on. */
struct PadPress
{
    LaunchpadButtonCode button; // the physical button
    PageButton cell;            // the binding cell: the page current at the press, with the button's place
    Clip* clip = nullptr;       // not owned; null for an empty cell, a border button or a vanished clip
    double startOffset = 0.0;   // seconds into the clip
};

/** Turns the button events of a project's Launchpad (or of the on-screen one) into page switches
    and clip presses. Remembers each press by button, so its release reports the same cell even
    when the page changed meanwhile. Message thread only. */
class PadPressResolver : public LaunchpadDevice::Listener
{
public:
    PadPressResolver (LaunchpadController& controller, ClipIdRegistry& clipRegistry, std::function<bool()> isActive);
    ~PadPressResolver() override;

    void buttonPressed (LaunchpadButtonCode button) override;
    void buttonReleased (LaunchpadButtonCode button) override;

    /** The clip a press of the cell plays, or null. */
    Clip* resolveClip (const PageButton& cell) const;

    std::function<void (const PadPress&)> onClipPressed;
    std::function<void (const PadPress&)> onClipReleased;
    std::function<void (int)> onPageChanged;

private:
    struct ActivePress
    {
        PageButton cell;
        juce::int64 clipId = 0; // 0: no clip
    };

    LaunchpadController* controller = nullptr;
    ClipIdRegistry* clipRegistry = nullptr;
    std::function<bool()> isActive;
    std::unordered_map<int, ActivePress> activePresses; // by button index

    JUCE_DECLARE_NON_COPYABLE (PadPressResolver)
};

} // namespace corvane
