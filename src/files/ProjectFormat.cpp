#include "files/ProjectFormat.h"

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

namespace corvane
{

int getFormatVersion (const juce::ValueTree& tree)
{
    const auto* value = tree.getPropertyPointer (ModelIds::version);

    if (value == nullptr)
        return 1;

    return varToIntSafely (*value, 0);
}

} // namespace corvane
