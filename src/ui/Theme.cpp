/*
 * Clamps a colour index into the family table, so 12 reads family 8 and -1 reads family 0.
 */
#include "ui/Theme.h"

namespace corvane::Theme
{

const ColourFamily& getColourFamily (int colourIndex)
{
    return colourFamilies[(size_t) juce::jlimit (0, (int) colourFamilies.size() - 1, colourIndex)];
}

} // namespace corvane::Theme
