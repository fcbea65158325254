/*
 * Times a full repaint of a LightTrackTab showing one effect with 8 tracks and 200 placements,
 * drawn into a 1920×1080 image. EightTrackEffect builds the effect inside a ProjectContext: six
 * palette frames, a sub-effect, and a second effect placed by link, laid end to end on each track.
 * paintComposer paints once to fill caches and then times repaints at the opening zoom or zoomed
 * to fit. paintComposerAfterEdit broadcasts a light-effect change before each timed paint.
 */
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ProjectContext.h"
#include "timeline/composer/LightTrackTab.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace
{
using namespace corvane;

// A light effect of 8 tracks and 200 placements (frames, sub-effects and a linked song effect)
// open in a full HD composer: what a repaint of the composer costs.
struct EightTrackEffect
{
    static constexpr int numTracks = 8;
    static constexpr int numPlacements = 200;
    static constexpr int width = 1920;
    static constexpr int height = 1080;

    EightTrackEffect()
    {
        auto created = createNewLightEffect();
        created->name = "Bench";
        effect = project.lightEffects.insertEffect (std::move (created), 0);

        // The loop starts at 1: together with the track the new effect brings, the effect ends
        // with numTracks tracks, which the row check below expects.
        for (int t = 1; t < numTracks; ++t)
            effect->tracks.addNewTrack();

        std::vector<LightFrame*> frames;
        // Six palette slots, hue i/6 apart. Each frame lights the 8×8 cells where (x·(i+1)+y) is a
        // multiple of 3; for i = 0, cell (1, 2) is lit and (1, 1) is not.
        for (int i = 0; i < 6; ++i)
        {
            const auto slot = effect->addPaletteSlot();
            effect->findPaletteSlot (slot)->effect.sourceColour = juce::Colour::fromHSV (i / 6.0f, 0.8f, 1.0f, 1.0f);
            juce::Array<LightPixel> pixels;
            for (int y = 1; y <= 8; ++y)
                for (int x = 1; x <= 8; ++x)
                    if ((x * (i + 1) + y) % 3 == 0)
                        pixels.add ({ x, y, slot, false });
            auto frame = std::make_unique<LightFrame> ("F" + juce::String (i));
            frame->setPixels (pixels);
            frames.push_back (effect->addFrame (std::move (frame)));
        }

        // The sub-effect holds one 1-second clip of two dots. updateDuration gives it that length
        // before it is placed.
        auto sub = createNewLightEffect();
        sub->name = "Sub";
        auto* subEffect = effect->addSubEffect (std::move (sub));
        auto subFrame = std::make_unique<LightFrame> ("Dots");
        subFrame->setPixels ({ LightPixel { 4, 4, subEffect->palette[0].slotId, false },
                               LightPixel { 5, 5, subEffect->palette[0].slotId, false } });
        subEffect->tracks.getTrack (0)->createClip (subEffect->addFrame (std::move (subFrame)), 0.0, 1.0);
        subEffect->updateDuration();

        auto linked = createNewLightEffect();
        linked->name = "Linked";
        auto* song = project.lightEffects.insertEffect (std::move (linked), 1);

        // next[t] is where track t's last placement ends, so each new placement follows the
        // previous one without overlap.
        double next[numTracks] {};
        for (int i = 0; i < numPlacements; ++i)
        {
            const int t = i % numTracks;
            // Lengths cycle through 0.25 + 0.25·(7i mod 5): i = 0 gives 0.25 s, i = 1 gives 0.75
            // s, and i = 2 gives 1.25 s.
            const double length = 0.25 + 0.25 * ((i * 7) % 5);
            // Of 200 placements, 20 (i mod 10 = 3) show the sub-effect, 20 (i mod 10 = 7) show the
            // linked effect, and 160 cycle through the six frames.
            LightClipContent* content = i % 10 == 3 ? (LightClipContent*) subEffect
                                        : i % 10 == 7 ? (LightClipContent*) song
                                                      : frames[(size_t) (i % frames.size())];
            effect->tracks.getTrack (t)->createClip (content, next[t], length);
            next[t] += length;
        }

        effect->updateDuration();
        tab = std::make_unique<LightTrackTab> (*effect, project, payload);
        tab->setBounds (0, 0, width, height);

        // A tab with the wrong row count would time an empty paint, so construction fails instead.
        if (tab->getDisplay().getNumRows() != numTracks)
            throw std::runtime_error ("the composer shows no rows");
    }

    void paintFrame (juce::Image& image)
    {
        juce::Graphics g (image);
        tab->paintEntireComponent (g, false);
    }

    // Members are destroyed in reverse order, so tab goes before the payload and project it was
    // constructed with.
    ProjectContext project;
    LightEffect* effect = nullptr;
    LightDragPayload payload;
    std::unique_ptr<LightTrackTab> tab;
};

// Arg 0: the composer's opening zoom (8, a few seconds in view); 1: the whole effect in view.
void paintComposer (benchmark::State& state)
{
    EightTrackEffect composer;
    auto& view = composer.tab->getLightEditor().getView();
    // Zoom to fit puts all 200 placements on screen, against the few seconds at the opening zoom.
    if (state.range (0) == 1)
        view.zoomToFit();

    juce::Image image (juce::Image::RGB, EightTrackEffect::width, EightTrackEffect::height, true);
    composer.paintFrame (image);   // the pictures are cached from the first frame on

    for (auto _ : state)
        composer.paintFrame (image);
}

// The first frame after an edit: every picture on screen drawn again.
void paintComposerAfterEdit (benchmark::State& state)
{
    EightTrackEffect composer;
    juce::Image image (juce::Image::RGB, EightTrackEffect::width, EightTrackEffect::height, true);

    for (auto _ : state)
    {
        // The change notice comes before each paint, so no picture drawn in the previous iteration
        // is reused.
        composer.project.broadcastChange (ProjectChangeKind::lightEffectChanged);
        composer.paintFrame (image);
    }
}
} // namespace

// Arg 0 keeps the opening zoom and Arg 1 fits the whole effect.
BENCHMARK (paintComposer)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (paintComposerAfterEdit)->Unit (benchmark::kMillisecond);
