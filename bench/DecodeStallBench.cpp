// What the user feels while a big project opens and a long song is dropped: how long until the
// audio is all decoded, against a plain decode of the same audio in this process, and the
// longest stretch the message thread could not answer (no repaint, no click) meanwhile.
//
// Each case runs with the audio decoded in the background (1, the app's way) and decoded where
// it is asked for (0, as it was before), so one run gives the before and after figures; the drop
// of many short files takes their number instead, decoded in the background. The project case
// opens windows: run it under xvfb-run.
#include "app/startup/AppController.h"
#include "engine/AudioServices.h"
#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"
#include "model/media/AudioDecoding.h"
#include "modes/create/SampleTab.h"
#include "platform/midi/InMemoryMidiBackend.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <thread>

// The first harmless X error would end the process: outside an application JUCE installs no
// handler of its own (the tests' main does the same).
extern "C" int (*XSetErrorHandler (int (*handler) (void*, void*))) (void*, void*);

namespace
{
    using namespace corvane;

    int ignoreXError (void*, void*) { return 0; }

    constexpr double rate = 44100.0;

    juce::File benchFolder()
    {
        static const auto folder = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-decode-stall-bench");
            f.createDirectory();
            return f;
        }();
        return folder;
    }

    // 16-bit stereo noise, written once per run.
    juce::File writeSong (const juce::String& name, double seconds, int seed)
    {
        const auto file = benchFolder().getChildFile (name);
        const auto frames = (int) (seconds * rate);

        if (file.getSize() > (juce::int64) frames * 4)
            return file;

        auto out = std::make_unique<juce::FileOutputStream> (file);
        out->setPosition (0);
        out->truncate();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 2, 16, {}, 0));
        out.release();

        juce::AudioBuffer<float> block (2, 65536);
        juce::Random random (seed);

        for (int done = 0; done < frames; done += block.getNumSamples())
        {
            const auto n = juce::jmin (block.getNumSamples(), frames - done);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            writer->writeFromAudioSampleBuffer (block, 0, n);
        }

        return file;
    }

    // A plain decode: the framework's reader straight into one buffer, nothing else.
    double plainDecodeMs (const std::vector<juce::File>& files)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (const auto& file : files)
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
            juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // The message thread's stack, taken by a signal while it stalls.
    struct StackSample
    {
        double at;
        int depth;
        void* frames[48];
    };

    constexpr int maxSamples = 2048;
    StackSample samples[maxSamples];
    std::atomic<int> numSamples { 0 };

    // How long the message thread keeps a message waiting: a helper thread posts one message at
    // a time, a millisecond after the last one ran, and the longest wait from post to run is the
    // longest stall that a click or a repaint would have met. (A 1 ms juce::Timer also counts the
    // lateness of the timer thread under load, which is no stall of the message thread.)
    // With CORVANE_STALL_STACKS set, the message thread's stack is sampled every 10 ms while a
    // message has waited over 30 ms, and end() prints the samples of the longest stall.
    struct StallMeter
    {
        StallMeter() : sampling (juce::SystemStats::getEnvironmentVariable ("CORVANE_STALL_STACKS", {}).isNotEmpty()) {}

        ~StallMeter() { stopPosting(); }

        void begin()
        {
            state = std::make_shared<State>();

            if (sampling)
            {
                void* warm[4];
                backtrace (warm, 4);   // loads the unwinder outside the signal handler
                numSamples = 0;
                std::signal (SIGPROF, takeSample);
                target = pthread_self();
            }

            posting = true;
            poster = std::thread ([this, s = state]
            {
                double lastSample = 0.0;

                while (posting)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    const auto now = juce::Time::getMillisecondCounterHiRes();

                    if (const auto posted = s->postedAt.load(); posted > 0.0)
                    {
                        if (sampling && now - posted > 30.0 && now - lastSample >= 10.0)
                        {
                            pthread_kill (target, SIGPROF);
                            lastSample = now;
                        }
                        continue;
                    }

                    s->postedAt = now;
                    juce::MessageManager::callAsync ([s, now]
                    {
                        const auto waited = juce::Time::getMillisecondCounterHiRes() - now;
                        if (waited > s->longest)
                        {
                            s->longest = waited;
                            s->longestFrom = now;
                        }
                        s->postedAt = 0.0;
                    });
                }
            });
        }

        double end()
        {
            stopPosting();

            // The message in flight counts too.
            for (int i = 0; i < 5000 && state->postedAt.load() > 0.0; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            if (sampling)
            {
                std::signal (SIGPROF, SIG_DFL);
                printStacks();
            }

            return state->longest;
        }

    private:
        struct State
        {
            std::atomic<double> postedAt { 0.0 };
            double longest = 0.0, longestFrom = 0.0;   // message thread
        };

        static void takeSample (int)
        {
            const auto index = numSamples.load();
            if (index >= maxSamples)
                return;

            auto& sample = samples[index];
            sample.at = juce::Time::getMillisecondCounterHiRes();
            sample.depth = backtrace (sample.frames, 48);
            numSamples.store (index + 1);
        }

        void stopPosting()
        {
            if (! poster.joinable())
                return;

            posting = false;
            poster.join();
        }

        void printStacks() const
        {
            std::map<juce::String, int> counts;
            int inLongest = 0;

            for (int i = 0, n = numSamples.load(); i < n; ++i)
            {
                const auto& sample = samples[i];
                if (sample.at < state->longestFrom || sample.at > state->longestFrom + state->longest)
                    continue;

                ++inLongest;
                juce::String stack;
                for (int f = 2; f < sample.depth; ++f)
                    stack << "    " << describe (sample.frames[f]) << "\n";
                ++counts[stack];
            }

            std::fprintf (stderr, "longest stall %.1f ms, %d samples of the message thread\n", state->longest, inLongest);
            for (const auto& [stack, count] : counts)
                std::fprintf (stderr, "  %d x\n%s", count, stack.toRawUTF8());
        }

        static juce::String describe (void* address)
        {
            Dl_info info {};
            if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
                return juce::String::toHexString ((juce::pointer_sized_int) address);

            const auto offset = (juce::pointer_sized_int) address - (juce::pointer_sized_int) info.dli_fbase - 1;
            static std::map<juce::String, juce::String> known;
            const auto key = juce::String (info.dli_fname) + ":" + juce::String::toHexString (offset);

            if (auto found = known.find (key); found != known.end())
                return found->second;

            juce::ChildProcess addr2line;
            juce::String name = key;
            if (addr2line.start (juce::StringArray { "addr2line", "-f", "-C", "-i", "-e", info.dli_fname, "0x" + juce::String::toHexString (offset) }))
            {
                const auto lines = juce::StringArray::fromLines (addr2line.readAllProcessOutput().trim());
                if (! lines.isEmpty())
                    name = lines[0].substring (0, 160) + "  [" + juce::File (info.dli_fname).getFileName() + "]";
            }

            return known[key] = name;
        }

        const bool sampling;
        pthread_t target {};
        std::shared_ptr<State> state = std::make_shared<State>();
        std::atomic<bool> posting { false };
        std::thread poster;
    };

    // Each run's longest stall: the largest, and the middle one, which load noise moves less.
    void reportStalls (benchmark::State& state, std::vector<double> stalls)
    {
        if (stalls.empty())
            return;

        std::sort (stalls.begin(), stalls.end());
        state.counters["longest_stall_ms"] = stalls.back();
        state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    }

    // Runs the message loop until done() holds; false after a minute.
    bool pumpUntil (const std::function<bool()>& done)
    {
        const auto until = juce::Time::getMillisecondCounterHiRes() + 60000.0;

        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > until)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }

    void noAudioDevices()
    {
        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});
    }

    // About 100 MB: four songs of 25 MB embedded in the project, 40 clips over them.
    const juce::File& hundredMegabyteProject (std::vector<juce::File>& songs)
    {
        static std::vector<juce::File> made;
        static const juce::File file = []
        {
            for (int i = 0; i < 4; ++i)
                made.push_back (writeSong ("song" + juce::String (i) + ".wav", 148.0, i + 1));

            ProjectContext project;
            project.songName = "Big";

            for (int i = 0; i < 4; ++i)
            {
                auto* track = project.tracks.addTrack();
                const auto ref = project.mediaCache.makeExternalRef (made[(size_t) i]);

                for (int c = 0; c < 10; ++c)
                {
                    auto* sound = project.mediaCache.createSoundClip (ref);
                    sound->start = 14.0 * c;
                    sound->end = 14.0 * (c + 1);
                    track->addClip (sound, sound->start);
                }
            }

            const auto target = benchFolder().getChildFile ("Big.corvproj");
            saveProjectToFile (project, target);
            return target;
        }();

        songs = made;
        return file;
    }

    void openHundredMegabyteProject (benchmark::State& state)
    {
        noAudioDevices();
        const auto background = state.range (0) != 0;
        std::vector<juce::File> songs;
        const auto& file = hundredMegabyteProject (songs);

        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            state.SkipWithError ("needs a display: run under xvfb-run");
            return;
        }

        XSetErrorHandler (ignoreXError);

        midi::InMemoryMidiBackend backend;
        double openMs = 0.0, plainMs = 0.0;
        std::vector<double> stalls;

        for (auto _ : state)
        {
            state.PauseTiming();
            plainMs += plainDecodeMs (songs);
            auto app = std::make_unique<AppController> (backend, LaunchpadDeviceManager::ProbeTimer::manual);
            app->decodesAudioInBackground = background;
            app->showDialog = [] (CorvaneDialog::Options) {};
            StallMeter meter;
            state.ResumeTiming();

            const auto start = juce::Time::getMillisecondCounterHiRes();
            meter.begin();
            app->openProject (file.getFullPathName(), {});
            const auto opened = pumpUntil ([&]
            {
                auto* project = app->getCurrentProject();
                return app->getMainWindow() != nullptr && project != nullptr && ! project->mediaCache.isLoading();
            });
            openMs += juce::Time::getMillisecondCounterHiRes() - start;
            stalls.push_back (meter.end());

            if (! opened)
                state.SkipWithError ("the project did not open");

            state.PauseTiming();
            app.reset();
            state.ResumeTiming();
        }

        const auto n = (double) state.iterations();
        state.counters["open_ms"] = openMs / n;
        state.counters["plain_decode_ms"] = plainMs / n;
        state.counters["open_per_plain"] = openMs / juce::jmax (1.0, plainMs);
        reportStalls (state, std::move (stalls));
        state.counters["megabytes"] = (double) file.getSize() / (1024.0 * 1024.0);
    }

    void dropLongSong (benchmark::State& state)
    {
        noAudioDevices();
        const auto background = state.range (0) != 0;
        const auto song = writeSong ("long song.wav", 10.0 * 60.0, 9);
        double dropMs = 0.0, plainMs = 0.0, clipAppearsMs = 0.0;
        std::vector<double> stalls;

        for (auto _ : state)
        {
            state.PauseTiming();
            plainMs += plainDecodeMs ({ song });
            ProjectContext project;
            project.mediaCache.setDecodesInBackground (background);
            project.sampleTabDirectory = benchFolder().getFullPathName();
            auto page = std::make_unique<SampleTab> (project);
            page->setSize (1600, 900);
            StallMeter meter;
            state.ResumeTiming();

            const auto start = juce::Time::getMillisecondCounterHiRes();
            meter.begin();
            // What a drop below the tracks does, from the browser's drag to the clip.
            page->getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ song.getFullPathName() }));
            page->getTrackEditor().dropAsNewTrack();
            page->dragOperationEnded ({ "SOUNDCLIP_FILE_DRAG", nullptr, {} });
            clipAppearsMs += juce::Time::getMillisecondCounterHiRes() - start;

            if (! pumpUntil ([&] { return ! project.mediaCache.isLoading(); }))
                state.SkipWithError ("the audio never arrived");

            dropMs += juce::Time::getMillisecondCounterHiRes() - start;
            stalls.push_back (meter.end());

            if (project.tracks.getNumTracks() != 1 || project.tracks.getTrack (0)->clips.size() != 1)
                state.SkipWithError ("the song did not become a clip");

            state.PauseTiming();
            page.reset();
            state.ResumeTiming();
        }

        const auto n = (double) state.iterations();
        state.counters["clip_appears_ms"] = clipAppearsMs / n;
        state.counters["audio_ready_ms"] = dropMs / n;
        state.counters["plain_decode_ms"] = plainMs / n;
        reportStalls (state, std::move (stalls));
        state.counters["megabytes"] = (double) song.getSize() / (1024.0 * 1024.0);
    }
    // Many short files at once: each decode that comes back must not cost work in proportion to
    // all the clips dropped, or the window stalls for minutes after a large drop. The drop itself
    // is clips_appear_ms; the stalls are counted from there on, while the decodes come back.
    void dropManyFiles (benchmark::State& state)
    {
        noAudioDevices();
        const auto count = (int) state.range (0);
        juce::StringArray paths;

        for (int i = 0; i < count; ++i)
            paths.add (writeSong ("short " + juce::String (i) + ".wav", 0.1, 100 + i).getFullPathName());

        double settleMs = 0.0, clipsAppearMs = 0.0, notifications = 0.0;
        std::vector<double> stalls;

        struct Counter : ProjectChangeListener
        {
            void projectChanged (int kind) override { count += kind == toInt (ProjectChangeKind::clipsChanged) ? 1 : 0; }
            int count = 0;
        };

        for (auto _ : state)
        {
            state.PauseTiming();
            ProjectContext project;
            project.mediaCache.setDecodesInBackground (true);
            project.sampleTabDirectory = benchFolder().getFullPathName();
            auto page = std::make_unique<SampleTab> (project);
            page->setSize (1600, 900);
            Counter counter;
            project.listeners.add (&counter);
            StallMeter meter;
            state.ResumeTiming();

            const auto start = juce::Time::getMillisecondCounterHiRes();
            page->getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles (paths));
            page->getTrackEditor().dropAsNewTrack();
            page->dragOperationEnded ({ "SOUNDCLIP_FILE_DRAG", nullptr, {} });
            clipsAppearMs += juce::Time::getMillisecondCounterHiRes() - start;
            meter.begin();

            if (! pumpUntil ([&] { return ! project.mediaCache.isLoading(); }))
                state.SkipWithError ("the audio never arrived");

            // What the last decode set off runs before the window is free again.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            settleMs += juce::Time::getMillisecondCounterHiRes() - start;
            stalls.push_back (meter.end());
            project.listeners.remove (&counter);
            notifications += counter.count;

            if (project.tracks.getNumTracks() != 1 || (int) project.tracks.getTrack (0)->clips.size() != count)
                state.SkipWithError ("the files did not become clips");

            state.PauseTiming();
            page.reset();
            state.ResumeTiming();
        }

        const auto n = (double) state.iterations();
        state.counters["clips_appear_ms"] = clipsAppearMs / n;
        state.counters["settled_ms"] = settleMs / n;
        state.counters["clips_changed"] = notifications / n;
        reportStalls (state, std::move (stalls));
    }
}

BENCHMARK (openHundredMegabyteProject)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (dropLongSong)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (dropManyFiles)->Arg (500)->Arg (1000)->Arg (2000)->Arg (5000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
