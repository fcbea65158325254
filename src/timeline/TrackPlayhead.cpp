#include "timeline/TrackPlayhead.h"

#include "timeline/TrackEditorBase.h"
#include "ui/Theme.h"

#include <cmath>
#include <cstdlib>

namespace corvane
{
TrackPlayhead::TrackPlayhead (TrackEditorBase& e) : editor (e)
{
    setInterceptsMouseClicks (false, false);
    editor.addListener (this);
}

TrackPlayhead::~TrackPlayhead()
{
    editor.removeListener (this);
}

int TrackPlayhead::getLineX() const
{
    const auto& view = editor.getView();
    const double x = view.getZoom() * 60.0 * position - std::round (view.getScrollX());

    // A position from a damaged report must not overflow the int.
    return (int) std::round (juce::jlimit (-1.0e8, 1.0e8, std::isfinite (x) ? x : -1.0e8));
}

void TrackPlayhead::setShown (bool shouldBeShown)
{
    // The playback repeats its state with every position report: only a change repaints the
    // whole playhead, so that a moving line repaints just the strip it crossed.
    if (shouldBeShown == shown)
        return;

    shown = shouldBeShown;
    drawn = false;
    repaint();
}

void TrackPlayhead::setPosition (double seconds)
{
    position = seconds;

    if (! shown)
        return;

    if (drawn)
    {
        // Most reports move the line by less than a pixel: it is already where it would be drawn.
        const int x = getLineX();
        if (x != lastX)
            repaint (juce::jmin (x, lastX) - 4, 0, std::abs (x - lastX) + 8, getHeight());
    }
    else
    {
        repaint();
    }
}

void TrackPlayhead::paint (juce::Graphics& g)
{
    if (! shown)
    {
        drawn = false;
        return;
    }

    const int x = getLineX();
    g.setColour (Theme::playhead::line);
    g.fillRect (x, 0, 2, getHeight());
    lastX = x;
    drawn = true;
    drawnScroll = std::round (editor.getView().getScrollX());
    drawnZoom = editor.getView().getZoom();
}

void TrackPlayhead::trackEditorChanged (int kind)
{
    if (kind == (int) TrackChangeKind::zoomChanged || kind == (int) TrackChangeKind::scrollChanged)
    {
        // The line's x uses the scroll rounded to whole pixels: a smaller step moves nothing.
        const auto& view = editor.getView();
        if (drawn && kind == (int) TrackChangeKind::scrollChanged && std::round (view.getScrollX()) == drawnScroll
            && view.getZoom() == drawnZoom)
            return;

        drawn = false;
        repaint();
    }
}
} // namespace corvane
