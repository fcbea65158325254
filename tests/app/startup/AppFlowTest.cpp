/*
 * Drives AppController through start-up, opening, saving, second-instance and shutdown flows on a
 * real display. The dialog, file chooser and quit hooks are replaced by recorders, so each test
 * can inspect what would have been shown and answer it. press answers a dialog by caption, posting
 * the button's callback as a real click would. A chooser is answered by calling the stored
 * chooserDone. Opening is asynchronous: a project becomes pending and then current, so tests poll
 * with pumpUntil for up to windowOpensMs. One test checks the wording of
 * describeUnreadableEffects, and a disabled one writes a large project for timing a load by hand.
 */
#include "app/AppIcon.h"
#include "app/mainwindow/MainComponent.h"
#include "app/startup/AppController.h"
#include "engine/AudioServices.h"
#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"
#include "platform/Platform.h"
#include "platform/midi/InMemoryMidiBackend.h"
#include "model/media/MediaTestSupport.h"
#include "support/TestSupport.h"

#include <iostream>

#include <sys/stat.h>

namespace corvane
{
namespace
{
// Loading a project and building the main window can take seconds in the sanitizer build on a
// loaded machine; the wait ends as soon as the window is there.
constexpr int windowOpensMs = 15000;

// Drives the application's flows with windows on a real (virtual) display, dialogs and choosers
// recorded instead of shown.
class AppFlowTest : public test::TempFolderTest
{
protected:
    // Without a display the test is skipped before the controller exists; TearDown then resets an
    // empty pointer.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs an X display";

        app = std::make_unique<AppController> (backend, LaunchpadDeviceManager::ProbeTimer::manual);
        // Dialogs are only recorded. The chooser's completion is kept, and each new chooser
        // overwrites it, so only the latest request can be answered.
        app->showDialog = [this] (CorvaneDialog::Options options) { dialogs.push_back (std::move (options)); };
        app->launchChooser = [this] (const AppController::ChooserRequest& request, std::function<void (const juce::File&)> done)
        {
            choosers.push_back (request);
            chooserDone = std::move (done);
        };
        // A quit request is only counted, so the process keeps running and tests check quits.
        app->quitApplication = [this] { ++quits; };
    }

    void TearDown() override
    {
        app.reset();
        TempFolderTest::TearDown();
    }

    // A project in the current format, saved where the test says.
    juce::File makeProject (const juce::String& name, const juce::String& songName = {})
    {
        ProjectContext project;
        project.songName = songName;
        auto file = tempFolder.getChildFile (name);
        // With the default empty songName the project is later named by its file name; see the
        // "Dirty" question below.
        EXPECT_EQ (saveProjectToFile (project, file), saveResult::saved);
        return file;
    }

    juce::File makeOlderProject (const juce::String& name)
    {
        // A hand-written tree at version 12, older than the current format, so opening it raises
        // the update question. The backup's name carries this number.
        juce::ValueTree root ("DaredorAzazect");
        root.setProperty ("version", 12, nullptr);
        root.appendChild (juce::ValueTree ("TrackList"), nullptr);
        auto file = tempFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (root.toXmlString()));
        return file;
    }

    // Null when no dialog was recorded, so tests can assert before reading fields.
    const CorvaneDialog::Options* lastDialog() const { return dialogs.empty() ? nullptr : &dialogs.back(); }

    // Presses a button of the last dialog by caption; its callback runs later, as a real one would.
    void press (const juce::String& caption)
    {
        ASSERT_FALSE (dialogs.empty());
        for (auto& button : dialogs.back().buttons)
        {
            if (button.caption == caption)
            {
                // A matching button without a callback is still accepted; the press then only
                // pumps messages.
                if (auto callback = button.onClick)
                    juce::MessageManager::callAsync (callback);
                test::pumpMessages (10);
                return;
            }
        }
        // Reached only when no button in the last dialog has this caption.
        FAIL() << "no button " << caption;
    }

    void openAndActivate (const juce::File& file)
    {
        app->openProject (file.getFullPathName(), {});
        // Activation is finished only when the project is current and nothing else is still
        // pending.
        ASSERT_TRUE (test::pumpUntil ([&] { return app->getCurrentProject() != nullptr && app->getPendingProject() == nullptr; }, windowOpensMs));
    }

    // Marks the project unsaved directly, without an edit, so every path below starts dirty.
    void makeUnsaved() { app->getCurrentProject()->undoHistory.markUnsaved(); }

    midi::InMemoryMidiBackend backend;
    std::unique_ptr<AppController> app;
    std::vector<CorvaneDialog::Options> dialogs;
    std::vector<AppController::ChooserRequest> choosers;
    std::function<void (const juce::File&)> chooserDone;
    int quits = 0;
};

TEST_F (AppFlowTest, StartsToTheLauncherWithItsIntroWithoutAProject)
{
    // A missing file beside a flag does not become a start-up project: the launcher opens with its
    // intro and no splash is made.
    app->initialise ({ "--verbose", tempFolder.getChildFile ("Missing.corvproj").getFullPathName() });
    ASSERT_NE (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getSplashWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow()->getName(), "Corvane");
    EXPECT_NE (app->getEntryWindow()->getEntryComponent().getSplash(), nullptr);
    EXPECT_TRUE (app->wasIntroShown());

    // Closing the standalone launcher asks to quit; nothing is unsaved.
    app->getEntryWindow()->closeButtonPressed();
    EXPECT_EQ (quits, 1);
}

TEST_F (AppFlowTest, AStartupProjectOpensAfterTheSplashWithoutAsking)
{
    const auto file = makeProject ("Start Song.corvproj", "Start Song");
    // The path arrives quoted, as on a command line; the pending value below is the bare path, so
    // the quotes are stripped.
    app->initialise ({ "\"" + file.getFullPathName() + "\"" });
    ASSERT_NE (app->getSplashWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getPendingCommandLineProject(), file.getFullPathName());

    app->getSplashWindow()->getSplash().tick();   // nothing yet
    // onReady takes the pending command-line project and starts loading it. The splash stays up,
    // showing the song's name, until the main window exists.
    app->getSplashWindow()->onReady();
    EXPECT_TRUE (app->getPendingCommandLineProject().isEmpty());
    ASSERT_NE (app->getSplashWindow(), nullptr);
    EXPECT_EQ (app->getSplashWindow()->getSplash().getStatusText(), "Loading Start Song...");

    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    EXPECT_TRUE (dialogs.empty());
    EXPECT_EQ (app->getSplashWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getCurrentProject()->filePath, file.getFullPathName());
    EXPECT_FALSE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());
    // The activated project's Launchpad device is attached to the controller's own device manager.
    EXPECT_EQ (app->getCurrentProject()->launchpad.getDevice().getManager(), &app->getLaunchpadDeviceManager());
    EXPECT_EQ (app->getSettings().recentProjects.getFirst(), file);

    // The launcher never plays its intro later in this process.
    app->showOrFocusLauncher();
    ASSERT_NE (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow()->getEntryComponent().getSplash(), nullptr);
    EXPECT_TRUE (dialogs.empty());

    // Closing that launcher leaves the main window.
    app->getEntryWindow()->closeButtonPressed();
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getEntryWindow() == nullptr; }));
    EXPECT_NE (app->getMainWindow(), nullptr);
    EXPECT_EQ (quits, 0);
}

TEST_F (AppFlowTest, ClosingTheSplashQuitsAndALateReadyCallDoesNothing)
{
    const auto file = makeProject ("Splash.corvproj");
    app->initialise ({ file.getFullPathName() });
    ASSERT_NE (app->getSplashWindow(), nullptr);

    app->getSplashWindow()->closeButtonPressed();
    EXPECT_EQ (quits, 1);

    // The intro ends, but the window is gone before its posted call runs.
    app->getSplashWindow()->getSplash().onFinished();
    app->shutdown();
    test::pumpMessages (30);
    EXPECT_EQ (app->getCurrentProject(), nullptr);
    EXPECT_EQ (app->getPendingProject(), nullptr);
    EXPECT_EQ (app->getMainWindow(), nullptr);
}

TEST_F (AppFlowTest, AnUnreadableStartupProjectFallsBackToTheLauncher)
{
    auto file = tempFolder.getChildFile ("Broken.corvproj");
    ASSERT_TRUE (file.replaceWithText ("not a project"));
    app->initialise ({ file.getFullPathName() });
    // An unreadable file gets a dialog and the launcher, without an intro, because the intro was
    // used up by the splash.
    app->getSplashWindow()->onReady();

    ASSERT_NE (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow()->getEntryComponent().getSplash(), nullptr);   // the intro was the splash's
    ASSERT_NE (lastDialog(), nullptr);
    EXPECT_EQ (lastDialog()->title, "Could Not Open Project");
    EXPECT_EQ (lastDialog()->message, "The file \"Broken.corvproj\" could not be read.");
    // The splash closes later, from the message loop.
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getSplashWindow() == nullptr; }));
    EXPECT_EQ (app->getMainWindow(), nullptr);
}

TEST_F (AppFlowTest, AnOlderProjectIsUpdatedOnlyAfterTheUserAgrees)
{
    const auto file = makeOlderProject ("Old Song.corvproj");
    app->initialise ({});
    // The older file is not loaded at once; the question comes first.
    app->openProject (file.getFullPathName(), {});

    ASSERT_NE (lastDialog(), nullptr);
    EXPECT_EQ (lastDialog()->title, "Update Project Format");
    EXPECT_EQ (lastDialog()->iconKind, CorvaneDialog::question);
    EXPECT_TRUE (lastDialog()->message.startsWith ("\"Old Song.corvproj\" was made by an older version of Corvane.\n\n"));
    EXPECT_TRUE (lastDialog()->message.endsWith ("A copy of the project file is kept beside the original."));
    ASSERT_EQ (lastDialog()->buttons.size(), 2u);
    EXPECT_EQ (lastDialog()->buttons[0].caption, "Update and Open");
    EXPECT_EQ (lastDialog()->buttons[1].caption, "Cancel");

    // Cancel leaves no project open.
    press ("Cancel");
    test::pumpMessages (20);
    EXPECT_EQ (app->getCurrentProject(), nullptr);

    app->openProject (file.getFullPathName(), {});
    press ("Update and Open");
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    EXPECT_FALSE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());
    EXPECT_EQ (app->getEntryWindow(), nullptr);
    // The backup name is the file name plus the old version: "Old Song.corvproj" at version 12
    // gives "Old Song.corvproj.v12.bak".
    EXPECT_TRUE (tempFolder.getChildFile ("Old Song.corvproj.v12.bak").existsAsFile());
}

TEST_F (AppFlowTest, NewerAndUnreadableFilesAreRefusedAndTheCurrentProjectStays)
{
    const auto good = makeProject ("Good.corvproj");
    app->initialise ({});
    openAndActivate (good);
    auto* window = app->getMainWindow();

    juce::ValueTree newer ("DaredorAzazect");
    // A version above the current format, which is refused rather than converted.
    newer.setProperty ("version", 99, nullptr);
    const auto newerFile = tempFolder.getChildFile ("Future.corvproj");
    ASSERT_TRUE (newerFile.replaceWithText (newer.toXmlString()));

    bool abandoned = false;
    app->openProject (newerFile.getFullPathName(), [&] { abandoned = true; });
    // Checked with no pumping, so the abandon callback runs before openProject returns.
    EXPECT_TRUE (abandoned);
    ASSERT_NE (lastDialog(), nullptr);
    EXPECT_EQ (lastDialog()->title, "Newer Version of Corvane");
    EXPECT_EQ (lastDialog()->message, "\"Future.corvproj\" was made by a newer version of Corvane.\n\n"
                                      "Update Corvane to open it - projects are never converted backwards.");

    // A file that does not exist is reported under the same title as an unreadable one.
    app->openProject (tempFolder.getChildFile ("Gone.corvproj").getFullPathName(), {});
    EXPECT_EQ (lastDialog()->title, "Could Not Open Project");

    test::pumpMessages (20);
    // The same window object: neither refused open replaced or closed it.
    EXPECT_EQ (app->getMainWindow(), window);
    EXPECT_EQ (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getCurrentProject()->launchpad.getDevice().getManager(), &app->getLaunchpadDeviceManager());
}

TEST_F (AppFlowTest, TwoOpensBeforeActivationKeepOnlyTheLater)
{
    const auto a = makeProject ("A.corvproj");
    const auto b = makeProject ("B.corvproj");
    app->initialise ({});
    app->openProject (a.getFullPathName(), {});
    // A second open before the first is activated replaces it, so only B becomes current and is
    // recorded as recent.
    app->openProject (b.getFullPathName(), {});
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    EXPECT_EQ (app->getCurrentProject()->filePath, b.getFullPathName());
    EXPECT_EQ (app->getPendingProject(), nullptr);
    EXPECT_EQ (app->getSettings().recentProjects.getFirst(), b);
}

TEST_F (AppFlowTest, EveryPathThatDropsUnsavedChangesAsksFirst)
{
    const auto file = makeProject ("Dirty.corvproj");
    const auto other = makeProject ("Other.corvproj");
    app->initialise ({});
    openAndActivate (file);

    // Each entry is one way of dropping the current project.
    struct Path { const char* name; std::function<void()> run; };
    const Path paths[] = {
        { "new",          [&] { app->getMainWindow()->getMainComponent()->onNewProject(); } },
        { "open",         [&] { app->getMainWindow()->getMainComponent()->onOpenProject(); } },
        { "second start", [&] { app->anotherInstanceStarted ("\"" + other.getFullPathName() + "\""); } },
        { "quit",         [&] { app->systemRequestedQuit(); } },
        { "window close", [&] { app->getMainWindow()->closeButtonPressed(); } },
    };

    for (const auto& path : paths)
    {
        makeUnsaved();
        dialogs.clear();
        choosers.clear();
        auto* project = app->getCurrentProject();

        path.run();
        // The path's name labels any failure.
        ASSERT_NE (lastDialog(), nullptr) << path.name;
        EXPECT_EQ (lastDialog()->title, "Unsaved Changes");
        // With an empty song name the project is named by its file name without extension:
        // "Dirty.corvproj" gives "Dirty".
        EXPECT_EQ (lastDialog()->message, "Do you want to save the changes to \"Dirty\" before continuing?");
        ASSERT_EQ (lastDialog()->buttons.size(), 3u);
        EXPECT_EQ (lastDialog()->buttons[0].caption, "Save");
        EXPECT_EQ (lastDialog()->buttons[1].caption, "Don't Save");
        EXPECT_EQ (lastDialog()->buttons[2].caption, "Cancel");
        // Dismissing the dialog counts as the button at index 2, "Cancel".
        EXPECT_EQ (lastDialog()->dismissIndex, 2);

        // Asked again while the question is on screen (the close button pressed twice): no second.
        path.run();
        // Still one dialog: a second request while the question is showing adds nothing.
        EXPECT_EQ (dialogs.size(), 1u) << path.name;

        press ("Cancel");
        test::pumpMessages (20);
        // Cancel keeps the very same project object, opens no chooser and does not quit.
        EXPECT_EQ (app->getCurrentProject(), project) << path.name;
        EXPECT_TRUE (choosers.empty());
        EXPECT_EQ (quits, 0);
    }

    // "Open Recent" does not ask.
    dialogs.clear();
    // Open Recent only brings up the launcher; the project stays, so there is nothing to ask.
    app->getMainWindow()->getMainComponent()->onOpenRecent();
    EXPECT_TRUE (dialogs.empty());
    EXPECT_NE (app->getEntryWindow(), nullptr);

    // "Don't Save" goes on at once and loses the changes.
    app->getMainWindow()->getMainComponent()->onNewProject();
    press ("Don't Save");
    // The new project, which has no file yet, replaces the dirty one.
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getCurrentProject() != nullptr && ! app->getCurrentProject()->hasProjectFile(); }));
    EXPECT_EQ (app->getEntryWindow(), nullptr);

    // A new project has nothing unsaved: asking again shows nothing.
    dialogs.clear();
    app->getMainWindow()->getMainComponent()->onNewProject();
    EXPECT_TRUE (dialogs.empty());
    // With nothing unsaved the quit goes ahead at once, so quits becomes 1.
    app->systemRequestedQuit();
    EXPECT_EQ (quits, 1);
}

TEST_F (AppFlowTest, SaveInTheQuestionWritesThenContinuesOrStopsOnFailure)
{
    const auto file = makeProject ("Keep.corvproj");
    app->initialise ({});
    openAndActivate (file);

    makeUnsaved();
    app->systemRequestedQuit();
    // The pumps inside press run the save, and the quit then continues.
    press ("Save");
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());

    // A failed write reports and does not continue.
    // A file that cannot be written, even by root.
    makeUnsaved();
    // On Linux this is a read-only kernel file, so the write fails whatever the user's rights.
    const juce::File unwritable ("/proc/version");
    app->getCurrentProject()->filePath = unwritable.getFullPathName();
    app->systemRequestedQuit();
    press ("Save");
    EXPECT_EQ (quits, 1);
    ASSERT_NE (lastDialog(), nullptr);
    EXPECT_EQ (lastDialog()->title, "Save Failed");
    EXPECT_EQ (lastDialog()->message, "The project could not be saved to:\n" + app->getCurrentProject()->filePath);
    // Only the prefix is checked; the message above is compared with whatever path the project
    // holds after the failed save.
    EXPECT_TRUE (app->getCurrentProject()->filePath.startsWith (unwritable.getFullPathName()));
    // The failure keeps the changes marked unsaved, and quits stays at 1.
    EXPECT_TRUE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());
}

TEST_F (AppFlowTest, SavingANewProjectAsksForAFileInTheMusicFolder)
{
    app->initialise ({});
    app->newProject();
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));

    // "Save" in the question opens the chooser; cancelling it cancels the quit.
    makeUnsaved();
    app->systemRequestedQuit();
    EXPECT_EQ (lastDialog()->message, "Do you want to save the changes to \"Untitled\" before continuing?");
    press ("Save");
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Save Project As");
    EXPECT_TRUE (choosers[0].saving);
    EXPECT_EQ (choosers[0].patterns, "*.corvproj");
    // A project without a file proposes "Untitled Project" in the Music folder.
    EXPECT_EQ (choosers[0].initialFile, platform::getMusicFolder().getChildFile ("Untitled Project"));
    // An empty file stands for a cancelled chooser, which also cancels the quit.
    chooserDone ({});
    EXPECT_EQ (quits, 0);

    // Save As writes the chosen file with the extension and remembers it.
    app->getMainWindow()->getMainComponent()->onSave();
    ASSERT_EQ (choosers.size(), 2u);
    // A chosen name without the extension gets it added: "Fresh" is written as "Fresh.corvproj".
    chooserDone (tempFolder.getChildFile ("Fresh"));
    const auto written = tempFolder.getChildFile ("Fresh.corvproj");
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_EQ (app->getCurrentProject()->filePath, written.getFullPathName());
    EXPECT_FALSE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());
    EXPECT_EQ (app->getSettings().recentProjects.getFirst(), written);

    // Save As on a project with a file proposes its name in the Music folder.
    app->getMainWindow()->getMainComponent()->onSaveAs();
    ASSERT_EQ (choosers.size(), 3u);
    // The proposal is the file's name without extension in the Music folder, not in the file's own
    // folder.
    EXPECT_EQ (choosers[2].initialFile, platform::getMusicFolder().getChildFile ("Fresh"));
    chooserDone ({});

    // Save on a project with a file writes it without asking.
    makeUnsaved();
    dialogs.clear();
    app->getMainWindow()->getMainComponent()->onSave();
    // No new chooser and no dialog: the known file is written directly.
    EXPECT_EQ (choosers.size(), 3u);
    EXPECT_TRUE (dialogs.empty());
    EXPECT_FALSE (app->getCurrentProject()->undoHistory.hasUnsavedChanges());
}

TEST_F (AppFlowTest, SaveAsAsksBeforeTheExtensionReplacesAnotherFile)
{
    const auto existing = makeProject ("Taken.corvproj");
    auto contents = [&] { juce::MemoryBlock data; existing.loadFileAsData (data); return data; };
    const auto before = contents();
    app->initialise ({});
    app->newProject();
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    // The longer name makes the saved bytes differ from the existing file, so a replacement shows
    // in contents().
    app->getCurrentProject()->songName = "A much longer song name that changes the file";

    std::vector<bool> outcomes;
    app->saveCurrentProjectAs ([&] (bool saved) { outcomes.push_back (saved); });
    // "Taken" becomes "Taken.corvproj", an existing file the chooser never confirmed, so the
    // controller asks itself.
    chooserDone (tempFolder.getChildFile ("Taken"));
    ASSERT_NE (lastDialog(), nullptr);
    EXPECT_EQ (lastDialog()->title, "Replace Existing File");
    press ("Cancel");
    // Cancel reports false to the callback and leaves the file's bytes untouched.
    ASSERT_EQ (outcomes, std::vector<bool> { false });
    EXPECT_TRUE (contents() == before);

    app->saveCurrentProjectAs ([&] (bool saved) { outcomes.push_back (saved); });
    chooserDone (tempFolder.getChildFile ("Taken"));
    press ("Replace");
    ASSERT_EQ (outcomes, (std::vector<bool> { false, true }));
    EXPECT_FALSE (contents() == before);

    // A chosen name that already has the extension was confirmed by the chooser itself.
    dialogs.clear();
    app->saveCurrentProjectAs ([&] (bool saved) { outcomes.push_back (saved); });
    // The full name with the extension is taken as already confirmed, so no question is asked.
    chooserDone (existing);
    EXPECT_TRUE (dialogs.empty());
    EXPECT_EQ (outcomes.back(), true);
}

TEST_F (AppFlowTest, SecondStartWithoutAProjectIsIgnoredAndWithOneOpensIt)
{
    const auto file = makeProject ("Handed.corvproj");
    app->initialise ({});
    app->anotherInstanceStarted ("");
    // An empty command line and one naming a missing file are both ignored without a dialog,
    // unlike a direct open of a missing file.
    app->anotherInstanceStarted ("--flag /nowhere/x.corvproj");
    test::pumpMessages (20);
    EXPECT_EQ (app->getCurrentProject(), nullptr);
    EXPECT_TRUE (dialogs.empty());

    app->anotherInstanceStarted ("\"" + file.getFullPathName() + "\"");
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    EXPECT_EQ (app->getCurrentProject()->filePath, file.getFullPathName());
}

TEST_F (AppFlowTest, ShutdownDestroysEverythingAndEmptiesTheIconCache)
{
    app->initialise ({});
    app->newProject();
    ASSERT_TRUE (test::pumpUntil ([&] { return app->getMainWindow() != nullptr; }, windowOpensMs));
    // Left pending, so shutdown has to discard a project that was never activated.
    app->newProject();   // pending, never activated
    // Fills the icon cache, so emptying it on shutdown can be observed.
    getAppIconImage (32);

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
    EXPECT_EQ (app->getEntryWindow(), nullptr);
    EXPECT_EQ (app->getCurrentProject(), nullptr);
    EXPECT_EQ (app->getPendingProject(), nullptr);
    // The audio services instance is gone after shutdown as well.
    EXPECT_EQ (AudioServices::getExistingInstance(), nullptr);
    EXPECT_EQ (getAppIconCacheSize(), 0);
    test::pumpMessages (20);   // the posted activation finds nothing
    EXPECT_EQ (app->getMainWindow(), nullptr);
}

TEST (AppFlowText, DescribesUnreadableEffects)
{
    const auto tail1 = juce::String (" made by a newer version of Corvane and cannot be read.\nIt stays in place and appears as broken until you update Corvane - nothing about it is lost.");
    const auto tailN = juce::String (" made by a newer version of Corvane and cannot be read.\nThey stay in place and appear as broken until you update Corvane - nothing about them is lost.");

    struct Case { juce::StringArray names; juce::String text; };
    // Empty names give empty text; one name takes the singular tail; two or three names are
    // listed; five are given only as a count.
    const Case cases[] = {
        { {}, {} },
        { { "Rain" }, "The light effect \"Rain\" was" + tail1 },
        { { "A", "B" }, "The light effects A, B were" + tailN },
        { { "A", "B", "C" }, "The light effects A, B, C were" + tailN },
        { { "A", "B", "C", "D", "E" }, "5 light effects used by this project were" + tailN },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AppController::describeUnreadableEffects (c.names), c.text) << c.names.size();
}

} // namespace
} // namespace corvane

namespace corvane
{
namespace
{
// Writes a project with 20 MB of embedded audio for timing the start-up by hand:
//   corvane_tests --gtest_also_run_disabled_tests --gtest_filter='StartupTiming.*'
TEST (StartupTiming, DISABLED_WriteProjectWithTwentyMegabytesOfAudio)
{
    // A fixed folder outside the test's temp folder, so the file is still there after the test.
    const juce::File folder ("/tmp/corvane-startup");
    folder.createDirectory();
    const auto wav = test::writeTestWav (folder.getChildFile ("Big.wav"), 20 * 1024 * 1024 / 4, 2, 48000.0);

    ProjectContext project;
    project.songName = "Big Song";
    auto* sound = project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (wav));
    project.tracks.addTrack()->addClip (sound, 0.0);
    const auto file = folder.getChildFile ("Big.corvproj");
    ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);
    // The source WAV is deleted after saving, and the size check below then shows the audio was
    // written into the project file.
    wav.deleteFile();
    EXPECT_GT (file.getSize(), 20 * 1000 * 1000);

    // The load and activation alone, without the splash's intro.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ProjectContext loaded;
    ASSERT_EQ (loadProject (loaded, file, false), loadResult::loaded);
    // Integer division reports whole MiB.
    std::cout << "load of " << file.getSize() / (1024 * 1024) << " MB project: "
              << juce::Time::getMillisecondCounterHiRes() - start << " ms" << std::endl;
}

TEST_F (AppFlowTest, APipeHandedOverByASecondStartIsRefusedAtOnce)
{
    const auto pipe = tempFolder.getChildFile ("Pipe.corvproj");
    // Opening a FIFO for reading blocks until a writer appears, so the test waits for a refusal
    // and no project.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    app->initialise ({});

    app->anotherInstanceStarted ("\"" + pipe.getFullPathName() + "\"");
    // The refusal dialog is shown later, from the message loop, so the test waits for it.
    ASSERT_TRUE (test::pumpUntil ([&] { return lastDialog() != nullptr; }));
    EXPECT_EQ (lastDialog()->title, "Could Not Open Project");
    EXPECT_EQ (app->getCurrentProject(), nullptr);
}

} // namespace
} // namespace corvane
