// Saving and loading a project with 100 MB of audio, next to a plain copy and a plain read of
// the same bytes on the same disk: the physical limit the container should stay near.
#include "files/ProjectContainer.h"

#include <benchmark/benchmark.h>

namespace
{
    using corvane::MediaRef;
    using corvane::ProjectContainer;

    // 100 MiB, written below as 100 copies of one seeded 1 MiB block.
    constexpr int audioBytes = 100 * 1024 * 1024;

    struct Fixture
    {
        Fixture()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-bench", {});
            folder.createDirectory();
            audio = folder.getChildFile ("song.wav");

            // Seed 1 makes the bytes the same on every run.
            juce::MemoryBlock block (1 << 20);
            juce::Random random (1);
            for (size_t i = 0; i < block.getSize(); ++i)
                static_cast<char*> (block.getData())[i] = (char) random.nextInt (256);

            juce::FileOutputStream out (audio);
            for (int i = 0; i < audioBytes / (1 << 20); ++i)
                out.write (block.getData(), block.getSize());
            out.flush();

            // The ref names the WAV by its path. The container write reads its bytes from that
            // path.
            external.id = juce::Uuid();
            external.name = "song";
            external.externalPath = audio.getFullPathName();

            // The project text: 400 Clip elements with fresh ids and starts 0.25 s apart,
            // serialised once and reused by every write and update.
            juce::ValueTree tree ("CorvaneProject");
            for (int i = 0; i < 400; ++i)
            {
                juce::ValueTree clip ("Clip");
                clip.setProperty ("id", juce::Uuid().toDashedString(), nullptr);
                clip.setProperty ("start", i * 0.25, nullptr);
                tree.appendChild (clip, nullptr);
            }
            treeText = tree.toXmlString();
        }

        ~Fixture() { folder.deleteRecursively(); }

        /** The project with its audio embedded, written once. */
        juce::File embeddedProject()
        {
            const auto project = folder.getChildFile ("Embedded.corvproj");
            // The folder is new each process, so the embedded project is written once per run and
            // then shared by containerRead and inPlaceUpdate.
            if (! project.existsAsFile())
                ProjectContainer::write (project, { external }, [this] (const auto&) { return treeText; });
            return project;
        }

        juce::File folder, audio;
        MediaRef external;
        juce::String treeText;
    };

    Fixture& fixture()
    {
        // Built on first use by any benchmark. Its destructor at exit deletes the folder with
        // everything written into it.
        static Fixture f;
        return f;
    }

    void copyStream (juce::InputStream& in, juce::OutputStream& out)
    {
        // Copies in 64 KiB reads until read returns 0 or less.
        juce::HeapBlock<char> buffer (65536);
        for (int got; (got = in.read (buffer.get(), 65536)) > 0;)
            out.write (buffer.get(), (size_t) got);
    }

    /** Reads a stream to its end, as a decoder would, keeping nothing. */
    juce::int64 drain (juce::InputStream& in)
    {
        juce::HeapBlock<char> buffer (65536);
        juce::int64 total = 0;
        // The total lets callers check that exactly audioBytes came back.
        for (int got; (got = in.read (buffer.get(), 65536)) > 0;)
            total += got;
        return total;
    }

    void plainCopy (benchmark::State& state)
    {
        auto& f = fixture();
        const auto copy = f.folder.getChildFile ("copy.bin");

        for (auto _ : state)
        {
            juce::FileInputStream in (f.audio);
            // Deleting first makes each copy create its file anew. The output buffer matches
            // ProjectContainer::streamBufferSize, so copy and save write through the same buffer
            // size.
            copy.deleteFile();
            juce::FileOutputStream out (copy, ProjectContainer::streamBufferSize);
            copyStream (in, out);
            out.flush(); // to the device, as the save does
        }

        // Only the audio counts as processed here and in the other cases, so throughput compares
        // directly although the container also writes text and a header.
        state.SetBytesProcessed (state.iterations() * audioBytes);
    }

    void fullWrite (benchmark::State& state)
    {
        auto& f = fixture();
        const auto target = f.folder.getChildFile ("Song.corvproj");

        // A failed write marks the run as an error, but the remaining iterations still run.
        for (auto _ : state)
            if (! ProjectContainer::write (target, { f.external }, [&f] (const auto&) { return f.treeText; }))
                state.SkipWithError ("write failed");

        state.SetBytesProcessed (state.iterations() * audioBytes);
    }

    void plainRead (benchmark::State& state)
    {
        auto& f = fixture();

        for (auto _ : state)
        {
            juce::FileInputStream in (f.audio);
            benchmark::DoNotOptimize (drain (in));
        }

        state.SetBytesProcessed (state.iterations() * audioBytes);
    }

    // What a load reads from the file: the tree, then every embedded audio's bytes.
    void containerRead (benchmark::State& state)
    {
        auto& f = fixture();
        const auto project = f.embeddedProject();
        // A copy of the external ref, pointed at the container: it reads audioBytes bytes starting
        // at offset 512.
        auto ref = f.external;
        ref.containerPath = project.getFullPathName();
        ref.offset = 512;
        ref.length = audioBytes;

        for (auto _ : state)
        {
            const auto tree = corvane::readProjectTree (project);
            auto in = ref.createInputStream();

            // Fails on an invalid tree, a stream that cannot be opened, or a short read.
            if (! tree.isValid() || in == nullptr || drain (*in) != audioBytes)
                state.SkipWithError ("read failed");
        }

        state.SetBytesProcessed (state.iterations() * audioBytes);
    }

    void inPlaceUpdate (benchmark::State& state)
    {
        auto& f = fixture();
        const auto project = f.embeddedProject();
        // Taken before the 50 updates. The same text written back must leave the length unchanged,
        // which is checked after the loop.
        const auto sizeBefore = project.getSize();
        const auto textBytes = (double) f.treeText.getNumBytesAsUTF8();

        for (auto _ : state)
            if (! ProjectContainer::updateTextInPlace (project, f.treeText))
                state.SkipWithError ("update failed");

        if (project.getSize() != sizeBefore)
            state.SkipWithError ("the file changed size");

        // Bytes written per update: the text and the 96-byte header.
        state.counters["bytesWritten"] = textBytes + 96.0;
    }
}

// UseRealTime because disk waits do not count as CPU time. A fixed 10 iterations bounds a case
// that moves 100 MiB each time.
BENCHMARK (plainCopy)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (fullWrite)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (plainRead)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (containerRead)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
// 50 iterations, since each update writes only the text and the header.
BENCHMARK (inPlaceUpdate)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
