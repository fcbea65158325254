#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

/** The format version written today, for project trees and light effect trees alike. */
constexpr int currentFormatVersion = 14;

/** The tree's "version" as an int: 1 when the property is absent, 0 for a text that is no number. */
int getFormatVersion (const juce::ValueTree& tree);

} // namespace corvane
