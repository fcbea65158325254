#include "app/startup/AppWindows.h"

#include "app/AppIcon.h"
#include "model/ProjectContext.h"

#include "app/mainwindow/MainComponent.h"
#include "platform/WindowHints.h"

namespace corvane
{
namespace
{
    std::function<void()>& quitHandler()
    {
        static std::function<void()> handler;
        return handler;
    }

    juce::Colour windowBackground()
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    }

    void setWindowIcon (juce::DocumentWindow& window)
    {
        if (auto image = getAppIconSourceImage(); image.isValid())
            window.setIcon (image);
    }

    // The user area (without panels and task bars) of the display a new window opens on; empty
    // without a display.
    juce::Rectangle<int> userAreaForNewWindow()
    {
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->userArea;
        return {};
    }

    // What the window manager reads when the window is first shown: its place, its size limits (a
    // fixed size for a window that cannot be resized) and, before that first showing only, whether
    // it opens maximised. JUCE keeps only the place and size whenever it moves the window itself.
    platform::WindowHints hintsFor (juce::ResizableWindow& window, bool maximised)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto bounds = displays.logicalToPhysical (window.getBounds());

        platform::WindowHints hints;
        hints.x = bounds.getX();
        hints.y = bounds.getY();
        hints.width = bounds.getWidth();
        hints.height = bounds.getHeight();
        hints.maximised = maximised;

        if (auto* limits = window.getConstrainer(); limits != nullptr && window.isResizable())
        {
            const auto scale = (double) bounds.getWidth() / juce::jmax (1, window.getWidth());
            hints.minWidth = juce::roundToInt (limits->getMinimumWidth() * scale);
            hints.minHeight = juce::roundToInt (limits->getMinimumHeight() * scale);
        }
        else if (! window.isResizable())
        {
            hints.minWidth = hints.maxWidth = hints.width;
            hints.minHeight = hints.maxHeight = hints.height;
        }

        return hints;
    }

    void writeHints (juce::ResizableWindow& window, bool maximised)
    {
        if (auto* peer = window.getPeer())
            platform::setInitialWindowHints (peer->getNativeHandle(), hintsFor (window, maximised));
    }
}

//==============================================================================
// A window manager that starts at the same moment as the app can drop the window's first map or
// its first size: the window then never appears, or appears at a size of its own choosing. For a
// few seconds after showing, this looks at what the server really holds and asks again.
class WindowMapWatch : private juce::Timer
{
public:
    explicit WindowMapWatch (juce::ResizableWindow& w) : window (w) {}
    ~WindowMapWatch() override { stopTimer(); }

    void start()
    {
        checks = 0;
        intended = window.getBounds();
        wanted = hintsFor (window, false);
        startTimer (intervalMs);
    }

private:
    static constexpr int intervalMs = 250;
    static constexpr int maxChecks = 40;

    void timerCallback() override
    {
        auto* peer = window.getPeer();
        if (++checks > maxChecks || peer == nullptr || ! window.isVisible())
            return stopTimer();

        const auto state = platform::readWindowMapState (peer->getNativeHandle());
        if (! state.known)
            return stopTimer();

        if (state.viewable)
        {
            if (state.width >= wanted.minWidth && state.height >= wanted.minHeight)
                return stopTimer();

            // Shown, but smaller than it can be: JUCE took the server's size as its own, so the
            // size asked for at the start is given again.
            restoreIntendedBounds();
            return;
        }

        if (state.managed)
            return stopTimer();   // minimised by the user or the window manager

        // The map request was lost: show it afresh, with its hints written before the map.
        window.setVisible (false);
        restoreIntendedBounds();
        writeHints (window, window.isFullScreen());
        window.setVisible (true);
    }

    void restoreIntendedBounds()
    {
        if (window.isFullScreen())
        {
            window.setFullScreen (false);
            window.setBounds (intended);
            window.setFullScreen (true);
        }
        else
        {
            window.setBounds (intended);
        }
    }

    juce::ResizableWindow& window;
    juce::Rectangle<int> intended;
    platform::WindowHints wanted;
    int checks = 0;
};

namespace
{
    // Each window is built off the desktop and put there once it is complete: a change of the
    // title bar, resizability or buttons of a window already on the desktop recreates its X
    // window, each time with round trips to the server.
    void showWithHints (juce::ResizableWindow& window, bool maximised, WindowMapWatch& watch)
    {
        if (! window.isOnDesktop())
            window.addToDesktop();

        writeHints (window, maximised);
        window.setVisible (true);
        watch.start();
    }
}

void setApplicationQuitHandler (std::function<void()> handler)
{
    quitHandler() = std::move (handler);
}

void requestApplicationQuit()
{
    if (auto handler = quitHandler())
        handler();
    else if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

//==============================================================================
UIScaledContent::UIScaledContent (std::unique_ptr<juce::Component> child)
    : content (std::move (child))
{
    addAndMakeVisible (*content);
    setSize (content->getWidth(), content->getHeight());
}

UIScaledContent::~UIScaledContent() = default;

double UIScaledContent::computeScale (int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1.0;

    const auto m = juce::jmin (height / 1000.0, width / 1920.0);
    return m >= 1.0 ? 1.0 : juce::jmax (std::sqrt (m), 0.75);
}

void UIScaledContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    scale = computeScale (w, h);
    content->setTransform (juce::AffineTransform::scale ((float) scale));
    content->setBounds (0, 0, (int) std::ceil (w / scale), (int) std::ceil (h / scale));
}

//==============================================================================
MainWindow::MainWindow (const juce::String& title, ProjectContext& project)
    : DocumentWindow (title, windowBackground(), DocumentWindow::allButtons, false)
{
    auto component = std::make_unique<MainComponent> (project);
    mainComponent = component.get();
    setWindowIcon (*this);
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, 0x3fffffff, 0x3fffffff);
    // Focus given to the window goes on to the main component, where the key map listens.
    setWantsKeyboardFocus (false);
    setContentOwned (new UIScaledContent (std::move (component)), true);

    // The restored size in the middle of the screen, with that size as the smallest and the
    // maximised state set, so that a window manager shows it maximised from the first frame and
    // restores it to 800 x 600. Without a window manager nothing would maximise it: it fills the
    // screen's user area itself.
    centreWithSize (minimumWidth, minimumHeight);
    if (const auto area = userAreaForNewWindow(); ! area.isEmpty() && ! platform::hasWindowManager())
        setBounds (area);

    mapWatch = std::make_unique<WindowMapWatch> (*this);
    showWithHints (*this, true, *mapWatch);
    setFullScreen (true);
    writeHints (*this, false);
}

MainWindow::~MainWindow()
{
    mainComponent = nullptr;
    clearContentComponent();
}

UIScaledContent* MainWindow::getScaledContent() const
{
    return dynamic_cast<UIScaledContent*> (getContentComponent());
}

void MainWindow::setCallbacks (Callbacks callbacks)
{
    if (mainComponent == nullptr)
        return;

    mainComponent->onSave = std::move (callbacks.onSave);
    mainComponent->onSaveAs = std::move (callbacks.onSaveAs);
    mainComponent->onNewProject = std::move (callbacks.onNewProject);
    mainComponent->onOpenProject = std::move (callbacks.onOpenProject);
    mainComponent->onOpenRecent = std::move (callbacks.onOpenRecent);
}

void MainWindow::showSavedToast()
{
    if (mainComponent != nullptr)
        mainComponent->getTopBar().showSavedToast();
}

// A view deleted while it has the keyboard focus can leave no view focused (the framework's text
// editor gives the focus away as it goes); the next key press then comes here and would never
// pass the main component, where the key map listens, so Ctrl+S and the other keys did nothing
// until a click. Keys a dialog in the window leaves, or that come while one is open, stay away
// from the key map: they would act on the project behind it.
bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool noViewFocused = focused == nullptr || focused == this
                            || (mainComponent != nullptr && focused->isParentOf (mainComponent));

    if (mainComponent != nullptr && noViewFocused && juce::Component::getCurrentlyModalComponent() == nullptr)
        return mainComponent->keyPressedWithoutFocus (key);

    return DocumentWindow::keyPressed (key);
}

void MainWindow::closeButtonPressed()
{
    requestApplicationQuit();
}

//==============================================================================
EntryWindow::EntryWindow (const juce::String& title, bool showIntro)
    : DocumentWindow (title, windowBackground(), DocumentWindow::closeButton, false),
      entryComponent (showIntro)
{
    setWindowIcon (*this);
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&entryComponent, true);
    centreWithSize (width, height);
    mapWatch = std::make_unique<WindowMapWatch> (*this);
    showWithHints (*this, false, *mapWatch);
}

EntryWindow::~EntryWindow()
{
    onClose = nullptr;
    clearContentComponent();
}

void EntryWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
    else
        requestApplicationQuit();
}

//==============================================================================
SplashWindow::SplashWindow (const juce::String& title)
    : DocumentWindow (title, windowBackground(), DocumentWindow::closeButton, false)
{
    splash.disableFadeOut();
    splash.setSize (860, 560);
    splash.onFinished = [safe = juce::Component::SafePointer<SplashWindow> (this)]
    {
        juce::MessageManager::callAsync ([safe]
        {
            if (safe == nullptr)
                return;
            // A copy, so that onReady may destroy this window.
            auto ready = safe->onReady;
            if (ready)
                ready();
        });
    };

    setWindowIcon (*this);
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&splash, true);
    centreWithSize (EntryWindow::width, EntryWindow::height);
    mapWatch = std::make_unique<WindowMapWatch> (*this);
    showWithHints (*this, false, *mapWatch);
}

SplashWindow::~SplashWindow()
{
    clearContentComponent();
}

void SplashWindow::closeButtonPressed()
{
    requestApplicationQuit();
}

void SplashWindow::showLoading (const juce::String& name)
{
    splash.setStatusText ("Loading " + name + "...");
}

//==============================================================================
std::unique_ptr<juce::FileChooser> makeOpenProjectChooser (const juce::File& startFolder)
{
    return std::make_unique<juce::FileChooser> ("Open Corvane Project", startFolder, "*.corvproj", true);
}

std::unique_ptr<juce::FileChooser> makeSaveProjectChooser (const juce::File& initialFile)
{
    return std::make_unique<juce::FileChooser> ("Save Project As", initialFile, "*.corvproj", true);
}

} // namespace corvane
