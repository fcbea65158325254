#include "app/startup/AppWindows.h"

#include "app/AppIcon.h"
#include "model/ProjectContext.h"

#include "app/mainwindow/MainComponent.h"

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
    : DocumentWindow (title, windowBackground(), DocumentWindow::allButtons)
{
    auto component = std::make_unique<MainComponent> (project);
    mainComponent = component.get();
    setWindowIcon (*this);
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    setContentOwned (new UIScaledContent (std::move (component)), true);
    setSize (800, 600);
    setFullScreen (true);
    setVisible (true);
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

void MainWindow::closeButtonPressed()
{
    requestApplicationQuit();
}

//==============================================================================
EntryWindow::EntryWindow (const juce::String& title, bool showIntro)
    : DocumentWindow (title, windowBackground(), DocumentWindow::closeButton),
      entryComponent (showIntro)
{
    setWindowIcon (*this);
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&entryComponent, true);
    centreWithSize (860, 560);
    setVisible (true);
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
    : DocumentWindow (title, windowBackground(), DocumentWindow::closeButton)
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
    centreWithSize (860, 560);
    setVisible (true);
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
