#pragma once
#include "../../actions/light/LightEffectTestHelpers.h"
#include "../TrackViewTestHelpers.h"
#include "model/SoundClip.h"
#include "timeline/cliplights/ClipLightTrackDisplay.h"

#include <memory>

namespace corvane::test
{
/** A song shown in the clip-light view, unattached: lanes from x 84 of the display, 60 px per
    second at the start, so a lane's x is 60 x the time. */
struct ClipLightViewFixture : LightEffectFixture
{
    static constexpr int width = 1284;

    explicit ClipLightViewFixture (int numTracks = 2)
    {
        for (int i = 0; i < numTracks; ++i)
            project.tracks.addTrack();

        editor.getView().setViewportBounds ({ 0, 0, width, 900 });
        display = std::make_unique<ClipLightTrackDisplay> (editor, project, options);
        display->setBounds (0, 0, width, 900);
    }

    ~ClipLightViewFixture() { display.reset(); }

    Track& track (int index) { return *project.tracks.getTrack (index); }

    Clip* addClip (int trackIndex, double start, double length, LightEffect* effect = nullptr)
    {
        auto* clip = track (trackIndex).addClip (addPooledSound (project, 0.0, length), start);
        if (effect != nullptr)
            clip->setLightContent (effect);
        // Added behind the project's back: the cached layouts must not keep the old clips.
        display->invalidateLayouts();
        return clip;
    }

    /** A clip of `audio` (a song with a waveform to draw) from `start`, `length` seconds long. */
    Clip* addClipOf (const std::shared_ptr<AudioFileData>& audio, int trackIndex, double start, double length,
                     LightEffect* effect = nullptr)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = audio;
        sound->start = start;
        sound->end = start + length;
        auto* clip = track (trackIndex).addClip (project.mediaCache.addToPool (std::move (sound)), start);
        if (effect != nullptr)
            clip->setLightContent (effect);
        return clip;
    }

    /** A song effect showing one lit pad in the slot's colour, so its bar has a picture. */
    LightEffect* addLitEffect (const juce::String& name, juce::Colour colour = juce::Colours::red, double length = 2.0)
    {
        auto* effect = addEffect (name);
        effect->palette.getReference (0).effect.sourceColour = colour;
        auto* frame = addFrame (*effect, "F", { LightPixel { 4, 5, effect->palette[0].slotId, false } });
        effect->tracks.getTrack (0)->createClip (frame, 0.0, length);
        settle();
        return effect;
    }

    /** The clip refers to an effect the song does not have. */
    static void makeMissing (Clip& clip, int status = 0)
    {
        clip.setLightContent (nullptr);
        clip.lightRef.effectId = juce::Uuid();
        clip.lightRef.status = status;
    }

    ClipLightLaneDisplay& lane (int index) { return display->getLightRow (index)->getLightLane(); }

    void select (std::initializer_list<Clip*> clips)
    {
        editor.getSelection().deselectAll();
        for (auto* clip : clips)
            for (auto* t : project.tracks.tracks)
                if (t->clips.contains (clip))
                    editor.getSelection().select (clip, t, true);
        editor.broadcast (TrackChangeKind::selectionChanged);
    }

    int undoSteps() const { return project.undoHistory.getEditCount(); }

    TrackTabOptions options = TrackTabOptions::forLightsPage();
    DragPayload payload;
    SavedTrackEditorState savedState;
    TrackEditor editor { project, savedState, payload, (int) AppMode::lights, options };
    std::unique_ptr<ClipLightTrackDisplay> display;
};
} // namespace corvane::test
