// The hash every load and save trusts: taken many bytes at a time, it must give exactly what
// the byte by byte definition gives, whatever the bytes, their length, their alignment and the
// state it goes on from.
#include "files/TextHash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvane
{
namespace
{

juce::uint64 byDefinition (juce::uint64 h, const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        h = (h ^ (unsigned char) bytes[i]) * 1099511628211ULL;

    return h;
}

std::vector<char> makeBytes (const std::string& kind, size_t length, std::mt19937_64& random)
{
    std::vector<char> bytes (length);
    const std::string line = "            <LightPixel x=\"3\" y=\"7\" slotId=\"03263c12-4114-4c47-a7a2-2956c32b0ae5\" onBorder=\"0\"/>\n";

    for (size_t i = 0; i < length; ++i)
    {
        if (kind == "random")
            bytes[i] = (char) random();
        else if (kind == "text")
            bytes[i] = random() % 64 == 0 ? (char) (0xc0 + random() % 32) : line[i % line.size()];
        else if (kind == "ones")
            bytes[i] = (char) 0xff;
        else if (kind == "zeros")
            bytes[i] = 0;
        else // sparse: mostly zeros, a few high bits, so long carries run through the low bytes
            bytes[i] = random() % 16 == 0 ? (char) (0x80 >> (random() % 8)) : 0;
    }

    return bytes;
}

TEST (TextHash, takesAnyBytesAsTheByteByByteDefinitionDoes)
{
    std::mt19937_64 random (47);
    const size_t lengths[] = { 0, 1, 511, 512, 1023, 1024, 1025, 1535, 1536, 2048 + 7, 4096, 5000, 70001 };
    const juce::uint64 starts[] = { 0x436f7276616e6521ULL, 0, ~0ULL, 0xff, 0x100, random(), random() };

    if (! textHash::takesWideSteps())
        std::cout << "This processor takes the byte by byte path only.\n";

    // Every way this processor has, the narrower ones too: a processor elsewhere may take them.
    for (int way = 0; way < textHash::numWays(); ++way)
        for (const auto* kind : { "random", "text", "ones", "zeros", "sparse" })
            for (auto length : lengths)
            {
                const auto bytes = makeBytes (kind, length + 64, random);

                for (auto start : starts)
                    for (size_t offset : { (size_t) 0, (size_t) 1, (size_t) 63, (size_t) (random() % 64) })
                        ASSERT_EQ (textHash::hashBytesTheWay (way, start, bytes.data() + offset, length),
                                   byDefinition (start, bytes.data() + offset, length))
                            << "way " << way << ", " << kind << ", " << length << " bytes from " << offset << ", start " << start;
            }

    for (auto length : lengths)
    {
        const auto bytes = makeBytes ("text", length, random);
        ASSERT_EQ (textHash::hashBytes (7, bytes.data(), length), byDefinition (7, bytes.data(), length)) << length;
    }
}

TEST (TextHash, goesOnFromWhereAnyPieceEnded)
{
    // A save hands the text over in pieces of any length: each piece goes on from the last.
    std::mt19937_64 random (3);

    for (int round = 0; round < 40; ++round)
    {
        const auto bytes = makeBytes (round % 2 == 0 ? "text" : "random", 20000 + random() % 20000, random);
        auto h = (juce::uint64) 0x436f7276616e6521ULL;

        const int way = round % textHash::numWays();

        for (size_t done = 0; done < bytes.size();)
        {
            const auto piece = std::min (bytes.size() - done, (size_t) (random() % 3000));
            h = textHash::hashBytesTheWay (way, h, bytes.data() + done, piece);
            done += piece;
        }

        ASSERT_EQ (h, byDefinition (0x436f7276616e6521ULL, bytes.data(), bytes.size())) << "round " << round << ", way " << way;
    }
}

} // namespace
} // namespace corvane
