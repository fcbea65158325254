/*
 * Parses framework-written XML into the tree's flat arrays in one pass, with a Reader that walks a
 * pointer from the first byte to the last and gives up on the first construct it does not handle.
 * Each element is appended in document order and linked to its parent through firstChild,
 * lastChild and nextSibling indexes, and its attributes are appended as one contiguous row of
 * properties. Names are interned through one TextTable and short entity-free values through
 * another, so repeated texts point at one Identifier or var in the tree's deques. Node reads and
 * edits these arrays, and toValueTree rebuilds a juce::ValueTree from them.
 */
#include "files/LibraryXmlTree.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane
{

namespace
{
    /** Texts of the library (names, short values) to what was made of them the first time: an
        open-addressing table, as the same few thousand texts are looked up some 400,000 times. */
    template <typename Value>
    class TextTable
    {
    public:
        /** The entry of the text: a null value when it is new (the caller fills it in). */
        Value*& find (std::string_view text)
        {
            // Growing at half full keeps probe runs short and means findIn always meets an empty
            // slot, so its loop ends; the first call grows the empty table to 1024 slots.
            if (used * 2 >= slots.size())
                grow();

            return findIn (slots, text).value;
        }

    private:
        struct Slot
        {
            std::string_view text;
            Value* value = nullptr;
        };

        // The length and the first and last eight bytes: enough to tell apart the library's
        // names, numbers and ids, without reading all of each text.
        static size_t hashOf (std::string_view text) noexcept
        {
            // Texts under eight bytes leave the rest of head and all of tail zero, and the length
            // mixed in tells them apart; a 12-byte text puts its last four bytes in tail, a
            // 20-byte one its last eight.
            std::uint64_t head = 0, tail = 0;
            const auto n = text.size();
            std::memcpy (&head, text.data(), std::min<size_t> (n, 8));

            if (n > 8)
                std::memcpy (&tail, text.data() + n - std::min<size_t> (n - 8, 8), std::min<size_t> (n - 8, 8));

            auto h = (head ^ (tail * 0x9e3779b97f4a7c15ull) ^ n) * 0xff51afd7ed558ccdull;
            return (size_t) (h ^ (h >> 32));
        }

        Slot& findIn (std::vector<Slot>& table, std::string_view text)
        {
            // The mask works because the table size is always a power of two: 1024 at first,
            // doubled on every grow.
            const auto mask = table.size() - 1;

            for (auto i = hashOf (text) & mask;; i = (i + 1) & mask)
            {
                auto& slot = table[i];

                // A slot counts as empty while its value is null, so claiming one raises used
                // before the caller fills in the value; the key is a view into the parsed text and
                // is only valid while that text is.
                if (slot.value == nullptr)
                {
                    slot.text = text;
                    ++used;
                    return slot;
                }

                if (slot.text == text)
                    return slot;
            }
        }

        void grow()
        {
            // Entries are reinserted rather than copied slot by slot, because each one's position
            // depends on the new mask; findIn recounts used as they go in.
            std::vector<Slot> bigger (std::max<size_t> (slots.size() * 2, 1024));
            used = 0;

            for (const auto& slot : slots)
                if (slot.value != nullptr)
                    findIn (bigger, slot.text).value = slot.value;

            slots = std::move (bigger);
        }

        std::vector<Slot> slots;
        size_t used = 0;
    };
} // namespace

class LibraryXmlTree::Reader
{
public:
    Reader (LibraryXmlTree& target, const char* text, size_t length) noexcept : tree (target), p (text), end (text + length) {}

    bool read()
    {
        skipSpace();

        // An optional XML declaration is skipped whole up to its closing ?>; the check that p
        // reached end afterwards rejects a second root or any trailing text.
        if (startsWith ("<?xml"))
        {
            const std::string_view rest (p, (size_t) (end - p));
            const auto close = rest.find ("?>");

            if (close == std::string_view::npos)
                return false;

            p += close + 2;
            skipSpace();
        }

        if (readElement (-1, 0) < 0)
            return false;

        skipSpace();
        return p == end;
    }

private:
    // Depth counts from the root at 0, so at most 257 nested levels are read, which bounds the
    // recursion of readElement.
    static constexpr int maxDepth = 256;
    // Entity-free values of up to 40 bytes are interned; longer ones each get their own var.
    static constexpr size_t maxSharedValueLength = 40;

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool startsWith (std::string_view s) const noexcept
    {
        return (size_t) (end - p) >= s.size() && std::string_view (p, s.size()) == s;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    std::string_view readName() noexcept
    {
        const auto* start = p;

        // A name must begin with an ASCII letter, '_' or ':'; otherwise nothing is consumed, and
        // the empty view returned makes the caller give up.
        if (p < end && (std::isalpha ((unsigned char) *p) || *p == '_' || *p == ':'))
            while (p < end && isNameChar (*p))
                ++p;

        return { start, (size_t) (p - start) };
    }

    const juce::Identifier* identifierFor (std::string_view name)
    {
        auto*& known = identifiers.find (name);

        // The deque keeps each Identifier at a fixed address as more are added, so the pointers
        // held by elements and properties stay valid.
        if (known == nullptr)
            known = &tree.names.emplace_back (juce::String::fromUTF8 (name.data(), (int) name.size()));

        return known;
    }

    // The text between the quotes with its entities decoded; null on an entity the framework's
    // writer never makes.
    const juce::var* readValue (const char* start, const char* stop)
    {
        const std::string_view raw (start, (size_t) (stop - start));

        if (raw.find ('&') == std::string_view::npos)
        {
            // Short values repeat all over the library (coordinates, flags, the slot ids of
            // pixels): they share one string each instead of taking one allocation apiece.
            if (raw.size() > maxSharedValueLength)
                return &tree.values.emplace_back (juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (stop)));

            auto*& known = sharedValues.find (raw);

            if (known == nullptr)
                known = &tree.values.emplace_back (juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (stop)));

            return known;
        }

        // Values with entities are decoded into a fresh string and never shared: a&amp;b becomes
        // a&b, &#x41; becomes A, and &#233; becomes the two UTF-8 bytes of é.
        std::string decoded;
        decoded.reserve (raw.size());

        for (size_t i = 0; i < raw.size();)
        {
            if (raw[i] != '&')
            {
                decoded += raw[i++];
                continue;
            }

            const auto semi = raw.find (';', i);

            if (semi == std::string_view::npos)
                return nullptr;

            const auto entity = raw.substr (i + 1, semi - i - 1);
            i = semi + 1;

            if (entity == "amp")        decoded += '&';
            else if (entity == "lt")    decoded += '<';
            else if (entity == "gt")    decoded += '>';
            else if (entity == "quot")  decoded += '"';
            else if (entity == "apos")  decoded += '\'';
            else if (entity.size() > 1 && entity[0] == '#')
            {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const auto digits = entity.substr (hex ? 2 : 1);

                // Six digits keep the arithmetic within uint32: the largest, ffffff in hex, is
                // 16,777,215.
                if (digits.empty() || digits.size() > 6)
                    return nullptr;

                juce::uint32 code = 0;

                for (auto c : digits)
                {
                    const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c)
                                           : (c >= '0' && c <= '9' ? c - '0' : -1);

                    if (digit < 0)
                        return nullptr;

                    code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
                }

                // Zero, values past the last Unicode code point and surrogate halves are refused,
                // so every code written fits the four bytes of utf8.
                if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                    return nullptr;

                char utf8[4];
                const auto n = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor ((juce::juce_wchar) code);
                juce::CharPointer_UTF8 out (utf8);
                out.write ((juce::juce_wchar) code);
                decoded.append (utf8, n);
            }
            else
            {
                return nullptr;
            }
        }

        return &tree.values.emplace_back (juce::String::fromUTF8 (decoded.data(), (int) decoded.size()));
    }

    // Elements go in document order, each with its attributes in a row; the index of the element
    // read, or -1 when the text is not ours.
    int readElement (int parent, int depth)
    {
        if (depth > maxDepth || p >= end || *p != '<')
            return -1;

        ++p;
        const auto name = readName();

        if (name.empty())
            return -1;

        // Elements are addressed by index rather than by reference, because the recursive reads
        // push onto the same vector and may move it.
        const auto index = (int) tree.elements.size();
        tree.elements.push_back ({ identifierFor (name) });
        // The attribute row starts at the current end of properties and stays contiguous, because
        // no child is read until the start tag's > is reached.
        tree.elements.back().firstProperty = (int) tree.properties.size();

        // Appending through lastChild keeps children in document order without walking the sibling
        // chain: for a third child, the second's nextSibling is set to it and lastChild moves on.
        if (parent >= 0)
        {
            auto& up = tree.elements[(size_t) parent];

            if (up.lastChild >= 0)
                tree.elements[(size_t) up.lastChild].nextSibling = index;
            else
                up.firstChild = index;

            up.lastChild = index;
            ++up.numChildren;
        }

        for (;;)
        {
            skipSpace();

            if (p >= end)
                return -1;

            if (*p == '/')
            {
                if (! startsWith ("/>"))
                    return -1;

                p += 2;
                return index;
            }

            if (*p == '>')
            {
                ++p;
                break;
            }

            const auto attributeName = readName();

            // Attributes named with a base64: prefix are refused, along with empty names.
            if (attributeName.empty() || attributeName.substr (0, 7) == "base64:")
                return -1;

            skipSpace();

            if (p >= end || *p != '=')
                return -1;

            ++p;
            skipSpace();

            if (p >= end || (*p != '"' && *p != '\''))
                return -1;

            const auto quote = *p++;
            const auto* valueStart = p;
            // The value ends at the next matching quote; a value containing a raw < is refused.
            const auto* valueEnd = static_cast<const char*> (std::memchr (p, quote, (size_t) (end - p)));

            if (valueEnd == nullptr || std::memchr (valueStart, '<', (size_t) (valueEnd - valueStart)) != nullptr)
                return -1;

            p = valueEnd + 1;
            const auto* id = identifierFor (attributeName);
            // Repeated attribute names on one element are refused; the check scans the row built
            // so far.
            if (Node (&tree, index).hasProperty (*id))
                return -1;

            const auto* value = readValue (valueStart, valueEnd);

            if (value == nullptr)
                return -1;

            tree.properties.push_back ({ id, value });
            ++tree.elements[(size_t) index].numProperties;
        }

        for (;;)
        {
            skipSpace();

            // Only whitespace may lie between child elements; text content, comments, CDATA and
            // processing instructions all end the parse with null.
            if (p >= end || *p != '<')
                return -1; // text inside an element

            if (startsWith ("</"))
            {
                p += 2;

                // The closing name is compared byte for byte with the opening one, so <a></b>
                // fails.
                if (readName() != name)
                    return -1;

                skipSpace();

                if (p >= end || *p != '>')
                    return -1;

                ++p;
                return index;
            }

            if (startsWith ("<!") || startsWith ("<?"))
                return -1;

            if (readElement (index, depth + 1) < 0)
                return -1;
        }
    }

    LibraryXmlTree& tree;
    const char* p;
    const char* end;
    TextTable<const juce::Identifier> identifiers;
    TextTable<const juce::var> sharedValues;
};

std::unique_ptr<LibraryXmlTree> LibraryXmlTree::parse (const char* text, size_t length)
{
    auto tree = std::make_unique<LibraryXmlTree>();

    // About one element in a hundred bytes of the library's text, a little over two attributes each.
    tree->elements.reserve (length / 96);
    // For a 96,000-byte text this reserves room for 1,000 elements and 2,400 properties; longer
    // content just grows the vectors.
    tree->properties.reserve (length / 40);

    // On failure the unique_ptr frees the partly filled tree, and the caller gets null, never a
    // half-parsed tree.
    if (text == nullptr || ! Reader (*tree, text, length).read())
        return nullptr;

    return tree;
}

//==============================================================================
bool LibraryXmlTree::Node::hasType (const juce::Identifier& type) const noexcept
{
    return isValid() && *owner->elements[(size_t) element].type == type;
}

juce::Identifier LibraryXmlTree::Node::getType() const
{
    return isValid() ? *owner->elements[(size_t) element].type : juce::Identifier();
}

const juce::var* LibraryXmlTree::Node::getPropertyPointer (const juce::Identifier& name) const noexcept
{
    if (! isValid())
        return nullptr;

    const auto& e = owner->elements[(size_t) element];
    // Lookup is a linear scan of the element's own row, which is short.
    const auto* first = owner->properties.data() + e.firstProperty;

    for (const auto* property = first; property != first + e.numProperties; ++property)
        if (*property->name == name)
            return property->value;

    return nullptr;
}

juce::var LibraryXmlTree::Node::operator[] (const juce::Identifier& name) const
{
    const auto* value = getPropertyPointer (name);
    return value != nullptr ? *value : juce::var();
}

void LibraryXmlTree::Node::setProperty (const juce::Identifier& name, const juce::var& value, juce::UndoManager*)
{
    if (! isValid())
        return;

    auto& props = owner->properties;
    auto& e = owner->elements[(size_t) element];
    // Each call appends a var that stays in the deque for the tree's life, even when it replaces
    // an earlier value.
    const auto* stored = &owner->values.emplace_back (value);

    // Values are shared between nodes: a changed one gets its own.
    for (int i = 0; i < e.numProperties; ++i)
    {
        if (*props[(size_t) (e.firstProperty + i)].name == name)
        {
            props[(size_t) (e.firstProperty + i)].value = stored;
            return;
        }
    }

    // Attributes stay in a row: a node that gains one moves its row to the end. Only upgrades add
    // properties, to few nodes.
    const auto moved = (int) props.size();

    // The old row is copied to the end and left where it was, unused, and the new property goes
    // last; a two-property row at 10 to 11 in a 50-entry array becomes 50 to 52.
    for (int i = 0; i < e.numProperties; ++i)
    {
        const auto property = props[(size_t) (e.firstProperty + i)];
        props.push_back (property);
    }

    const juce::Identifier* storedName = nullptr;

    // Names are searched linearly through every interned one and the last match is taken; an
    // unknown name is added to the deque so its address stays fixed.
    for (const auto& known : owner->names)
        if (known == name)
            storedName = &known;

    if (storedName == nullptr)
        storedName = &owner->names.emplace_back (name);

    props.push_back ({ storedName, stored });
    e.firstProperty = moved;
    ++e.numProperties;
}

int LibraryXmlTree::Node::getNumChildren() const noexcept
{
    return isValid() ? owner->elements[(size_t) element].numChildren : 0;
}

// Gives the first child of that type in document order, or an invalid Node when none matches or
// this node is invalid.
LibraryXmlTree::Node LibraryXmlTree::Node::getChildWithName (const juce::Identifier& type) const noexcept
{
    for (const auto& child : *this)
        if (child.hasType (type))
            return child;

    return {};
}

LibraryXmlTree::Node::Iterator LibraryXmlTree::Node::begin() const noexcept
{
    return { owner, isValid() ? owner->elements[(size_t) element].firstChild : -1 };
}

LibraryXmlTree::Node::Iterator& LibraryXmlTree::Node::Iterator::operator++() noexcept
{
    // Stepping past the last child gives -1, which equals end(); only the element index is
    // compared, not the owner.
    element = owner->elements[(size_t) element].nextSibling;
    return *this;
}

//==============================================================================
juce::ValueTree LibraryXmlTree::toValueTree() const
{
    // Element 0 is the root; a tree with no elements gives an invalid ValueTree.
    return elements.empty() ? juce::ValueTree() : toValueTree (0, nullptr);
}

// Each node joins its parent once its properties are set and before its children are added: the
// tree tells a node's whole subtree when it gets a parent, so a filled node would have every
// descendant visited once per level, while a property set on a node with a parent is told to
// every ancestor.
juce::ValueTree LibraryXmlTree::toValueTree (int index, juce::ValueTree* parent) const
{
    const auto& e = elements[(size_t) index];
    juce::ValueTree node (*e.type);

    for (int i = 0; i < e.numProperties; ++i)
    {
        const auto& property = properties[(size_t) (e.firstProperty + i)];
        node.setProperty (*property.name, *property.value, nullptr);
    }

    if (parent != nullptr)
        parent->appendChild (node, nullptr);

    // The recursion is as deep as the element nesting, which the parse limits.
    for (auto child = e.firstChild; child >= 0; child = elements[(size_t) child].nextSibling)
        toValueTree (child, &node);

    return node;
}

} // namespace corvane
