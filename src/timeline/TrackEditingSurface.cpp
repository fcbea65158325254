/*
 * Implements the timed glide of the horizontal scroll and the walk up the parent chain that gives
 * focus to a track editing surface. A glide only moves its target while it runs, so repeated
 * glideTo calls retarget one running timer rather than stacking several.
 */
#include "timeline/TrackEditingSurface.h"

#include "actions/editor/TrackViewState.h"

namespace corvane
{
TrackScrollAnimator::TrackScrollAnimator (TrackViewState& v) : view (v) {}

void TrackScrollAnimator::glideTo (double targetScrollX)
{
    target = targetScrollX;

    if (! isTimerRunning())
        startTimer (intervalMs);
}

void TrackScrollAnimator::timerCallback()
{
    // Each tick covers 16% of what remains: from 0 towards 100 the scroll goes to 16, then 29.44,
    // and it lands on 100 once less than 0.5 is left.
    const double d = target - view.getScrollX();

    if (std::abs (d) < 0.5)
    {
        view.setScrollX (target);
        stopTimer();
        return;
    }

    const double before = view.getScrollX();
    view.setScrollX (before + 0.16 * d);

    // A target past the scroll limits is never reached: stop where the view stops.
    if (view.getScrollX() == before)
        stopTimer();
}

void focusTrackEditingSurface (juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (dynamic_cast<TrackEditingSurface*> (c) == nullptr)
            continue;

        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        // The focus stays put when it is on the surface or on one of its children, so a focused
        // editor inside keeps it.
        if (focused != c && (focused == nullptr || ! c->isParentOf (focused)))
            c->grabKeyboardFocus();

        // Only the nearest enclosing surface is considered; outer ones are never reached.
        return;
    }
}
} // namespace corvane
