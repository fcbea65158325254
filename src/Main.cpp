#include "app/CorvaneApp.h"

#include <cstdlib>
#include <iostream>

namespace
{
    juce::JUCEApplicationBase* createCorvaneApp() { return new corvane::CorvaneApp(); }
}

int main (int argc, char* argv[])
{
    // Without a display the framework would fail deep inside; say so plainly instead.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
    {
        std::cerr << "Corvane needs a graphical display, but the DISPLAY environment variable is not set.\n";
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &createCorvaneApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
