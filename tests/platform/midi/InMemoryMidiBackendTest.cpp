/*
 * Exercises the in-memory MIDI backend. Plugging and unplugging port pairs changes the device
 * lists and notifies listeners. Messages injected as if from a device reach only the started
 * inputs of that port. Messages sent on an output are recorded and handed to a per-port receiver.
 * Ports may close themselves inside their own callback, and may outlive the backend.
 */
#include "platform/midi/InMemoryMidiBackend.h"

#include <gtest/gtest.h>

namespace corvane::midi
{
namespace
{
    // Records every delivery in order, so sources[i] and messages[i] come from the same call.
    struct RecordingCallback : MidiInputCallback
    {
        void handleIncomingMidiMessage (const juce::String& source, const juce::MidiMessage& message) override
        {
            sources.add (source);
            messages.push_back (message);
        }

        juce::StringArray sources;
        std::vector<juce::MidiMessage> messages;
    };

    // Counts device-list notifications; each test step compares it after a plug, an unplug or an
    // explicit announcement.
    struct CountingListener : MidiBackend::DeviceListListener
    {
        void midiDevicesChanged() override { ++changes; }
        int changes = 0;
    };
}

TEST (InMemoryMidiBackend, PlugAndUnplugChangeTheListsAndNotify)
{
    InMemoryMidiBackend backend;
    CountingListener listener;
    backend.addDeviceListListener (&listener);

    auto a = backend.plugPortPair ("Pad A");
    // With false as the second argument the plug sends no notification, so after two plugs the
    // count is 1, not 2; announceDeviceListChange then sends one.
    auto b = backend.plugPortPair ("Pad B", false);
    EXPECT_EQ (listener.changes, 1);
    backend.announceDeviceListChange();
    EXPECT_EQ (listener.changes, 2);

    ASSERT_EQ (backend.getInputs().size(), 2u);
    EXPECT_EQ (backend.getInputs()[1].name, "Pad B");
    // Ports are listed in plug order, so Pad A's output comes first and Pad B's input second.
    EXPECT_EQ (backend.getOutputs()[0].identifier, a.outputIdentifier);
    EXPECT_NE (a.inputIdentifier, b.inputIdentifier);

    // Unplugging notifies and removes both ports of the pair, and opening either of them
    // afterwards gives nullptr.
    backend.unplugPortPair (a);
    EXPECT_EQ (listener.changes, 3);
    ASSERT_EQ (backend.getOutputs().size(), 1u);
    EXPECT_EQ (backend.getOutputs()[0].identifier, b.outputIdentifier);
    EXPECT_FALSE (backend.isOutputPresent (a.outputIdentifier));
    EXPECT_EQ (backend.openInput (a.inputIdentifier, *std::make_unique<RecordingCallback>()), nullptr);
    EXPECT_EQ (backend.openOutput (a.outputIdentifier), nullptr);

    // Once removed, the listener hears nothing, so plugging Pad C leaves the count at 3.
    backend.removeDeviceListListener (&listener);
    backend.plugPortPair ("Pad C");
    EXPECT_EQ (listener.changes, 3);
}

TEST (InMemoryMidiBackend, DeviceMessagesReachOnlyStartedInputsOfThatPort)
{
    InMemoryMidiBackend backend;
    auto a = backend.plugPortPair ("Pad A");
    auto b = backend.plugPortPair ("Pad B");

    RecordingCallback onA, onB;
    auto inA = backend.openInput (a.inputIdentifier, onA);
    auto inB = backend.openInput (b.inputIdentifier, onB);
    ASSERT_NE (inA, nullptr);

    const auto note = juce::MidiMessage::noteOn (1, 11, (juce::uint8) 100);
    // sendFromDevice returns how many inputs received the message; an input that is open but not
    // started counts for nothing.
    EXPECT_EQ (backend.sendFromDevice (a.inputIdentifier, note), 0);  // not started yet

    inA->start();
    inB->start();
    // Only Pad A's input receives it, with the port's input identifier as its source; Pad B's
    // input, though started, stays empty.
    EXPECT_EQ (backend.sendFromDevice (a.inputIdentifier, note), 1);
    ASSERT_EQ (onA.messages.size(), 1u);
    EXPECT_EQ (onA.sources[0], a.inputIdentifier);
    EXPECT_EQ (onA.messages[0].getNoteNumber(), 11);
    EXPECT_TRUE (onB.messages.empty());

    inA->stop();
    // Stopping halts delivery while the port stays open; destroying the port closes it, so Pad B
    // then has no open inputs and receives nothing.
    EXPECT_EQ (backend.sendFromDevice (a.inputIdentifier, note), 0);
    inB.reset();
    EXPECT_EQ (backend.getNumOpenInputs (b.inputIdentifier), 0);
    EXPECT_EQ (backend.sendFromDevice (b.inputIdentifier, note), 0);
}

TEST (InMemoryMidiBackend, SentMessagesAreRecordedAndHandedToTheDevice)
{
    InMemoryMidiBackend backend;
    auto a = backend.plugPortPair ("Pad A");

    std::vector<juce::MidiMessage> received;
    // The receiver stands for the device behind the output: each message sent on the port is
    // recorded by the backend and also handed to it.
    backend.setDeviceReceiver (a.outputIdentifier, [&] (const juce::MidiMessage& m) { received.push_back (m); });

    auto out = backend.openOutput (a.outputIdentifier);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (backend.getNumOpenOutputs (a.outputIdentifier), 1);
    out->sendMessageNow (juce::MidiMessage::controllerEvent (1, 0, 1));

    ASSERT_EQ (backend.getSentMessages (a.outputIdentifier).size(), 1u);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_TRUE (received[0].isController());

    // Unplugged while open: the port stays usable but nothing arrives anywhere.
    backend.unplugPortPair (a);
    out->sendMessageNow (juce::MidiMessage::controllerEvent (1, 0, 0));
    // After the unplug, neither the receiver nor the record for that identifier grows, although
    // the port object is still used.
    EXPECT_EQ (received.size(), 1u);
    EXPECT_EQ (backend.getSentMessages (a.outputIdentifier).size(), 1u);
}

TEST (InMemoryMidiBackend, PortsMayOutliveTheBackendAndCloseThemselvesInACallback)
{
    // cb, out and in are declared outside the block, so they outlive the backend that is destroyed
    // at its end.
    RecordingCallback cb;
    std::unique_ptr<MidiOutputPort> out;
    std::unique_ptr<MidiInputPort> in;
    {
        InMemoryMidiBackend backend;
        auto a = backend.plugPortPair ("Pad A");
        out = backend.openOutput (a.outputIdentifier);
        in = backend.openInput (a.inputIdentifier, cb);
        in->start();

        struct Closer : MidiInputCallback
        {
            // Resetting port here destroys the very input that is delivering the message; the test
            // requires exactly one call and that cb's started input on the same port still gets
            // the message.
            void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override { port.reset(); ++calls; }
            std::unique_ptr<MidiInputPort> port;
            int calls = 0;
        } closer;
        closer.port = backend.openInput (a.inputIdentifier, closer);
        closer.port->start();
        backend.sendFromDevice (a.inputIdentifier, juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
        EXPECT_EQ (closer.calls, 1);
        EXPECT_EQ (cb.messages.size(), 1u);
    }
    // With the backend gone, sending on the surviving output and destroying both ports must not
    // crash; nothing else is checked.
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    out.reset();
    in.reset();
}

} // namespace corvane::midi
