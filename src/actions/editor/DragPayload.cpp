/*
 * A dragged entry's length: its live clip's, else the stored one.
 */
#include <juce_core/juce_core.h>

#include "actions/editor/DragPayload.h"
#include "model/Clip.h"

namespace corvane
{
double DraggedClip::getLength() const
{
    return item != nullptr ? item->getLength() : length;
}
} // namespace corvane
