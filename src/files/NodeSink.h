#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace corvane
{

/** What the project and light effect writers fill, element by element in document order. Every
    property of an element is set before its first child begins, so a sink can write text as it
    goes; a value is turned into text exactly as the value tree would hold it. */
class NodeSink
{
public:
    virtual ~NodeSink() = default;

    virtual void begin (const juce::Identifier& type) = 0;
    virtual void set (const juce::Identifier& name, const juce::var& value) = 0;
    virtual void end() = 0;

    /** The id as its dashed text (uuidToText): ids are most of a project's text. */
    virtual void setUuid (const juce::Identifier& name, const juce::Uuid& id);

    /** A text value, as set would take it. A text sink writes it without copying the string:
        a copy counts a reference on a string that other threads' sections may share. */
    virtual void setText (const juce::Identifier& name, const juce::String& text);

    /** Text of bytes that need no escaping (hex digits), as setText would take it: a text sink
        writes it without making a string of it. */
    virtual void setPlainText (const juce::Identifier& name, const char* text, size_t length);

    /** A number, as set would take it (a var of the same type): a text sink writes it without
        a var, and clips and their pool entries are mostly numbers. */
    virtual void setNumber (const juce::Identifier& name, int value);
    virtual void setNumber (const juce::Identifier& name, juce::int64 value);
    virtual void setNumber (const juce::Identifier& name, double value);

    /** A light pixel element, as begin, set of each value and end make it: pixels are most of
        an effect's text. `slotText` is the slot's id as text, shared by neighbouring pixels. */
    virtual void lightPixel (int x, int y, const juce::String& slotText, bool onBorder);
};

/** Builds the value tree. A child joins its parent before it is filled: a node that gets a parent
    tells its whole subtree, so a filled node would have every descendant told once per level. */
class TreeNodeSink final : public NodeSink
{
public:
    TreeNodeSink() = default;

    /** Writes into an existing node: its properties first, then children appended to it. */
    explicit TreeNodeSink (juce::ValueTree node) : root (node), open { std::move (node) } {}

    void begin (const juce::Identifier& type) override
    {
        juce::ValueTree node (type);

        if (open.empty())
            root = node;
        else
            open.back().appendChild (node, nullptr);

        open.push_back (std::move (node));
    }

    void set (const juce::Identifier& name, const juce::var& value) override
    {
        open.back().setProperty (name, value, nullptr);
    }

    void end() override { open.pop_back(); }

    /** The first element begun (or the node given). */
    const juce::ValueTree& getTree() const { return root; }

private:
    juce::ValueTree root;
    std::vector<juce::ValueTree> open;
};

} // namespace corvane
