#pragma once

#include "app/startup/AppWindows.h"
#include "files/AppSettings.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "ui/CorvaneDialog.h"

#include <functional>
#include <memory>

namespace corvane
{

class ProjectContext;

/** Everything the application object owns and decides: the windows, the current and the pending
    project, the Launchpad device manager and the settings store, with the start-up, open, save
    and unsaved-changes flows. Kept apart from the JUCEApplication so tests can drive it.
    Message thread only. */
class AppController
{
public:
    explicit AppController (midi::MidiBackend& midiBackend,
                            LaunchpadDeviceManager::ProbeTimer probeTimer = LaunchpadDeviceManager::ProbeTimer::automatic);
    ~AppController();

    static juce::String getApplicationName()    { return "Corvane"; }
    static juce::String getApplicationVersion() { return "1.0.0"; }

    //==============================================================================
    // Start-up and shutdown
    void initialise (const juce::StringArray& arguments);
    void shutdown();
    void anotherInstanceStarted (const juce::String& commandLine);
    void systemRequestedQuit();

    void showLauncher (bool standalone);
    void showOrFocusLauncher();
    void openPendingCommandLineProject();
    void leaveSplash();

    //==============================================================================
    // Opening
    void openProject (const juce::String& path, std::function<void()> onAbandoned);
    void startLoading (const juce::String& path, bool updateFormat, std::function<void()> onAbandoned);
    void loadIntoNewProject (const juce::String& path, bool updateFormat, std::function<void()> onAbandoned);
    void newProject();
    void setPendingProject (std::unique_ptr<ProjectContext> project);
    void activatePendingProject();
    void chooseProjectToOpen();
    void fallBackToLauncher();
    void showCouldNotOpen (const juce::File& file);
    void showNewerVersion (const juce::File& file);

    static juce::String describeUnreadableEffects (const juce::StringArray& names);

    //==============================================================================
    // Saving
    void checkUnsavedChanges (std::function<void()> action);
    void saveThen (std::function<void()> action);
    void saveCurrentProject();
    void saveCurrentProjectAs (std::function<void (bool)> onDone);
    void showSavedToast();
    void showSaveFailed (const juce::File& file);

    /** The project's file name without extension, or `fallback` when it has no file. */
    static juce::String getProjectName (const ProjectContext& project, const juce::String& fallback);

    //==============================================================================
    // What the flows act through; tests replace them.
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialFile;
        juce::String patterns;
        bool saving = false;
    };

    /** Shows a dialog; the default is CorvaneDialog::show. */
    std::function<void (CorvaneDialog::Options)> showDialog;
    /** Launches a file chooser and calls back with the chosen file (empty when cancelled). */
    std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)> launchChooser;
    /** Ends the message loop; the application sets it. */
    std::function<void()> quitApplication;
    /** Whether the projects made here decode their audio in the background (the window opens
        with the clips at once and their audio follows). Off only to compare, in the benchmarks. */
    bool decodesAudioInBackground = true;

    //==============================================================================
    LaunchpadDeviceManager& getLaunchpadDeviceManager() noexcept { return launchpadDeviceManager; }
    AppSettings& getSettings() noexcept                 { return settings; }
    MainWindow* getMainWindow() const noexcept          { return mainWindow.get(); }
    EntryWindow* getEntryWindow() const noexcept        { return entryWindow.get(); }
    SplashWindow* getSplashWindow() const noexcept      { return splashWindow.get(); }
    ProjectContext* getCurrentProject() const noexcept  { return currentProject.get(); }
    ProjectContext* getPendingProject() const noexcept  { return pendingProject.get(); }
    const juce::String& getPendingCommandLineProject() const noexcept { return pendingCommandLineProject; }
    bool wasIntroShown() const noexcept                 { return introShown; }

private:
    void checkUnsavedProjectChanges (std::function<void()> action);
    std::function<void()> answered (std::function<void()> then);
    void launchDefaultChooser (const ChooserRequest&, std::function<void (const juce::File&)>);
    void saveAsChosen (juce::File chosen, std::function<void (bool)> onDone);
    void writeProjectAs (const juce::File& target, std::function<void (bool)> onDone);
    void attachLaunchpad (ProjectContext& project);
    void wireMainComponent();

    LaunchpadDeviceManager launchpadDeviceManager;
    AppSettings settings;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<EntryWindow> entryWindow;
    std::unique_ptr<SplashWindow> splashWindow;
    juce::String pendingCommandLineProject;
    bool introShown = false;
    bool askingBeforeClosing = false; // an unsaved-changes or unsaved-recording question is shown
    std::unique_ptr<ProjectContext> currentProject;
    std::unique_ptr<ProjectContext> pendingProject;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AppController)
    JUCE_DECLARE_NON_COPYABLE (AppController)
};

} // namespace corvane
