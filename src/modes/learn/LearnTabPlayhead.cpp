/*
 * Draws the learning playhead as a thin overlay on the Learn track view. Its x comes from the
 * learning state's shown position and the editor's zoom and scroll, so it listens to both and
 * repaints when either changes.
 */
#include "modes/learn/LearnTabPlayhead.h"

#include "timeline/TrackEditorBase.h"
#include "ui/Theme.h"

#include <cmath>

namespace corvane
{

LearnTabPlayhead::LearnTabPlayhead (TrackEditorBase& e, LearnTabState& s)
    : editor (e), state (s)
{
    editor.addListener (this);
    state.addListener (this);
}

// Unregisters in the reverse order of the constructor, so neither source can call back into a
// destroyed overlay.
LearnTabPlayhead::~LearnTabPlayhead()
{
    state.removeListener (this);
    editor.removeListener (this);
}

std::optional<float> LearnTabPlayhead::getHeadX() const
{
    const auto t = state.getShownPosition();

    // Hides the head before practice has started: not advancing and still at or before time zero.
    if (! state.isAdvancing() && t <= 0.0)
        return std::nullopt;

    const auto& view = editor.getView();
    // The view maps a second to zoom × 60 pixels; for example zoom 2 and t = 1.5 give 180, less
    // the scroll rounded to whole pixels.
    const auto x = (float) (view.getZoom() * 60.0 * t - std::round (view.getScrollX()));

    if (x < 0.0f || x > (float) getWidth())
        return std::nullopt;

    return x;
}

void LearnTabPlayhead::paint (juce::Graphics& g)
{
    const auto head = getHeadX();

    if (! head)
        return;

    const auto x = *head;
    const auto h = (float) getHeight();

    // A 6 px translucent band under a 2 px solid line, topped by a 10 px wide, 7 px tall triangle
    // at the top edge.
    g.setColour (Theme::learnPlayhead::line.withAlpha ((juce::uint8) 56));
    g.fillRect (x - 3.0f, 0.0f, 6.0f, h);
    g.setColour (Theme::learnPlayhead::line);
    g.fillRect (x - 1.0f, 0.0f, 2.0f, h);

    juce::Path triangle;
    triangle.addTriangle (x - 5.0f, 0.0f, x + 5.0f, 0.0f, x, 7.0f);
    g.setColour (Theme::learnPlayhead::head);
    g.fillPath (triangle);
}

void LearnTabPlayhead::trackEditorChanged (int kind)
{
    // Only zoom and scroll move the head's x; other editor changes leave the drawing as it is.
    if (kind == (int) TrackChangeKind::zoomChanged || kind == (int) TrackChangeKind::scrollChanged)
        repaint();
}

} // namespace corvane
