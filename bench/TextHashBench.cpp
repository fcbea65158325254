// The integrity hash of a long project text (3 MB, the size of a 5,000-clip song's), as every
// save and load takes it, next to the byte by byte loop it must equal.
#include "files/TextHash.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
    using namespace corvane;

    const std::string& longText()
    {
        static const std::string text = []
        {
            std::string t;
            juce::Random random (5);

            while (t.size() < 3 * 1024 * 1024)
                t += "            <LightPixel x=\"" + std::to_string (1 + random.nextInt (8)) + "\" y=\"" + std::to_string (1 + random.nextInt (8))
                   + "\" slotId=\"03263c12-4114-4c47-a7a2-2956c32b0ae5\" onBorder=\"0\"/>\n";

            return t;
        }();

        return text;
    }

    template <juce::uint64 (*hash) (juce::uint64, const char*, size_t) noexcept>
    void hashLongText (benchmark::State& state)
    {
        const auto& text = longText();

        for (auto _ : state)
            benchmark::DoNotOptimize (hash (0x436f7276616e6521ULL, text.data(), text.size()));

        state.SetBytesProcessed ((int64_t) (state.iterations() * text.size()));
        // 0: byte by byte; 1: 256-bit steps; 2: 512-bit steps.
        state.counters["way"] = textHash::numWays() - 1;
    }

    void textHash_longText (benchmark::State& state) { hashLongText<textHash::hashBytes> (state); }
    void textHash_reference_oneByOne (benchmark::State& state) { hashLongText<textHash::hashBytesOneByOne> (state); }

    // The 256-bit steps, as a processor without the 512-bit units takes them.
    void textHash_256BitSteps (benchmark::State& state)
    {
        const int way = 1;
        if (way >= textHash::numWays())
        {
            state.SkipWithError ("this processor does not have that way");
            return;
        }

        const auto& text = longText();
        for (auto _ : state)
            benchmark::DoNotOptimize (textHash::hashBytesTheWay (way, 0x436f7276616e6521ULL, text.data(), text.size()));

        state.SetBytesProcessed ((int64_t) (state.iterations() * text.size()));
    }
}

BENCHMARK (textHash_longText)->Unit (benchmark::kMillisecond);
BENCHMARK (textHash_reference_oneByOne)->Unit (benchmark::kMillisecond);
BENCHMARK (textHash_256BitSteps)->Unit (benchmark::kMillisecond);
