/*
 * Tests a file in order, from the cheapest checks to the header read, and answers with the first
 * reason it cannot be brought in, or with an empty string when it can.
 */
#include "model/media/AudioFileCheck.h"

#include "model/media/AudioDecoding.h"
#include "platform/FileIo.h"

namespace corvane
{

juce::String describeAudioFileProblem (const juce::File& file)
{
    if (! file.exists())
        return file.isSymbolicLink() ? "it is a link that leads to no file" : "the file no longer exists";

    if (! platform::isRegularFile (file))
        return "it is not a regular file";

    if (! file.hasReadAccess())
        return "Corvane is not allowed to read it";

    if (file.getSize() == 0)
        return "the file is empty";

    const auto info = readAudioFileInfo (file);

    if (info.lengthInSamples <= 0 || info.numChannels <= 0)
        return "it is not audio in a format Corvane reads";

    // Channels are compared by division so that no product overflows. Past these checks, length
    // times channels is at most the total limit, which keeps the product on the next test in
    // range.
    if (info.lengthInSamples > maxDecodedSamplesPerChannel
        || info.lengthInSamples > std::numeric_limits<int>::max()
        || (juce::int64) info.numChannels > maxDecodedSamplesTotal / info.lengthInSamples)
        return "it is longer than Corvane can hold";

    if (info.lengthInSamples * info.numChannels > getDecodedAudioBudget() - getDecodedSamplesHeld())
        return "there is not enough memory left to hold it";

    return {};
}

} // namespace corvane
