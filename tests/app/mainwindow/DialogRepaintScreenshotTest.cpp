#include "app/startup/AppWindows.h"
#include "model/ProjectContext.h"
#include "support/PictureChecks.h"
#include "support/ScreenGrab.h"
#include "support/TestSupport.h"
#include "ui/CorvaneDialog.h"

namespace corvane
{
namespace
{

// A bare X server (no window manager, no compositor): what a closed dialog covered must be painted
// again, and nothing of it may stay on screen. Pictures go to the temp folder for a look by eye.
class DialogRepaintScreenshotTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        main.reset();
        project.reset();
        test::TempFolderTest::TearDown();
    }

    void showMain()
    {
        project = std::make_unique<ProjectContext>();
        main = std::make_unique<MainWindow> ("Corvane", *project);
        main->toFront (true);
        // A large window's first paint waits on later frames for its image memory: the comparisons
        // start from the window's picture, not from the bare window before it.
        EXPECT_TRUE (test::pumpUntil ([this] { return ! isOneColour (grab()); }, 5000));
        test::pumpMessages (300);
    }

    static bool isOneColour (const juce::Image& image)
    {
        if (! image.isValid())
            return false;

        const auto first = image.getPixelAt (0, 0);
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7)
                if (image.getPixelAt (x, y) != first)
                    return false;
        return true;
    }

    juce::Image grab() const { return test::grabScreen (main->getScreenBounds()); }

    void save (const juce::Image& image, const char* name) const
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    // On the desktop, or inside a window where the desktop cannot show transparency.
    static CorvaneDialog* findShownDialog() { return test::findOnDesktop<CorvaneDialog>(); }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainWindow> main;
};

TEST_F (DialogRepaintScreenshotTest, AClosedDialogLeavesTheScreenAsItWas)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();

    auto before = grab();
    ASSERT_TRUE (before.isValid());
    save (before, "dialog-before.png");

    CorvaneDialog::showMessage ("Save Failed", "The project could not be saved to:\n/tmp/Song.corvproj");
    auto* dialog = findShownDialog();
    ASSERT_NE (dialog, nullptr);
    auto dialogArea = dialog->getScreenBounds() - main->getScreenPosition();
    test::pumpMessages (300);
    save (grab(), "dialog-open.png");

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (test::pumpUntil ([] { return findShownDialog() == nullptr; }));

    test::pumpUntil ([&] { return test::countDifferentPixels (before, grab()) == 0; }, 3000);
    auto after = grab();
    save (after, "dialog-after.png");
    EXPECT_EQ (test::countDifferentPixels (before, after, dialogArea), 0) << "outside the dialog's area";
    EXPECT_EQ (test::countDifferentPixels (before, after), 0) << "anywhere";
}

// The framework's own chooser is a window of its own: once it closes, the callback repaints what
// it covered, as the app's choosers do.
TEST_F (DialogRepaintScreenshotTest, AClosedFileChooserLeavesTheScreenAsItWas)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();

    auto before = grab();
    ASSERT_TRUE (before.isValid());

    auto chooser = makeOpenProjectChooser (tempFolder);
    bool finished = false;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [&finished] (const juce::FileChooser&)
                          {
                              repaintDesktopWindows();
                              finished = true;
                          });

    auto findChooserWindow = []() -> juce::Component*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
                return box;
        return nullptr;
    };

    if (! test::pumpUntil ([&] { return findChooserWindow() != nullptr; }, 3000))
        GTEST_SKIP() << "the system's own chooser opened instead of the framework's";

    test::pumpMessages (300);
    save (grab(), "chooser-open.png");
    findChooserWindow()->exitModalState (0);
    ASSERT_TRUE (test::pumpUntil ([&] { return finished; }));

    test::pumpUntil ([&] { return test::countDifferentPixels (before, grab()) == 0; }, 3000);
    auto after = grab();
    save (after, "chooser-after.png");
    EXPECT_EQ (test::countDifferentPixels (before, after), 0);
}

} // namespace
} // namespace corvane
