/*
 * Gives value trees a plain function that forwards to the header's template version reader.
 */
#include "files/ProjectFormat.h"

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

namespace corvane
{

int getFormatVersion (const juce::ValueTree& tree)
{
    return getFormatVersion<juce::ValueTree> (tree);
}

} // namespace corvane
