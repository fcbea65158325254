#pragma once

#include "launchpad/LaunchpadButtonCode.h"
#include "launchpad/LedChange.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace corvane
{

/** 0 = no model, 1 to 9 = Launchpad, S, Mini, Mini MK2, MK2, Pro, X, Mini MK3, Pro MK3. */
using LaunchpadModelType = int;

namespace LaunchpadModelTypes
{
    constexpr LaunchpadModelType none = 0;
    constexpr LaunchpadModelType launchpad = 1;
    constexpr LaunchpadModelType s = 2;
    constexpr LaunchpadModelType mini = 3;
    constexpr LaunchpadModelType miniMk2 = 4;
    constexpr LaunchpadModelType mk2 = 5;
    constexpr LaunchpadModelType pro = 6;
    constexpr LaunchpadModelType x = 7;
    constexpr LaunchpadModelType miniMk3 = 8;
    constexpr LaunchpadModelType proMk3 = 9;
}

struct LaunchpadButtonEvent
{
    LaunchpadButtonCode button;
    bool pressed = false;
};

using MidiMessageList = std::vector<juce::MidiMessage>;
using SysExBody = std::vector<juce::uint8>;

/** Which border rows exist: top (y 9), bottom (y 0), left (x 0), right (x 9). */
struct ButtonFlags
{
    juce::uint8 top = 0, bottom = 0, left = 0, right = 0;

    bool hasButton (LaunchpadButtonCode code) const noexcept;
};

/** Number translations between the layout and a device's own numbers; -1 means none. */
enum class LaunchpadMapping
{
    identity,
    topRowOut,       // 91..98 -> 104..111
    topRowIn,        // 104..111 -> 91..98
    vexaFirmwareOut, // index -> note of the alternative firmware's layout
    vexaFirmwareIn   // note -> index
};

int applyMapping (LaunchpadMapping mapping, int number) noexcept;

/** The alternative firmware's note layout, both ways. */
struct NoteMapping
{
    int toNote (int index) const noexcept  { return applyMapping (LaunchpadMapping::vexaFirmwareOut, index); }
    int toIndex (int note) const noexcept  { return applyMapping (LaunchpadMapping::vexaFirmwareIn, note); }
};

/** F0 00 20 29 02 <device byte> <body> F7. */
juce::MidiMessage makeNovationSysEx (juce::uint8 deviceByte, const juce::uint8* body, size_t bodySize);
inline juce::MidiMessage makeNovationSysEx (juce::uint8 deviceByte, const SysExBody& body)
{
    return makeNovationSysEx (deviceByte, body.data(), body.size());
}

SysExBody makeLegacyClearBody (ButtonFlags flags);
SysExBody makeModernClearBody (ButtonFlags flags, bool extraRow);

/** One Launchpad model's MIDI dialect. Models remember the last colour asked of every cell. */
class LaunchpadModel
{
public:
    LaunchpadModel();
    virtual ~LaunchpadModel() = default;

    virtual int getModelType() const = 0;
    virtual juce::String getName() const = 0;
    virtual bool hasButton (LaunchpadButtonCode code) const = 0;
    virtual int getPreferredPortIndex() const = 0;
    /** Changes of buttons the model lacks are skipped. */
    virtual MidiMessageList createLightingMessages (const std::vector<LedChange>& changes) = 0;
    virtual MidiMessageList createSetupMessages() const = 0;
    virtual MidiMessageList createCloseMessages() const = 0;
    /** None unless the message is a press or release of a button the model has. */
    virtual std::optional<LaunchpadButtonEvent> parseInput (const juce::MidiMessage& message) const = 0;
    virtual void verifyLayout() const = 0;
    virtual std::optional<juce::MidiMessage> createVariantProbe() const = 0;
    virtual bool isVariantProbeReply (const juce::MidiMessage& message) const = 0;

    juce::Colour getLastColour (int index) const noexcept;

protected:
    void storeLastColour (int index, juce::Colour colour) noexcept;

    std::array<juce::uint32, 100> lastColours;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadModel)
};

/** The standard model of the type, or its alternative-firmware variant when asked and one exists.
    Null for types outside 1 to 9. */
std::unique_ptr<LaunchpadModel> createLaunchpadModel (LaunchpadModelType modelType, bool vexaFirmware);
/** Types 2, 3, 5, 6, 7, 8 and 9 have one; null for the others. */
std::unique_ptr<LaunchpadModel> createVexaFirmwareModel (LaunchpadModelType modelType);
bool hasVexaFirmwareModel (LaunchpadModelType modelType);

namespace midibytes
{
    /** Channel message fields, or -1 when the message is too short to hold them. */
    struct ChannelMessage
    {
        int status = -1;  // high nibble
        int data1 = -1;
        int data2 = -1;
    };

    ChannelMessage readChannelMessage (const juce::MidiMessage& message) noexcept;
}

} // namespace corvane
