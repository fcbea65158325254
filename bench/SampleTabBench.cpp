#include "engine/AudioServices.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadSimulator.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/create/AutoSamplingTab.h"
#include "modes/create/ClipFilePreviewTab.h"
#include "modes/create/SampleFileBrowserTab.h"
#include "platform/midi/InMemoryMidiBackend.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace corvane;

    // A folder of 10,000 audio files (and a few others), made once per run.
    const juce::File& getSampleFolder()
    {
        static const juce::File folder = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench-sample-10000");
            f.createDirectory();

            const char* extensions[] = { ".wav", ".flac", ".ogg", ".aiff", ".txt" };
            for (int i = 0; i < 10000; ++i)
            {
                auto file = f.getChildFile ("take " + juce::String (i).paddedLeft ('0', 5) + extensions[i % 5]);
                if (! file.existsAsFile())
                    file.create();
            }

            return f;
        }();
        return folder;
    }

    void noAudioDevices()
    {
        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});
    }

    // The Sample page's browser opening a folder of 10,000 files (8,000 of them audio) and
    // painting its first screen: the time from the click to the first picture.
    void sampleBrowserLargeFolderToFirstPaint (benchmark::State& state)
    {
        noAudioDevices();
        const auto& folder = getSampleFolder();
        ProjectContext project;
        DragPayload payload;
        ClipFilePreviewTab preview;
        SampleFileBrowserTab browser (project, payload, preview);
        browser.setSize (420, 800);
        juce::Image image (juce::Image::RGB, 420, 800, true);

        for (auto _ : state)
        {
            browser.openFolder (folder);
            juce::Graphics g (image);
            browser.paintEntireComponent (g, true);
        }

        if (browser.getEntries().size() != 8000)
            state.SkipWithError ("the folder did not list 8,000 audio files");
    }

    // From a Launchpad press (MIDI into the in-memory port) to the finished cut of auto sampling.
    // The cut reads the audible position when the press reaches it, so this delay, at speed 1,
    // is how far the cut lies after the position the user heard.
    void autoSamplingPressToCut (benchmark::State& state)
    {
        noAudioDevices();
        ProjectContext project;
        auto* track = project.tracks.addTrack();

        constexpr double rate = 48000.0;
        constexpr int blockSize = 512;
        auto audio = std::make_shared<AudioFileData>();
        audio->sampleRate = rate;
        audio->lengthInSamples = (juce::int64) (rate * 120.0);
        audio->samples.setSize (1, (int) audio->lengthInSamples);
        audio->samples.clear();
        auto sound = std::make_unique<SoundClip>();
        sound->audio = audio;
        sound->end = 120.0;
        track->addClip (project.mediaCache.addToPool (std::move (sound)), 0.0);

        DragPayload payload;
        SavedTrackEditorState saved;
        const auto options = TrackTabOptions::forSamplePage();
        TrackEditor sampleEditor (project, saved, payload, 0, options);
        EditorPlaybackRange range (sampleEditor);
        TrackPlayback samplePlayback (project, &range);
        AutoSamplingTab tab (project, payload, sampleEditor, samplePlayback);
        tab.setSize (1200, 400);

        midi::InMemoryMidiBackend backend;
        LaunchpadSimulator pad (backend, LaunchpadModelTypes::miniMk3, false);
        LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);
        auto& device = project.launchpad.getDevice();
        device.attach (&manager);

        for (int i = 0; i < 500 && manager.getProbeState() != 0; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            manager.runProbeStep();
        }

        sampleEditor.setCursor (*track, 0.0);
        // Clicked at once (a posted click would wait for the message loop).
        tab.getCountdownSwitch().setToggleState (false, juce::sendNotificationSync);
        tab.getStartButton().onClick();
        auto& playback = tab.getPlayback();
        playback.prepareToPlay (blockSize, rate);
        playback.handleUpdateNowIfNeeded();

        if (tab.getRunState() != AutoSamplingTab::running)
        {
            state.SkipWithError ("auto sampling did not start");
            return;
        }

        auto& cutIndex = tab.getEditor().getCutIndex();
        juce::AudioBuffer<float> block (2, blockSize);
        double worst = 0.0, total = 0.0;
        int count = 0;

        // Away from the clip's start, where a cut would change nothing.
        for (int i = 0; i < 8; ++i)
            playback.getNextAudioBlock (juce::AudioSourceChannelInfo (block));

        for (auto _ : state)
        {
            playback.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            const auto cutsBefore = cutIndex.getCuts (*track).size();
            const auto pressMs = juce::Time::getMillisecondCounterHiRes();
            pad.press (1 + count % 8, 1);

            // Done once the cut is in the tab's cut list.
            while (cutIndex.getCuts (*track).size() == cutsBefore
                   && juce::Time::getMillisecondCounterHiRes() - pressMs < 1000.0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

            if (cutIndex.getCuts (*track).size() == cutsBefore)
            {
                state.SkipWithError ("a press made no cut");
                break;
            }

            const auto delay = juce::Time::getMillisecondCounterHiRes() - pressMs;
            state.SetIterationTime (delay / 1000.0);
            worst = juce::jmax (worst, delay);
            total += delay;
            ++count;
            pad.release (1 + (count - 1) % 8, 1);
        }

        device.attach (nullptr);
        state.counters["meanMs"] = count > 0 ? total / count : 0.0;
        state.counters["worstMs"] = worst;
    }
}

BENCHMARK (sampleBrowserLargeFolderToFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (autoSamplingPressToCut)->UseManualTime()->Iterations (400)->Unit (benchmark::kMicrosecond);
