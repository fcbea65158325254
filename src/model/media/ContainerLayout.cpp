/*
 * Checks a project container's fixed header (magic, version and media length) to find where its
 * media area ends, and tests whether a byte range lies inside that area.
 */
#include "model/media/ContainerLayout.h"

namespace corvane::containerLayout
{

juce::int64 readMediaAreaEnd (juce::InputStream& in)
{
    const auto total = in.getTotalLength();

    if (total < headerSize || ! in.setPosition (0))
        return -1;

    char head[24] = {};

    if (in.read (head, (int) sizeof (head)) != (int) sizeof (head))
        return -1;

    if (std::memcmp (head, magic, (size_t) magicLength) != 0
        || juce::ByteOrder::littleEndianInt (head + 12) != (juce::uint32) version)
        return -1;

    const auto mediaLength = (juce::int64) juce::ByteOrder::littleEndianInt64 (head + 16);

    if (mediaLength < 0 || mediaLength > total - headerSize)
        return -1;

    return headerSize + mediaLength;
}

bool isInsideMediaArea (juce::int64 offset, juce::int64 length, juce::int64 mediaAreaEnd) noexcept
{
    // Compared without forming offset + length, so large values cannot overflow; with the area
    // ending at 1512, offset 1000 takes at most 512 bytes.
    return length > 0
        && offset >= headerSize
        && offset <= mediaAreaEnd
        && length <= mediaAreaEnd - offset;
}

} // namespace corvane::containerLayout
