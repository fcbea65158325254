#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightEffectCopy.h"
#include "files/ProjectMigration.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    using namespace corvane;

    // Inflating, parsing, loading and expanding the whole library, as the first request does.
    void buildBuiltInCollection (benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::unique_ptr<LightEffectCollection> holder;
            benchmark::DoNotOptimize (getBuiltInEffects (holder)->getNumEffects());
        }
    }

    // The first request's reading alone: the resource inflated, parsed and read into effects,
    // with the colour variants.
    void readBuiltInCollectionDirectly (benchmark::State& state)
    {
        for (auto _ : state)
        {
            LightEffectCollection collection;
            ensureDefaultTagGroup (collection.tagGroups);
            loadBuiltInEffectsInto (collection);
            benchmark::DoNotOptimize (collection.getNumEffects());
        }
    }

    // The reference: the same through the value tree.
    void readBuiltInCollectionThroughTree (benchmark::State& state)
    {
        for (auto _ : state)
        {
            LightEffectCollection collection;
            ensureDefaultTagGroup (collection.tagGroups);
            loadBuiltInCollection (loadBuiltInEffects(), collection);
            benchmark::DoNotOptimize (collection.getNumEffects());
        }
    }

    // Inflating and parsing the resource alone.
    void parseBuiltInResource (benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize (loadBuiltInEffects().getNumChildren());
    }

    // The reference: the framework's inflater, XML parser and tree conversion, as the library
    // read its resource before.
    void parseBuiltInResourceThroughFramework (benchmark::State& state)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("BuiltInEffects_xml_gz", size);

        for (auto _ : state)
        {
            juce::MemoryInputStream compressed (data, (size_t) size, false);
            juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
            juce::ValueTree tree;

            if (auto xml = juce::parseXML (inflater.readEntireStreamAsString()))
                tree = juce::ValueTree::fromXml (*xml);

            benchmark::DoNotOptimize (tree.getNumChildren());
        }
    }

    size_t bakeAll (const LightEffectCollection& collection)
    {
        const LightParameters parameters;
        size_t frames = 0;

        for (const auto* effect : collection.effects)
        {
            auto bake = bakeLightPlacement (*effect, parameters, effect->duration, 0.0);
            frames += bake.frames.size();
            benchmark::DoNotOptimize (bake.frames.data());
        }

        return frames;
    }

    // Every effect of the library baked from scratch, as the effect browser's previews need.
    void bakeWholeBuiltInLibrary (benchmark::State& state)
    {
        std::unique_ptr<LightEffectCollection> holder;
        const auto& collection = *getBuiltInEffects (holder);
        size_t frames = 0;

        for (auto _ : state)
            frames = bakeAll (collection);

        state.counters["effects"] = collection.getNumEffects();
        state.counters["pictures"] = (double) frames;
    }

    // What a user waits for on the first open of the library: the collection built and every
    // effect baked. One reference copies each colour variant through the stored tree, as the
    // library did before it copied in memory; the other reads the text through a value tree, as
    // it did before it read straight into effects.
    void firstRequestAndBakeAll (benchmark::State& state, LightEffectCopier copier, bool throughValueTree)
    {
        for (auto _ : state)
        {
            LightEffectCollection collection;
            ensureDefaultTagGroup (collection.tagGroups);

            if (throughValueTree)
                loadBuiltInCollection (loadBuiltInEffects(), collection, copier);
            else
                loadBuiltInEffectsInto (collection, copier);

            benchmark::DoNotOptimize (bakeAll (collection));
        }
    }

    // The parsed library read into effects, without colour variants.
    void loadWithoutVariants (benchmark::State& state)
    {
        const auto tree = loadBuiltInEffects();

        for (auto _ : state)
        {
            state.PauseTiming();
            LightEffectCollection collection;
            auto copy = tree.createCopy();
            state.ResumeTiming();
            upgradeLightEffectTree (copy);
            loadSongEffects (copy, collection);
            benchmark::DoNotOptimize (collection.getNumEffects());
        }
    }

    void loadAndExpandVariants (benchmark::State& state, LightEffectCopier copier)
    {
        const auto tree = loadBuiltInEffects();

        for (auto _ : state)
        {
            state.PauseTiming();
            LightEffectCollection collection;
            auto copy = tree.createCopy();
            state.ResumeTiming();
            loadBuiltInCollection (copy, collection, copier);
            benchmark::DoNotOptimize (collection.getNumEffects());
        }
    }
}

BENCHMARK (buildBuiltInCollection)->Unit (benchmark::kMillisecond);
BENCHMARK (readBuiltInCollectionDirectly)->Unit (benchmark::kMillisecond);
BENCHMARK (readBuiltInCollectionThroughTree)->Unit (benchmark::kMillisecond);
BENCHMARK (parseBuiltInResource)->Unit (benchmark::kMillisecond);
BENCHMARK (parseBuiltInResourceThroughFramework)->Unit (benchmark::kMillisecond);
BENCHMARK (bakeWholeBuiltInLibrary)->Unit (benchmark::kMillisecond);
BENCHMARK (loadWithoutVariants)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstRequestAndBakeAll, inMemoryCopies, &duplicateLightEffect, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstRequestAndBakeAll, reference_readThroughValueTree, &duplicateLightEffect, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstRequestAndBakeAll, reference_copiesThroughTree, &duplicateLightEffectThroughTree, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadAndExpandVariants, inMemoryCopies, &duplicateLightEffect)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadAndExpandVariants, reference_copiesThroughTree, &duplicateLightEffectThroughTree)->Unit (benchmark::kMillisecond);
