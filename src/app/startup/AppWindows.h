#pragma once

#include "app/startup/EntryComponent.h"
#include "app/startup/EntrySplash.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

class MainComponent;
class ProjectContext;
class WindowMapWatch;

/** Asks the application to quit through its quit handler (the unsaved-changes check first). The
    application object installs the handler; without one the running JUCE application is asked. */
void requestApplicationQuit();
void setApplicationQuitHandler (std::function<void()> handler);

/** Shrinks its one child on screens smaller than 1920 x 1000, never enlarging it: the child lays
    itself out for a larger logical area that, once scaled, fills the wrapper exactly. */
class UIScaledContent : public juce::Component
{
public:
    explicit UIScaledContent (std::unique_ptr<juce::Component> child);
    ~UIScaledContent() override;

    /** The scale for a wrapper of w x h pixels. */
    static double computeScale (int width, int height);

    void resized() override;

    juce::Component* getContent() const noexcept { return content.get(); }
    double getScale() const noexcept { return scale; }

private:
    std::unique_ptr<juce::Component> content;
    double scale = 1.0;

    JUCE_DECLARE_NON_COPYABLE (UIScaledContent)
};

/** The project window: the project's main component inside a UIScaledContent, full screen. */
class MainWindow : public juce::DocumentWindow
{
public:
    /** The restored size, which is also the smallest: every page is laid out to read well there. */
    static constexpr int minimumWidth = 800;
    static constexpr int minimumHeight = 600;

    MainWindow (const juce::String& title, ProjectContext& project);
    ~MainWindow() override;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent; }
    UIScaledContent* getScaledContent() const;

    struct Callbacks
    {
        std::function<void()> onSave, onSaveAs, onNewProject, onOpenProject, onOpenRecent;
    };

    /** Hands the five file callbacks to the main component. */
    void setCallbacks (Callbacks callbacks);

    /** The top bar's "Saved project!" toast. */
    void showSavedToast();

private:
    MainComponent* mainComponent = nullptr;
    std::unique_ptr<WindowMapWatch> mapWatch;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};

/** The launcher window. */
class EntryWindow : public juce::DocumentWindow
{
public:
    static constexpr int width = 860;
    static constexpr int height = 560;

    EntryWindow (const juce::String& title, bool showIntro);
    ~EntryWindow() override;

    void closeButtonPressed() override;

    EntryComponent& getEntryComponent() noexcept { return entryComponent; }

    EntryComponent entryComponent;
    /** Run by the close button when set; otherwise the close button asks the application to quit. */
    std::function<void()> onClose;

private:
    std::unique_ptr<WindowMapWatch> mapWatch;

    JUCE_DECLARE_NON_COPYABLE (EntryWindow)
};

/** The start-up splash while a project named on the command line opens. */
class SplashWindow : public juce::DocumentWindow
{
public:
    explicit SplashWindow (const juce::String& title);
    ~SplashWindow() override;

    void closeButtonPressed() override;

    /** Shows "Loading <name>..." under the tagline. */
    void showLoading (const juce::String& name);

    EntrySplash& getSplash() noexcept { return splash; }

    /** Run on a later message once the intro has ended; may destroy this window. */
    std::function<void()> onReady;

private:
    EntrySplash splash;
    std::unique_ptr<WindowMapWatch> mapWatch;

    JUCE_DECLARE_NON_COPYABLE (SplashWindow)
};

std::unique_ptr<juce::FileChooser> makeOpenProjectChooser (const juce::File& startFolder);
std::unique_ptr<juce::FileChooser> makeSaveProjectChooser (const juce::File& initialFile);

} // namespace corvane
