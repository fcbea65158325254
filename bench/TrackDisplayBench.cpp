#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioDecoding.h"
#include "timeline/AudioTrackDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

namespace
{
using namespace corvane;

// A three-minute song cut into 500 clips over three tracks on the Sample page, shown in a full
// HD track display: what scrolling and following repaint every frame.
struct ThreeTrackSong
{
    static constexpr int numClips = 500;
    static constexpr int width = 1920;
    static constexpr int height = 1080;

    ThreeTrackSong()
    {
        for (int t = 0; t < 3; ++t)
            project.tracks.addTrack();

        double next[3] {};
        double from = 0.0;
        const double songLength = (double) audio->lengthInSamples / audio->sampleRate;

        for (int i = 0; i < numClips; ++i)
        {
            const double length = 0.9 + 0.4 * ((i * 7) % 11) / 10.0;
            if (from + length > songLength)
                from = 0.0;

            auto sound = std::make_unique<SoundClip>();
            sound->media.id = media;
            sound->audio = audio;
            sound->start = from;
            sound->end = from + length;
            auto* track = project.tracks.getTrack (i % 3);
            track->addClip (project.mediaCache.addToPool (std::move (sound)), next[i % 3]);
            next[i % 3] += length + 0.15;
            from += length;
        }

        editor.getView().setViewportBounds ({ 0, 0, width, height });
        editor.getView().updateContentLength();
        display.setBounds (0, 0, width, height);
        project.broadcastChange (ProjectChangeKind::tracksChanged);   // the rows of the new tracks
        if (display.getNumRows() != 3)
            throw std::runtime_error ("the display shows no rows");
    }

    static std::shared_ptr<AudioFileData> makeSong()
    {
        constexpr double rate = 22050.0;
        const int n = (int) (180.0 * rate);
        auto data = makeAudioFileData();
        data->sampleRate = rate;
        data->lengthInSamples = n;
        data->samples.setSize (1, n);
        auto* samples = data->samples.getWritePointer (0);

        for (int i = 0; i < n; ++i)
        {
            const double t = i / rate;
            samples[i] = (float) ((0.2 + 0.7 * std::abs (std::sin (t * 2.1))) * std::sin (t * 2.0 * 3.14159265 * 110.0));
        }

        data->thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());
        data->thumbnail->reset (1, rate, n);
        data->thumbnail->addBlock (0, data->samples, 0, n);
        return data;
    }

    /** 0: the whole song in view; 1: 60 px per second; 2: 240 px per second. Centred on 1:30. */
    void setZoomCase (int zoomCase)
    {
        auto& view = editor.getView();
        if (zoomCase == 0)
            view.zoomToFit();
        else
            view.setZoom (zoomCase == 1 ? 1.0 : 4.0);

        view.setScrollX (view.scrollXToCentre (90.0));
    }

    void paintFrame (juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        display.paintEntireComponent (g, false);
    }

    juce::Uuid media;
    std::shared_ptr<AudioFileData> audio = makeSong();
    ProjectContext project;
    SavedTrackEditorState saved;
    DragPayload payload;
    TrackTabOptions options = TrackTabOptions::forSamplePage();
    TrackEditor editor { project, saved, payload, 0, options };
    AudioTrackDisplay display { editor, project, options };
};

// One full frame of the display: rows, headers with faders, lanes with every visible clip and
// its waveform, the playhead.
void paintWholeTrackDisplay (benchmark::State& state)
{
    ThreeTrackSong song;
    song.setZoomCase ((int) state.range (0));
    song.display.getPlayhead().setShown (true);
    song.display.getPlayhead().setPosition (90.0);
    juce::Image image (juce::Image::RGB, ThreeTrackSong::width, ThreeTrackSong::height, true);

    for (auto _ : state)
        song.paintFrame (image, image.getBounds());
}

// The same with the trim tool: edge handles on every clip.
void paintWholeTrackDisplayTrimTool (benchmark::State& state)
{
    ThreeTrackSong song;
    song.setZoomCase ((int) state.range (0));
    song.editor.setTool (TrackEditorBase::trimTool);
    juce::Image image (juce::Image::RGB, ThreeTrackSong::width, ThreeTrackSong::height, true);

    for (auto _ : state)
        song.paintFrame (image, image.getBounds());
}

// What one playback report costs on screen: the playhead moves 8 ms at 60 px per second and the
// window repaints only the strip it asked for (its old and new x, 4 px either side).
void paintPlayheadStrip (benchmark::State& state)
{
    ThreeTrackSong song;
    song.setZoomCase (1);
    auto& playhead = song.display.getPlayhead();
    playhead.setShown (true);
    playhead.setPosition (90.0);
    juce::Image image (juce::Image::RGB, ThreeTrackSong::width, ThreeTrackSong::height, true);
    song.paintFrame (image, image.getBounds());

    const int x0 = playhead.getLineX();
    playhead.setPosition (90.008);
    const int x1 = playhead.getLineX();
    const auto strip = juce::Rectangle<int> (juce::jmin (x0, x1) - 4, 0, std::abs (x1 - x0) + 8, playhead.getHeight())
                           + playhead.getBounds().getPosition();

    for (auto _ : state)
        song.paintFrame (image, strip);

    state.counters["stripPixels"] = strip.getWidth() * strip.getHeight();
}
} // namespace

BENCHMARK (paintWholeTrackDisplay)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (paintWholeTrackDisplayTrimTool)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (paintPlayheadStrip)->Unit (benchmark::kMicrosecond);
