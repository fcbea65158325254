#pragma once

#include "app/mainwindow/AutoSamplingOverlay.h"
#include "app/mainwindow/CommandContext.h"
#include "app/mainwindow/CorvaneCommands.h"
#include "app/mainwindow/CorvaneTopBar.h"
#include "app/mainwindow/ModeBar.h"
#include "app/mainwindow/SettingsOverlay.h"
#include "model/UndoFocusRequest.h"
#include "ui/CorvaneDialog.h"
#include "ui/LookAndFeels.h"
#include "ui/TooltipHost.h"
#include "ui/panels/PanelContainer.h"

#include <functional>
#include <map>
#include <memory>

namespace corvane
{

class AutoSamplingTab;
class ProjectContext;

// Shows the active mode page between the top bar and the mode bar.
class AppModeContentArea : public juce::Component
{
public:
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::Component* currentPage = nullptr;
};

// The root of the main window for one open project: top bar, the shown mode page and the mode
// bar; it owns the commands with their key map, the settings overlay and the auto sampling
// overlay, and shows what an undo or redo touched.
class MainComponent : public juce::Component,
                      public CommandContext
{
public:
    static constexpr int topBarHeight = 32;
    static constexpr int modeBarHeight = 84;

    // Set by the application; empty ones make their commands do nothing.
    std::function<void()> onSave, onSaveAs, onNewProject, onOpenProject, onOpenRecent;

    /** Shows a dialog; the default is CorvaneDialog::show. */
    std::function<void (CorvaneDialog::Options)> showDialog;

    explicit MainComponent (ProjectContext& project);
    ~MainComponent() override;

    void switchMode (int mode);

    /** A key press that came to the window while no view had the keyboard focus, so it never
        passed here: open settings take it (and the focus), as they would with the focus;
        otherwise this takes the focus and hands the key to the key map. */
    bool keyPressedWithoutFocus (const juce::KeyPress& key);

    void handleUndoFocus (const UndoFocusRequest& request);
    void revealProjectFile();
    void openSettings (int pageId);

    TrackTabBase* getActiveTrackTab() override;
    bool isInputBlocked() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    CorvaneTopBar& getTopBar() noexcept { return topBar; }
    ModeBar& getModeBar() noexcept { return modeBar; }
    AppModeContentArea& getContentArea() noexcept { return contentArea; }
    CorvaneCommands& getCommands() noexcept { return commands; }
    SettingsOverlay& getSettingsOverlay() noexcept { return *settingsOverlay; }
    AutoSamplingOverlay& getAutoSamplingOverlay() noexcept { return autoSamplingOverlay; }
    /** The page of a mode; a page not built yet is built first. */
    PanelContainer* getPage (int mode) const;
    int getCurrentMode() const noexcept { return currentMode; }
    TooltipHost& getTooltips() noexcept { return tooltips; }
    bool isAutoSamplingActive() const noexcept { return autoSamplingActive; }

    // The auto sampling panel's run state: 2 and 3 dim the window and block the commands.
    void autoSamplingStateChanged (int runState);

private:
    // The shown page is built with the window; the others follow one per message, or at once
    // when asked for, so that no single message builds them all.
    void buildPages();
    PanelContainer* buildPage (int mode);
    void buildNextLaterPage();
    void wireAutoSampling (PanelContainer& samplePage);

    CorvaneLookAndFeel lookAndFeel;
    TooltipHost tooltips { *this, 700 };
    ModeBar modeBar;
    AppModeContentArea contentArea;

public:
    CorvaneTopBar topBar;   // the application shows the saved toast on it

private:
    ProjectContext* project;
    CorvaneCommands commands;
    TrackTabBase* activeTrackTab = nullptr;
    AutoSamplingOverlay autoSamplingOverlay;
    std::map<int, std::unique_ptr<PanelContainer>> pages;
    AutoSamplingTab* autoSamplingTab = nullptr;
    int currentMode = 0;
    bool autoSamplingActive = false;
    std::unique_ptr<SettingsOverlay> settingsOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace corvane
