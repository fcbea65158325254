#include "platform/midi/JuceMidiBackend.h"

#include <gtest/gtest.h>

namespace corvane::midi
{

// There are no MIDI ports on a build machine; the real backend must still answer sanely.
TEST (JuceMidiBackend, MissingPortsGiveNothingAndNoCrash)
{
    struct Ignore : MidiInputCallback
    {
        void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override {}
    } callback;

    JuceMidiBackend backend;
    const auto outputs = backend.getOutputs();
    EXPECT_EQ (backend.openInput ("no such port", callback), nullptr);
    EXPECT_EQ (backend.openOutput ("no such port"), nullptr);
    EXPECT_FALSE (backend.isOutputPresent ("no such port"));
    for (const auto& o : outputs)
        EXPECT_TRUE (backend.isOutputPresent (o.identifier));
}

} // namespace corvane::midi
