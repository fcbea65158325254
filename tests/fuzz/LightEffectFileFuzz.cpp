// Feeds arbitrary bytes to the light effect file reader, the way an imported file reaches it.

#include "files/LightEffectFile.h"
#include "model/LightEffect.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The reader takes a file; one per process, gone again when the run ends.
struct InputFile
{
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("corvane-lighteffect-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()))
                          .withFileExtension ("corv");
    ~InputFile() { file.deleteFile(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const InputFile input;
    const auto& file = input.file;

    if (! file.replaceWithData (data, size))
        return 0;

    int status = -1;
    const auto effect = corvane::readLightEffectFile (file, status);

    if ((effect != nullptr) != (status == corvane::lightEffectFileRead))
        __builtin_trap();

    return 0;
}
