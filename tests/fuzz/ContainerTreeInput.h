#pragma once

// The input of the container tree fuzz target, shared with the test that replays its corpus:
// four bytes (little-endian) giving the length of the embedded audio, the audio's bytes, then the
// tree text. It is made into a container whose header and text hash are right, so every input
// reaches the tree reader and the embedded audio decoders instead of stopping at the hash.
#include "files/ProjectContainer.h"
#include "model/media/ContainerLayout.h"

#include <cstdint>
#include <cstring>

namespace corvane::fuzzing
{

inline juce::MemoryBlock containerFromInput (const std::uint8_t* data, size_t size)
{
    if (size < 4)
        return {};

    const auto claimed = (size_t) juce::ByteOrder::littleEndianInt (data);
    const auto mediaLength = juce::jmin (claimed, size - 4);
    const auto* text = data + 4 + mediaLength;
    const auto textLength = size - 4 - mediaLength;

    // The text capacity is the text's own length: the reader accepts any capacity that fits.
    const auto regionA = (juce::int64) ProjectContainer::headerSize + (juce::int64) mediaLength;
    juce::MemoryOutputStream out;
    char header[ProjectContainer::headerSize] = {};
    std::memcpy (header, containerLayout::magic, (size_t) containerLayout::magicLength);

    // Version at 12, media length and text capacity at 16 and 24, slot A at 32.
    const auto put32 = [&header] (int at, juce::uint32 v) { for (int i = 0; i < 4; ++i) header[at + i] = (char) (v >> (8 * i)); };
    const auto put64 = [&header] (int at, juce::uint64 v) { for (int i = 0; i < 8; ++i) header[at + i] = (char) (v >> (8 * i)); };

    put32 (12, (juce::uint32) containerLayout::version);
    put64 (16, (juce::uint64) mediaLength);
    put64 (24, (juce::uint64) textLength);
    put64 (32, 1);
    put64 (40, (juce::uint64) regionA);
    put64 (48, (juce::uint64) textLength);
    put64 (56, (juce::uint64) ProjectContainer::hashText (reinterpret_cast<const char*> (text), textLength));

    out.write (header, sizeof (header));
    out.write (data + 4, mediaLength);
    out.write (text, textLength);
    out.writeRepeatedByte (0, textLength);
    return out.getMemoryBlock();
}

/** The input that stands for a saved container: its media area and its current text. */
inline juce::MemoryBlock inputFromContainer (const juce::File& file)
{
    const auto header = ProjectContainer::readHeader (file);
    const auto chosen = ProjectContainer::chooseSlot (file, header);

    if (chosen < 0)
        return {};

    juce::FileInputStream in (file);
    const auto text = ProjectContainer::readSlotText (in, chosen == 0 ? header.slotA : header.slotB);
    juce::MemoryBlock media ((size_t) header.mediaLength);

    if (! in.setPosition (ProjectContainer::headerSize)
        || in.read (media.getData(), (int) media.getSize()) != (int) media.getSize())
        return {};

    juce::MemoryOutputStream out;
    out.writeInt ((int) header.mediaLength);
    out.write (media.getData(), media.getSize());
    out.write (text.getData(), text.getSize());
    return out.getMemoryBlock();
}

} // namespace corvane::fuzzing
