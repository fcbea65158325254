/*
 * Paints one track's clips as translucent rounded boxes with their sound waveforms, then the cut
 * marks over them, all placed through the editor's view. A 30 Hz timer repaints it so it follows
 * the view's scrolling, and a press only reports a time through onClick.
 */
#include "modes/create/AutoSamplingLane.h"

#include "model/Clip.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "timeline/TrackEditor.h"
#include "ui/Theme.h"

namespace corvane
{
AutoSamplingLane::AutoSamplingLane (Track& t, TrackEditor& e) : track (t), editor (e)
{
    // The view scrolls under the lane while the song plays; a light repaint keeps up with it.
    startTimerHz (30);
}

AutoSamplingLane::~AutoSamplingLane() = default;

void AutoSamplingLane::paint (juce::Graphics& g)
{
    g.fillAll (Theme::trackLane::background);

    const auto& view = editor.getView();
    const auto h = (float) getHeight();
    // The box leaves an 8 px band above and below; a lane shorter than 16 px gets a zero height
    // instead of a negative one.
    const auto box = juce::Rectangle<float> (0.0f, 8.0f, (float) getWidth(), juce::jmax (0.0f, h - 16.0f));

    for (auto* clip : track.clips)
    {
        const auto x1 = (float) view.timeToX (clip->start);
        const auto x2 = (float) view.timeToX (clip->getEnd());

        // Clips wholly left or right of the visible width are skipped; partly visible ones are
        // drawn with their off-screen x.
        if (x2 < 0.0f || x1 > (float) getWidth())
            continue;

        // At least 1 px wide, so a very short clip still shows at this zoom.
        const auto area = box.withX (x1).withWidth (juce::jmax (1.0f, x2 - x1));
        g.setColour (track.colour.withAlpha (0.35f));
        g.fillRoundedRectangle (area, 4.0f);

        if (auto* sound = clip->getSoundClip())
            sound->drawContent (g, area.reduced (0.0f, 4.0f), 0.0, clip->getLength(), track.colour);

        g.setColour (track.colour);
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    }

    g.setColour (Theme::white.withAlpha (0.8f));

    // Cut marks come after all clips so they sit on top: 1 px wide, centred on the cut's x, across
    // the full height.
    for (const auto& cut : editor.getCutIndex().getCuts (track))
        g.fillRect ((float) view.timeToX (cut.time) - 0.5f, 0.0f, 1.0f, h);
}

void AutoSamplingLane::mouseDown (const juce::MouseEvent& e)
{
    // Times left of zero are clamped to 0 before they are reported; with no callback set the press
    // is ignored.
    if (onClick)
        onClick (juce::jmax (0.0, editor.getView().xToTime ((double) e.x)));
}
} // namespace corvane
