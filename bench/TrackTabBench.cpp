#include "engine/AudioServices.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "timeline/AudioTrackTab.h"
#include "timeline/TrackPlayhead.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace corvane;

// Records what a component asks to repaint, in its own coordinates.
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { area = area.getUnion ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
    bool invalidate (const juce::Rectangle<int>& r) override { area = area.getUnion (r); return true; }
    void releaseResources() override {}

    juce::Rectangle<int> area;
};

// The Sample page's tab at 1920 x 1080 over three tracks of 500 clips with waveforms, the song
// playing with following off, so the playhead crosses a still view.
struct PlayingTab
{
    PlayingTab()
    {
        // No device: the benchmark drives the reports itself.
        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {});

        auto audio = std::make_shared<AudioFileData>();
        audio->sampleRate = 8000.0;
        audio->lengthInSamples = 16000;
        audio->samples.setSize (2, 16000);
        for (int i = 0; i < 16000; ++i)
            for (int c = 0; c < 2; ++c)
                audio->samples.setSample (c, i, (float) (std::sin (i * 0.05) * std::exp (-(i % 4000) / 1500.0)));

        for (int t = 0; t < 3; ++t)
        {
            auto* track = project.tracks.addTrack();
            for (int i = 0; i < 500; ++i)
            {
                auto sound = std::make_unique<SoundClip>();
                sound->media.id = juce::Uuid();
                sound->audio = audio;
                sound->end = 1.6;
                track->addClip (project.mediaCache.addToPool (std::move (sound)), i * 2.0 + t * 0.4);
            }
        }

        saved.followPlayhead = false;
        tab = std::make_unique<AudioTrackTab> (payload, project, saved, AppMode::sample, TrackTabOptions::forSamplePage());
        holder.setCachedComponentImage (recorder = new RepaintRecorder());   // owned by the holder
        holder.setBounds (0, 0, 1920, 1080);
        holder.addAndMakeVisible (*tab);
        holder.setVisible (true);
        tab->setBounds (holder.getLocalBounds());
        tab->getTrackEditor().getView().setZoom (2.0);   // about 14 s, some 20 clips a track
        tab->onPlaybackState (true, position);
        paint (holder.getLocalBounds());
    }

    ~PlayingTab()
    {
        holder.removeChildComponent (tab.get());
        tab.reset();
        AudioServices::deleteInstance();
    }

    void paint (juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        tab->paintEntireComponent (g, false);
    }

    /** One playback report a frame later, and the paint it asks for. */
    juce::Rectangle<int> report()
    {
        // Back and forth over six seconds of the view, so the line never leaves it.
        position = 3.0 + std::fmod (position - 3.0 + 1.0 / 60.0, 6.0);
        recorder->area = {};
        tab->onPlaybackState (true, position);
        const auto dirty = recorder->area.getIntersection (holder.getLocalBounds());
        paint (dirty);
        return dirty;
    }

    ProjectContext project;
    SavedTrackEditorState saved;
    DragPayload payload;
    juce::Component holder;
    RepaintRecorder* recorder = nullptr;
    std::unique_ptr<AudioTrackTab> tab;
    juce::Image image { juce::Image::ARGB, 1920, 1080, true };
    double position = 3.0;
};

// Painting the whole tab (top bar, ruler, rows with waveforms): what a scroll or follow step costs.
void BM_TrackTabPaintWhole (benchmark::State& state)
{
    PlayingTab p;

    for (auto _ : state)
        p.paint (p.holder.getLocalBounds());
}
BENCHMARK (BM_TrackTabPaintWhole)->Unit (benchmark::kMillisecond);

// One position report of a playing song: the playhead asks for its strip only, which is painted.
void BM_PlayheadReport (benchmark::State& state)
{
    PlayingTab p;
    juce::Rectangle<int> dirty;

    for (auto _ : state)
        dirty = p.report();

    state.counters["strip_width_px"] = dirty.getWidth();
    state.counters["strip_height_px"] = dirty.getHeight();
}
BENCHMARK (BM_PlayheadReport)->Unit (benchmark::kMicrosecond);
} // namespace
