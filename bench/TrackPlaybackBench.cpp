#include "BenchAudio.h"
#include "engine/AudioServices.h"
#include "engine/TrackPlayback.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    // A 200-clip song on 4 tracks (clips 1.5 s long, one starting every 0.375 s, so four sound at
    // once), played with clicks in 256-sample blocks at 48 kHz. Half the files are 44.1 kHz, so
    // half the voices resample. The argument is the playing speed in percent.
    void renderSong (benchmark::State& state)
    {
        const auto speed = (double) state.range (0) / 100.0;
        constexpr int blockSize = 256;
        constexpr double deviceRate = 48000.0;
        constexpr int numClips = 200;
        constexpr double clipLength = 1.5;
        constexpr double spacing = 0.375;

        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});
        AudioServices::deleteInstance();

        {
            ProjectContext project;
            project.playingSongSpeed = speed;

            std::vector<SoundClip*> sounds;
            for (const double rate : { 44100.0, 48000.0 })
            {
                const auto data = bench::makeNoiseAudio (rate, 20.0);

                for (int k = 0; k < 8; ++k)
                {
                    auto sound = std::make_unique<SoundClip>();
                    sound->media.id = juce::Uuid();
                    sound->audio = data;
                    sound->start = k * 2.0;
                    sound->end = k * 2.0 + clipLength;
                    sounds.push_back (project.mediaCache.addToPool (std::move (sound)));
                }
            }

            for (int t = 0; t < 4; ++t)
                project.tracks.addTrack();

            for (int i = 0; i < numClips; ++i)
                project.tracks.getTrack (i % 4)->addClip (sounds[(size_t) (i % (int) sounds.size())], i * spacing);

            const auto songEnd = (numClips - 1) * spacing + clipLength;

            TrackPlayback playback (project, nullptr);
            playback.prepareToPlay (blockSize, deviceRate);
            playback.handleUpdateNowIfNeeded();
            playback.setClickOnClipStart (true);
            playback.play();
            playback.stopTimer(); // the bench pulls blocks itself

            juce::AudioBuffer<float> out (2, blockSize);

            for (auto _ : state)
            {
                playback.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
                benchmark::DoNotOptimize (out.getReadPointer (0));

                if (playback.getPositionSeconds() >= songEnd)
                {
                    state.PauseTiming();
                    playback.play(); // stops and starts again from the top
                    playback.stopTimer();
                    state.ResumeTiming();
                }
            }

            // Share of one core: CPU time over the audio time rendered.
            state.counters["realTimeShare"] = benchmark::Counter ((double) state.iterations() * blockSize / deviceRate,
                                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        }

        AudioServices::deleteInstance();
        AudioServices::setDeviceTypeFactory ({});
    }
}

BENCHMARK (renderSong)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
