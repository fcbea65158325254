#include "app/startup/AppWindows.h"
#include "model/ProjectContext.h"
#include "platform/WindowHints.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

juce::Rectangle<int> userArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

platform::WindowHints hintsOf (juce::Component& window)
{
    platform::WindowHints hints;
    auto* peer = window.getPeer();
    EXPECT_NE (peer, nullptr);
    if (peer != nullptr)
        EXPECT_TRUE (platform::readWindowHints (peer->getNativeHandle(), hints));
    return hints;
}

// Right after each window is made visible, before any message was handled: the window manager
// reads these at the first map, so they must already be right then.
class AppWindowsOnScreenTest : public test::TempFolderTest
{
};

TEST_F (AppWindowsOnScreenTest, TheProjectWindowOpensMaximisedAndCannotShrinkBelowItsRestoredSize)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    ProjectContext project;
    MainWindow window ("Corvane", project);

    const auto hints = hintsOf (window);
    EXPECT_EQ (hints.minWidth, MainWindow::minimumWidth);
    EXPECT_EQ (hints.minHeight, MainWindow::minimumHeight);
    EXPECT_TRUE (hints.maximised);
    EXPECT_TRUE (window.isFullScreen());
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), MainWindow::minimumWidth);
    EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), MainWindow::minimumHeight);

    if (platform::hasWindowManager())
        return;   // the window manager places it from here

    // Without a window manager nothing else maximises it.
    EXPECT_EQ (window.getScreenBounds(), userArea());
    test::pumpMessages (100);
    EXPECT_EQ (window.getScreenBounds(), userArea());
    EXPECT_TRUE (window.isFullScreen());

    // Its content is the scaled main component, laid out for the whole area.
    ASSERT_NE (window.getScaledContent(), nullptr);
    EXPECT_EQ (window.getScaledContent()->getBounds(), window.getLocalBounds());
}

TEST_F (AppWindowsOnScreenTest, TheLauncherAndTheSplashOpenCentredAtTheirOneSize)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    const auto centre = userArea().getCentre();

    auto check = [&] (juce::DocumentWindow& window, const char* name)
    {
        const auto hints = hintsOf (window);
        EXPECT_EQ (hints.minWidth, EntryWindow::width) << name;
        EXPECT_EQ (hints.maxWidth, EntryWindow::width) << name;
        EXPECT_EQ (hints.minHeight, EntryWindow::height) << name;
        EXPECT_EQ (hints.maxHeight, EntryWindow::height) << name;
        EXPECT_EQ (hints.width, EntryWindow::width) << name;
        EXPECT_EQ (hints.height, EntryWindow::height) << name;
        EXPECT_FALSE (hints.maximised) << name;
        EXPECT_EQ (window.getWidth(), EntryWindow::width) << name;
        EXPECT_EQ (window.getHeight(), EntryWindow::height) << name;
        EXPECT_LE (std::abs (window.getScreenBounds().getCentreX() - centre.x), 1) << name;
        EXPECT_LE (std::abs (window.getScreenBounds().getCentreY() - centre.y), 1) << name;
    };

    {
        EntryWindow launcher ("Corvane", true);
        check (launcher, "launcher");
    }
    {
        SplashWindow splash ("Corvane");
        check (splash, "splash");
    }
}

} // namespace
} // namespace corvane
