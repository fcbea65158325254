#include "engine/LightEffectPlayer.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/LightTrack.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    using namespace corvane;

    /** Two seconds of frames, each lasting frameMs, with a changing pattern of a couple dozen
        pads; every fourth effect is relative to a press, so it is shifted to its origin. */
    BakedLightEffectPtr makeBusyEffect (int seed, double frameMs, bool relative)
    {
        auto baked = std::make_shared<BakedLightEffect>();
        baked->length = 2.0;
        const int numFrames = (int) (2000.0 / frameMs);

        for (int f = 0; f < numFrames; ++f)
        {
            FrameLayer layer;
            layer.start = f * frameMs / 1000.0;
            layer.end = (f + 1) * frameMs / 1000.0;
            const juce::Colour colour ((juce::uint8) (seed * 40 + f), (juce::uint8) (f * 7), (juce::uint8) (255 - f));

            for (int i = 0; i < 24; ++i)
            {
                const int x = (seed + f + i) % 10, y = (seed * 3 + f + i * 7) % 10;
                layer.cells[(size_t) (10 * y + x)] = { true, colour, false };
            }

            if (relative)
            {
                layer.outside.resize ((size_t) FrameLayer::numOutsideCells);
                for (int i = 0; i < 40; ++i)
                    layer.outside[(size_t) ((seed * 13 + f * 5 + i * 11) % FrameLayer::numOutsideCells)] = { true, colour, false };
            }

            baked->frames.push_back (std::move (layer));
        }

        return baked;
    }

    /** One 2 ms tick of 16 running effects in mixed blend modes. With frameMs 2 every effect
        moves to a new frame in every tick (the worst case); with a long frame the picture is steady. */
    void lightPlayerTick (benchmark::State& state)
    {
        const double frameMs = (double) state.range (0);
        double clockMs = 0.0;
        corvane::platform::setClockOverride ([&clockMs] { return clockMs; });

        {
            ClipIdRegistry registry;
            LaunchpadController controller (registry);
            LightEffectPlayer player (controller);
            player.looping = true;

            const int modes[] = { LightTrack::overlay, LightTrack::colorMix, LightTrack::colorAdd, LightTrack::colorMultiply,
                                  LightTrack::colorBurn, LightTrack::overtake, LightTrack::overtakeGrid, LightTrack::overlay };

            for (int i = 0; i < 16; ++i)
                player.play (makeBusyEffect (i, frameMs, i % 4 == 3), modes[i % 8], 0.0, { i % 5 - 2, i % 3 - 1, i % 2 == 0 });

            for (auto _ : state)
            {
                clockMs += 2.0;
                player.timerCallback();
            }

            state.counters["instances"] = (double) player.instances.size();
        }

        corvane::platform::setClockOverride ({});
    }
}

BENCHMARK (lightPlayerTick)->Arg (2)->Arg (1000)->Unit (benchmark::kMicrosecond);
