#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackLaneHitTest.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace corvane;

// A long song on the Sample page: one track of 2,000 one-second clips 0.5 s apart (50 min),
// a second track with a few clips, seen at zoom 1 through a 1,000 px wide lane area.
struct LongTimeline
{
    static constexpr int numClips = 2000;

    LongTimeline()
    {
        auto* track = project.tracks.addTrack();
        for (int i = 0; i < numClips; ++i)
            track->addClip (makeSound(), i * 1.5);

        auto* other = project.tracks.addTrack();
        for (int i = 0; i < 20; ++i)
            other->addClip (makeSound(), i * 150.0 + 0.7);

        editor.getView().setViewportBounds ({ 0, 0, 1000 + 180 + 84, 600 });
        editor.getView().setScrollX (editor.getView().clampScrollX (1e12));   // the song's end: the slowest scan
        editor.gridSnap = true;
    }

    SoundClip* makeSound()
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->end = 1.0;
        return project.mediaCache.addToPool (std::move (sound));
    }

    Track& track() { return *project.tracks.getTrack (0); }

    ProjectContext project;
    SavedTrackEditorState saved;
    DragPayload payload;
    TrackTabOptions options = TrackTabOptions::forSamplePage();
    TrackEditor editor { project, saved, payload, 0, options };
};

// One mouse move of a trim: the lane's hit test under the pointer and the snap of the moved edge.
void hitTestAndSnapPerMouseMove (benchmark::State& state)
{
    LongTimeline t;
    auto& view = t.editor.getView();
    auto* dragged = t.track().getClip (LongTimeline::numClips - 1);
    double x = 0.0;

    for (auto _ : state)
    {
        x = x >= 1000.0 ? 0.0 : x + 7.3;
        const auto hit = findLaneHit (view, t.track(), x, true);
        const auto snapped = t.editor.getSnapper().snapTime (view.xToTime (x), { dragged });
        benchmark::DoNotOptimize (hit);
        benchmark::DoNotOptimize (snapped);
    }
}

// A live trim step as the editor runs it on a mouse move: snap, clamp, reshape, tell the views.
void trimDragStep (benchmark::State& state)
{
    LongTimeline t;
    auto* clip = t.track().getClip (LongTimeline::numClips - 1);
    t.editor.dragStarted (t.track(), { TrackHitPart::endEdge, clip }, clip->getEnd(), 0);
    double offset = 0.0;

    for (auto _ : state)
    {
        offset = offset > 0.9 ? -0.9 : offset + 0.013;
        t.editor.dragMoved (t.track(), clip->start + 1.0 + offset);
    }
}

// The drop preview of a dragged group of clips over the long track.
void dropPreviewOfAGroup (benchmark::State& state)
{
    LongTimeline t;
    for (int i = 0; i < state.range (0); ++i)
        t.editor.getSelection().select (t.track().getClip (i), &t.track(), true);
    t.editor.beginDragSelection (t.track(), *t.track().getClip (0), 0.2);
    double time = 2000.0;

    for (auto _ : state)
    {
        time = time > 2900.0 ? 2000.0 : time + 0.37;
        t.editor.updateDropPreview (t.track(), time);
    }
}
} // namespace

BENCHMARK (hitTestAndSnapPerMouseMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (trimDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (dropPreviewOfAGroup)->Arg (1)->Arg (20)->Unit (benchmark::kMicrosecond);
