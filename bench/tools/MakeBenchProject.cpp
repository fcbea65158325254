// Writes a small project with a song for the whole-process benchmarks (bench/idle-cpu.sh): one
// song of quiet noise cut into clips on two tracks, every clip with a light effect and bound to a
// pad, so that every page has something to show and the Lights page follows lights while it plays.
//
//   corvane_make_bench_project <out.corvproj> [song seconds, default 30]
#include "files/ProjectSaveLoad.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
using namespace corvane;

// Rate of the generated samples and of the WAV writer that encodes them.
constexpr double sampleRate = 48000.0;
constexpr double clipSeconds = 0.5;
constexpr int numEffects = 8;

bool writeSong (const juce::File& file, double seconds)
{
    // main clamps seconds to 2..600, so frames fits in an int: at most 28,800,000.
    const auto frames = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, frames);
    // A fixed seed gives the same noise, and so the same file, on every run; values lie in [-0.01,
    // 0.01).
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.02f - 0.01f);

    auto out = std::make_unique<juce::FileOutputStream> (file);
    if (! out->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), sampleRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;

    // Released only once the writer exists, because a created writer takes ownership of the
    // stream; if creation fails, the unique_ptr still deletes the stream on return.
    out.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

std::unique_ptr<LightEffect> makeEffect (int index)
{
    auto effect = std::make_unique<LightEffect> ("Effect " + juce::String (index + 1));
    const auto slot = effect->addPaletteSlot();
    auto* track = effect->tracks.addNewTrack();

    // Eight frames of 0.0625 s each fill half a second, the same length as clipSeconds.
    for (int f = 0; f < 8; ++f)
    {
        auto* frame = effect->addFrame (std::make_unique<LightFrame> ("Frame " + juce::String (f + 1)));
        for (int p = 0; p < 12; ++p)
            frame->setPixel (1 + (p + f + index) % 8, 1 + (p / 2 + f) % 8, slot, false);
        track->createClip (frame, f * 0.0625, 0.0625);
    }

    effect->updateDuration();
    return effect;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: corvane_make_bench_project <out.corvproj> [song seconds]\n";
        // Exit status 2 marks bad usage, 1 a failed write or save.
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // A non-numeric argument reads as 0 and clamps to 2 seconds.
    const auto seconds = argc > 2 ? juce::jlimit (2.0, 600.0, juce::String (argv[2]).getDoubleValue()) : 30.0;

    // The temporary file is deleted when it goes out of scope, which is after the save below.
    juce::TemporaryFile song (target.getSiblingFile ("song.wav"));
    if (! writeSong (song.getFile(), seconds))
    {
        std::cerr << "could not write the song beside " << target.getFullPathName() << "\n";
        return 1;
    }

    ProjectContext project;
    project.songName = "Idle bench";
    project.songArtist = "Corvane";

    for (int i = 0; i < numEffects; ++i)
        project.lightEffects.insertEffect (makeEffect (i), i);

    const auto ref = project.mediaCache.makeExternalRef (song.getFile());
    Track* tracks[] = { project.tracks.addTrack(), project.tracks.addTrack() };
    // Truncates: 30 s gives 60 clips, 7.3 s gives 14.
    const auto numClips = (int) (seconds / clipSeconds);

    for (int i = 0; i < numClips; ++i)
    {
        auto* sound = project.mediaCache.createSoundClip (ref);
        sound->start = i * clipSeconds;
        sound->end = (i + 1) * clipSeconds;

        // Clips alternate between the two tracks, so each track has a half-second gap between its
        // clips.
        auto* clip = tracks[i % 2]->addClip (sound, sound->start);
        clip->setLightContent (project.lightEffects.getEffect (i % numEffects));
        // Each pad position takes one clip per eight: clip 9 goes to {0, 2, 2}. From clip 64 on
        // the cells repeat, so one cell collects several clips.
        project.launchpad.getCell ({ 0, 1 + i % 8, 1 + i / 8 % 8 })->addClip (clip);
    }

    // Saving embeds the song, so the temporary WAV may go afterwards.
    if (saveProjectToFile (project, target) != saveResult::saved)
    {
        std::cerr << "could not save " << target.getFullPathName() << "\n";
        return 1;
    }

    // Only the path goes to standard output, so a script can capture it.
    std::cout << target.getFullPathName() << "\n";
    return 0;
}
