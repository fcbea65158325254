#pragma once

#include "launchpad/LaunchpadModel.h"
#include "platform/midi/InMemoryMidiBackend.h"

#include <array>

namespace corvane
{

/** A Launchpad made of in-memory MIDI ports: it answers the identity request, layout queries and
    port probes as the real model does, sends the model's messages for presses and releases, and
    decodes every LED message it receives into its own 10 x 10 picture. For tests, and to stand in
    for hardware when trying the app. Message thread only. */
class LaunchpadSimulator
{
public:
    struct Options
    {
        juce::String portName;             // empty: the model's name
        int numPortPairs = 1;
        /** The pair on whose input port probes are answered; -1: the model's preferred pair. */
        int probeAnswerPair = -1;
        /** Reply to the identity request as this type instead (0: the real one). */
        LaunchpadModelType identityReplyType = 0;
        /** The identity reply asks for the fixed port probe; pairs listed here answer that probe. */
        bool fixedProbe = false;
        std::vector<int> fixedProbeAnsweringPairs;
        bool answersIdentityRequest = true;
    };

    LaunchpadSimulator (midi::InMemoryMidiBackend& backend, LaunchpadModelType modelType, bool vexaFirmware);
    LaunchpadSimulator (midi::InMemoryMidiBackend& backend, LaunchpadModelType modelType, bool vexaFirmware, Options options);
    ~LaunchpadSimulator();

    void unplug();
    /** Plugs the ports in again, with new identifiers as a real replug gives. */
    void replug();
    bool isPlugged() const noexcept { return plugged; }

    const std::vector<midi::InMemoryMidiBackend::PortPair>& getPortPairs() const noexcept { return pairs; }

    /** Sends the model's message for a press or release of (x, y); false when the model has no
        such button. pair -1: the pair the application last talked to. */
    bool press (int x, int y, int pair = -1);
    bool release (int x, int y, int pair = -1);

    juce::Colour getLedColour (int x, int y) const;
    juce::Colour getLedColour (int index) const;
    void clearPicture();

    int getNumSetupMessagesReceived() const noexcept     { return setupMessagesReceived; }
    int getNumCloseMessagesReceived() const noexcept     { return closeMessagesReceived; }
    int getNumIdentityRequestsReceived() const noexcept  { return identityRequestsReceived; }
    int getNumUndecodedMessages() const noexcept         { return undecodedMessages; }
    std::vector<juce::MidiMessage> getReceivedMessages (int pair) const;

    /** Everything received on any pair since construction or the last reset. */
    struct Traffic
    {
        juce::int64 messages = 0;
        juce::int64 bytes = 0;
    };
    Traffic getTraffic() const noexcept { return traffic; }
    void resetTraffic() noexcept { traffic = {}; }

    LaunchpadModelType getModelType() const noexcept { return modelType; }
    bool isVexaFirmware() const noexcept { return vexaFirmware; }

private:
    void plug();
    void receive (int pair, const juce::MidiMessage& message);
    bool sendPad (int x, int y, bool pressed, int pair);
    void reply (int pair, const juce::MidiMessage& message);
    bool decodeLighting (const juce::MidiMessage& message);
    bool decodeRedGreen (const juce::MidiMessage& message);
    bool decodeSysEx (const juce::uint8* body, int size);
    void setLed (int index, juce::Colour colour);
    int ledNumberToIndex (int led) const;
    juce::uint8 getDeviceByte() const;

    midi::InMemoryMidiBackend& backend;
    const LaunchpadModelType modelType;
    const bool vexaFirmware;
    const Options options;
    std::unique_ptr<LaunchpadModel> model;
    MidiMessageList setupMessages, closeMessages;

    std::vector<midi::InMemoryMidiBackend::PortPair> pairs;
    bool plugged = false;
    int activePair = 0;
    std::array<juce::Colour, 100> picture;

    int setupMessagesReceived = 0;
    int closeMessagesReceived = 0;
    int identityRequestsReceived = 0;
    int undecodedMessages = 0;
    Traffic traffic;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadSimulator)
};

} // namespace corvane
