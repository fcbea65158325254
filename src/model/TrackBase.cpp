/*
 * Gives tracks a default name and colour derived from their index. A custom-name flag keeps a
 * user's name fixed across renumbering.
 */
#include "model/TrackBase.h"

#include <cmath>

namespace corvane
{

TrackBase::TrackBase (juce::int32 trackIndex)
    : index (trackIndex), colour (getDefaultColour (trackIndex)), name (getDefaultName (trackIndex))
{
}

juce::String TrackBase::getDefaultName (juce::int32 trackIndex)
{
    // Widened first so the +1 cannot overflow at the largest index.
    return "Track " + juce::String ((juce::int64) trackIndex + 1);
}

juce::Colour TrackBase::getDefaultColour (juce::int32 trackIndex)
{
    // Steps round the hue wheel: index 3 gives 0.57, and index 6 gives 1.14, which wraps to 0.14.
    const auto hue = std::fmod ((float) trackIndex * 0.19f, 1.0f);
    return juce::Colour::fromHSV (hue, 0.55f, 0.7f, 1.0f);
}

void TrackBase::setName (const juce::String& newName)
{
    const auto defaultName = getDefaultName (index);
    // At index 2, "Track 3" counts as the default, so it is not custom.
    hasCustomName = newName.isNotEmpty() && newName != defaultName;
    name = hasCustomName ? newName : defaultName;
}

void TrackBase::setIndex (juce::int32 newIndex)
{
    index = newIndex;
    if (! hasCustomName)
        name = getDefaultName (newIndex);
}

} // namespace corvane
