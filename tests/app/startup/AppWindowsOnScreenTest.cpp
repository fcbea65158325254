#include "app/startup/AppWindows.h"
#include "model/ProjectContext.h"
#include "platform/WindowHints.h"
#include "support/TestSupport.h"

#if CORVANE_HAVE_X11
 #include <X11/Xlib.h>
#endif

#include <algorithm>
#include <vector>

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
    {
        EXPECT_TRUE (platform::readWindowHints (peer->getNativeHandle(), hints));
    }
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

#if CORVANE_HAVE_X11
// A window manager starting with the app can drop a window's first map or give it a size of its
// own (seen: the launcher never shown, or shown at 128 x 128). Both are played here from a second
// connection, before the window's first message, as such a window manager would leave them.
TEST_F (AppWindowsOnScreenTest, AWindowWhoseFirstMapOrSizeWasLostIsShownAgainAtItsSize)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    if (platform::hasWindowManager())
        GTEST_SKIP() << "needs a display without a window manager";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    auto stateOf = [] (juce::Component& window)
    {
        return platform::readWindowMapState (window.getPeer()->getNativeHandle());
    };
    auto settles = [&] (juce::Component& window)
    {
        for (int i = 0; i < 60; ++i)
        {
            test::pumpMessages (50);
            const auto state = stateOf (window);
            if (state.viewable && state.width == EntryWindow::width && state.height == EntryWindow::height
                && window.getWidth() == EntryWindow::width)
                return true;
        }
        return false;
    };

    {
        EntryWindow launcher ("Corvane", false);
        const auto handle = (::Window) reinterpret_cast<std::uintptr_t> (launcher.getPeer()->getNativeHandle());
        XUnmapWindow (display, handle);
        XSync (display, False);
        ASSERT_FALSE (stateOf (launcher).viewable);
        EXPECT_TRUE (settles (launcher)) << "a lost map";
    }
    {
        SplashWindow splash ("Corvane");
        const auto handle = (::Window) reinterpret_cast<std::uintptr_t> (splash.getPeer()->getNativeHandle());
        XResizeWindow (display, handle, 128, 128);
        XSync (display, False);
        EXPECT_TRUE (settles (splash)) << "a lost size";
    }

    // A window the user minimises later is left alone: the watch has ended once it was shown.
    {
        EntryWindow launcher ("Corvane", false);
        ASSERT_TRUE (settles (launcher));
        test::pumpMessages (400);
        const auto handle = (::Window) reinterpret_cast<std::uintptr_t> (launcher.getPeer()->getNativeHandle());
        XUnmapWindow (display, handle);
        XSync (display, False);
        test::pumpMessages (600);
        EXPECT_FALSE (stateOf (launcher).viewable);
    }

    XCloseDisplay (display);
}

// A change of title bar, resizability or buttons on a window already on the desktop makes a new
// X window, each with round trips to the server (three times over for the project window, during
// an open). Each window is made once: counted from a second connection, as the server saw it.
TEST_F (AppWindowsOnScreenTest, EachWindowIsMadeOnceOnTheServer)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    if (platform::hasWindowManager())
        GTEST_SKIP() << "needs a display without a window manager";   // its frames count too

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);

    // The top-level windows made since the last call, and how many of them are gone again (a
    // window recreated by the framework is destroyed right after its successor is made).
    struct Made
    {
        std::vector<::Window> created;
        int destroyed = 0;
    };

    auto madeOnServer = [&] (juce::Component& window)
    {
        // A round trip on the window's own connection: everything it asked for has reached the server.
        platform::readWindowMapState (window.getPeer()->getNativeHandle());
        XSync (display, False);

        Made made;
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == CreateNotify)
                made.created.push_back (event.xcreatewindow.window);
            else if (event.type == DestroyNotify
                     && std::find (made.created.begin(), made.created.end(), event.xdestroywindow.window) != made.created.end())
                ++made.destroyed;
        }
        return made;
    };

    auto check = [&] (juce::Component& window, const char* name)
    {
        ASSERT_NE (window.getPeer(), nullptr) << name;
        const auto handle = (::Window) reinterpret_cast<std::uintptr_t> (window.getPeer()->getNativeHandle());
        const auto made = madeOnServer (window);
        EXPECT_EQ (made.created, std::vector<::Window> { handle }) << name;
        EXPECT_EQ (made.destroyed, 0) << name;
    };

    {
        ProjectContext project;
        MainWindow window ("Corvane", project);
        check (window, "project window");
        EXPECT_TRUE (window.isFullScreen());
        EXPECT_TRUE (window.isUsingNativeTitleBar());
        EXPECT_TRUE (window.isResizable());
    }
    {
        EntryWindow launcher ("Corvane", false);
        check (launcher, "launcher");
    }
    {
        SplashWindow splash ("Corvane");
        check (splash, "splash");
    }

    XCloseDisplay (display);
}
#endif

} // namespace
} // namespace corvane
