#include "files/NodeSink.h"

#include "files/LightContentValues.h"

namespace corvane
{

void NodeSink::setUuid (const juce::Identifier& name, const juce::Uuid& id)
{
    set (name, uuidToText (id));
}

void NodeSink::setText (const juce::Identifier& name, const juce::String& text)
{
    set (name, text);
}

} // namespace corvane
