#include "modes/create/FileBrowserTab.h"

#include <benchmark/benchmark.h>

namespace
{
    // A folder of 10,000 audio files, made once per run.
    const juce::File& getLargeFolder()
    {
        static const juce::File folder = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench-10000-files");
            f.createDirectory();

            for (int i = 0; i < 10000; ++i)
            {
                auto file = f.getChildFile ("take " + juce::String (i).paddedLeft ('0', 5) + (i % 3 == 0 ? ".wav" : ".flac"));
                if (! file.existsAsFile())
                    file.create();
            }

            return f;
        }();
        return folder;
    }

    // Opening a folder of 10,000 files and painting the first screen of rows: the time from the
    // double-click to the first picture.
    void openLargeFolderToFirstPaint (benchmark::State& state)
    {
        const auto& folder = getLargeFolder();
        corvane::FileBrowserTab tab (nullptr);
        tab.setSize (420, 800);
        juce::Image image (juce::Image::RGB, 420, 800, true);

        for (auto _ : state)
        {
            tab.openFolder (folder);
            juce::Graphics g (image);
            tab.paintEntireComponent (g, true);
        }

        if (tab.getEntries().size() != 10000)
            state.SkipWithError ("the folder did not list 10,000 files");
    }
}

BENCHMARK (openLargeFolderToFirstPaint)->Unit (benchmark::kMillisecond);
