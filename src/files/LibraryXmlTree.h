#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace corvane
{

/** The built-in library's XML, as the framework's writer lays it out, parsed into flat arrays: the
    elements and attributes the framework's parser and ValueTree::fromXml would give, without a
    node object, property set and child list allocated for each element. Nodes read like value
    trees, so the light content readers read it directly.

    The parse gives up (null) on anything else (comments, text, CDATA, declarations, other
    entities, repeated or binary attributes), and the framework's parser reads the text instead. */
class LibraryXmlTree
{
public:
    /** Null when the text is not plain framework-written XML. */
    static std::unique_ptr<LibraryXmlTree> parse (const char* text, size_t length);

    class Node
    {
    public:
        Node() = default;
        Node (LibraryXmlTree* tree, int index) noexcept : owner (tree), element (index) {}

        bool isValid() const noexcept { return owner != nullptr && element >= 0; }
        bool hasType (const juce::Identifier& type) const noexcept;
        juce::Identifier getType() const;

        const juce::var* getPropertyPointer (const juce::Identifier& name) const noexcept;
        bool hasProperty (const juce::Identifier& name) const noexcept { return getPropertyPointer (name) != nullptr; }
        juce::var operator[] (const juce::Identifier& name) const;

        /** Replaces or adds a property, as ValueTree::setProperty (the undo manager is ignored). */
        void setProperty (const juce::Identifier& name, const juce::var& value, juce::UndoManager*);

        int getNumChildren() const noexcept;
        Node getChildWithName (const juce::Identifier& type) const noexcept;

        class Iterator
        {
        public:
            Iterator (LibraryXmlTree* tree, int index) noexcept : owner (tree), element (index) {}
            Node operator*() const noexcept { return { owner, element }; }
            Iterator& operator++() noexcept;
            bool operator!= (const Iterator& other) const noexcept { return element != other.element; }
            bool operator== (const Iterator& other) const noexcept { return element == other.element; }

        private:
            LibraryXmlTree* owner;
            int element;
        };

        Iterator begin() const noexcept;
        Iterator end() const noexcept { return { owner, -1 }; }

    private:
        LibraryXmlTree* owner = nullptr;
        int element = -1;
    };

    Node getRoot() noexcept { return elements.empty() ? Node() : Node (this, 0); }

    /** The same tree as a value tree, as the framework's parser and ValueTree::fromXml give it. */
    juce::ValueTree toValueTree() const;

private:
    struct Property
    {
        const juce::Identifier* name;
        const juce::var* value; // values repeat all over the library and are shared
    };

    struct Element
    {
        const juce::Identifier* type;
        int firstProperty = 0, numProperties = 0;
        int firstChild = -1, lastChild = -1, nextSibling = -1, numChildren = 0;
    };

    class Reader;

    juce::ValueTree toValueTree (int element, juce::ValueTree* parent) const;

    std::deque<juce::Identifier> names; // stable addresses, pointed at by elements and properties
    std::vector<Element> elements;      // in document order; the root is the first
    std::vector<Property> properties;   // each element's attributes in a row
    std::deque<juce::var> values;       // stable addresses, pointed at by properties
};

} // namespace corvane
