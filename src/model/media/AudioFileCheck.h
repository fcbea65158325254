#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** Why an audio file cannot be brought in, in a few words for the user (such as "the file is
    empty"); empty when it can. Reads only the header. */
juce::String describeAudioFileProblem (const juce::File& file);

} // namespace corvane
