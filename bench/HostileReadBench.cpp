// Readers over files that claim far more than they hold: each should take time in proportion to
// the bytes it really uses. The sparse files take no disk; the 200 MB attribute is real text.
#include "files/LightEffectFile.h"
#include "files/ProjectContainer.h"
#include "model/LightEffect.h"
#include "support/HostileFiles.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    struct Folder
    {
        Folder() { folder.createDirectory(); }
        ~Folder() { folder.deleteRecursively(); }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("corvane-hostile-bench", {});
    };

    void readProject (benchmark::State& state, const juce::File& file, bool expectValid)
    {
        for (auto _ : state)
        {
            const auto tree = readProjectTree (file);

            if (tree.isValid() != expectValid)
                state.SkipWithError ("unexpected result");

            benchmark::DoNotOptimize (tree);
        }
    }

    // A container whose 1 GiB text slot is a short project and then a hole, with the right hash.
    void BM_ContainerGibibyteTextSlot (benchmark::State& state)
    {
        Folder f;
        const auto file = f.folder.getChildFile ("Slot.corvproj");
        hostile::makeSparseContainer (file, hostile::projectText(), hostile::gibibyte);
        readProject (state, file, true);
    }

    // A plain-XML project just under 1 GiB: a short project and then a hole.
    void BM_PlainXmlNearlyGibibyte (benchmark::State& state)
    {
        Folder f;
        const auto file = f.folder.getChildFile ("Plain.corvproj");
        hostile::makeSparseFile (file, hostile::projectText(), hostile::gibibyte - 1);
        readProject (state, file, true);
    }

    // One 200 MB attribute: as plain XML (0) and in a container (1).
    void BM_ProjectWith200MBAttribute (benchmark::State& state)
    {
        Folder f;
        const auto file = f.folder.getChildFile ("Attribute.corvproj");
        const auto text = hostile::projectWithHugeAttribute (200 * 1000 * 1000);

        if (state.range (0) == 0)
            file.replaceWithText (text);
        else
            ProjectContainer::write (file, {}, [&] (const auto&) { return text; });

        readProject (state, file, true);
    }

    // A sparse light effect file of the given MiB, refused.
    void BM_SparseEffectFile (benchmark::State& state)
    {
        Folder f;
        const auto file = f.folder.getChildFile ("Sparse.corv");
        hostile::makeSparseFile (file, "<LightEffect version=\"14\">", state.range (0) << 20);

        for (auto _ : state)
        {
            int status = -1;
            const auto effect = readLightEffectFile (file, status);

            if (effect != nullptr)
                state.SkipWithError ("read");
        }
    }

    // Old light effect files in layers of two, each naming both files of the next layer.
    void BM_LayeredEffectFiles (benchmark::State& state)
    {
        Folder f;
        const auto top = hostile::makeLayeredEffectFiles (f.folder, (int) state.range (0), 2);

        for (auto _ : state)
        {
            int status = -1;
            const auto effect = readLightEffectFile (top, status);

            if (effect == nullptr)
                state.SkipWithError ("not read");
        }
    }
}

BENCHMARK (BM_ContainerGibibyteTextSlot)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlainXmlNearlyGibibyte)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProjectWith200MBAttribute)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SparseEffectFile)->Arg (256)->Arg (1024)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LayeredEffectFiles)->Arg (12)->Arg (16)->Unit (benchmark::kMillisecond);
