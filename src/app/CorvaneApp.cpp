/*
 * Starts and stops the application. At start it checks for a display, then either makes this
 * process the one running instance for the user or forwards the project to the instance that is
 * running. It then builds the MIDI backend and the controller, which does the rest. Shutdown takes
 * the same parts down in reverse; quit requests and forwarded projects go to the controller once
 * it exists.
 */
#include "app/CorvaneApp.h"

#include "app/startup/CommandLine.h"
#include "platform/Platform.h"

#include <iostream>

namespace corvane
{

bool checkDisplayAvailable()
{
    // An unset or empty DISPLAY fails before the desktop is asked for its displays.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::cerr << "Corvane needs a graphical display, but the DISPLAY environment variable is not set.\n";
        return false;
    }

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "Corvane could not connect to the display \""
                  << juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}) << "\".\n";
        return false;
    }

    return true;
}

void CorvaneApp::initialise (const juce::String&)
{
    if (! checkDisplayAvailable())
    {
        // A nonzero return value marks the failed start.
        setApplicationReturnValue (1);
        quit();
        return;
    }

    const auto arguments = platform::getCommandLineArguments();

    singleInstance = std::make_unique<SingleInstance> (platform::getAppDataFolder());
    if (! singleInstance->acquire())
    {
        // Another Corvane runs for this user: hand it the project, if any, and leave.
        if (const auto path = findProjectArgument (arguments); path.isNotEmpty())
            if (! SingleInstance::sendToPrimary (platform::getAppDataFolder(), path))
                std::cerr << "Corvane is already running but did not answer.\n";
        // Reset before quitting, so shutdown finds no instance to stop listening on.
        singleInstance.reset();
        quit();
        return;
    }

    midiBackend = std::make_unique<midi::JuceMidiBackend>();
    controller = std::make_unique<AppController> (*midiBackend);
    controller->quitApplication = [this] { quit(); };

    // Listening starts only after the controller exists, because each forwarded path goes straight
    // to it; the path is quoted so it arrives like a command-line argument.
    singleInstance->startListening ([this] (const juce::String& path)
    {
        anotherInstanceStarted ("\"" + path + "\"");
    });

    controller->initialise (arguments);
}

void CorvaneApp::shutdown()
{
    // Listening stops first so no forwarded path reaches the controller while it shuts down. The
    // controller is destroyed before the MIDI backend it was built on.
    if (singleInstance != nullptr)
        singleInstance->stopListening();

    if (controller != nullptr)
        controller->shutdown();

    controller.reset();
    midiBackend.reset();
    singleInstance.reset();
}

void CorvaneApp::anotherInstanceStarted (const juce::String& commandLine)
{
    if (controller != nullptr)
        controller->anotherInstanceStarted (commandLine);
}

void CorvaneApp::systemRequestedQuit()
{
    // Before the controller exists, for example after a failed start, the application quits
    // directly.
    if (controller != nullptr)
        controller->systemRequestedQuit();
    else
        quit();
}

} // namespace corvane
