// Decoding outside audio: a hostile FLAC (a header claiming a long stream over garbage) next to
// an honest one of the same channels, so the time goes with the bytes really used. What a header
// tells is read on the message thread (a drag, a drop): for an honest FLAC it decodes the last
// frame, for an MP3 without the encoder's count it follows every frame header.
#include "model/media/AudioDecoding.h"
#include "platform/FileIo.h"
#include "support/AudioFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    struct Files
    {
        Files()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-bench", {});
            folder.createDirectory();

            // 8 channels claiming 100M (or 500M) frames: 4096 real ones, then 64 MiB of garbage.
            for (const auto claimed : { 100000000u, 500000000u })
            {
                const auto bytes = test::makeFlacClaiming (8, claimed, 4096, (size_t) 64 << 20);
                folder.getChildFile ("claims" + juce::String (claimed / 1000000) + "M.flac").replaceWithData (bytes.getData(), bytes.getSize());
            }

            // An honest 8-channel FLAC of 60 s at 48 kHz.
            juce::FlacAudioFormat flac;
            const auto honest = test::encodeAudio (flac, test::makeSine (8, 60 * 48000, 48000.0), 48000.0, 16);
            folder.getChildFile ("honest.flac").replaceWithData (honest.getData(), honest.getSize());

            // 24 MB of MP3 frames (ten minutes at 320 kbps), with and without the encoder's count.
            for (const auto* name : { "sine-44100-stereo", "sine-44100-stereo-untagged" })
            {
                juce::MemoryBlock one, many;
                juce::File (CORVANE_TEST_DATA_DIR).getChildFile ("mp3").getChildFile (juce::String (name) + ".mp3").loadFileAsData (one);
                while (many.getSize() < (size_t) 24 << 20 && one.getSize() > 0)
                    many.append (one.getData(), one.getSize());
                folder.getChildFile (juce::String (name) + "-24MB.mp3").replaceWithData (many.getData(), many.getSize());
            }
        }

        ~Files() { folder.deleteRecursively(); }

        juce::File folder;
    };

    Files& files()
    {
        static Files f;
        return f;
    }

    void decodeFile (benchmark::State& state, const char* name)
    {
        const auto file = files().folder.getChildFile (name);
        juce::int64 frames = 0;

        for (auto _ : state)
        {
            const auto audio = decodeAudio (platform::openRegularFile (file));
            frames = audio->lengthInSamples;
            benchmark::DoNotOptimize (audio);
        }

        state.counters["frames"] = (double) frames;
        state.counters["MB"] = (double) file.getSize() / 1.0e6;
    }

    void infoOfFile (benchmark::State& state, const char* name)
    {
        const auto file = files().folder.getChildFile (name);

        for (auto _ : state)
            benchmark::DoNotOptimize (readAudioFileInfo (file).lengthInSamples);
    }

    void BM_DecodeFlac_HostileClaiming100M (benchmark::State& state) { decodeFile (state, "claims100M.flac"); }
    void BM_DecodeFlac_HostileClaiming500M (benchmark::State& state) { decodeFile (state, "claims500M.flac"); }
    void BM_DecodeFlac_Honest8Channels60s (benchmark::State& state)  { decodeFile (state, "honest.flac"); }
    void BM_ReadFlacInfo_HostileClaiming100M (benchmark::State& state) { infoOfFile (state, "claims100M.flac"); }
    void BM_ReadFlacInfo_Honest8Channels60s (benchmark::State& state)  { infoOfFile (state, "honest.flac"); }
    void BM_ReadMp3Info_Tagged24MB (benchmark::State& state)           { infoOfFile (state, "sine-44100-stereo-24MB.mp3"); }
    void BM_ReadMp3Info_Untagged24MB (benchmark::State& state)         { infoOfFile (state, "sine-44100-stereo-untagged-24MB.mp3"); }
}

BENCHMARK (BM_DecodeFlac_HostileClaiming100M)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_DecodeFlac_HostileClaiming500M)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_DecodeFlac_Honest8Channels60s)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_ReadFlacInfo_HostileClaiming100M)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadFlacInfo_Honest8Channels60s)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadMp3Info_Tagged24MB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadMp3Info_Untagged24MB)->Unit (benchmark::kMillisecond);
