/*
 * Runs the application's window and project flows: start-up picks between a splash that opens a
 * command-line project and the launcher, opening inspects a file and may ask about an upgrade or
 * unreadable effects before loading, and saving writes through the settings store. A loaded or new
 * project is parked as pending and swapped in by a posted message that rebuilds the main window
 * and closes the launcher and splash. New, open and quit all pass through the unsaved-recording
 * and unsaved-changes questions first, and askingBeforeClosing keeps those questions from
 * stacking. Dialogs and file choosers go through the replaceable showDialog and launchChooser
 * members, and each deferred callback is wrapped by guarded.
 */
#include "app/startup/AppController.h"

#include "app/AppIcon.h"
#include "app/mainwindow/MainComponent.h"
#include "app/startup/CommandLine.h"
#include "engine/AudioServices.h"
#include "files/ProjectInspection.h"
#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"
#include "modes/play/PlayTab.h"
#include "platform/Platform.h"
#include "ui/DialogFocus.h"
#include "ui/Typography.h"

namespace corvane
{
namespace
{
    using Weak = juce::WeakReference<AppController>;

    // Runs fn on the controller when it still exists; dialogs and posted calls may outlive it.
    std::function<void()> guarded (AppController* controller, std::function<void (AppController&)> fn)
    {
        // The weak reference is taken now, so a call arriving after the controller's destruction
        // sees null instead of a dangling pointer.
        return [weak = Weak (controller), fn = std::move (fn)]
        {
            if (auto* self = weak.get())
                fn (*self);
        };
    }

    // A music folder with an empty path becomes an empty File, which callers test with
    // getFullPathName().isNotEmpty() before building a path inside it.
    juce::File musicFolderOrNone()
    {
        const auto music = platform::getMusicFolder();
        return music.getFullPathName().isNotEmpty() ? music : juce::File();
    }

    juce::File withProjectExtension (const juce::File& file)
    {
        // For example, "Song" becomes "Song.corvproj", "Song.txt" becomes "Song.corvproj", and
        // "Song.corvproj" is returned unchanged.
        return file.hasFileExtension (".corvproj") ? file : file.withFileExtension (".corvproj");
    }

    juce::String quoted (const juce::String& text)
    {
        // For example, My Song becomes "My Song" (quotes included) inside dialog text.
        return "\"" + text + "\"";
    }
}

// The dialog and chooser hooks get their defaults here and can be replaced after construction; the
// quit handler is global, so it is guarded and reaches systemRequestedQuit only while this
// controller exists.
AppController::AppController (midi::MidiBackend& midiBackend, LaunchpadDeviceManager::ProbeTimer probeTimer)
    : launchpadDeviceManager (midiBackend, probeTimer)
{
    showDialog = [] (CorvaneDialog::Options options) { CorvaneDialog::show (std::move (options)); };
    launchChooser = [this] (const ChooserRequest& request, std::function<void (const juce::File&)> onResult)
    {
        launchDefaultChooser (request, std::move (onResult));
    };
    setApplicationQuitHandler (guarded (this, [] (AppController& self) { self.systemRequestedQuit(); }));

    // The first text measured opens every font file of the system (a third of a second here).
    // Done now, before any window, it never stalls the first window or an open.
    getTextWidth (makeUiFont (0, 13.0f), "Corvane");
}

// The global quit handler is cleared first, so a quit request during teardown no longer reaches
// this controller.
AppController::~AppController()
{
    setApplicationQuitHandler ({});
    shutdown();
}

//==============================================================================
void AppController::initialise (const juce::StringArray& arguments)
{
    // Without a project path the launcher opens directly and plays its intro; no splash is made.
    const auto path = findProjectArgument (arguments);

    if (! isProjectFilePath (path))
    {
        showLauncher (true);
        return;
    }

    // The path waits in pendingCommandLineProject until the splash reports ready, and introShown
    // keeps any later launcher from replaying the intro.
    pendingCommandLineProject = path;
    introShown = true;
    // Resetting first destroys an earlier splash before the new one is built, so two never exist
    // at once.
    splashWindow.reset();
    splashWindow = std::make_unique<SplashWindow> (getApplicationName());
    splashWindow->onReady = guarded (this, [] (AppController& self) { self.openPendingCommandLineProject(); });
}

// Windows go before projects because the main window is built on a reference to the current
// project. Moving each pointer out first leaves the member null while its object is being
// destroyed.
void AppController::shutdown()
{
    if (auto window = std::move (mainWindow))
        window.reset();
    if (auto window = std::move (entryWindow))
        window.reset();
    if (auto window = std::move (splashWindow))
        window.reset();

    if (auto project = std::move (currentProject))
        project.reset();
    if (auto project = std::move (pendingProject))
        project.reset();

    fileChooser.reset();
    AudioServices::deleteInstance();
    clearAppIconCache();
}

// A second launch acts only on a project path. Clearing pendingCommandLineProject means the
// splash, when ready, finds nothing to open and just leaves.
void AppController::anotherInstanceStarted (const juce::String& commandLine)
{
    const auto path = findProjectArgument (splitCommandLine (commandLine));
    if (! isProjectFilePath (path))
        return;

    pendingCommandLineProject.clear();

    // The window brought forward is the first that exists: main window, then launcher, then
    // splash.
    juce::DocumentWindow* front = mainWindow.get();
    if (front == nullptr) front = entryWindow.get();
    if (front == nullptr) front = splashWindow.get();
    if (front != nullptr)
        front->toFront (true);

    checkUnsavedChanges (guarded (this, [path] (AppController& self) { self.openProject (path, {}); }));
}

// Quit waits for the unsaved-work questions; with quitApplication unset, nothing ends the loop.
void AppController::systemRequestedQuit()
{
    checkUnsavedChanges (guarded (this, [] (AppController& self)
    {
        if (self.quitApplication)
            self.quitApplication();
    }));
}

// The intro plays only for a standalone launcher and only once per run. Assigning entryWindow
// destroys any launcher already shown.
void AppController::showLauncher (bool standalone)
{
    const bool playIntro = standalone && ! introShown;
    introShown = true;

    entryWindow = std::make_unique<EntryWindow> (getApplicationName(), playIntro);
    auto& entry = entryWindow->getEntryComponent();
    entry.setRecentProjects (settings.getRecentProjects());

    // The outer guard covers the button press; the inner guard covers the action, which may run
    // later from a dialog button.
    entry.onNewProject = guarded (this, [] (AppController& self)
    {
        self.checkUnsavedChanges (guarded (&self, [] (AppController& s) { s.newProject(); }));
    });

    // The path is copied out as a string so the deferred open does not depend on the File
    // reference passed to this callback.
    entry.onOpenProject = [weak = Weak (this)] (const juce::File& file)
    {
        if (auto* self = weak.get())
        {
            const auto path = file.getFullPathName();
            self->checkUnsavedChanges (guarded (self, [path] (AppController& s) { s.openProject (path, {}); }));
        }
    };

    // A launcher opened from the main window (Open Recent) just closes on its close button. It is
    // reset in a posted message because onClose runs inside the window's own close handler. A
    // standalone launcher has no onClose, so closing it requests quit.
    if (! standalone)
    {
        entryWindow->onClose = guarded (this, [] (AppController& self)
        {
            juce::MessageManager::callAsync (guarded (&self, [] (AppController& s) { s.entryWindow.reset(); }));
        });
        entryWindow->toFront (true);
    }
}

void AppController::showOrFocusLauncher()
{
    if (entryWindow != nullptr)
        entryWindow->toFront (true);
    else
        showLauncher (false);
}

void AppController::openPendingCommandLineProject()
{
    // std::exchange takes the path and clears it, so the project is opened at most once even if
    // this runs again.
    const auto path = std::exchange (pendingCommandLineProject, {});

    if (! isProjectFilePath (path))
    {
        leaveSplash();
        return;
    }

    // If the open fails or is cancelled, onAbandoned leaves the splash. On success
    // activatePendingProject closes the splash itself.
    openProject (path, guarded (this, [] (AppController& self) { self.leaveSplash(); }));
}

void AppController::leaveSplash()
{
    // The launcher appears only when nothing else is coming; a non-null pendingProject means an
    // activation is already posted.
    if (entryWindow == nullptr && mainWindow == nullptr && pendingProject == nullptr)
        showLauncher (true);

    if (auto window = std::move (splashWindow))
        window.reset();
}

//==============================================================================
juce::String AppController::describeUnreadableEffects (const juce::StringArray& names)
{
    // For example, {"A"} gives "The light effect "A" was ... It stays ... appears ... about it";
    // {"A","B"} gives "The light effects A, B were ..." (names unquoted); five names give "5 light
    // effects used by this project were ...". An empty list gives an empty string, which callers
    // read as nothing to warn about.
    const auto n = names.size();
    if (n == 0)
        return {};

    const bool one = n == 1;
    juce::String text;

    if (one)
        text << "The light effect " << quoted (names[0]) << " was";
    else if (n <= 3)
        text << "The light effects " << names.joinIntoString (", ") << " were";
    else
        text << juce::String (n) << " light effects used by this project were";

    text << " made by a newer version of Corvane and cannot be read.\n"
         << (one ? "It stays" : "They stay") << " in place and "
         << (one ? "appears" : "appear") << " as broken until you update Corvane - nothing about "
         << (one ? "it" : "them") << " is lost.";
    return text;
}

// The file is inspected without loading it, and the checks run in order: not a project, newer
// format, needs upgrade, unreadable effects. The first check that matches decides the flow; only a
// clean file loads with no dialog.
void AppController::openProject (const juce::String& path, std::function<void()> onAbandoned)
{
    const juce::File file (path);
    const auto info = inspectProjectFile (file);

    // abandon tolerates an empty onAbandoned and is also used as the Cancel action of the dialogs
    // below.
    auto abandon = [onAbandoned]
    {
        if (onAbandoned)
            onAbandoned();
    };

    if (! info.isProject)
    {
        // With no main window or launcher, a launcher is shown first, so a window remains behind
        // the dialog once the splash is gone.
        fallBackToLauncher();
        showCouldNotOpen (file);
        abandon();
        return;
    }

    if (info.isNewer)
    {
        fallBackToLauncher();
        showNewerVersion (file);
        abandon();
        return;
    }

    const auto effectsText = describeUnreadableEffects (info.unreadableEffects);

    // The upgrade question also carries the unreadable-effects text, so one dialog covers both
    // cases. Only "Update and Open" loads with updateFormat set.
    if (info.needsUpgrade)
    {
        auto message = quoted (file.getFileName())
                     + " was made by an older version of Corvane.\n\nOpening it will update the project to the current "
                       "format and copy its light effects into the project itself. Older versions of Corvane will no "
                       "longer open it.\n\nA copy of the project file is kept beside the original.";
        if (effectsText.isNotEmpty())
            message << "\n\n" << effectsText;

        fallBackToLauncher();
        showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Update Project Format", message)
                                   .withPrimaryButton ("Update and Open",
                                                       guarded (this, [path, onAbandoned] (AppController& self)
                                                       {
                                                           self.startLoading (path, true, onAbandoned);
                                                       }))
                                   .withDismissButton ("Cancel", abandon)));
        return;
    }

    // With nothing to ask, loading starts at once without falling back to the launcher, so a
    // splash stays up and shows the loading line.
    if (effectsText.isEmpty())
    {
        startLoading (path, false, onAbandoned);
        return;
    }

    fallBackToLauncher();
    showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::warning, "Some Light Effects Cannot Be Read", effectsText)
                               .withPrimaryButton ("Open Anyway",
                                                   guarded (this, [path, onAbandoned] (AppController& self)
                                                   {
                                                       self.startLoading (path, false, onAbandoned);
                                                   }))
                               .withDismissButton ("Cancel", abandon)));
}

// Without a splash, loading runs synchronously here.
void AppController::startLoading (const juce::String& path, bool updateFormat, std::function<void()> onAbandoned)
{
    if (splashWindow == nullptr)
    {
        loadIntoNewProject (path, updateFormat, std::move (onAbandoned));
        return;
    }

    // Let the line be painted before the load blocks the message thread.
    splashWindow->showLoading (juce::File (path).getFileNameWithoutExtension());
    // The 50 ms delay lets the "Loading name..." status be painted before the synchronous load
    // blocks the message thread.
    juce::Timer::callAfterDelay (50, guarded (this, [path, updateFormat, onAbandoned] (AppController& self)
    {
        self.loadIntoNewProject (path, updateFormat, onAbandoned);
    }));
}

// The load goes into a fresh ProjectContext, so the current project is untouched if loading fails.
void AppController::loadIntoNewProject (const juce::String& path, bool updateFormat, std::function<void()> onAbandoned)
{
    const juce::File file (path);
    auto project = std::make_unique<ProjectContext>();
    // The window opens with the clips at once; their audio follows from the decoders.
    project->mediaCache.setDecodesInBackground (decodesAudioInBackground);
    const auto result = loadProject (*project, file, updateFormat);

    // On success the file is recorded as recent and the project becomes pending; the window swap
    // happens in the posted activation.
    if (result == loadResult::loaded)
    {
        settings.recordRecentProject (file, project->songName, project->songArtist);
        // A fresh load is already at its saved position; loadProject leaves it unsaved only when
        // the rewrite after an upgrade failed, and that must still ask to be saved.
        setPendingProject (std::move (project));
        // The settings file (written and synced to the disk) follows the window in a message of
        // its own; should this controller end first, the store writes it as it closes.
        juce::MessageManager::callAsync (guarded (this, [] (AppController& self) { self.settings.saveSettings(); }));
        return;
    }

    // On failure the half-loaded context is dropped. A newerFormat result gets the update message,
    // and any other failure gets the could-not-open message.
    project.reset();
    fallBackToLauncher();

    if (result == loadResult::newerFormat)
        showNewerVersion (file);
    else
        showCouldNotOpen (file);

    if (onAbandoned)
        onAbandoned();
}

// A new project is an empty context that takes the same pending path as a loaded one.
void AppController::newProject()
{
    auto project = std::make_unique<ProjectContext>();
    project->mediaCache.setDecodesInBackground (decodesAudioInBackground);
    setPendingProject (std::move (project));
}

// The current project's Launchpad device is disconnected before the switch. Activation is posted
// so the caller (a dialog button or window callback) finishes before windows are destroyed. A
// second call before it runs replaces the earlier pending project; its posted call then finds null
// and returns.
void AppController::setPendingProject (std::unique_ptr<ProjectContext> project)
{
    if (currentProject != nullptr)
        currentProject->launchpad.getDevice().disconnect();

    pendingProject = std::move (project);
    juce::MessageManager::callAsync (guarded (this, [] (AppController& self) { self.activatePendingProject(); }));
}

// Attaching is skipped when the device already uses this controller's manager.
void AppController::attachLaunchpad (ProjectContext& project)
{
    auto& device = project.launchpad.getDevice();
    if (device.getManager() != &launchpadDeviceManager)
        device.attach (&launchpadDeviceManager);
}

// The old main window is destroyed before currentProject is replaced because it holds a reference
// to that project. The launcher and splash close only after the new window exists.
void AppController::activatePendingProject()
{
    if (pendingProject == nullptr)
        return;

    if (auto window = std::move (mainWindow))
        window.reset();

    currentProject = std::move (pendingProject);
    attachLaunchpad (*currentProject);

    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *currentProject);
    wireMainComponent();

    if (auto window = std::move (entryWindow))
        window.reset();
    if (auto window = std::move (splashWindow))
        window.reset();
}

// Each handler is guarded because the main component may call it after this controller ends. New
// and Open go through the unsaved-work questions first; Open Recent shows the launcher as a
// closable, non-standalone window.
void AppController::wireMainComponent()
{
    MainWindow::Callbacks callbacks;
    callbacks.onSave = guarded (this, [] (AppController& self) { self.saveCurrentProject(); });
    callbacks.onSaveAs = guarded (this, [] (AppController& self) { self.saveCurrentProjectAs ({}); });
    callbacks.onNewProject = guarded (this, [] (AppController& self)
    {
        self.checkUnsavedChanges (guarded (&self, [] (AppController& s) { s.newProject(); }));
    });
    callbacks.onOpenProject = guarded (this, [] (AppController& self)
    {
        self.checkUnsavedChanges (guarded (&self, [] (AppController& s) { s.chooseProjectToOpen(); }));
    });
    callbacks.onOpenRecent = guarded (this, [] (AppController& self) { self.showOrFocusLauncher(); });
    mainWindow->setCallbacks (std::move (callbacks));
}

// A cancelled chooser yields an empty File, which fails isProjectFilePath and opens nothing.
void AppController::chooseProjectToOpen()
{
    launchChooser ({ "Open Corvane Project", musicFolderOrNone(), "*.corvproj", false },
                   [weak = Weak (this)] (const juce::File& result)
                   {
                       if (auto* self = weak.get(); self != nullptr && isProjectFilePath (result.getFullPathName()))
                           self->openProject (result.getFullPathName(), {});
                   });
}

// Nothing happens while a main window or launcher exists. Otherwise the launcher is shown first
// and the splash goes in a later message, so a window is on screen throughout.
void AppController::fallBackToLauncher()
{
    if (mainWindow != nullptr || entryWindow != nullptr)
        return;

    showLauncher (true);
    juce::MessageManager::callAsync (guarded (this, [] (AppController& self)
    {
        if (auto window = std::move (self.splashWindow))
            window.reset();
    }));
}

void AppController::showCouldNotOpen (const juce::File& file)
{
    showDialog (CorvaneDialog::Options (CorvaneDialog::warning, "Could Not Open Project",
                                        "The file " + quoted (file.getFileName()) + " could not be read.")
                    .withPrimaryButton ("OK", {}));
}

void AppController::showNewerVersion (const juce::File& file)
{
    showDialog (CorvaneDialog::Options (CorvaneDialog::warning, "Newer Version of Corvane",
                                        quoted (file.getFileName()) + " was made by a newer version of Corvane.\n\n"
                                        "Update Corvane to open it - projects are never converted backwards.")
                    .withPrimaryButton ("OK", {}));
}

//==============================================================================
juce::String AppController::getProjectName (const ProjectContext& project, const juce::String& fallback)
{
    // For example, a filePath of /music/Song.corvproj gives "Song"; a project without a file gives
    // the fallback.
    return project.hasProjectFile() ? juce::File (project.filePath).getFileNameWithoutExtension() : fallback;
}

// A request made while a question is open is dropped, not queued; its action never runs.
void AppController::checkUnsavedChanges (std::function<void()> action)
{
    // A request made while the question is on screen (the close button pressed twice) would stack
    // a second one over it: the question shown answers it.
    if (askingBeforeClosing)
        return;

    // A recording lives only in memory: closing the project would lose it without a word.
    auto* mainComponent = mainWindow != nullptr ? mainWindow->getMainComponent() : nullptr;
    // The Play page is looked up by its AppMode index; dynamic_cast yields null if that page is
    // not a PlayTab.
    auto* playTab = mainComponent != nullptr ? dynamic_cast<PlayTab*> (mainComponent->getPage ((int) AppMode::play)) : nullptr;

    // Discard leads on to the project-changes question. answered clears askingBeforeClosing first,
    // so that second question is not blocked.
    if (playTab != nullptr && playTab->hasUnsavedRecording())
    {
        askingBeforeClosing = true;
        showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Recording",
                                                      "The recording on the Play page has not been saved. "
                                                      "Do you want to discard it?")
                                   .withButton ("Discard", answered (guarded (this, [action] (AppController& self)
                                   {
                                       self.checkUnsavedProjectChanges (action);
                                   })))
                                   .withDismissButton ("Cancel", answered ({}))));
        return;
    }

    checkUnsavedProjectChanges (std::move (action));
}

void AppController::checkUnsavedProjectChanges (std::function<void()> action)
{
    // With no project, or none of its changes unsaved, the action runs at once, before this
    // returns.
    if (currentProject == nullptr || ! currentProject->undoHistory.hasUnsavedChanges())
    {
        action();
        return;
    }

    const auto message = "Do you want to save the changes to " + quoted (getProjectName (*currentProject, "Untitled"))
                       + " before continuing?";

    // The flag stays set until a button runs through answered. Save saves and then acts, Don't
    // Save acts at once, and Cancel does nothing.
    askingBeforeClosing = true;
    showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", message)
                               .withPrimaryButton ("Save", answered (guarded (this, [action] (AppController& self) { self.saveThen (action); })))
                               .withButton ("Don't Save", answered (action))
                               .withDismissButton ("Cancel", answered ({}))));
}

// A button of the question: the question is gone, then its choice goes on.
std::function<void()> AppController::answered (std::function<void()> then)
{
    // The flag is cleared before the continuation runs, so the continuation may ask a new
    // question. The continuation itself runs even when the controller is gone; the actions passed
    // in are guarded lambdas.
    return [safe = juce::WeakReference<AppController> (this), then = std::move (then)]
    {
        if (auto* self = safe.get())
            self->askingBeforeClosing = false;

        if (then)
            then();
    };
}

// The action runs only after a successful save. A failed save shows a dialog, and a cancelled Save
// As reports false, so the new, open or quit does not go ahead.
void AppController::saveThen (std::function<void()> action)
{
    if (currentProject == nullptr)
        return;

    if (! currentProject->hasProjectFile())
    {
        saveCurrentProjectAs ([action] (bool saved)
        {
            if (saved)
                action();
        });
        return;
    }

    if (settings.saveProjectToItsFile (*currentProject))
    {
        currentProject->undoHistory.markSaved();
        action();
    }
    else
    {
        showSaveFailed (juce::File (currentProject->filePath));
    }
}

// A project without a file goes to Save As; a project with one is written in place and shows the
// saved toast.
void AppController::saveCurrentProject()
{
    if (currentProject == nullptr)
        return;

    if (! currentProject->hasProjectFile())
    {
        saveCurrentProjectAs ({});
        return;
    }

    if (settings.saveProjectToItsFile (*currentProject))
    {
        currentProject->undoHistory.markSaved();
        showSavedToast();
    }
    else
    {
        showSaveFailed (juce::File (currentProject->filePath));
    }
}

// done tolerates an empty onDone, and every early exit reports false through it.
void AppController::saveCurrentProjectAs (std::function<void (bool)> onDone)
{
    auto done = [onDone] (bool saved)
    {
        if (onDone)
            onDone (saved);
    };

    if (currentProject == nullptr)
    {
        done (false);
        return;
    }

    const auto proposed = getProjectName (*currentProject, "Untitled Project");
    const auto music = musicFolderOrNone();
    // For example, music folder /home/u/Music and project file Song.corvproj give
    // /home/u/Music/Song; the extension is added later by withProjectExtension.
    const auto initial = music.getFullPathName().isNotEmpty() ? music.getChildFile (proposed) : juce::File();

    launchChooser ({ "Save Project As", initial, "*.corvproj", true },
                   [weak = Weak (this), done] (const juce::File& result)
                   {
                       auto* self = weak.get();
                       // An empty result means the chooser was cancelled.
                       if (self == nullptr || result.getFullPathName().isEmpty())
                       {
                           done (false);
                           return;
                       }
                       self->saveAsChosen (result, done);
                   });
}

// The chooser checked overwrite only for the name as typed. For example, typing "Song" while
// Song.corvproj exists passes that check, so this asks again.
void AppController::saveAsChosen (juce::File chosen, std::function<void (bool)> onDone)
{
    const auto target = withProjectExtension (chosen);

    // The chooser warned about the name the user typed; adding the extension may name another
    // file that exists, so ask again before replacing that one.
    if (target != chosen && target.exists())
    {
        showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Replace Existing File",
                                                       quoted (target.getFileName()) + " already exists in "
                                                       + quoted (target.getParentDirectory().getFullPathName())
                                                       + ".\n\nDo you want to replace it?")
                                   .withPrimaryButton ("Replace", guarded (this, [target, onDone] (AppController& self)
                                   {
                                       self.writeProjectAs (target, onDone);
                                   }))
                                   .withDismissButton ("Cancel", [onDone] { onDone (false); })));
        return;
    }

    writeProjectAs (target, std::move (onDone));
}

// onDone always receives the outcome. A successful write also marks the undo history saved and
// shows the toast.
void AppController::writeProjectAs (const juce::File& target, std::function<void (bool)> onDone)
{
    if (currentProject == nullptr)
    {
        onDone (false);
        return;
    }

    const bool saved = settings.saveProjectAs (*currentProject, target);
    if (saved)
    {
        currentProject->undoHistory.markSaved();
        showSavedToast();
    }
    else
    {
        showSaveFailed (target);
    }

    onDone (saved);
}

// The toast needs a main window; without one nothing is shown.
void AppController::showSavedToast()
{
    if (mainWindow != nullptr)
        mainWindow->showSavedToast();
}

void AppController::showSaveFailed (const juce::File& file)
{
    showDialog (CorvaneDialog::Options (CorvaneDialog::warning, "Save Failed",
                                        describeSaveFailure (file))
                    .withPrimaryButton ("OK", {}));
}

//==============================================================================
void AppController::launchDefaultChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onResult)
{
    // Save mode adds the overwrite warning. The chooser is kept in fileChooser while it is open,
    // and onResult receives ended.getResult().
    auto chooser = request.saving ? makeSaveProjectChooser (request.initialFile)
                                  : makeOpenProjectChooser (request.initialFile);

    const int flags = request.saving
        ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
              | juce::FileBrowserComponent::warnAboutOverwriting
        : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    launchFileChooser (fileChooser, std::move (chooser), flags,
                       [onResult = std::move (onResult)] (const juce::FileChooser& ended) { onResult (ended.getResult()); });
}

} // namespace corvane
