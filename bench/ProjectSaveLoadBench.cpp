// Saving and loading a mid-sized project: 200 clips over one 10 MB song, 50 light effects with
// frames, pad bindings (and a long song of 5,000 clips for the in-place save). The full save
// copies the audio; the in-place save writes only the text.
#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "files/TreeXmlText.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace
{
    using namespace corvane;

    constexpr int defaultClips = 200;
    constexpr int numEffects = 50;
    constexpr int audioFrames = 10 * 1024 * 1024 / 4; // 16-bit stereo: 10 MB

    juce::File writeSong (const juce::File& file)
    {
        juce::AudioBuffer<float> buffer (2, audioFrames);
        juce::Random random (7);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audioFrames; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        auto out = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 48000.0, 2, 16, {}, 0));
        out.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, audioFrames);
        return file;
    }

    std::unique_ptr<LightEffect> makeEffect (int index)
    {
        auto effect = std::make_unique<LightEffect> ("Effect " + juce::String (index));
        const auto slot = effect->addPaletteSlot();
        auto* track = effect->tracks.addNewTrack();

        for (int f = 0; f < 8; ++f)
        {
            auto* frame = effect->addFrame (std::make_unique<LightFrame> ("Frame " + juce::String (f)));
            for (int p = 0; p < 16; ++p)
                frame->setPixel (1 + (p + f) % 8, 1 + p / 2 % 8, slot, false);
            track->createClip (frame, f * 0.125, 0.125);
        }

        effect->updateDuration();
        return effect;
    }

    struct Fixture
    {
        explicit Fixture (int clips) : numClips (clips)
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-project-bench", {});
            folder.createDirectory();
            song = writeSong (folder.getChildFile ("song.wav"));
            fill (project);
            saveProjectToFile (project, saved());
        }

        ~Fixture() { folder.deleteRecursively(); }

        void fill (ProjectContext& p)
        {
            p.songName = "Bench";

            for (int i = 0; i < numEffects; ++i)
                p.lightEffects.insertEffect (makeEffect (i), i);

            const auto ref = p.mediaCache.makeExternalRef (song);
            std::vector<Track*> tracks;
            for (int t = 0; t < 4; ++t)
                tracks.push_back (p.tracks.addTrack());

            const double songLength = audioFrames / 48000.0;

            for (int i = 0; i < numClips; ++i)
            {
                auto* sound = p.mediaCache.createSoundClip (ref);
                sound->start = songLength * i / numClips;
                sound->end = songLength * (i + 1) / numClips;

                auto* clip = tracks[(size_t) (i % 4)]->addClip (sound, sound->start);
                clip->setLightContent (p.lightEffects.getEffect (i % numEffects));
                p.launchpad.getCell ({ 0, 1 + i % 8, 1 + i / 8 % 8 })->addClip (clip);
            }
        }

        juce::File saved() const { return folder.getChildFile ("Saved.corvproj"); }

        const int numClips;
        juce::File folder, song;
        ProjectContext project;
    };

    Fixture& fixture (int clips = defaultClips)
    {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        auto& f = fixtures[clips];

        if (f == nullptr)
            f = std::make_unique<Fixture> (clips);

        return *f;
    }

    // Alternating between two files: each save copies every embedded byte from the other one.
    void fullSave (benchmark::State& state)
    {
        auto& f = fixture();
        const juce::File targets[] = { f.folder.getChildFile ("A.corvproj"), f.folder.getChildFile ("B.corvproj") };
        int next = 0;

        for (auto _ : state)
            if (saveProjectToFile (f.project, targets[next++ % 2]) != saveResult::saved)
                state.SkipWithError ("save failed");

        state.SetBytesProcessed (state.iterations() * audioFrames * 4);
    }

    void inPlaceSave (benchmark::State& state)
    {
        auto& f = fixture ((int) state.range (0));
        saveProjectToFile (f.project, f.saved());

        for (auto _ : state)
        {
            f.project.songName = "Bench " + juce::String (state.iterations());
            if (saveProject (f.project) != saveResult::saved)
                state.SkipWithError ("save failed");
        }

        state.counters["textBytes"] = (double) ProjectContainer::readHeader (f.saved()).slotA.length;
    }

    // The floor of the in-place save: the same text and header bytes written to the same places
    // of a file of the same size, with the same two syncs (text, then header), nothing else.
    class SameBytesWrite
    {
    public:
        explicit SameBytesWrite (Fixture& f) : copy (f.folder.getChildFile ("SameBytes.corvproj"))
        {
            saveProjectToFile (f.project, f.saved());
            saveProject (f.project); // in place: both regions hold text

            if (! f.saved().copyFileTo (copy))
                return;

            const auto header = ProjectContainer::readHeader (copy);
            juce::FileInputStream in (copy);
            in.readIntoMemoryBlock (head, 96);
            in.setPosition (header.slotA.offset);
            in.readIntoMemoryBlock (text, (ssize_t) header.slotA.length);
            regions[0] = header.slotA.offset;
            regions[1] = header.slotB.offset;
        }

        bool ready() const { return text.getSize() > 0; }
        size_t textBytes() const { return text.getSize(); }

        bool write()
        {
            const int fd = ::open (copy.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0
                && ::pwrite (fd, text.getData(), text.getSize(), (off_t) regions[next++ % 2]) == (ssize_t) text.getSize()
                && ::fsync (fd) == 0
                && ::pwrite (fd, head.getData(), head.getSize(), 0) == (ssize_t) head.getSize()
                && ::fsync (fd) == 0;

            if (fd >= 0)
                ::close (fd);

            return ok;
        }

    private:
        juce::File copy;
        juce::MemoryBlock head, text;
        juce::int64 regions[2] {};
        int next = 0;
    };

    void inPlaceSave_reference_sameBytes (benchmark::State& state)
    {
        SameBytesWrite same (fixture ((int) state.range (0)));
        if (! same.ready())
            return state.SkipWithError ("copy failed");

        for (auto _ : state)
            if (! same.write())
                state.SkipWithError ("write failed");

        state.counters["textBytes"] = (double) same.textBytes();
    }

    // The save and the same-bytes write taking turns, each timed on its own, so that a machine
    // whose load comes and goes (a build, a test run) weighs on both alike. The time reported is
    // the save's; `ratio` is the median save over the median same-bytes write, and `extraMs`
    // the median of what each save took beyond the write beside it (steadier where the disk's
    // syncs vary from run to run).
    void inPlaceSave_sideBySide (benchmark::State& state)
    {
        auto& f = fixture ((int) state.range (0));
        SameBytesWrite same (f);
        if (! same.ready())
            return state.SkipWithError ("copy failed");

        std::vector<double> saves, writes;
        const auto timed = [] (auto&& step)
        {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = step();
            return std::make_pair (ok, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        };

        for (auto _ : state)
        {
            f.project.songName = "Bench " + juce::String (state.iterations());
            const auto save = [&f] { return saveProject (f.project) == saveResult::saved; };
            const auto write = [&same] { return same.write(); };

            // Turn about, so that neither always follows the other's syncs.
            const bool saveFirst = saves.size() % 2 == 0;
            const auto first = saveFirst ? timed (save) : timed (write);
            const auto second = saveFirst ? timed (write) : timed (save);
            const auto& s = saveFirst ? first : second;
            const auto& w = saveFirst ? second : first;

            if (! s.first || ! w.first)
                return state.SkipWithError ("save or write failed");

            saves.push_back (s.second);
            writes.push_back (w.second);
            state.SetIterationTime (s.second / 1000.0);
        }

        const auto median = [] (std::vector<double> v)
        {
            std::sort (v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };

        std::vector<double> extra;
        for (size_t i = 0; i < saves.size(); ++i)
            extra.push_back (saves[i] - writes[i]);

        state.counters["sameBytesMs"] = median (writes);
        state.counters["extraMs"] = median (extra);
        state.counters["ratio"] = median (saves) / juce::jmax (1.0e-9, median (writes));
    }

    // The reference: the save as it was, the framework's XML writer, then the in-place check and
    // the update each reading the header and hashing both slots, and the text hashed again.
    void inPlaceSave_reference (benchmark::State& state)
    {
        auto& f = fixture();
        saveProjectToFile (f.project, f.saved());
        const juce::File file (f.project.filePath);

        for (auto _ : state)
        {
            f.project.songName = "Bench " + juce::String (state.iterations());
            const auto text = buildProjectTree (f.project).toXmlString();
            const auto media = f.project.mediaCache.getMediaRefs();

            if (! ProjectContainer::canUpdateInPlace (file, media, (juce::int64) text.getNumBytesAsUTF8())
                || ! ProjectContainer::updateTextInPlace (file, text))
                state.SkipWithError ("save failed");
        }
    }

    // The project tree turned into text: ours, and the framework's writer as the reference.
    void treeText (benchmark::State& state)
    {
        const auto tree = buildProjectTree (fixture().project);
        size_t bytes = 0;

        for (auto _ : state)
        {
            std::string text;
            appendTreeXmlText (tree, text);
            bytes = text.size();
            benchmark::DoNotOptimize (text.data());
        }

        state.counters["textBytes"] = (double) bytes;
    }

    // The save's text written straight from the model, with no tree in between.
    void projectText (benchmark::State& state)
    {
        auto& f = fixture ((int) state.range (0));
        size_t bytes = 0;

        for (auto _ : state)
        {
            const auto text = buildProjectText (f.project, {});
            bytes = text.size();
            benchmark::DoNotOptimize (text.data());
        }

        state.counters["textBytes"] = (double) bytes;
    }

    void treeText_reference_framework (benchmark::State& state)
    {
        const auto tree = buildProjectTree (fixture().project);

        for (auto _ : state)
            benchmark::DoNotOptimize (tree.toXmlString().getNumBytesAsUTF8());
    }

    // A load into a fresh context, audio decoded included.
    void load (benchmark::State& state)
    {
        auto& f = fixture();
        const auto file = f.saved();
        saveProjectToFile (f.project, file);

        for (auto _ : state)
        {
            ProjectContext loaded;
            if (loadProject (loaded, file, false) != loadResult::loaded)
                state.SkipWithError ("load failed");
            benchmark::DoNotOptimize (loaded.tracks.getNumTracks());
        }
    }

    void buildTree (benchmark::State& state)
    {
        auto& f = fixture();

        for (auto _ : state)
            benchmark::DoNotOptimize (buildProjectTree (f.project).getNumChildren());
    }
}

BENCHMARK (fullSave)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (inPlaceSave)->Arg (200)->Arg (5000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
BENCHMARK (inPlaceSave_reference_sameBytes)->Arg (200)->Arg (5000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
BENCHMARK (inPlaceSave_sideBySide)->Arg (200)->Arg (5000)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (60);
BENCHMARK (inPlaceSave_reference)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
BENCHMARK (treeText)->Unit (benchmark::kMillisecond);
BENCHMARK (projectText)->Arg (200)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (treeText_reference_framework)->Unit (benchmark::kMillisecond);
BENCHMARK (load)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (buildTree)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
