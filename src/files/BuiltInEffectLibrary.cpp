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
} // namespace

juce::ValueTree parseBuiltInEffectsData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);

    juce::MemoryOutputStream inflated;
    inflated.preallocate (16 * 1024 * 1024);

    if (inflated.writeFromInputStream (inflater, maxInflatedSize + 1) > maxInflatedSize)
        return {};

    const auto* bytes = static_cast<const char*> (inflated.getData());
    const auto length = inflated.getDataSize();

    // The framework's inflater stops quietly at a cut or damaged stream: the gzip trailer's
    // checksum and length tell whether everything arrived intact.
    if (size < 18)
        return {};

    const auto* trailer = static_cast<const juce::uint8*> (data) + size - 8;
    const auto storedCrc = juce::ByteOrder::littleEndianInt (trailer);
    const auto storedSize = juce::ByteOrder::littleEndianInt (trailer + 4);
    const auto crc = (juce::uint32) crc32 (crc32 (0L, nullptr, 0), reinterpret_cast<const Bytef*> (bytes), (uInt) length);

    if (storedSize != (juce::uint32) length || storedCrc != crc)
        return {};

    if (length == 0 || ! isWellFormedUtf8 (bytes, length))
        return {};

    const auto text = juce::String::fromUTF8 (bytes, (int) length);

    if (auto xml = juce::parseXML (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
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

void loadBuiltInCollection (juce::ValueTree tree, LightEffectCollection& collection)
{
    collection.clear();

    if (! tree.isValid() || ! tree.hasType (ModelIds::LightEffects)
        || getFormatVersion (tree) > currentFormatVersion)
        return;

    // The library goes through the same light effect upgrade as a project's own effects.
    upgradeLightEffectTree (tree);
    loadSongEffects (tree, collection);
    expandColourVariants (tree, collection);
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

void expandColourVariants (const juce::ValueTree& tree, LightEffectCollection& collection)
{
    std::unordered_set<juce::Uuid, UuidHash> standardIds;

    for (const auto& child : tree)
        if (child.hasType (ModelIds::LightEffect) && child[colourVariantsId].toString() == colourVariantsStandard)
            standardIds.insert (juce::Uuid (child[ModelIds::effectId].toString()));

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
            auto copy = duplicateLightEffect (*standard);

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
