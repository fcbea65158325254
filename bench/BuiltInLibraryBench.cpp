#include "files/BuiltInEffectLibrary.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    using namespace corvane;

    // Inflating, parsing, loading and expanding the whole library, as the first request does.
    void buildBuiltInCollection (benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::unique_ptr<LightEffectCollection> holder;
            benchmark::DoNotOptimize (getBuiltInEffects (holder)->getNumEffects());
        }
    }

    // Every effect of the library baked from scratch, as the effect browser's previews need.
    void bakeWholeBuiltInLibrary (benchmark::State& state)
    {
        std::unique_ptr<LightEffectCollection> holder;
        const auto& collection = *getBuiltInEffects (holder);
        const LightParameters parameters;
        size_t frames = 0;

        for (auto _ : state)
        {
            frames = 0;

            for (const auto* effect : collection.effects)
            {
                auto bake = bakeLightPlacement (*effect, parameters, effect->duration, 0.0);
                frames += bake.frames.size();
                benchmark::DoNotOptimize (bake.frames.data());
            }
        }

        state.counters["effects"] = collection.getNumEffects();
        state.counters["pictures"] = (double) frames;
    }
}

BENCHMARK (buildBuiltInCollection)->Unit (benchmark::kMillisecond);
BENCHMARK (bakeWholeBuiltInLibrary)->Unit (benchmark::kMillisecond);
