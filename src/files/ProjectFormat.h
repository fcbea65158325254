#pragma once

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{

/** The format version written today, for project trees and light effect trees alike. */
constexpr int currentFormatVersion = 14;

/** The tree's "version" as an int: 1 when the property is absent, 0 for a text that is no number. */
int getFormatVersion (const juce::ValueTree& tree);

/** The same for any node with the value tree's getPropertyPointer. */
template <typename Node>
int getFormatVersion (const Node& tree)
{
    const auto* value = tree.getPropertyPointer (ModelIds::version);
    return value == nullptr ? 1 : varToIntSafely (*value, 0);
}

} // namespace corvane
