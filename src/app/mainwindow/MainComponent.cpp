/*
 * Builds and runs the main window for one project. The constructor wires the command callbacks,
 * top bar actions and mode bar to this component, builds the page of the project's active mode at
 * once, builds the other pages one per posted message, and then shows the starting mode.
 * switchMode swaps the visible page and tells both tabs, while a running auto sampling pins the
 * current page. The settings and auto sampling overlays cover the whole window and make
 * isInputBlocked true while visible or active. The destructor clears every callback and raw
 * pointer that refers back here before the pages are destroyed.
 */
#include "app/mainwindow/MainComponent.h"

#include "app/startup/AppWindows.h"
#include "model/ProjectContext.h"
#include "modes/create/AutoSamplingTab.h"
#include "modes/create/CreateTab.h"
#include "modes/create/SampleTab.h"
#include "modes/learn/LearnTab.h"
#include "modes/lights/LightsTab.h"
#include "modes/play/PlayTab.h"
#include "platform/Platform.h"
#include "ui/AppButton.h"
#include "timeline/TrackTabBase.h"
#include "ui/Theme.h"
#include "ui/panels/ModeTab.h"

namespace corvane
{

//==============================================================================
void AppModeContentArea::resized()
{
    // Null until the first switchMode, and again during destruction.
    if (currentPage != nullptr)
        currentPage->setBounds (0, 0, getWidth(), getHeight());
}

void AppModeContentArea::paint (juce::Graphics& g)
{
    g.fillAll (Theme::modeContentArea::background);
}

//==============================================================================
MainComponent::MainComponent (ProjectContext& p)
    : project (&p), commands (&p, this)
{
    // revealProjectFile calls through this member, so assigning another function changes how its
    // warning is shown.
    showDialog = [] (CorvaneDialog::Options options) { CorvaneDialog::show (std::move (options)); };

    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, Theme::panelBackground);
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, Theme::text);
    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, Theme::border);

    // The overlay never takes the keyboard focus, so key presses still reach this component and
    // its key map while sampling runs.
    autoSamplingOverlay.setAlwaysOnTop (true);
    autoSamplingOverlay.setWantsKeyboardFocus (false);

    // Global state; the destructor sets it back to null because this look-and-feel dies with the
    // component.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    commands.install (*this);
    AppButton::leaveReturnKeyWithin (*this); // Return is the Stop key here

    // Key presses that no view consumes end here, where the key map listens.
    setWantsKeyboardFocus (true);

    // The callback captures this, so the destructor removes it.
    project->undoHistory.setFocusCallback ([this] (const UndoFocusRequest& request) { handleUndoFocus (request); });

    addAndMakeVisible (topBar);
    addAndMakeVisible (contentArea);
    addAndMakeVisible (modeBar);

    // Added hidden; only autoSamplingStateChanged shows it.
    addChildComponent (autoSamplingOverlay);
    buildPages();

    // The lambdas read onSave and the others when they are called, not now, so the application can
    // assign them after construction; any left empty do nothing.
    auto callIfSet = [] (const std::function<void()>& fn) { if (fn) fn(); };
    commands.onSave        = [this, callIfSet] { callIfSet (onSave); };
    commands.onSaveAs      = [this, callIfSet] { callIfSet (onSaveAs); };
    commands.onNewProject  = [this, callIfSet] { callIfSet (onNewProject); };
    commands.onOpenProject = [this, callIfSet] { callIfSet (onOpenProject); };
    commands.onOpenRecent  = [this, callIfSet] { callIfSet (onOpenRecent); };
    commands.onRevealProject = [this] { revealProjectFile(); };
    commands.onQuit = [] { requestApplicationQuit(); };
    commands.onMenusChanged = [this]
    {
        topBar.setMenuItems ("File", commands.getFileMenuItems());
        topBar.setMenuItems ("Edit", commands.getEditMenuItems());
    };

    settingsOverlay = std::make_unique<SettingsOverlay> (p, p.launchpad.getDevice(), commands);
    addChildComponent (settingsOverlay.get());
    // isInputBlocked depends on the overlay being visible, so closing it must make the command
    // manager re-query command states.
    settingsOverlay->onClose = [this] { commands.getCommandManager().commandStatusChanged(); };

    topBar.onOpenSettings        = [this] { openSettings (SettingsOverlay::launchpadPage); };
    topBar.onOpenProjectSettings = [this] { openSettings (SettingsOverlay::projectPage); };
    topBar.onConfigureLaunchpad  = [this] { openSettings (SettingsOverlay::launchpadPage); };
    topBar.onRefreshDevices      = [this]
    {
        if (settingsOverlay->refreshLaunchpadDevices)
            settingsOverlay->refreshLaunchpadDevices();
    };

    topBar.setMenuItems ("File", commands.getFileMenuItems());
    topBar.setMenuItems ("Edit", commands.getEditMenuItems());

    modeBar.onModeChange = [this] (int mode) { switchMode (mode); };

    project->tracks.rebakeOutdatedClipLights();

    // switchMode does not move the mode bar itself, so the bar is set to match.
    const auto startMode = (int) project->activeMode;
    switchMode (startMode);
    modeBar.setMode (startMode);

    repaint();
}

bool MainComponent::keyPressedWithoutFocus (const juce::KeyPress& key)
{
    // Open settings take every key, as they do with the focus: their Escape closes them, and
    // nothing behind them may see a key (choosing an audio device type rebuilds the lists there
    // and leaves no view focused).
    if (settingsOverlay != nullptr && settingsOverlay->isVisible())
    {
        // grabKeyboardFocus only takes effect on a component that is showing.
        if (settingsOverlay->isShowing())
            settingsOverlay->grabKeyboardFocus();

        return settingsOverlay->keyPressed (key);
    }

    if (isShowing())
        grabKeyboardFocus();

    return commands.getCommandManager().getKeyMappings()->keyPressed (key, this);
}

MainComponent::~MainComponent()
{
    // Runs first, while the commands and their key mappings still exist.
    removeKeyListener (commands.getCommandManager().getKeyMappings());
    AppButton::stopLeavingReturnKeyWithin (*this);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    sendLookAndFeelChange();   // nothing here may keep pointing at the look-and-feel member

    // The focus callback refers to this component; the next main window sets its own.
    if (project != nullptr)
        project->undoHistory.setFocusCallback (nullptr);

    // These pointers and callbacks point into the sample page or back here, and must be cleared
    // before the pages are destroyed below.
    if (autoSamplingTab != nullptr)
        autoSamplingTab->onRunStateChanged = nullptr;

    autoSamplingOverlay.tab = nullptr;
    autoSamplingTab = nullptr;

    settingsOverlay.reset();
    // Nulled before pages.clear so the content area never holds a pointer to a deleted page.
    contentArea.currentPage = nullptr;
    pages.clear();
}

namespace
{
    // The order in which the background messages build the missing pages.
    constexpr AppMode pageOrder[] { AppMode::sample, AppMode::lights, AppMode::create, AppMode::learn, AppMode::play };
}

void MainComponent::buildPages()
{
    buildPage ((int) project->activeMode);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComponent> (this)]
    {
        if (safe != nullptr)
            safe->buildNextLaterPage();
    });
}

// Each call builds the first missing page in pageOrder and posts itself again. For example, with
// create active, four messages build sample, lights, learn and play, and a fifth finds none
// missing and posts nothing.
void MainComponent::buildNextLaterPage()
{
    for (auto mode : pageOrder)
    {
        if (pages.count ((int) mode) != 0)
            continue;

        buildPage ((int) mode);
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComponent> (this)]
        {
            if (safe != nullptr)
                safe->buildNextLaterPage();
        });
        return;
    }
}

PanelContainer* MainComponent::buildPage (int mode)
{
    // An already built page is returned as is, so getPage asking early and the background messages
    // never build a page twice.
    if (auto found = pages.find (mode); found != pages.end())
        return found->second.get();

    std::unique_ptr<PanelContainer> page;

    switch ((AppMode) mode)
    {
        case AppMode::sample: page = std::make_unique<SampleTab> (*project); break;
        case AppMode::lights: page = std::make_unique<LightsTab> (*project); break;
        case AppMode::create: page = std::make_unique<CreateTab> (*project); break;
        case AppMode::learn:  page = std::make_unique<LearnTab> (*project); break;
        case AppMode::play:   page = std::make_unique<PlayTab> (*project); break;
        // An unknown mode stores nothing and returns null, which switchMode then ignores.
        default: return nullptr;
    }

    auto* built = page.get();
    pages[mode] = std::move (page);
    // Added hidden; switchMode makes it visible and sizes it.
    contentArea.addChildComponent (built);

    if (mode == (int) AppMode::sample)
        wireAutoSampling (*built);

    return built;
}

void MainComponent::wireAutoSampling (PanelContainer& samplePage)
{
    // If the sample page is not an AutoSamplingHost, autoSamplingTab stays null and the overlay
    // stays unwired.
    if (auto* host = dynamic_cast<AutoSamplingHost*> (&samplePage))
        autoSamplingTab = host->getAutoSamplingTab();

    if (autoSamplingTab != nullptr)
    {
        autoSamplingOverlay.tab = autoSamplingTab;
        autoSamplingOverlay.onMouseDown = [this] (const juce::MouseEvent&) { if (autoSamplingTab != nullptr) autoSamplingTab->cutAtPlayhead(); };
        autoSamplingTab->onRunStateChanged = [this] (int runState) { autoSamplingStateChanged (runState); };
    }
}

PanelContainer* MainComponent::getPage (int mode) const
{
    // getPage is const but may build a page, so it casts the const away.
    return const_cast<MainComponent*> (this)->buildPage (mode);
}

TrackTabBase* MainComponent::getActiveTrackTab()
{
    return activeTrackTab;
}

bool MainComponent::isInputBlocked()
{
    return autoSamplingActive || (settingsOverlay != nullptr && settingsOverlay->isVisible());
}

void MainComponent::openSettings (int pageId)
{
    // The overlay is made visible and brought to the front before it grabs the focus, because
    // grabbing only works on a showing component.
    settingsOverlay->setVisible (true);
    settingsOverlay->toFront (true);
    settingsOverlay->showPage (pageId, true);
    settingsOverlay->grabKeyboardFocus();
}

void MainComponent::switchMode (int mode)
{
    auto* page = getPage (mode);

    if (page == nullptr)
        return;

    // A running auto sampling keeps its page until it is stopped.
    if (autoSamplingActive && page != contentArea.currentPage)
    {
        modeBar.setMode (currentMode);
        return;
    }

    currentMode = mode;
    // The project remembers the mode, and the constructor reads it to pick the starting page.
    project->activeMode = (AppMode) mode;

    if (page != contentArea.currentPage)
    {
        if (auto* old = contentArea.currentPage)
        {
            old->setVisible (false);

            if (auto* oldTab = dynamic_cast<ModeTab*> (old))
            {
                oldTab->active = false;

                // Playback on a hidden tab is stopped before the tab is told it is hidden.
                if (auto* track = oldTab->getTrackTab())
                    track->getPlayback().stop();

                oldTab->modeHidden();
            }
        }

        contentArea.currentPage = page;
        page->setVisible (true);
        // Sized here because the content area's resized only runs when the area itself changes
        // size.
        page->setBounds (0, 0, contentArea.getWidth(), contentArea.getHeight());

        if (auto* newTab = dynamic_cast<ModeTab*> (page))
        {
            newTab->active = true;
            newTab->modeShown();
        }
    }

    auto* tab = dynamic_cast<ModeTab*> (page);
    // Refreshed even when the page did not change.
    activeTrackTab = tab != nullptr ? tab->getTrackTab() : nullptr;

    commands.getCommandManager().commandStatusChanged();
}

void MainComponent::handleUndoFocus (const UndoFocusRequest& request)
{
    if (request.mode.has_value())
    {
        switchMode ((int) *request.mode);
        modeBar.setMode ((int) *request.mode);
    }

    // Uses currentMode, not the requested mode, so while auto sampling refuses the switch the
    // focus goes to the page actually shown.
    if (auto* tab = dynamic_cast<ModeTab*> (getPage (currentMode)))
        tab->showUndoFocus (request);
}

void MainComponent::revealProjectFile()
{
    if (! project->hasProjectFile())
        return;

    // Reveals the containing folder, not the project file itself.
    auto folder = juce::File (project->filePath).getParentDirectory();

    platform::revealToUser (folder, [safe = juce::Component::SafePointer<MainComponent> (this), folder] (bool shown)
    {
        // No warning if the folder was shown, the window is gone, or showDialog is empty.
        if (shown || safe == nullptr || ! safe->showDialog)
            return;

        safe->showDialog (CorvaneDialog::Options (CorvaneDialog::warning, "Could Not Show Project",
                                                  "The project's folder could not be opened in a file manager:\n"
                                                      + folder.getFullPathName())
                              .withPrimaryButton ("OK", {}));
    });
}

void MainComponent::autoSamplingStateChanged (int runState)
{
    // Any state other than 2 or 3 hides the overlay and lifts the block.
    if (runState == 2 || runState == 3)
    {
        autoSamplingOverlay.setVisible (true);
        autoSamplingOverlay.toFront (false);
        autoSamplingActive = true;
    }
    else
    {
        autoSamplingOverlay.setVisible (false);
        autoSamplingActive = false;
    }

    commands.getCommandManager().commandStatusChanged();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (Theme::mainComponent::background);
}

void MainComponent::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    // Both bars shrink when the window is too short. For example, with H = 100, t = 32 and m =
    // min(68, 84) = 68, leaving the content area 0 high; with H = 600 it is 484 high.
    const auto t = juce::jmin (H, topBarHeight);
    const auto m = juce::jmin (H - t, modeBarHeight);

    topBar.setBounds (0, 0, W, t);
    modeBar.setBounds (0, H - m, W, m);
    contentArea.setBounds (0, t, W, H - t - m);
    // Both overlays cover the whole window, bars included.
    autoSamplingOverlay.setBounds (0, 0, W, H);

    if (settingsOverlay != nullptr)
        settingsOverlay->setBounds (0, 0, W, H);
}

} // namespace corvane
