// Feeds arbitrary bytes to the light effect file reader, the way an imported file reaches it.

#include "files/LightEffectFile.h"
#include "model/LightEffect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("corvane-lighteffect-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()))
                                 .withFileExtension ("corv");

    if (! file.replaceWithData (data, size))
        return 0;

    int status = -1;
    const auto effect = corvane::readLightEffectFile (file, status);

    if ((effect != nullptr) != (status == corvane::lightEffectFileRead))
        __builtin_trap();

    return 0;
}
