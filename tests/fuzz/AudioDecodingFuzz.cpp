// Feeds arbitrary bytes to the audio decoders, the way an outside or embedded file reaches them:
// told by their first bytes, then read as WAV, AIFF, FLAC, Ogg Vorbis or MP3.
#include "model/media/AudioDecoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;

    // Never destroyed: the fuzzer leaves through exit(), and JUCE must outlive the decoded audio.
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);

    const auto info = readAudioStreamInfo (std::make_unique<juce::MemoryInputStream> (data, size, false));
    const auto audio = decodeAudio (std::make_unique<juce::MemoryInputStream> (data, size, false));

    // What is decoded is all there: no more frames than the buffer, none for unreadable audio.
    if (audio->samples.getNumSamples() != audio->lengthInSamples || info.lengthInSamples < 0)
        __builtin_trap();

    return 0;
}
