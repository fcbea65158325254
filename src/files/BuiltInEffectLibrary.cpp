/*
 * Builds the built-in light effect library from a gzip-compressed XML resource compiled into the
 * program. The bytes are inflated in one pass into a buffer sized by the gzip trailer. They are
 * then parsed by LibraryXmlTree, and when that parse fails the text goes through juce::parseXML
 * into a juce::ValueTree instead. Either tree is checked for type and format version, upgraded,
 * and read into a LightEffectCollection, in which each effect marked "standard" is replaced in
 * place by one recoloured copy per entry of colourVariantRamps. getBuiltInEffects builds that
 * collection once per holder and keeps it.
 */
#include "files/BuiltInEffectLibrary.h"

#include "files/LibraryXmlTree.h"
#include "files/LightContentCollection.h"
#include "files/LightContentReading.h"
#include "files/LightContentValues.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "files/ProjectXml.h"
#include "model/ModelIds.h"

#include <BinaryData.h>

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace corvane
{

// The ten entries come in the order variants are inserted after their standard effect. Each holds
// a name, matched against colour tag names, and a start and end ARGB value that makeColourRamp
// blends between.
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
// A library effect node whose value for this property is "standard" is expanded into colour
// variants.
const juce::Identifier colourVariantsId { "colourVariants" };

// Returns a null tree when the text is not well-formed XML, which the loaders treat like a missing
// library.
juce::ValueTree parseXmlIntoTree (const juce::String& text)
{
    if (auto xml = juce::parseXML (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
}
// Each variant gains the tag from this group whose name matches the variant's name, ignoring case.
const juce::Identifier colourGroupName { "Colour" };

// The library inflates to a few megabytes; anything far beyond that is not ours.
constexpr juce::int64 maxInflatedSize = 256 * 1024 * 1024;

// Alpha is ignored, so a slot counts as black, and is kept out of recolouring, only when red,
// green and blue are all zero.
bool isBrighterThanBlack (juce::Colour colour) noexcept
{
    return std::max ({ colour.getRed(), colour.getGreen(), colour.getBlue() }) > 0;
}

// Returns the first tag of any "Colour" group whose name matches, ignoring case. When none does it
// returns the null Uuid, and the variant keeps only the standard's own tags.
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

// The library inflated into one buffer sized by the gzip trailer; false when the bytes are not a
// whole gzip stream of well-formed UTF-8 text.
bool inflateLibrary (const void* data, size_t size, juce::HeapBlock<char>& inflated, size_t& length)
{
    // A gzip stream needs at least its 10-byte header and 8-byte trailer. zlib's avail_in is a
    // uInt, so the whole input must fit in one.
    if (data == nullptr || size < 18 || size > (size_t) std::numeric_limits<uInt>::max())
        return false;

    // A gzip trailer is four bytes of CRC-32 followed by the inflated size modulo 2^32, stored
    // little-endian.
    const auto* trailer = static_cast<const juce::uint8*> (data) + size - 8;
    const auto storedSize = juce::ByteOrder::littleEndianInt (trailer + 4);

    // A stored size of zero or one above maxInflatedSize rejects the bytes before anything is
    // allocated.
    if (storedSize == 0 || (juce::int64) storedSize > maxInflatedSize)
        return false;

    inflated.malloc ((size_t) storedSize);
    z_stream stream {};

    // 16 + MAX_WBITS makes zlib accept gzip framing only, so raw or zlib-wrapped deflate data
    // fails here.
    if (inflateInit2 (&stream, 16 + MAX_WBITS) != Z_OK) // gzip framing only
        return false;

    stream.next_in = static_cast<Bytef*> (const_cast<void*> (data));
    stream.avail_in = (uInt) size;
    stream.next_out = reinterpret_cast<Bytef*> (inflated.get());
    stream.avail_out = (uInt) storedSize;

    // This is a single call with Z_FINISH into a buffer of exactly storedSize. A stream that would
    // inflate to more cannot reach Z_STREAM_END and is rejected below.
    const auto result = inflate (&stream, Z_FINISH);
    length = (size_t) stream.total_out;
    const auto unread = stream.avail_in;
    inflateEnd (&stream);

    // The stream's end is only reported once the inflater has checked the trailer's checksum and
    // length; nothing may follow it, so that trailer is the one read above.
    if (result != Z_STREAM_END || unread != 0 || length != (size_t) storedSize)
        return false;

    // The text must also pass isWellFormedUtf8 before either parser sees it.
    return length > 0 && isWellFormedUtf8 (inflated.get(), length);
}

// Finds the resource by its original file name, ignoring case. It returns null with size 0 when no
// name matches or the resource is empty, and the loaders then just clear the collection.
const void* findBuiltInResource (size_t& size)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (! juce::String (BinaryData::originalFilenames[i]).equalsIgnoreCase (builtInEffectsFileName))
            continue;

        int bytes = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], bytes);
        size = bytes > 0 ? (size_t) bytes : 0;
        return bytes > 0 ? data : nullptr;
    }

    size = 0;
    return nullptr;
}

// Declared here and defined at the end, because both the LibraryXmlTree path and the ValueTree
// path through expandColourVariants use it.
template <typename Node>
void expandVariants (const Node& tree, LightEffectCollection& collection, LightEffectCopier copier);

// The light effect upgrade on the library's own tree. Its one step with work is the explicit
// "spansEffect"; a library needing any other step goes through the value tree instead (false,
// with nothing changed).
bool upgradeLibraryTree (LibraryXmlTree::Node root)
{
    const auto version = getFormatVersion (root);

    if (version >= currentFormatVersion)
        return true;

    constexpr int spansEffectStep = 13;

    // Any upgrade step from the tree's version up to currentFormatVersion, other than 0 and
    // spansEffectStep, would need the full ValueTree upgrade. Example: a library at version 12
    // with steps 13 and 15 returns false because of 15; with only step 13 it gets spansEffect made
    // explicit and is stamped current.
    for (const auto& entry : getLightEffectUpgradeSteps())
        if (entry.first >= version && entry.first < currentFormatVersion && entry.first != 0 && entry.first != spansEffectStep)
            return false;

    if (version <= spansEffectStep)
        makeSpansEffectExplicitIn (root);

    // The version is stamped only after the step has run, so a second call finds nothing to do.
    root.setProperty (ModelIds::version, currentFormatVersion, nullptr);
    return true;
}

void loadBuiltInCollection (LibraryXmlTree& tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    collection.clear();
    auto root = tree.getRoot();

    // A missing root, a wrong root type or a version newer than this build can read leaves the
    // collection cleared.
    if (! root.isValid() || ! root.hasType (ModelIds::LightEffects) || getFormatVersion (root) > currentFormatVersion)
        return;

    // Falls back to a ValueTree copy; that overload clears the collection again and runs
    // upgradeLightEffectTree.
    if (! upgradeLibraryTree (root))
    {
        loadBuiltInCollection (tree.toValueTree(), collection, copier);
        return;
    }

    // The effects are read first, because expandVariants matches the tree's "standard" marks
    // against the ids of the effects just read.
    lightReading::songEffects (root, collection);
    expandVariants (root, collection, copier);
}
} // namespace

// Follows the same inflate and parse order as loadBuiltInCollectionFromData, but always yields a
// ValueTree. The tree is invalid when inflating fails or both parsers fail.
juce::ValueTree parseBuiltInEffectsData (const void* data, size_t size)
{
    juce::HeapBlock<char> inflated;
    size_t length = 0;

    if (! inflateLibrary (data, size, inflated, length))
        return {};

    if (auto tree = LibraryXmlTree::parse (inflated.get(), length))
        return tree->toValueTree();

    // juce::parseXML reads the same bytes as a String. The int cast holds because maxInflatedSize
    // keeps length far below INT_MAX.
    return parseXmlIntoTree (juce::String::fromUTF8 (inflated.get(), (int) length));
}

void loadBuiltInCollectionFromData (const void* data, size_t size, LightEffectCollection& collection, LightEffectCopier copier)
{
    juce::HeapBlock<char> inflated;
    size_t length = 0;

    if (! inflateLibrary (data, size, inflated, length))
    {
        // Passing an invalid tree still clears the collection, so a failed load never leaves
        // earlier effects behind.
        loadBuiltInCollection (juce::ValueTree(), collection, copier);
        return;
    }

    if (auto tree = LibraryXmlTree::parse (inflated.get(), length))
    {
        // The inflated text is freed before the effects are built; from here on only the parsed
        // tree is read.
        inflated.free();
        loadBuiltInCollection (*tree, collection, copier);
        return;
    }

    loadBuiltInCollection (parseXmlIntoTree (juce::String::fromUTF8 (inflated.get(), (int) length)), collection, copier);
}

void loadBuiltInEffectsInto (LightEffectCollection& collection, LightEffectCopier copier)
{
    size_t size = 0;
    const auto* data = findBuiltInResource (size);
    loadBuiltInCollectionFromData (data, size, collection, copier);
}

juce::ValueTree loadBuiltInEffects()
{
    size_t size = 0;
    const auto* data = findBuiltInResource (size);
    return parseBuiltInEffectsData (data, size);
}

void loadBuiltInCollection (juce::ValueTree tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    collection.clear();

    // Applies the same checks as the LibraryXmlTree overload, so both paths reject the same trees.
    if (! tree.isValid() || ! tree.hasType (ModelIds::LightEffects)
        || getFormatVersion (tree) > currentFormatVersion)
        return;

    // The library goes through the same light effect upgrade as a project's own effects.
    upgradeLightEffectTree (tree);
    loadSongEffects (tree, collection);
    expandColourVariants (tree, collection, copier);
}

// The first call with an empty holder creates the collection, adds the default tag group before
// loading, and stores it. Later calls return the same pointer without reading the resource again.
LightEffectCollection* getBuiltInEffects (std::unique_ptr<LightEffectCollection>& holder)
{
    if (holder != nullptr)
        return holder.get();

    holder = std::make_unique<LightEffectCollection>();
    ensureDefaultTagGroup (holder->tagGroups);
    loadBuiltInEffectsInto (*holder);
    return holder.get();
}

juce::Array<juce::Colour> makeColourRamp (const juce::String& colourName, int count)
{
    // An unknown name keeps the first ramp. A later entry that matches replaces it, so with
    // distinct names the matching ramp wins.
    const auto* ramp = &colourVariantRamps[0];

    for (const auto& entry : colourVariantRamps)
        if (colourName.equalsIgnoreCase (entry.name))
            ramp = &entry;

    juce::Array<juce::Colour> colours;

    if (count <= 0)
        return colours;

    const juce::Colour start (ramp->start), end (ramp->end);
    // Per channel, colour i is start*(d-i)/d + end*i/d, rounded half up, with d = max(count-1, 2).
    // For count 3, i runs from start to end. For count 2, d stays 2, so the second colour lies
    // halfway: red channels 255 and 88 give (2 + 2*(255+88)) / 4 = 172.
    const juce::int64 divisor = std::max (count - 1, 2);

    const auto mix = [divisor] (juce::uint8 a, juce::uint8 b, juce::int64 i)
    {
        // This is the integer form of the rounded blend. int64 keeps the products of a channel
        // value and a large count from overflowing int.
        return (juce::uint8) ((divisor + 2 * ((juce::int64) a * (divisor - i) + (juce::int64) b * i)) / (2 * divisor));
    };

    colours.ensureStorageAllocated (count);

    // No alpha is passed to the constructor, so every ramp colour is opaque.
    for (juce::int64 i = 0; i < count; ++i)
        colours.add (juce::Colour (mix (start.getRed(), end.getRed(), i),
                                   mix (start.getGreen(), end.getGreen(), i),
                                   mix (start.getBlue(), end.getBlue(), i)));

    return colours;
}

void expandColourVariants (const juce::ValueTree& tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    expandVariants (tree, collection, copier);
}

namespace
{
template <typename Node>
void expandVariants (const Node& tree, LightEffectCollection& collection, LightEffectCopier copier)
{
    // A null copier falls back to duplicateLightEffect.
    if (copier == nullptr)
        copier = &duplicateLightEffect;

    std::unordered_set<juce::Uuid, UuidHash> standardIds;

    // The "standard" marks are read from the tree's LightEffect children. Only effects in the
    // collection whose id matches one of them are expanded.
    for (const auto& child : tree)
        if (child.hasType (ModelIds::LightEffect) && child[colourVariantsId].toString() == colourVariantsStandard)
            standardIds.insert (readUuid (child, ModelIds::effectId));

    // The standards are collected before any insertion, so the loop below never revisits the
    // variants it adds.
    juce::Array<LightEffect*> standards;

    for (auto* effect : collection.effects)
        if (standardIds.count (effect->id) > 0)
            standards.add (effect);

    for (auto* standard : standards)
    {
        juce::Array<juce::Colour> slotColours;

        // The distinct non-black static colours, in palette order, set the ramp positions. For
        // slots A, black, A, B the list is [A, B], so both A slots take ramp colour 0 and B takes
        // colour 1. The black slot and any gradient or rainbow slot keep their effect.
        for (const auto& slot : standard->palette)
        {
            const auto colour = slot.effect.sourceColour;

            if (slot.effect.source == ColourEffect::static_ && isBrighterThanBlack (colour)
                && ! slotColours.contains (colour))
                slotColours.add (colour);
        }

        // Variants go right after their standard, in colourVariantRamps order, since insertIndex
        // advances with each insertion.
        auto insertIndex = collection.indexOf (standard) + 1;

        for (const auto& entry : colourVariantRamps)
        {
            auto copy = copier (*standard);

            // A copier that returns null skips that variant, so a standard can yield fewer than
            // ten.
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

            // Each variant keeps the standard's tags and name, and gains the tag of its colour
            // only when the collection has one.
            auto tags = standard->tags;
            const auto colourTag = findColourTag (collection, entry.name);

            if (! colourTag.isNull())
                tags.addIfNotAlreadyThere (colourTag);

            copy->setTags (std::move (tags));
            copy->name = standard->name;
            collection.insertEffect (std::move (copy), insertIndex++);
        }
    }

    // Standards are removed only after all their variants are in place, because each insert
    // position is found from the standard's index.
    for (auto* standard : standards)
        collection.removeEffect (standard);
}
} // namespace

} // namespace corvane
