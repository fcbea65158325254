/*
 * Times the light bake in four cases: a flat effect, three nested effects with repeated and
 * rotated clips in mixed blend modes, one 100-cell layer composited in each of ten modes, and the
 * check of 50 effects that are already baked. makeFlatEffect builds its tracks from
 * addPatternFrame's frames. It marks each effect changed once the effect is fully built, before
 * bakeLightPlacement or getBaked reads it.
 */
#include "model/ColourMaths.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    using namespace corvane;

    // Pixel coordinates stay in 1..8 because the modulo gives 0..7 and 1 is added. For example,
    // seed 0 puts i 0 at (1, 1) and i 1 at (2, 6).
    LightFrame* addPatternFrame (LightEffect& effect, const juce::Uuid& slot, int seed)
    {
        auto* frame = effect.addFrame (std::make_unique<LightFrame> ("f"));

        // A dozen pads, different in every frame.
        for (int i = 0; i < 12; ++i)
            frame->setPixel (1 + (seed + i) % 8, 1 + (seed * 3 + i * 5) % 8, slot, false);

        return frame;
    }

    /** An effect of framesPerTrack frames back to back on each track, lasting two seconds. */
    std::unique_ptr<LightEffect> makeFlatEffect (int tracks, int framesPerTrack)
    {
        auto effect = std::make_unique<LightEffect> ("bench");
        const auto slot = effect->addPaletteSlot();
        // With 16 frames each clip lasts 0.125 s and starts at i * step, so the clips tile 0 to 2
        // s without gaps.
        const double step = 2.0 / framesPerTrack;

        for (int t = 0; t < tracks; ++t)
        {
            auto* track = effect->tracks.addNewTrack();

            for (int i = 0; i < framesPerTrack; ++i)
                track->createClip (addPatternFrame (*effect, slot, i + t * 7), i * step, step);
        }

        effect->markChanged();
        return effect;
    }

    void bakeTypicalEffect (benchmark::State& state)
    {
        const auto effect = makeFlatEffect (1, 16);
        const LightParameters parameters;

        for (auto _ : state)
        {
            auto bake = bakeLightPlacement (*effect, parameters, 2.0, 0.0);
            benchmark::DoNotOptimize (bake.frames.data());
        }
    }

    void bakeNestedEffect (benchmark::State& state)
    {
        // Three levels: each holds the level below on its first track and frames on three more
        // tracks, every track in its own blend mode.
        std::vector<std::unique_ptr<LightEffect>> levels;
        // Track t of a level uses modes[(t + level) % 4], so each level shifts the modes by one.
        // For example, track 0 is overlay on level 0 and colorAdd on level 1.
        const int modes[] = { LightTrack::overlay, LightTrack::colorAdd, LightTrack::colorMix, LightTrack::overtakeGrid };

        for (int level = 0; level < 3; ++level)
        {
            auto effect = makeFlatEffect (4, 8);

            for (int t = 0; t < 4; ++t)
                effect->tracks.getTrack (t)->blendMode = modes[(t + level) % 4];

            // From the second level on, the clips of track 0 are replaced by a single clip of the
            // level below. That clip spans the whole 0 to 2 s, repeats twice and is turned a
            // quarter.
            if (! levels.empty())
            {
                auto* track = effect->tracks.getTrack (0);
                track->clips.clear();
                auto* clip = track->createClip (levels.back().get(), 0.0, 2.0);
                LightParameters p;
                p.repeatTimes = 2;
                p.rotationQuarters = 1;
                clip->setParameters (p);
            }

            effect->markChanged();
            levels.push_back (std::move (effect));
        }

        const LightParameters parameters;

        for (auto _ : state)
        {
            auto bake = bakeLightPlacement (*levels.back(), parameters, 2.0, 0.0);
            benchmark::DoNotOptimize (bake.frames.data());
        }

        // This extra bake runs outside the timed loop and only serves to report how many frames
        // the nested bake yields.
        state.counters["frames"] = (double) bakeLightPlacement (*levels.back(), parameters, 2.0, 0.0).frames.size();
    }

    void compositeOneLayer (benchmark::State& state)
    {
        FrameLayer target, source;

        for (int i = 0; i < 100; ++i)
        {
            // About two thirds of the target cells (i % 3 != 0) and half of the source cells (i %
            // 2 != 0) are set, so each mode meets set and unset cells on both sides.
            target.cells[(size_t) i] = { i % 3 != 0, juce::Colour ((juce::uint32) (0xff000000u | (std::uint32_t) (i * 0x020304))), false };
            source.cells[(size_t) i] = { i % 2 != 0, juce::Colour ((juce::uint32) (0xff000000u | (std::uint32_t) (i * 0x050301))), false };
        }

        const int mode = (int) state.range (0);

        for (auto _ : state)
        {
            // A fresh copy is made each iteration so that every composite starts from the same
            // target cells.
            auto layer = target;
            compositeLayer (layer, source, mode);
            benchmark::DoNotOptimize (layer.cells.data());
        }
    }

    // Asking 50 unchanged effects for their bakes, as every save does before it writes them: only
    // the check that each bake is still current.
    void bakeCheck_unchangedEffects (benchmark::State& state)
    {
        std::vector<std::unique_ptr<LightEffect>> effects;

        for (int i = 0; i < 50; ++i)
            effects.push_back (makeFlatEffect (1, 8));

        // Each effect is baked once before timing starts, so the loop measures only repeated
        // getBaked calls on bakes that have not changed.
        for (auto& effect : effects)
            effect->getBaked();

        for (auto _ : state)
            for (auto& effect : effects)
                benchmark::DoNotOptimize (&effect->getBaked());
    }
} // namespace

BENCHMARK (bakeCheck_unchangedEffects)->Unit (benchmark::kMicrosecond);
BENCHMARK (bakeTypicalEffect)->Unit (benchmark::kMicrosecond);
BENCHMARK (bakeNestedEffect)->Unit (benchmark::kMicrosecond);
// Runs compositeLayer once for each mode number from 0 to 9.
BENCHMARK (compositeOneLayer)->DenseRange (0, 9);
