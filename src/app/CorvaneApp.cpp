#include "app/CorvaneApp.h"

namespace corvane
{
namespace
{
    class MainWindow final : public juce::DocumentWindow
    {
    public:
        MainWindow()
            : DocumentWindow ("Corvane", juce::Colour (0xff16181d), DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setResizable (true, false);
            centreWithSize (1280, 800);
            setVisible (true);
        }

        void closeButtonPressed() override
        {
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    };
}

void CorvaneApp::initialise (const juce::String&)
{
    mainWindow = std::make_unique<MainWindow>();
}

void CorvaneApp::shutdown()
{
    mainWindow.reset();
}

void CorvaneApp::systemRequestedQuit()
{
    quit();
}

void CorvaneApp::anotherInstanceStarted (const juce::String&) {}

} // namespace corvane
