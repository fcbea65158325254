/*
 * Times how long each Launchpad model takes to turn LED changes into lighting messages, once for a
 * repaint of all 100 pads and once for a single pad. Each run's two arguments pick the model: the
 * first is the type passed to createLaunchpadModel and the second, when not zero, turns on its
 * flag. everyModel decides which pairs run, and each run is labelled with the model's name.
 */
#include "launchpad/LaunchpadModel.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    // Makes one change for every button index from 0 to 99. The colour mixes the index with the
    // frame number, so frames 0 and 1 give every pad a different colour, and the top byte is
    // forced so each colour is opaque.
    std::vector<LedChange> fullChange (int frame)
    {
        std::vector<LedChange> changes;
        changes.reserve (100);
        for (int i = 0; i < 100; ++i)
            changes.push_back (LedChange::forButton (LaunchpadButtonCode::fromIndex (i),
                                                     juce::Colour (0xff000000u | ((juce::uint32) i * 2654435761u + (juce::uint32) frame))));
        return changes;
    }

    // A light frame that repaints the whole grid.
    void fullGridChange (benchmark::State& state)
    {
        auto model = createLaunchpadModel ((int) state.range (0), state.range (1) != 0);
        // Two frames take turns through n & 1, so every call changes every pad from the colour the
        // call before it set.
        const std::vector<std::vector<LedChange>> frames { fullChange (0), fullChange (1) };
        size_t n = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize (model->createLightingMessages (frames[n++ & 1]));
        state.SetLabel (model->getName().toStdString());
    }

    // A single pad press lighting one pad.
    void onePadChange (benchmark::State& state)
    {
        auto model = createLaunchpadModel ((int) state.range (0), state.range (1) != 0);
        const std::vector<LedChange> change { LedChange::forButton (LaunchpadButtonCode::fromXY (4, 5), juce::Colour (0xff40a0e0)) };
        for (auto _ : state)
            benchmark::DoNotOptimize (model->createLightingMessages (change));
        state.SetLabel (model->getName().toStdString());
    }

    // Types 1 to 9 run with the flag off, and only types 2, 3, 5, 6, 7, 8 and 9 run with it on,
    // which makes 16 runs for each benchmark.
    void everyModel (benchmark::internal::Benchmark* b)
    {
        for (int type = 1; type <= 9; ++type)
            b->Args ({ type, 0 });
        for (int type : { 2, 3, 5, 6, 7, 8, 9 })
            b->Args ({ type, 1 });
    }
}

BENCHMARK (fullGridChange)->Apply (everyModel);
BENCHMARK (onePadChange)->Apply (everyModel);
