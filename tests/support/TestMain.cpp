#include "engine/AudioServices.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if CORVANE_HAVE_X11
 #include <X11/Xlib.h>
#endif

namespace
{
#if CORVANE_HAVE_X11
    // JUCE installs its own X error handlers only in a real application; without one the first
    // harmless X error would end the test process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif
}

int main (int argc, char** argv)
{
#if CORVANE_HAVE_X11
    XSetErrorHandler (ignoreXError);
#endif
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // No test opens a real audio device by accident: the test command runs a JACK server, whose
        // audio thread would otherwise call players that tests pull blocks from by hand. The JACK
        // test puts the real device types back itself.
        corvane::AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    return result;
}
