/*
 * Acts as a Launchpad on in-memory MIDI ports. The constructor builds the model through
 * createLaunchpadModel, caches its setup and close messages, and plugs in. Each pair's output
 * receiver calls receive, which checks the message in order: identity request, layout query, fixed
 * port probe, setup/close counting, then variant probe. It then decodes any lighting into the
 * 100-cell picture and counts whatever is left as undecoded. press and release build the device's
 * own input message and send it on a pair's input port through reply. activePair records the pair
 * the application last wrote to and is the default target for presses.
 */
#include "launchpad/LaunchpadSimulator.h"
#include "launchpad/LaunchpadIdentification.h"
#include "launchpad/VexaFirmwareConstants.h"

namespace corvane
{

namespace
{
    namespace T = LaunchpadModelTypes;

    // The sizes are compared first, so memcmp never reads past the shorter message.
    bool sameBytes (const juce::MidiMessage& a, const juce::MidiMessage& b)
    {
        return a.getRawDataSize() == b.getRawDataSize()
            && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
    }

    // Types 1 to 4 are red-green, 5 and 6 are legacy RGB, and the rest are treated as modern.
    bool isRedGreen (LaunchpadModelType type) { return type >= T::launchpad && type <= T::miniMk2; }
    bool isLegacyRgb (LaunchpadModelType type) { return type == T::mk2 || type == T::pro; }

    // Widens a 6- or 7-bit level to 8 bits by copying its top bits into the freed low bits, so
    // full scale maps to 255. For example, 63 gives 252 | 3 = 255 and 127 gives 254 | 1 = 255,
    // while 0 stays 0.
    juce::uint8 sixBitTo8 (int v)   { return (juce::uint8) (((v & 0x3f) << 2) | ((v & 0x3f) >> 4)); }
    juce::uint8 sevenBitTo8 (int v) { return (juce::uint8) (((v & 0x7f) << 1) | ((v & 0x7f) >> 6)); }
}

LaunchpadSimulator::LaunchpadSimulator (midi::InMemoryMidiBackend& b, LaunchpadModelType type, bool vexa)
    : LaunchpadSimulator (b, type, vexa, Options {})
{
}

// vexaFirmware is set only when the type really has a variant, which matches createLaunchpadModel
// falling back to the standard model otherwise.
LaunchpadSimulator::LaunchpadSimulator (midi::InMemoryMidiBackend& b, LaunchpadModelType type, bool vexa, Options o)
    : backend (b),
      modelType (type),
      vexaFirmware (vexa && hasVexaFirmwareModel (type)),
      options (std::move (o)),
      model (createLaunchpadModel (type, vexa))
{
    // The model is null only for types outside 1 to 9. The simulator still plugs in under a
    // generic name, but it has no setup or close messages and never sends presses.
    jassert (model != nullptr);
    if (model != nullptr)
    {
        setupMessages = model->createSetupMessages();
        closeMessages = model->createCloseMessages();
        // The preferred pair is clamped into the pairs that exist. For example, the X prefers pair
        // 1 but gets 0 with a single pair, and a numPortPairs of 0 or less also gives 0.
        activePair = juce::jlimit (0, std::max (0, options.numPortPairs - 1), model->getPreferredPortIndex());
    }
    clearPicture();
    plug();
}

LaunchpadSimulator::~LaunchpadSimulator()
{
    unplug();
}

// At least one pair is always created. With several pairs, the names get the suffix " MIDI 1", "
// MIDI 2", and so on.
void LaunchpadSimulator::plug()
{
    if (plugged)
        return;

    // Fresh pairs are requested on every plug, which gives replug its new identifiers.
    pairs.clear();
    const auto baseName = options.portName.isNotEmpty() ? options.portName
                                                        : (model != nullptr ? model->getName() : juce::String ("Launchpad"));
    const int count = std::max (1, options.numPortPairs);
    for (int i = 0; i < count; ++i)
    {
        const auto name = count == 1 ? baseName : baseName + " MIDI " + juce::String (i + 1);
        pairs.push_back (backend.plugPortPair (name, false));
        // The receiver captures this, so unplug, which the destructor also calls, must remove it
        // before the simulator goes away.
        backend.setDeviceReceiver (pairs.back().outputIdentifier, [this, i] (const juce::MidiMessage& m) { receive (i, m); });
    }
    plugged = true;
    backend.announceDeviceListChange();
}

void LaunchpadSimulator::unplug()
{
    if (! plugged)
        return;

    for (const auto& pair : pairs)
    {
        // The receiver is detached before the pair is unplugged, so no callback arrives
        // afterwards.
        backend.setDeviceReceiver (pair.outputIdentifier, nullptr);
        backend.unplugPortPair (pair, false);
    }
    plugged = false;
    backend.announceDeviceListChange();
}

void LaunchpadSimulator::replug()
{
    unplug();
    clearPicture();
    plug();
}

// Returns what the application sent to that pair's output, as recorded by the backend. A pair out
// of range gives an empty list.
std::vector<juce::MidiMessage> LaunchpadSimulator::getReceivedMessages (int pair) const
{
    if (pair < 0 || pair >= (int) pairs.size())
        return {};
    return backend.getSentMessages (pairs[(size_t) pair].outputIdentifier);
}

void LaunchpadSimulator::clearPicture()
{
    picture.fill (juce::Colour (0xff000000));
}

juce::Colour LaunchpadSimulator::getLedColour (int x, int y) const
{
    // For example, (3, 9) reads cell 93.
    return getLedColour (10 * y + x);
}

juce::Colour LaunchpadSimulator::getLedColour (int index) const
{
    return index >= 0 && index < 100 ? picture[(size_t) index] : juce::Colour (0xff000000);
}

void LaunchpadSimulator::setLed (int index, juce::Colour colour)
{
    if (index >= 0 && index < 100)
        picture[(size_t) index] = colour;
}

// These are the same device bytes the factory gives the RGB models. The red-green types get 0, and
// the layout query treats 0 as "never answer".
juce::uint8 LaunchpadSimulator::getDeviceByte() const
{
    switch (modelType)
    {
        case T::mk2:     return 0x18;
        case T::pro:     return 0x10;
        case T::x:       return 0x0c;
        case T::miniMk3: return 0x0d;
        case T::proMk3:  return 0x0e;
        default:         return 0;
    }
}

// When the simulator is unplugged or the pair is out of range, the message is dropped.
void LaunchpadSimulator::reply (int pair, const juce::MidiMessage& message)
{
    if (plugged && pair >= 0 && pair < (int) pairs.size())
        backend.sendFromDevice (pairs[(size_t) pair].inputIdentifier, message);
}

//==============================================================================
void LaunchpadSimulator::receive (int pair, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // Every message counts toward traffic, including probes and identity requests.
    ++traffic.messages;
    traffic.bytes += size;

    // Matches the 6-byte universal identity request with any device ID byte. It returns early, so
    // activePair is left as it was.
    if (size == 6 && data[0] == 0xf0 && data[1] == 0x7e && data[3] == 0x06 && data[4] == 0x01)
    {
        ++identityRequestsReceived;
        const auto replyType = options.identityReplyType != 0 ? options.identityReplyType : modelType;
        // Types 1 and 4 never answer, even when Options asks for another reply type.
        const bool answers = options.answersIdentityRequest && replyType != T::launchpad && replyType != T::miniMk2;
        if (answers)
            reply (pair, identification::createIdentityReply (replyType, vexaFirmware, options.fixedProbe));
        return;
    }

    // A Novation system-exclusive message whose only body byte is 00. The reply echoes the device
    // byte and adds 00 01.
    if (size == 8 && data[0] == 0xf0 && data[1] == 0x00 && data[2] == 0x20 && data[3] == 0x29 && data[4] == 0x02
        && data[6] == 0x00 && data[7] == 0xf7)
    {
        // Layout query: only the addressed layout answers.
        if (getDeviceByte() != 0 && data[5] == getDeviceByte())
        {
            const juce::uint8 answer[] = { 0xf0, 0x00, 0x20, 0x29, 0x02, data[5], 0x00, 0x01, 0xf7 };
            reply (pair, juce::MidiMessage (answer, (int) sizeof (answer)));
        }
        return;
    }

    if (sameBytes (message, identification::createFixedPortProbe()))
    {
        const auto& answering = options.fixedProbeAnsweringPairs;
        // Only answered when fixedProbe is on and the asking pair is listed. The reply is F0, then
        // the firmware pattern from byte 1, then 01 00 F7.
        if (options.fixedProbe && std::find (answering.begin(), answering.end(), pair) != answering.end())
        {
            juce::uint8 answer[10] = { 0xf0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0xf7 };
            const auto& pattern = VexaFirmwareBytes::fixedPortProbeReplyPattern;
            std::copy (pattern.begin(), pattern.end(), answer + 1);
            reply (pair, juce::MidiMessage (answer, (int) sizeof (answer)));
        }
        return;
    }

    // Only the last message of each sequence is compared, so a whole setup or close sequence
    // counts once. One message can count as both. Being handled here only stops it from counting
    // as undecoded; lighting decoding still runs on it.
    bool handled = false;
    if (! setupMessages.empty() && sameBytes (message, setupMessages.back()))
    {
        ++setupMessagesReceived;
        handled = true;
    }
    if (! closeMessages.empty() && sameBytes (message, closeMessages.back()))
    {
        ++closeMessagesReceived;
        handled = true;
    }

    // Only models whose createVariantProbe returns a message get here. The reply goes to the
    // configured pair or to the clamped preferred pair, whichever pair asked, and carries 2D 01 as
    // the Pro's descriptor expects.
    if (model != nullptr)
        if (auto probe = model->createVariantProbe(); probe.has_value() && sameBytes (message, *probe))
        {
            // The Pro answers on one port pair whichever output asked.
            const int answerPair = options.probeAnswerPair >= 0 ? options.probeAnswerPair
                                                                : juce::jlimit (0, (int) pairs.size() - 1, model->getPreferredPortIndex());
            const juce::uint8 answer[] = { 0xf0, 0x00, 0x20, 0x29, 0x02, getDeviceByte(), 0x2d, 0x01, 0xf7 };
            reply (answerPair, juce::MidiMessage (answer, (int) sizeof (answer)));
            handled = true;
        }

    // Set for every message that reaches this point, including setup, close and probe messages.
    activePair = pair;
    if (! decodeLighting (message) && ! handled)
        ++undecodedMessages;
}

// Red-green models are decoded as channel messages. Other models accept only Novation
// system-exclusive messages with their own device byte, and the body passed on leaves out the 6
// header bytes and the final F7.
bool LaunchpadSimulator::decodeLighting (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (isRedGreen (modelType))
        return decodeRedGreen (message);

    if (size < 8 || data[0] != 0xf0 || data[1] != 0x00 || data[2] != 0x20 || data[3] != 0x29 || data[4] != 0x02
        || data[5] != getDeviceByte() || data[size - 1] != 0xf7)
        return false;

    return decodeSysEx (data + 6, size - 7);
}

bool LaunchpadSimulator::decodeRedGreen (const juce::MidiMessage& message)
{
    const auto m = midibytes::readChannelMessage (message);
    if (m.status < 0)
        return false;

    auto colourOf = [] (int velocity)
    {
        // Red takes bits 0 to 1 and green bits 4 to 5, each 0 to 3 times 85. For example, velocity
        // 0x33 gives (255, 255, 0).
        const int red = velocity & 3, green = (velocity >> 4) & 3;
        return juce::Colour::fromRGB ((juce::uint8) (red * 85), (juce::uint8) (green * 85), 0);
    };

    if (vexaFirmware)
    {
        // The firmware variant accepts only note-on. A note that maps to -1 is ignored by setLed.
        if (m.status != 0x9)
            return false;
        setLed (applyMapping (LaunchpadMapping::vexaFirmwareIn, m.data1), colourOf (m.data2));
        return true;
    }

    if (m.status == 0xb && m.data1 == 0)
    {
        // Controller 0 always counts as decoded, but only the value 0 clears the picture.
        if (m.data2 == 0)
            clearPicture();  // reset
        return true;
    }
    if (m.status == 0xb && m.data1 >= 104 && m.data1 <= 111)
    {
        // Controllers 104 to 111 become cells 91 to 98, the top row.
        setLed (m.data1 - 13, colourOf (m.data2));
        return true;
    }
    // Row = note / 16 (0 to 7, from the top) and column = note % 16 (0 to 8). For example, note 0
    // lights cell 81 and note 120 lights cell 19. Column 8 is the right column, and notes with
    // column 9 to 15 are rejected.
    if (m.status == 0x9 && m.data1 / 16 <= 7 && m.data1 % 16 <= 8)
    {
        setLed (10 * (8 - m.data1 / 16) + m.data1 % 16 + 1, colourOf (m.data2));
        return true;
    }
    return false;
}

// The standard MK2 maps its top-row numbers 104 to 111 back to 91 to 98, and the Pro MK3 maps 101
// to 108 to the bottom row 1 to 8. Anything that ends outside 0 to 99 gives -1, which setLed
// ignores.
int LaunchpadSimulator::ledNumberToIndex (int led) const
{
    if (modelType == T::mk2 && ! vexaFirmware)
        led = applyMapping (LaunchpadMapping::topRowIn, led);
    if (modelType == T::proMk3 && led >= 101 && led <= 108)
        led -= 100;
    return led >= 0 && led < 100 ? led : -1;
}

bool LaunchpadSimulator::decodeSysEx (const juce::uint8* body, int size)
{
    if (size < 1)
        return false;

    if (isLegacyRgb (modelType) && body[0] == 0x0b)
    {
        // Each 4-byte group holds an LED number and 6-bit red, green and blue. A trailing partial
        // group is ignored, and the message counts as decoded even with no groups.
        for (int i = 1; i + 4 <= size; i += 4)
            setLed (ledNumberToIndex (body[i]),
                    juce::Colour::fromRGB (sixBitTo8 (body[i + 1]), sixBitTo8 (body[i + 2]), sixBitTo8 (body[i + 3])));
        return true;
    }

    // The full-grid form must be exactly 302 body bytes with a 00 second byte. Its 100 triples are
    // taken as cell indices in order, with no number mapping.
    if (isLegacyRgb (modelType) && body[0] == 0x0f && size == 2 + 300 && body[1] == 0x00)
    {
        for (int position = 0; position < 100; ++position)
        {
            const auto* rgb = body + 2 + 3 * position;
            setLed (position, juce::Colour::fromRGB (sixBitTo8 (rgb[0]), sixBitTo8 (rgb[1]), sixBitTo8 (rgb[2])));
        }
        return true;
    }

    if (! isLegacyRgb (modelType) && body[0] == 0x03)
    {
        bool any = false;
        // Each entry is 5 bytes and must start with 03; decoding stops at the first entry that
        // does not. Levels are 6-bit on the firmware variants and 7-bit otherwise, in line with
        // the factory's maximum colour values of 63 and 127.
        for (int i = 1; i + 5 <= size && body[i] == 0x03; i += 5)
        {
            auto scale = [this] (int v) { return vexaFirmware ? sixBitTo8 (v) : sevenBitTo8 (v); };
            setLed (ledNumberToIndex (body[i + 1]), juce::Colour::fromRGB (scale (body[i + 2]), scale (body[i + 3]), scale (body[i + 4])));
            any = true;
        }
        return any;
    }

    // Mode changes and the like: nothing to show.
    return body[0] == 0x0e || body[0] == 0x21 || body[0] == 0x22 || body[0] == 0x2c || body[0] == 0x00;
}

//==============================================================================
bool LaunchpadSimulator::press (int x, int y, int pair)    { return sendPad (x, y, true, pair); }
bool LaunchpadSimulator::release (int x, int y, int pair)  { return sendPad (x, y, false, pair); }

bool LaunchpadSimulator::sendPad (int x, int y, bool pressed, int pair)
{
    const auto code = LaunchpadButtonCode::fromXY (x, y);
    // Fails when there is no model, the simulator is unplugged, or the model lacks the button.
    if (model == nullptr || ! plugged || ! model->hasButton (code))
        return false;

    // A press sends 127 and a release sends 0.
    const int value = pressed ? 127 : 0;
    const bool border = x == 0 || x == 9 || y == 0 || y == 9;
    int status = 0x90, number = code.index;

    // This is the inverse of decodeRedGreen's standard layout. The top row goes out as controller
    // 103 + x (104 to 111), and the grid as note (8 - y) * 16 + (x - 1); for example, (1, 8) sends
    // note 0.
    if (isRedGreen (modelType))
    {
        if (vexaFirmware)
            number = applyMapping (LaunchpadMapping::vexaFirmwareOut, code.index);
        else if (y == 9)
            status = 0xb0, number = x + 103;
        else
            number = (8 - y) * 16 + (x - 1);
    }
    else if (vexaFirmware)
    {
        // On the firmware variants, the Pro MK3 sends its bottom row at its index plus 11; every
        // other button goes through vexaFirmwareOut.
        number = modelType == T::proMk3 && y == 0 ? code.index + 11
                                                  : applyMapping (LaunchpadMapping::vexaFirmwareOut, code.index);
    }
    else if (border)
    {
        // Standard RGB models send border buttons as controllers. The MK2's top row is shifted by
        // 13 and the Pro MK3's bottom row by 100, matching the ranges ledNumberToIndex maps back.
        status = 0xb0;
        if (modelType == T::mk2 && y == 9)
            number = code.index + 13;
        else if (modelType == T::proMk3 && y == 0)
            number = code.index + 100;
    }

    // The message goes in on the chosen pair's input port; -1 picks the pair the application last
    // wrote to.
    reply (pair >= 0 ? pair : activePair, juce::MidiMessage (status, number, value));
    return true;
}

} // namespace corvane
