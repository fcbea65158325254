/*
 * Times one SoundClipPlayer mixing a fixed number of voices into 256-sample blocks at a 48 kHz
 * device rate. renderVoices builds two 30-second noise files at 44.1 and 48 kHz, wraps them in
 * clips, and fills the player with voices. It then times getNextAudioBlock again and again,
 * refilling untimed whenever voices have ended. AudioServices is emptied of device types before
 * the run and reset after it.
 */
#include "BenchAudio.h"
#include "engine/AudioServices.h"
#include "engine/SoundClipPlayer.h"
#include "model/SoundClip.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    // 64 voices at once, as a busy performance gives, rendered in 256-sample device blocks.
    // Half the clips need resampling (44.1 kHz files on a 48 kHz device), half have fades.
    void renderVoices (benchmark::State& state)
    {
        const auto numVoices = (int) state.range (0);
        constexpr int blockSize = 256;
        constexpr double deviceRate = 48000.0;

        // An empty factory gives AudioServices no device types, and deleting the instance drops
        // any instance built with the earlier factory.
        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});
        AudioServices::deleteInstance();

        std::vector<std::shared_ptr<AudioFileData>> files;
        for (const double rate : { 44100.0, 48000.0 })
            files.push_back (bench::makeNoiseAudio (rate, 30.0));

        // Clip 0 plays the 44.1 kHz file and clip 1 the 48 kHz one; both are trimmed to 1–29 s of
        // their 30.
        std::vector<SoundClip> clips (2);
        for (size_t i = 0; i < 2; ++i)
        {
            clips[i].audio = files[i];
            clips[i].start = 1.0;
            clips[i].end = 29.0;
        }

        SoundClipPlayer player;
        player.prepareToPlay (blockSize, deviceRate);
        juce::AudioBuffer<float> out (2, blockSize);

        const auto refill = [&]
        {
            player.removeAllVoices();
            for (int v = 0; v < numVoices; ++v)
            {
                ClipPlayParams params;
                params.gain = 0.5f;
                // Staggered starts: voice 63 begins 6.3 s into its clip, so voices end at
                // different blocks.
                params.startOffset = v * 0.1;
                // Odd voices take clip 1 and fades, so the fades fall on the unresampled 48 kHz
                // half and the resampling on the other.
                if (v % 2 == 1)
                {
                    params.fadeInMs = 2000.0;
                    params.fadeOutMs = 2000.0;
                }
                player.play (clips[(size_t) (v % 2)], params);
            }
        };

        refill();
        for (auto _ : state)
        {
            player.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
            benchmark::DoNotOptimize (out.getReadPointer (0));
            // Once any voice has ended, the whole set is rebuilt with timing paused, so every
            // timed block mixes close to numVoices voices.
            if (player.getNumVoices() < numVoices)
            {
                state.PauseTiming();
                refill();
                state.ResumeTiming();
            }
        }

        // Share of real time: one block lasts blockSize / deviceRate seconds.
        state.counters["realTimeShare"] = benchmark::Counter ((double) state.iterations() * blockSize / deviceRate,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Removes the services built under the empty factory and clears the factory, so later
        // benchmarks in the process do not inherit either.
        AudioServices::deleteInstance();
        AudioServices::setDeviceTypeFactory ({});
    }
}

// The argument is numVoices.
BENCHMARK (renderVoices)->Arg (64)->Unit (benchmark::kMicrosecond);
