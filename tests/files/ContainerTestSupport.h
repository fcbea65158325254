/*
 * Helpers for the container tests. They build small project trees whose "revision" property
 * identifies a saved state, turn a tree into the text callback that writes expect, read the
 * revision back through readProjectTree, and read or overwrite bytes at given file offsets to
 * damage a file.
 */
#pragma once

#include "files/ProjectContainer.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

namespace corvane::test
{

inline juce::ValueTree makeProjectTree (int revision, int padding = 0)
{
    juce::ValueTree tree ("CorvaneProject");
    tree.setProperty ("revision", revision, nullptr);

    // The padding makes the text as long as the test needs, for example to pass the long-text size
    // or a region's capacity.
    if (padding > 0)
        tree.setProperty ("padding", juce::String::repeatedString ("x", padding), nullptr);

    return tree;
}

inline ProjectContainer::MakeTreeText textOf (const juce::ValueTree& tree)
{
    // Ignores the placements, so the text does not depend on where the media ended up.
    return [tree] (const std::vector<ProjectContainer::Placed>&) { return tree.toXmlString(); };
}

inline int revisionOf (const juce::File& file)
{
    const auto tree = readProjectTree (file);
    // Gives -1 when the file has no readable tree or no "revision" property.
    return tree.isValid() ? (int) tree.getProperty ("revision", -1) : -1;
}

inline void writeBytesAt (const juce::File& file, juce::int64 position, const void* data, size_t size)
{
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    // A JUCE FileOutputStream does not truncate an existing file, so after seeking, only `size`
    // bytes are overwritten.
    ASSERT_TRUE (out.setPosition (position));
    ASSERT_TRUE (out.write (data, size));
}

inline void writeInt64At (const juce::File& file, juce::int64 position, juce::int64 value)
{
    // Header fields are stored little-endian; the value is swapped on big-endian hosts.
    const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint64) value);
    writeBytesAt (file, position, &le, 8);
}

inline juce::MemoryBlock readRange (const juce::File& file, juce::int64 offset, juce::int64 length)
{
    juce::FileInputStream in (file);
    juce::MemoryBlock block ((size_t) length);

    // A failed seek or short read gives an empty block, which any comparison with expected bytes
    // then fails.
    if (! in.setPosition (offset) || in.read (block.getData(), (int) length) != (int) length)
        return {};

    return block;
}

inline juce::MemoryBlock makeNoise (size_t size, int seed)
{
    juce::MemoryBlock block (size);
    // A fixed seed gives the same bytes every time, so embedded copies can be checked against a
    // fresh call.
    juce::Random random (seed);

    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (block.getData())[i] = (char) random.nextInt (256);

    return block;
}

} // namespace corvane::test
