/*
 * Opens the main window over a fresh project as a 1600 by 900 desktop window and saves PNG
 * pictures of it under "corvane-shots" in the temp folder: as a new project, with the first top
 * bar dropdown open, and on the About settings page. show() must run before save(), which
 * snapshots main at its local bounds. TearDown frees main before project, because MainComponent is
 * built over a reference to it.
 */
#include "app/mainwindow/MainComponent.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

// Pictures of the main window for a look by eye; saved under the temp folder.
class MainWindowScreenshotTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        main.reset();
        project.reset();
        test::TempFolderTest::TearDown();
    }

    void show()
    {
        project = std::make_unique<ProjectContext>();
        main = std::make_unique<MainComponent> (*project);
        main->setSize (1600, 900);
        main->addToDesktop (0);
        main->setVisible (true);
        // Pending messages are pumped so that the first picture is taken after the window has been
        // shown.
        test::pumpMessages (50);
    }

    void save (const char* name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        const auto image = main->createComponentSnapshot (main->getLocalBounds());
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainComponent> main;
};

TEST_F (MainWindowScreenshotTest, NewProjectFileMenuAndAbout)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    show();
    save ("main-new-project.png");

    // The dropdown must exist and be visible before its picture is saved. It is closed again so
    // that it does not cover the settings picture.
    main->getTopBar().openDropdown (0);
    ASSERT_NE (main->getTopBar().getDropdown(), nullptr);
    EXPECT_TRUE (main->getTopBar().getDropdown()->isVisible());
    test::pumpMessages (20);
    save ("main-file-menu.png");
    main->getTopBar().closeDropdown();

    main->openSettings (SettingsOverlay::aboutPage);
    test::pumpMessages (20);
    EXPECT_TRUE (main->getSettingsOverlay().isVisible());
    save ("main-settings-about.png");
}

} // namespace
} // namespace corvane
