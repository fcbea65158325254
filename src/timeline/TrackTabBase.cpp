/*
 * Builds the timeline of one mode page and routes events through it. The constructor makes the
 * editor first, then the playback, which reaches the editor through the EditorTimeline adapter,
 * then the top bar and ruler that share the editor. The derived tab later supplies the display and
 * playhead through setDisplay. Playback reports go to onPlaybackState, which moves the playhead
 * and calls followPlayhead to keep the view centred on it. Wheel and pinch gestures go to the view
 * and then to noteUserScroll, which stops the following. applyUndoFocus works on any editing
 * surface to scroll to and select what an undo touched.
 */
#include "timeline/TrackTabBase.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "timeline/TrackDisplayBase.h"
#include "timeline/TrackPlayhead.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
double TrackTabBase::EditorTimeline::getPlaybackStartPosition() const { return editor->getCursorTime(); }
int TrackTabBase::EditorTimeline::getTimelineLength() const { return editor->getView().getLaneWidth(); }

// Members initialise in declaration order, so the tab's options copy and the editor exist before
// playback. The comma expression points timeline at the editor before TrackPlayback receives
// &timeline. The top bar gets the raw playback pointer, so its transport buttons drive this
// playback.
TrackTabBase::TrackTabBase (DragPayload& payload, ProjectContext& p, SavedTrackEditorState& saved, AppMode mode,
                            const TrackTabOptions& o)
    : project (p),
      options (o),
      editor (std::make_unique<TrackEditor> (p, saved, payload, (int) mode, options)),
      playback ((timeline.editor = editor.get(), std::make_unique<TrackPlayback> (p, &timeline))),
      topBar (p, *editor, options, playback.get()),
      ruler (*editor),
      scrollAnimator (editor->getView())
{
    project.listeners.add (this);
    editor->addListener (this);

    playback->setClickOnClipStart (saved.clickOnClipStart);

    addAndMakeVisible (topBar);
    addAndMakeVisible (ruler);
    setWantsKeyboardFocus (true);

    // Uses the same preferred height that resized gives the top bar.
    editor->getView().setTopOffset (topBar.getPreferredHeight());
}

TrackTabBase::~TrackTabBase()
{
    // The callback captures this, so it is cleared before the tab's members go away.
    playback->onStateChanged = nullptr;
    editor->removeListener (this);
    project.listeners.remove (this);
    scrollAnimator.stopTimer();
}

// Playback reports are only handled from here on. Either pointer may be null, and every use checks
// it. resized then lays out the new display.
void TrackTabBase::setDisplay (TrackDisplayBase* newDisplay, TrackPlayhead* newPlayhead)
{
    display = newDisplay;
    playhead = newPlayhead;
    playback->onStateChanged = [this] (bool shown, double position) { onPlaybackState (shown, position); };

    if (display != nullptr)
        addAndMakeVisible (display);

    resized();
}

//==============================================================================
void TrackTabBase::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Stacks the bar, then the derived tab's extra gap, then the ruler, and the display takes the
    // rest. Example: h 600, bar 54, extra 0 gives the ruler y 54 to 76 and the display y 76 with
    // height 524.
    const int extra = getExtraHeaderHeight();
    const int bar = topBar.getPreferredHeight();

    topBar.setBounds (0, 0, w, bar);
    ruler.setBounds (0, extra + bar, w, TrackRulerDisplay::height);

    if (display != nullptr)
        display->setBounds (0, extra + bar + TrackRulerDisplay::height, w, h - extra - bar - TrackRulerDisplay::height);

    editor->getView().setViewportBounds (getLocalBounds());
}

//==============================================================================
void TrackTabBase::onPlaybackState (bool shown, double position)
{
    if (playhead != nullptr)
    {
        playhead->setShown (shown);
        playhead->setPosition (position);
    }

    followPlayhead (playback->isPlaying(), position);
}

void TrackTabBase::followPlayhead (bool playing, double t)
{
    const auto& saved = editor->getSavedState();

    // Following ends when playback stops, or when the page has a follow switch that is off. Both
    // cases clear the user override, so the next play follows again.
    if (! playing || (options.followPlayhead && ! saved.followPlayhead))
    {
        lastFollowedTime = notFollowing;
        userScrollOverride = false;
        return;
    }

    // A repeated time does nothing, and neither does playing after the user has scrolled the view
    // on a page without a switch.
    if (userScrollOverride || t == lastFollowedTime)
        return;

    auto& view = editor->getView();
    // The animator's target is updated on every report, so a glide that is already running keeps
    // chasing the moving playhead.
    const double target = view.scrollXToCentre (t);
    scrollAnimator.target = target;

    // Within a quarter second of lane pixels the view tracks the playhead exactly; further away
    // (a seek, a zoom) it glides there.
    if (std::abs (target - view.getScrollX()) > view.getZoom() * 60.0 * 0.25)
    {
        // zoom × 60 is lane pixels per second. Example: zoom 1 gives 60 px/s, so the limit is 15
        // px: a target 10 px away is set at once, and 40 px away starts a glide.
        if (! scrollAnimator.isTimerRunning())
            scrollAnimator.startTimer (TrackScrollAnimator::intervalMs);
    }
    else
    {
        scrollAnimator.stopTimer();
        view.setScrollX (target);
    }

    lastFollowedTime = t;
}

void TrackTabBase::noteUserScroll (double scrollBefore, double zoomBefore)
{
    const auto& view = editor->getView();

    // Only a gesture that actually moved or zoomed the view while following counts.
    if (lastFollowedTime == notFollowing || (view.getScrollX() == scrollBefore && view.getZoom() == zoomBefore))
        return;

    scrollAnimator.stopTimer();

    if (options.followPlayhead)
    {
        // The page has a follow switch: the user's scroll turns following off there.
        editor->getSavedState().followPlayhead = false;
        // trackEditorChanged receives this broadcast and marks following as off.
        editor->broadcast (TrackChangeKind::followPlayheadChanged);
    }
    else
    {
        // Stays set until playback stops or the follow setting changes.
        userScrollOverride = true;
    }
}

//==============================================================================
void TrackTabBase::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto& view = editor->getView();
    const auto scrollBefore = view.getScrollX();
    const auto zoomBefore = view.getZoom();

    editor->handleWheel (e.x, wheel.deltaX, wheel.deltaY, e.mods.getRawFlags());
    noteUserScroll (scrollBefore, zoomBefore);
}

void TrackTabBase::mouseMagnify (const juce::MouseEvent& e, float scale)
{
    auto& view = editor->getView();
    const auto scrollBefore = view.getScrollX();
    const auto zoomBefore = view.getZoom();

    // A scale of 0 or below is ignored. Example: a pinch scale of 1.1 zooms by 0.4 around the
    // pointer's x.
    if (scale > 0.0f)
        view.zoomAround (e.x, (scale - 1.0f) * 4.0f);

    noteUserScroll (scrollBefore, zoomBefore);
}

//==============================================================================
void TrackTabBase::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::clipsAdded))
    {
        // After a drop the tab's keys act on the new clips.
        if (isShowing())
            grabKeyboardFocus();
    }
    else if (kind == toInt (ProjectChangeKind::speedChanged))
    {
        playback->setSpeed (ProjectContext::clampSpeed (project.playingSongSpeed));
    }
}

void TrackTabBase::trackEditorChanged (int kind)
{
    if (kind == (int) TrackChangeKind::clickOnClipStartChanged)
    {
        playback->setClickOnClipStart (editor->getSavedState().clickOnClipStart);
    }
    else if (kind == (int) TrackChangeKind::positionChanged)
    {
        // Seeks only when the cursor is on a track and the playback reports state 2.
        if (editor->getCursorTrack() >= 0 && playback->getState() == 2)
            playback->seek (editor->getCursorTime());
    }
    else if (kind == (int) TrackChangeKind::followPlayheadChanged)
    {
        userScrollOverride = false;
        // Clearing lastFollowedTime makes noteUserScroll ignore gestures until following starts
        // again.
        if (options.followPlayhead && ! editor->getSavedState().followPlayhead)
            lastFollowedTime = notFollowing;
    }
}

//==============================================================================
void applyUndoFocus (TrackEditingSurface& surface, const UndoFocusRequest& request)
{
    auto& editor = surface.getTrackEditor();
    auto& view = editor.getView();

    // The track and the time range are scrolled to first, then the clips are selected.
    if (request.trackIndex.has_value())
        view.scrollToTrack (*request.trackIndex);

    if (request.timeRange.has_value())
    {
        // An empty result means the range is already visible. A surface without an animator jumps
        // there instead of gliding.
        if (auto scroll = view.ensureRangeVisible (request.timeRange->first, request.timeRange->second, false))
        {
            if (auto* animator = surface.getScrollAnimator())
                animator->glideTo (*scroll);
            else
                view.setScrollX (*scroll);
        }
    }

    if (request.clipIds.empty())
        return;

    auto& selection = editor.getSelection();
    auto& tracks = editor.getTrackList();
    bool matched = false;

    for (juce::int32 t = 0; t < tracks.getNumTracks(); ++t)
    {
        auto* track = tracks.getTrack (t);
        if (track == nullptr)
            continue;

        for (juce::int32 i = 0; i < track->getNumItems(); ++i)
        {
            auto* clip = dynamic_cast<Clip*> (track->getItem (i));
            if (clip == nullptr || std::find (request.clipIds.begin(), request.clipIds.end(), (std::int64_t) clip->id) == request.clipIds.end())
                continue;

            // The old selection is dropped only at the first match, so a request whose clips are
            // all gone leaves it untouched and broadcasts nothing.
            if (! matched)
                selection.deselectAll();

            selection.select (clip, track, true);
            matched = true;
        }
    }

    if (matched)
        editor.broadcast (TrackChangeKind::selectionChanged);
}
} // namespace corvane
