#include "files/BuiltInEffectLibrary.h"

#include "files/LightContentCollection.h"
#include "files/LightContentValues.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "files/ProjectXml.h"
#include "model/ModelIds.h"

#include <BinaryData.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace corvane
{

const ColourVariantRamp colourVariantRamps[numColourVariants] = {
    { "Red",         0xffff0000u, 0xff580000u },
    { "Orange",      0xffff5e00u, 0xffffb000u },
    { "Yellow",      0xffffa800u, 0xfffff400u },
    { "Green",       0xff00ff00u, 0xff48ff48u },
    { "Light Green", 0xff80ff00u, 0xffe0ff00u },
    { "Cyan",        0xff00e5ffu, 0xffa0f8ffu },
    { "Blue",        0xff003cffu, 0xff00b0ffu },
    { "Purple",      0xff5000ffu, 0xffb000ffu },
    { "Pink",        0xffff00aau, 0xffff48c8u },
    { "White",       0xffffffffu, 0xff505050u },
};

namespace
{
const juce::Identifier colourVariantsId { "colourVariants" };

juce::ValueTree parseXmlIntoTree (const juce::String& text)
{
    if (auto xml = juce::parseXML (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
}
const juce::Identifier colourGroupName { "Colour" };

// The library inflates to a few megabytes; anything far beyond that is not ours.
constexpr juce::int64 maxInflatedSize = 256 * 1024 * 1024;

bool isBrighterThanBlack (juce::Colour colour) noexcept
{
    return std::max ({ colour.getRed(), colour.getGreen(), colour.getBlue() }) > 0;
}

juce::Uuid findColourTag (const LightEffectCollection& collection, const juce::String& colourName)
{
    for (const auto& group : collection.tagGroups)
    {
        if (! group.groupName.equalsIgnoreCase (colourGroupName.toString()))
            continue;

        for (const auto& tag : group.tags)
            if (tag.tagName.equalsIgnoreCase (colourName))
                return tag.tagId;
    }

    return juce::Uuid::null();
}

/** Reads the library's XML, as the framework's writer lays it out, straight into a value tree:
    the same tree the framework's parser and ValueTree::fromXml give, made in one pass without the
    element tree in between. Anything else it meets (comments, text, CDATA, declarations, other
    entities, repeated or binary attributes) makes it give up with an invalid tree, and the
    framework's parser reads the text instead. */
class LibraryXmlReader
{
public:
    LibraryXmlReader (const char* text, size_t length) noexcept : p (text), end (text + length) {}

    juce::ValueTree read()
    {
        skipSpace();

        if (startsWith ("<?xml"))
        {
            const std::string_view rest (p, (size_t) (end - p));
            const auto close = rest.find ("?>");

            if (close == std::string_view::npos)
                return {};

            p += close + 2;
            skipSpace();
        }

        auto root = readElement (nullptr, 0);
        skipSpace();
        return p == end ? root : juce::ValueTree();
    }

private:
    static constexpr int maxDepth = 256;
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

        if (p < end && (std::isalpha ((unsigned char) *p) || *p == '_' || *p == ':'))
            while (p < end && isNameChar (*p))
                ++p;

        return { start, (size_t) (p - start) };
    }

    const juce::Identifier& identifierFor (std::string_view name)
    {
        auto it = identifiers.find (name);

        if (it == identifiers.end())
            it = identifiers.emplace (name, juce::Identifier (juce::String::fromUTF8 (name.data(), (int) name.size()))).first;

        return it->second;
    }

    // The text between the quotes with its entities decoded; false on an entity the framework's
    // writer never makes.
    bool readValue (const char* start, const char* stop, juce::String& value)
    {
        const std::string_view raw (start, (size_t) (stop - start));

        if (raw.find ('&') == std::string_view::npos)
        {
            // Short values repeat all over the library (coordinates, flags, the slot ids of
            // pixels): they share one string each instead of taking one allocation apiece.
            if (raw.size() > maxSharedValueLength)
            {
                value = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (stop));
                return true;
            }

            auto it = sharedValues.find (raw);

            if (it == sharedValues.end())
                it = sharedValues.emplace (raw, juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (stop))).first;

            value = it->second;
            return true;
        }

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
                return false;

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

                if (digits.empty() || digits.size() > 6)
                    return false;

                juce::uint32 code = 0;

                for (auto c : digits)
                {
                    const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c)
                                           : (c >= '0' && c <= '9' ? c - '0' : -1);

                    if (digit < 0)
                        return false;

                    code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
                }

                if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                    return false;

                char utf8[4];
                const auto n = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor ((juce::juce_wchar) code);
                juce::CharPointer_UTF8 out (utf8);
                out.write ((juce::juce_wchar) code);
                decoded.append (utf8, n);
            }
            else
            {
                return false;
            }
        }

        value = juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
        return true;
    }

    // Each node joins its parent once its attributes are set and before its children are read:
    // the tree tells a node's whole subtree when it gets a parent, so a filled node would have
    // every descendant visited once per level, while a property set on a node with a parent is
    // told to every ancestor.
    juce::ValueTree readElement (juce::ValueTree* parent, int depth)
    {
        if (depth > maxDepth || p >= end || *p != '<')
            return {};

        ++p;
        const auto name = readName();

        if (name.empty())
            return {};

        juce::ValueTree node (identifierFor (name));

        for (;;)
        {
            skipSpace();

            if (p >= end)
                return {};

            if (*p == '/')
            {
                if (! startsWith ("/>"))
                    return {};

                p += 2;

                if (parent != nullptr)
                    parent->appendChild (node, nullptr);

                return node;
            }

            if (*p == '>')
            {
                ++p;
                break;
            }

            const auto attributeName = readName();

            if (attributeName.empty() || attributeName.substr (0, 7) == "base64:")
                return {};

            skipSpace();

            if (p >= end || *p != '=')
                return {};

            ++p;
            skipSpace();

            if (p >= end || (*p != '"' && *p != '\''))
                return {};

            const auto quote = *p++;
            const auto* valueStart = p;
            const auto* valueEnd = static_cast<const char*> (std::memchr (p, quote, (size_t) (end - p)));

            if (valueEnd == nullptr || std::memchr (valueStart, '<', (size_t) (valueEnd - valueStart)) != nullptr)
                return {};

            p = valueEnd + 1;
            const auto& id = identifierFor (attributeName);
            juce::String value;

            if (node.hasProperty (id) || ! readValue (valueStart, valueEnd, value))
                return {};

            node.setProperty (id, juce::var (std::move (value)), nullptr);
        }

        if (parent != nullptr)
            parent->appendChild (node, nullptr);

        for (;;)
        {
            skipSpace();

            if (p >= end || *p != '<')
                return {}; // text inside an element

            if (startsWith ("</"))
            {
                p += 2;

                if (readName() != name)
                    return {};

                skipSpace();

                if (p >= end || *p != '>')
                    return {};

                ++p;
                return node;
            }

            if (startsWith ("<!") || startsWith ("<?"))
                return {};

            if (! readElement (&node, depth + 1).isValid())
                return {};
        }
    }

    const char* p;
    const char* end;
    std::unordered_map<std::string_view, juce::Identifier> identifiers;
    std::unordered_map<std::string_view, juce::String> sharedValues;
};
} // namespace

juce::ValueTree parseBuiltInEffectsData (const void* data, size_t size)
{
    // The gzip trailer's length sizes the one buffer the text inflates into.
    if (data == nullptr || size < 18 || size > (size_t) std::numeric_limits<uInt>::max())
        return {};

    const auto* trailer = static_cast<const juce::uint8*> (data) + size - 8;
    const auto storedSize = juce::ByteOrder::littleEndianInt (trailer + 4);

    if (storedSize == 0 || (juce::int64) storedSize > maxInflatedSize)
        return {};

    juce::HeapBlock<char> inflated ((size_t) storedSize);
    z_stream stream {};

    if (inflateInit2 (&stream, 16 + MAX_WBITS) != Z_OK) // gzip framing only
        return {};

    stream.next_in = static_cast<Bytef*> (const_cast<void*> (data));
    stream.avail_in = (uInt) size;
    stream.next_out = reinterpret_cast<Bytef*> (inflated.get());
    stream.avail_out = (uInt) storedSize;

    const auto result = inflate (&stream, Z_FINISH);
    const auto length = (size_t) stream.total_out;
    const auto unread = stream.avail_in;
    inflateEnd (&stream);

    // The stream's end is only reported once the inflater has checked the trailer's checksum and
    // length; nothing may follow it, so that trailer is the one read above.
    if (result != Z_STREAM_END || unread != 0 || length != (size_t) storedSize)
        return {};

    const auto* bytes = inflated.get();

    if (length == 0 || ! isWellFormedUtf8 (bytes, length))
        return {};

    if (auto tree = LibraryXmlReader (bytes, length).read(); tree.isValid())
        return tree;

    return parseXmlIntoTree (juce::String::fromUTF8 (bytes, (int) length));
}

juce::ValueTree loadBuiltInEffects()
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (! juce::String (BinaryData::originalFilenames[i]).equalsIgnoreCase (builtInEffectsFileName))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        return size > 0 ? parseBuiltInEffectsData (data, (size_t) size) : juce::ValueTree();
    }

    return {};
}

void loadBuiltInCollection (juce::ValueTree tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    collection.clear();

    if (! tree.isValid() || ! tree.hasType (ModelIds::LightEffects)
        || getFormatVersion (tree) > currentFormatVersion)
        return;

    // The library goes through the same light effect upgrade as a project's own effects.
    upgradeLightEffectTree (tree);
    loadSongEffects (tree, collection);
    expandColourVariants (tree, collection, copier);
}

LightEffectCollection* getBuiltInEffects (std::unique_ptr<LightEffectCollection>& holder)
{
    if (holder != nullptr)
        return holder.get();

    holder = std::make_unique<LightEffectCollection>();
    ensureDefaultTagGroup (holder->tagGroups);
    loadBuiltInCollection (loadBuiltInEffects(), *holder);
    return holder.get();
}

juce::Array<juce::Colour> makeColourRamp (const juce::String& colourName, int count)
{
    const auto* ramp = &colourVariantRamps[0];

    for (const auto& entry : colourVariantRamps)
        if (colourName.equalsIgnoreCase (entry.name))
            ramp = &entry;

    juce::Array<juce::Colour> colours;

    if (count <= 0)
        return colours;

    const juce::Colour start (ramp->start), end (ramp->end);
    const juce::int64 divisor = std::max (count - 1, 2);

    const auto mix = [divisor] (juce::uint8 a, juce::uint8 b, juce::int64 i)
    {
        return (juce::uint8) ((divisor + 2 * ((juce::int64) a * (divisor - i) + (juce::int64) b * i)) / (2 * divisor));
    };

    colours.ensureStorageAllocated (count);

    for (juce::int64 i = 0; i < count; ++i)
        colours.add (juce::Colour (mix (start.getRed(), end.getRed(), i),
                                   mix (start.getGreen(), end.getGreen(), i),
                                   mix (start.getBlue(), end.getBlue(), i)));

    return colours;
}

void expandColourVariants (const juce::ValueTree& tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    if (copier == nullptr)
        copier = &duplicateLightEffect;

    std::unordered_set<juce::Uuid, UuidHash> standardIds;

    for (const auto& child : tree)
        if (child.hasType (ModelIds::LightEffect) && child[colourVariantsId].toString() == colourVariantsStandard)
            standardIds.insert (readUuid (child, ModelIds::effectId));

    juce::Array<LightEffect*> standards;

    for (auto* effect : collection.effects)
        if (standardIds.count (effect->id) > 0)
            standards.add (effect);

    for (auto* standard : standards)
    {
        juce::Array<juce::Colour> slotColours;

        for (const auto& slot : standard->palette)
        {
            const auto colour = slot.effect.sourceColour;

            if (slot.effect.source == ColourEffect::static_ && isBrighterThanBlack (colour)
                && ! slotColours.contains (colour))
                slotColours.add (colour);
        }

        auto insertIndex = collection.indexOf (standard) + 1;

        for (const auto& entry : colourVariantRamps)
        {
            auto copy = copier (*standard);

            if (copy == nullptr)
                continue;

            const auto ramp = makeColourRamp (entry.name, slotColours.size());

            for (auto& slot : copy->palette)
            {
                if (slot.effect.source != ColourEffect::static_)
                    continue;

                const auto k = slotColours.indexOf (slot.effect.sourceColour);

                if (k >= 0)
                    slot.effect.sourceColour = ramp[k];
            }

            auto tags = standard->tags;
            const auto colourTag = findColourTag (collection, entry.name);

            if (! colourTag.isNull())
                tags.addIfNotAlreadyThere (colourTag);

            copy->setTags (std::move (tags));
            copy->name = standard->name;
            collection.insertEffect (std::move (copy), insertIndex++);
        }
    }

    for (auto* standard : standards)
        collection.removeEffect (standard);
}

} // namespace corvane
