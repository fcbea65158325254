#include "engine/AudioServices.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if CORVANE_HAVE_X11
 #include <X11/Xlib.h>
#endif

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace
{
    // A write into a closed pipe or socket ends the process without a word; say where it was.
    void reportBrokenPipe (int signal)
    {
        static const char message[] = "\nSIGPIPE: a write into a closed pipe or socket, from:\n";
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        void* frames[64];
        ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), STDERR_FILENO);
        std::signal (signal, SIG_DFL);
        std::raise (signal);
    }

#if CORVANE_HAVE_X11
    // JUCE installs its own X error handlers only in a real application; without one the first
    // harmless X error would end the test process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif
}

int main (int argc, char** argv)
{
    // Loads the unwinder now: the first backtrace call may allocate, which a handler must not.
    void* warmUp[1];
    ::backtrace (warmUp, 1);
    std::signal (SIGPIPE, reportBrokenPipe);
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
