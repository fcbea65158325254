#include "files/NodeSink.h"

#include "files/LightContentValues.h"

namespace corvane
{

void NodeSink::setUuid (const juce::Identifier& name, const juce::Uuid& id)
{
    set (name, uuidToText (id));
}

} // namespace corvane
