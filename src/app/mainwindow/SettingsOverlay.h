/*
 * Declares the overlay's page ids, its fixed box size, the page and tab records and accessors for
 * the layout that resized computes. pages owns nothing: ownedPages holds the panels, while pages
 * keeps each id, sidebar name and raw pointer in sidebar order. tabs is rebuilt from pages on each
 * resized, one entry per page in the same order.
 */
#pragma once

#include "app/mainwindow/SettingsPanel.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

class CorvaneCommands;
class LaunchpadDevice;
class ProjectContext;

// The settings, shown over the whole main component: a dimmed backdrop and a fixed-size box
// with a header, a sidebar of pages and the selected page in a scrolling viewport.
class SettingsOverlay : public juce::Component
{
public:
    // The ids handed to addPage and showPage; getPage finds pages by these values, not by
    // position.
    enum PageId
    {
        projectPage = 0,
        launchpadPage = 1,
        audioPage = 2,
        keyboardPage = 3,
        aboutPage = 4
    };

    // The content area is boxWidth - sidebarWidth by boxHeight - headerHeight, which is 572 x 486.
    static constexpr int boxWidth = 760;
    static constexpr int boxHeight = 540;
    static constexpr int headerHeight = 54;
    static constexpr int sidebarWidth = 188;
    static constexpr int tabHeight = 40;

    // One sidebar entry: its id, the name drawn in its tab, and the page shown for it.
    struct Page
    {
        int id = 0;
        juce::String name;
        SettingsPanel* page = nullptr;   // null while that page is not built
    };

    // A tab's hit and paint rectangle in overlay coordinates, with the id of the page it selects.
    struct Tab
    {
        juce::Rectangle<int> bounds;
        int pageId = 0;
    };

    SettingsOverlay (ProjectContext& project, LaunchpadDevice& device, CorvaneCommands& commands);
    ~SettingsOverlay() override;

    // Called after the overlay has hidden itself.
    std::function<void()> onClose;

    // Asks the Launchpad page to refresh its device lists (the top bar's "Refresh Devices").
    std::function<void()> refreshLaunchpadDevices;

    // Leaves the viewport empty when the id has no page.
    void showPage (int pageId, bool force);
    void close();
    void fitCurrentPage();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    int getCurrentPageId() const noexcept { return currentPageId; }
    SettingsPanel* getPage (int pageId) const;
    const std::vector<Page>& getPages() const noexcept { return pages; }
    const std::vector<Tab>& getTabs() const noexcept { return tabs; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Rectangle<int> getBoxBounds() const noexcept { return box; }
    juce::Rectangle<int> getHeaderBounds() const noexcept { return header; }
    juce::Rectangle<int> getCloseButtonBounds() const noexcept { return closeButton; }
    juce::Rectangle<int> getSidebarBounds() const noexcept { return sidebar; }
    juce::Rectangle<int> getContentBounds() const noexcept { return content; }

private:
    void addPage (int id, const juce::String& name, std::unique_ptr<SettingsPanel> page);
    int tabIndexAt (juce::Point<int> position) const;

    std::vector<std::unique_ptr<SettingsPanel>> ownedPages;
    std::vector<Page> pages;
    std::vector<Tab> tabs;
    // Starts at launchpadPage, so a first showPage with that id needs force set; without it the
    // call returns before placing the page in the viewport.
    int currentPageId = launchpadPage;
    juce::Viewport viewport;
    juce::Rectangle<int> box, header, closeButton, sidebar, content;
    // -1 means no tab is hovered.
    int hoveredTab = -1;
    bool closeHovered = false;
    // True while fitCurrentPage runs, so that nested calls return at once.
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};

} // namespace corvane
