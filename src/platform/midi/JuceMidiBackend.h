#pragma once

#include "platform/midi/MidiPorts.h"

#include <juce_events/juce_events.h>

namespace corvane::midi
{

/** The system's MIDI ports through JUCE. JUCE 7 has no device-list notification, so the lists are
    polled on the message thread; the same poll keeps the list that isOutputPresent reads. */
class JuceMidiBackend final : public MidiBackend,
                              private juce::Timer
{
public:
    explicit JuceMidiBackend (int pollIntervalMs = 1000);
    ~JuceMidiBackend() override;

    std::vector<MidiPortInfo> getInputs() override;
    std::vector<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
    bool isOutputPresent (const juce::String& identifier) override;

    /** The system's ports now; empty, and quiet, while the system has no MIDI at all. */
    static std::vector<MidiPortInfo> listSystemInputs();
    static std::vector<MidiPortInfo> listSystemOutputs();

private:
    void timerCallback() override;

    std::vector<MidiPortInfo> knownInputs, knownOutputs;

    JUCE_DECLARE_NON_COPYABLE (JuceMidiBackend)
};

} // namespace corvane::midi
