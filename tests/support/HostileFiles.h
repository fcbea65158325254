#pragma once

// Files that claim far more than they hold, made sparse so they take no disk: shared by the
// hostile-file tests and the reader benchmarks.
#include <juce_core/juce_core.h>

#include <cstring>

#include <unistd.h>

namespace corvane::hostile
{

constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;

/** A file of `size` bytes that holds `prefix` and then a hole; false when it cannot be made. */
inline bool makeSparseFile (const juce::File& file, const void* prefix, size_t prefixSize, juce::int64 size)
{
    // replaceWithData deletes the file for no bytes.
    const auto written = prefixSize > 0 ? file.replaceWithData (prefix, prefixSize)
                                        : file.deleteFile() && file.create().wasOk();

    return written && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
}

inline bool makeSparseFile (const juce::File& file, const juce::String& prefix, juce::int64 size)
{
    return makeSparseFile (file, prefix.toRawUTF8(), prefix.getNumBytesAsUTF8(), size);
}

/** The container's integrity hash (64-bit FNV-1a with the project's own offset basis, top bit
    cleared) of `bytes` followed by `zeros` zero bytes; each zero byte only multiplies by the prime. */
inline juce::int64 containerHash (const juce::MemoryBlock& bytes, juce::int64 zeros)
{
    constexpr juce::uint64 prime = 1099511628211ULL;
    juce::uint64 h = 0x436f7276616e6521ULL;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        h = (h ^ (unsigned char) static_cast<const char*> (bytes.getData())[i]) * prime;

    for (juce::uint64 power = prime; zeros > 0; zeros >>= 1, power *= power)
        if ((zeros & 1) != 0)
            h *= power;

    return (juce::int64) (h & 0x7fffffffffffffffULL);
}

/** A project container of no media whose slot A holds `text` and then zeros up to `slotLength`
    bytes (regions of that size, so the file claims 512 + 2 x slotLength bytes), with the hash of
    all of it, or a wrong one. */
inline bool makeSparseContainer (const juce::File& file, const juce::String& text, juce::int64 slotLength,
                                 bool rightHash = true)
{
    const juce::MemoryBlock textBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto hash = containerHash (textBytes, slotLength - (juce::int64) textBytes.getSize());

    juce::MemoryOutputStream header;
    header.write ("DAREDORAZAZ", 12);
    header.writeInt (1);
    header.writeInt64 (0);          // media length
    header.writeInt64 (slotLength); // text capacity
    header.writeInt64 (1);          // slot A: sequence, offset, length, hash
    header.writeInt64 (512);
    header.writeInt64 (slotLength);
    header.writeInt64 (rightHash ? hash : hash ^ 1);

    juce::MemoryBlock bytes (header.getData(), header.getDataSize());
    bytes.setSize (512, true);
    bytes.append (textBytes.getData(), textBytes.getSize());
    return makeSparseFile (file, bytes.getData(), bytes.getSize(), 512 + 2 * slotLength);
}

/** A project of the current format as plain XML text. */
inline juce::String projectText (const juce::String& songName = "Sparse")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<DaredorAzazect version=\"14\" songName=\""
         + songName + "\"/>\r\n";
}

/** A project whose song name is `bytes` bytes long, as plain XML text. */
inline juce::String projectWithHugeAttribute (int bytes)
{
    return projectText (juce::String::repeatedString ("a", bytes));
}

/** Old-format light effect files in layers below one top file: every file names every file of
    the next layer, so a path reaches the bottom in perLayer^layers ways. Returns the top file. */
inline juce::File makeLayeredEffectFiles (const juce::File& folder, int layers, int perLayer)
{
    const auto fileOf = [&] (int layer, int index)
    {
        return folder.getChildFile ("layer" + juce::String (layer) + "-" + juce::String (index) + ".corv");
    };

    if (! folder.createDirectory())
        return {};

    for (int layer = 0; layer <= layers; ++layer)
    {
        for (int index = 0; index < (layer == 0 ? 1 : perLayer); ++index)
        {
            juce::String placements;

            for (int next = 0; layer < layers && next < perLayer; ++next)
                placements << "<LightPlacement effectFile=\"" << fileOf (layer + 1, next).getFullPathName()
                           << "\" start=\"" << next << "\" duration=\"1\"/>";

            if (! fileOf (layer, index).replaceWithText ("<LightEffect version=\"6\"><LightTrackList><LightTrack>"
                                                         + placements + "</LightTrack></LightTrackList></LightEffect>"))
                return {};
        }
    }

    return fileOf (0, 0);
}

} // namespace corvane::hostile
