#pragma once

#include "app/startup/AppController.h"
#include "platform/SingleInstance.h"
#include "platform/midi/JuceMidiBackend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{

/** The one application object. The windows, projects and flows live in the AppController; this
    class connects it to the framework and keeps one instance running per user. */
class CorvaneApp : public juce::JUCEApplication
{
public:
    CorvaneApp() = default;

    const juce::String getApplicationName() override    { return AppController::getApplicationName(); }
    const juce::String getApplicationVersion() override { return AppController::getApplicationVersion(); }
    // The framework's own single-instance lock is machine-wide and forwards nothing on Linux:
    // SingleInstance does the job per user.
    bool moreThanOneInstanceAllowed() override          { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    AppController* getController() const noexcept { return controller.get(); }

private:
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<midi::JuceMidiBackend> midiBackend;
    std::unique_ptr<AppController> controller;
};

/** True when a graphical display can be reached; prints why not to stderr otherwise. */
bool checkDisplayAvailable();

} // namespace corvane
