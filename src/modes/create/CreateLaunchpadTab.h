#pragma once

#include "modes/create/LaunchpadBindingEditor.h"
#include "modes/create/LaunchpadCreateDisplay.h"
#include "ui/IconButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace corvane
{

class ProjectContext;

/** The right-hand panel of the Create page: the page navigator, the selection count and the page
    count box above the Create display of the shown page. The Edit commands find it from the
    keyboard focus and act through it on the shown page. */
class CreateLaunchpadTab : public juce::Component,
                           public LaunchpadBindingEditor::Listener,
                           private juce::Timer
{
public:
    static constexpr int pageFlipPollMs = 120;
    static constexpr std::uint32_t pageFlipDelayMs = 500;

    CreateLaunchpadTab (LaunchpadBindingEditor& editor, ProjectContext& project);
    ~CreateLaunchpadTab() override;

    LaunchpadBindingEditor& getBindingEditor() noexcept { return editor; }
    LaunchpadCreateDisplay& getDisplay() noexcept { return display; }

    int getShownPage() const noexcept { return shownPage; }
    /** Ignored unless the page exists. */
    void setPage (int page);

    // The Edit commands, each on the shown page.
    void selectAll();
    void deselectAll();
    void copyPads (bool cut);
    void pastePads();
    bool canPastePads() const;
    void clearSelectedPads();
    bool hasSelectedPadsOnPage() const;
    bool hasSelection() const;

    // The page-count buttons: each one undoable step.
    void addPage();
    void removeLastPage();

    void updatePageLabels();
    void updateSelectionLabel();

    void selectionChanged() override;
    void padDragPreviewChanged() override;
    void pagesChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick of the page-flip poll during a pad drag. */
    void timerCallback() override;
    bool isPollingPageFlip() const noexcept { return isTimerRunning(); }

    /** Tests replace where the pointer is (in this component's coordinates) and the clock. */
    std::function<juce::Point<int>()> pointerPosition;
    std::function<std::uint32_t()> clock;

    // Children, reachable for tests and the commands.
    juce::Label pageLabel, pageCountLabel, selectionLabel;
    IconButton previousButton, nextButton, removeButton, addButton;

    juce::Rectangle<int> getPageCountBox() const noexcept { return pageCountBox; }
    int getHeaderHeight() const noexcept { return headerHeight; }

private:
    std::uint32_t now() const;
    juce::Point<int> getPointer() const;
    void clearHoveredPageButton();
    static void showEnabled (juce::Button& button, bool enabled);

    LaunchpadBindingEditor& editor;
    ProjectContext& project;
    int shownPage = 0;
    LaunchpadCreateDisplay display;
    juce::Rectangle<int> pageCountBox;
    int headerHeight = 72;
    IconButton* hoveredPageButton = nullptr;
    std::uint32_t hoveredSince = 0;

    JUCE_DECLARE_NON_COPYABLE (CreateLaunchpadTab)
};

} // namespace corvane
