/*
 * Times light thumbnails in four cases: pictures of every built-in effect drawn from an existing
 * bake, the same with each effect baked again first, and repeated lookups in the clip and
 * placement thumbnail caches. bakedLibrary loads the built-in collection on its first call and
 * bakes every effect. The library-wide benchmarks and both cache benchmarks share that result. In
 * each cache benchmark, one get outside the timed loop fills the cache, so the loop measures only
 * hits.
 */
#include "files/BuiltInEffectLibrary.h"
#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "timeline/LightThumbnails.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    using namespace corvane;

    const LightEffectCollection& bakedLibrary()
    {
        // Both holder and collection are function statics, so the library is loaded and baked only
        // on the first call and then reused.
        static std::unique_ptr<LightEffectCollection> holder;
        static auto* collection = [] {
            auto* c = getBuiltInEffects (holder);
            for (auto* effect : c->effects)
                effect->getBaked();
            return c;
        }();
        return *collection;
    }

    // The pictures of every built-in effect from its bake, as the library grid opens.
    void thumbnailsOfBuiltInLibrary (benchmark::State& state)
    {
        const auto& library = bakedLibrary();
        // A factor of 0 times makeBakedThumbnail alone, while 3 and 6 also time renderPadThumbnail
        // at that factor.
        const int factor = (int) state.range (0);

        for (auto _ : state)
        {
            for (auto* effect : library.effects)
            {
                auto picture = makeBakedThumbnail (effect->getBaked());

                if (factor > 0)
                    benchmark::DoNotOptimize (renderPadThumbnail (picture, factor));
                else
                    benchmark::DoNotOptimize (picture.image);
            }
        }

        state.counters["effects"] = library.getNumEffects();
    }

    // The same from nothing: every effect baked first.
    void bakeAndThumbnailBuiltInLibrary (benchmark::State& state)
    {
        std::unique_ptr<LightEffectCollection> holder;
        const auto& library = *getBuiltInEffects (holder);

        for (auto _ : state)
        {
            for (auto* effect : library.effects)
            {
                // Marking the bake stale before getBaked makes every iteration pay for a full bake
                // as well as the drawing.
                effect->rootPlacement.markBakeStale();
                benchmark::DoNotOptimize (renderPadThumbnail (makeBakedThumbnail (effect->getBaked()), 3));
            }
        }

        state.counters["effects"] = library.getNumEffects();
    }

    // A clip-light lane repainting: the entry of a clip whose bake has not changed.
    void clipThumbnailCacheHit (benchmark::State& state)
    {
        const auto& library = bakedLibrary();
        // Builds a project with one track holding a 2-second sound clip whose light content is the
        // first built-in effect.
        ProjectContext project;
        auto* track = project.tracks.addTrack();
        auto sound = std::make_unique<SoundClip>();
        sound->start = 0.0;
        sound->end = 2.0;
        auto* clip = track->addClip (project.mediaCache.addToPool (std::move (sound)), 0.0);
        clip->setLightContent (library.effects[0]);

        LightThumbnailCache cache;
        cache.get (*clip);

        for (auto _ : state)
            benchmark::DoNotOptimize (cache.get (*clip).hasPicture);
    }

    // A composer lane repainting: a built placement's drawing at the factor it was drawn at.
    void placementThumbnailCacheHit (benchmark::State& state)
    {
        const auto& library = bakedLibrary();
        LightEffect edited ("Edited");
        auto* track = edited.tracks.addNewTrack();
        // A 1-second placement of the first built-in effect, turned a quarter, so its drawing
        // comes from the placement's own parameters.
        auto* placement = track->createClip (library.effects[0], 0.0, 1.0);
        LightParameters turned;
        turned.rotationQuarters = 1;
        placement->setParameters (turned);

        PlacementThumbnailCache cache;
        // The loop asks for the same factor of 3 that this priming call used.
        cache.get (*placement, edited, 3);

        for (auto _ : state)
            benchmark::DoNotOptimize (cache.get (*placement, edited, 3).getWidth());
    }
}

BENCHMARK (thumbnailsOfBuiltInLibrary)->Arg (0)->Arg (3)->Arg (6)->Unit (benchmark::kMillisecond);
BENCHMARK (bakeAndThumbnailBuiltInLibrary)->Unit (benchmark::kMillisecond);
// Nanoseconds are used because a cache hit is only a lookup.
BENCHMARK (clipThumbnailCacheHit)->Unit (benchmark::kNanosecond);
BENCHMARK (placementThumbnailCacheHit)->Unit (benchmark::kNanosecond);
