/*
 * Declares the main window's top bar, which keeps a list of titled menus, a dropdown panel showing
 * the open menu's items, and a fading notice for a finished save. The bar owns the panel and the
 * notice. It tracks the hovered and open titles as indices into its menu list, and its own timer
 * drives the checks made while a list is open. Each item decides for itself whether it can run,
 * and the panel only reads the list it is given.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

// The bar across the top of the main window: drop-down menus under five titles, opened by
// hovering, and the short-lived "Saved project!" notice at its right end.
class CorvaneTopBar : public juce::Component,
                      private juce::Timer
{
public:
    struct MenuItem
    {
        juce::String label;
        juce::String shortcut;
        std::function<void()> onClick;
        std::function<bool()> isEnabled;   // empty counts as enabled
        bool isSeparator = false;

        // True only for a non-separator that has an action and whose enabled test is absent or
        // returns true. For example, an item with onClick set and isEnabled returning false gives
        // false.
        bool canRun() const { return ! isSeparator && onClick != nullptr && (isEnabled == nullptr || isEnabled()); }
    };

    struct Menu
    {
        juce::String label;
        bool isAction = false;
        std::vector<MenuItem> items;
        std::function<void()> onClick;
        juce::Rectangle<int> bounds;
    };

    class DropdownPanel : public juce::Component
    {
    public:
        static constexpr int margin = 21;
        static constexpr int width = 282;
        static constexpr int rowHeight = 30;
        static constexpr int separatorHeight = 11;
        static constexpr int firstRow = 27;

        explicit DropdownPanel (CorvaneTopBar& owner);

        void paint (juce::Graphics&) override;
        bool hitTest (int x, int y) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // The panel keeps only this pointer, not a copy, so the list it names must stay alive and
        // in place while the panel uses it.
        void setItems (const std::vector<MenuItem>* newItems);
        int getItemIndexAt (int y) const;   // -1 for a separator or no row
        int getHoverIndex() const noexcept { return hoverIndex; }
        const std::vector<MenuItem>* getItems() const noexcept { return items; }

        static int getListHeight (const std::vector<MenuItem>& items);

    private:
        // The bar owns the panel through a unique_ptr, so this reference never outlives the bar.
        CorvaneTopBar& owner;
        const std::vector<MenuItem>* items = nullptr;
        int hoverIndex = -1;
    };

    class SavedToast : public juce::Component,
                       public juce::Timer
    {
    public:
        SavedToast();

        void paint (juce::Graphics&) override;
        void timerCallback() override;
        void layout();

        juce::String text;
        float alpha = 1.0f;
        int holdMs = 0;
        int fadeMs = 0;
    };

    CorvaneTopBar();
    ~CorvaneTopBar() override;

    // MainComponent assigns all four of these to open settings pages or refresh the device list.
    std::function<void()> onConfigureLaunchpad, onRefreshDevices, onOpenSettings, onOpenProjectSettings;

    // Takes the items by value and files them under the menu with that title. MainComponent calls
    // it again for "File" and "Edit" whenever its commands report changed menus.
    void setMenuItems (const juce::String& title, std::vector<MenuItem> items);
    void openDropdown (int menuIndex);
    void closeDropdown();

    // After a successful save.
    void showSavedToast();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    const std::vector<Menu>& getMenus() const noexcept { return menus; }
    int getOpenIndex() const noexcept { return openIndex; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    DropdownPanel* getDropdown() const noexcept { return dropdown.get(); }
    SavedToast& getToast() noexcept { return *toast; }

    // The mouse check that closes an open list; public so that tests can run it by hand.
    void timerCallback() override;

private:
    int menuIndexAt (juce::Point<int> position) const;

    std::vector<Menu> menus;
    // May be null, and getDropdown hands out the raw pointer, so callers must check it.
    std::unique_ptr<DropdownPanel> dropdown;
    std::unique_ptr<SavedToast> toast;
    // Both indices use -1 for no hovered title and no open list.
    int hoverIndex = -1;
    int openIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneTopBar)
};

} // namespace corvane
