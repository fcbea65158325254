#pragma once

namespace corvane
{

// The pad selection and pad clipboard of the Create page's Launchpad.
class LaunchpadBindingEditor
{
public:
    virtual ~LaunchpadBindingEditor() = default;

    virtual bool hasSelectedPads() const = 0;
    virtual int countSelectedGridPads (int page) const = 0;
    virtual void selectAllOnPage (int page) = 0;
    // Clears the pad selection and its anchor and tells the listeners.
    virtual void clearPadSelection() = 0;
    // Removes every clip from the selected pads.
    virtual void clearSelectedPads() = 0;
    virtual void copyPads (int page, bool cut) = 0;
    virtual void pastePads (int page) = 0;
};

// The Create page's Launchpad; the commands find it from the focus.
class CreateLaunchpadTab
{
public:
    virtual ~CreateLaunchpadTab() = default;

    virtual LaunchpadBindingEditor& getBindingEditor() = 0;
    virtual int getCurrentPage() const = 0;
    virtual bool canPastePads() const = 0;
};

} // namespace corvane
