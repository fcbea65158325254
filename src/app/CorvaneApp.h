#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{

class CorvaneApp : public juce::JUCEApplication
{
public:
    CorvaneApp() = default;

    const juce::String getApplicationName() override    { return "Corvane"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override          { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

private:
    std::unique_ptr<juce::DocumentWindow> mainWindow;
};

} // namespace corvane
