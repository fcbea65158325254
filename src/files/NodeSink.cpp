/*
 * Default forms of NodeSink's shorthand calls, each reduced to begin, set and end. A sink that
 * overrides only those three still produces the same elements, while a text sink can override
 * these to skip the var or string.
 */
#include "files/NodeSink.h"

#include "files/LightContentValues.h"
#include "model/ModelIds.h"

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

void NodeSink::setPlainText (const juce::Identifier& name, const char* text, size_t length)
{
    setText (name, juce::String (text, length));
}

void NodeSink::setNumber (const juce::Identifier& name, int value)
{
    set (name, value);
}

void NodeSink::setNumber (const juce::Identifier& name, juce::int64 value)
{
    set (name, value);
}

void NodeSink::setNumber (const juce::Identifier& name, double value)
{
    set (name, value);
}

// An element with four properties and no children, closed straight away.
void NodeSink::lightPixel (int x, int y, const juce::String& slotText, bool onBorder)
{
    begin (ModelIds::LightPixel);
    set (ModelIds::x, x);
    set (ModelIds::y, y);
    setText (ModelIds::slotId, slotText);
    set (ModelIds::onBorder, onBorder);
    end();
}

} // namespace corvane
