/*
 * Runs auto sampling: the selected track is played by this tab's own playback and cut live into a
 * view-only lane driven by this tab's own editor. The sample editor's cursor picks the track and
 * the start time. setRunState moves between idle, ready, countdown and running, starting or
 * stopping playback and the countdown timer. While running, cutAtPlayhead adds a cut at the
 * audible time, and each playback tick moves the cursor, scrolls the view and, when enabled,
 * removes the cuts that existed at the start as the playhead passes them. Listeners on the sample
 * editor, the project and the device are added in the constructor and removed in the destructor.
 */
#include "modes/create/AutoSamplingTab.h"

#include "model/ProjectContext.h"
#include "model/Track.h"
#include "timeline/AudioLaneDisplay.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
    // Cuts within 0.1 ms of a snapshot time count as ones that existed before the run; see
    // isExistingCut.
    constexpr double existingCutTolerance = 0.0001;
    const juce::Colour autoSamplingCountdownShade { 0xc7000000 };

    // Labels are display-only: transparent, borderless, never squeezed horizontally, and blind to
    // the mouse unless turned back on later, as the tooltip labels are.
    void styleAutoSamplingLabel (juce::Label& label, juce::Font font, juce::Colour colour, juce::Justification justification)
    {
        label.setFont (font);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, colour);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setBorderSize ({});
        label.setMinimumHorizontalScale (1.0f);
        label.setInterceptsMouseClicks (false, false);
    }

    // The snap target doubles as the double-click value, so a double-click returns the slider to
    // its snap point (1 x speed, 0 ms offset).
    void setUpAutoSamplingSlider (SnapSlider& slider, SlimSliderLookAndFeel& look, double min, double max, double step,
                      double snap, double snapDistance, const juce::String& suffix)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 52, 22);
        slider.setRange (min, max, step);
        slider.snapEnabled = true;
        slider.snapTarget = snap;
        slider.snapDistance = snapDistance;
        slider.setDoubleClickReturnValue (true, snap);
        slider.setTextValueSuffix (suffix);
        slider.setLookAndFeel (&look);
    }
}

// A cut tool with its handles shown and no empty hint, so the lane draws the cuts and no
// placeholder text.
TrackTabOptions AutoSamplingTab::makeEditorOptions()
{
    // A view-only lane: no presses, drags or handle grabs; the cuts are drawn.
    TrackTabOptions o;
    o.cutTool = true;
    o.showCutHandles = true;
    o.emptyHint.reset();
    return o;
}

// The editor is built on this tab's own editorState and editorOptions, so its view and zoom belong
// to this tab.
AutoSamplingTab::AutoSamplingTab (ProjectContext& p, DragPayload& payload, TrackEditor& sampleTrackEditor,
                                  TrackPlayback& sampleTrackPlayback)
    : project (p),
      sampleEditor (sampleTrackEditor),
      samplePlayback (sampleTrackPlayback),
      editorOptions (makeEditorOptions()),
      editor (p, editorState, payload, (int) AppMode::sample, editorOptions),
      scrollAnimator (editor.getView()),
      playback (p, &playbackRange)
{
    editor.setTool (TrackEditorBase::cutTool);
    editor.getView().setZoom (2.0);
    sampleEditor.addListener (this);
    // Each playback state report drives playbackTicked; the position argument is dropped, because
    // playbackTicked reads the position itself.
    playback.onStateChanged = [this] (bool playing, double) { playbackTicked (playing); };
    project.launchpad.getDevice().addListener (this);

    styleAutoSamplingLabel (titleLabel, makeUiFont (1, 29.0f), Theme::white, juce::Justification::centredLeft);
    styleAutoSamplingLabel (selectedTrackLabel, makeUiFont (2, 15.0f), Theme::mutedText, juce::Justification::centredLeft);
    styleAutoSamplingLabel (removeCutsLabel, makeUiFont (5, 13.0f), Theme::text, juce::Justification::centredLeft);
    styleAutoSamplingLabel (countdownLabel, makeUiFont (5, 13.0f), Theme::text, juce::Justification::centredLeft);
    styleAutoSamplingLabel (speedCaption, makeUiFont (4, 10.5f), Theme::tealMuted, juce::Justification::centredLeft);
    styleAutoSamplingLabel (offsetCaption, makeUiFont (4, 10.5f), Theme::tealMuted, juce::Justification::centredLeft);
    styleAutoSamplingLabel (hintLabel, makeUiFont (2, 17.0f), Theme::mutedText, juce::Justification::centred);
    styleAutoSamplingLabel (statusLabel, makeUiFont (2, 16.0f), Theme::text, juce::Justification::centred);

    const juce::String removeTip ("Existing cuts will get removed when playhead goes over them while auto sampling");
    const juce::String countdownTip ("Shows a countdown animation before auto sampling start");
    const juce::String offsetTip ("Cuts are executed with an offset. May help create smoother covers");
    removeCutsToggle.setTooltip (removeTip);
    removeCutsLabel.setTooltip (removeTip);
    countdownToggle.setTooltip (countdownTip);
    countdownLabel.setTooltip (countdownTip);
    offsetSlider.setTooltip (offsetTip);
    offsetCaption.setTooltip (offsetTip);
    // Labels with tooltips must see the mouse to show them; they do nothing with clicks.
    removeCutsLabel.setInterceptsMouseClicks (true, false);
    countdownLabel.setInterceptsMouseClicks (true, false);
    offsetCaption.setInterceptsMouseClicks (true, false);

    // The switch shows the member's starting value without firing onClick.
    countdownToggle.setToggleState (countdownEnabled, juce::dontSendNotification);

    offsetLook.hasOrigin = true;
    offsetLook.originValue = 0.0;
    setUpAutoSamplingSlider (speedSlider, speedLook, 0.25, 2.0, 0.05, 1.0, 0.02, " x");
    // The offset moves in 5 ms steps from -200 to +200, snapping to 0 within 5 ms; its handler
    // stores it in seconds.
    setUpAutoSamplingSlider (offsetSlider, offsetLook, -200.0, 200.0, 5.0, 0.0, 5.0, " ms");
    // The sliders start at the project's speed and at 0 ms without notifying, so no setting change
    // is sent during construction.
    speedSlider.setValue (project.playingSongSpeed, juce::dontSendNotification);
    offsetSlider.setValue (0.0, juce::dontSendNotification);

    speedSlider.onValueChange = [this]
    {
        // The speedChanged kind is the one projectChanged reacts to by updating the slider and the
        // playback speed.
        project.changeSetting (project.playingSongSpeed, speedSlider.getValue(), ProjectChangeKind::speedChanged);
    };
    // Milliseconds to seconds: -200 ms becomes -0.2 s, which getCutTime adds to each cut's time.
    offsetSlider.onValueChange = [this] { cutOffset = offsetSlider.getValue() / 1000.0; };
    removeCutsToggle.onClick = [this] { removeExistingCuts = removeCutsToggle.getToggleState(); };
    countdownToggle.onClick = [this] { countdownEnabled = countdownToggle.getToggleState(); };
    startButton.onClick = [this] { startClicked(); };

    for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &selectedTrackLabel, &removeCutsToggle, &removeCutsLabel,
                                                             &countdownToggle, &countdownLabel, &speedSlider, &speedCaption,
                                                             &offsetSlider, &offsetCaption, &startButton, &hintLabel, &statusLabel })
    {
        // Mouse controls: the keyboard stays with the window's commands.
        c->setWantsKeyboardFocus (false);
        c->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (c);
    }

    updateSelectedTrackLabel();
    // Starts idle, so Start stays disabled until a track is picked.
    setRunState (idle);
    project.listeners.add (this);
}

AutoSamplingTab::~AutoSamplingTab()
{
    // The timer is stopped and the look-and-feels are detached first, so no timer callback or
    // slider paint runs against members that are being destroyed.
    stopTimer();
    speedSlider.setLookAndFeel (nullptr);
    offsetSlider.setLookAndFeel (nullptr);
    project.launchpad.getDevice().removeListener (this);
    project.listeners.remove (this);
    sampleEditor.removeListener (this);
    playback.onStateChanged = nullptr;
    // The lane, which refers to the editor and the track, is destroyed here, before the remaining
    // members go.
    laneDisplay.reset();
}

//==============================================================================
juce::String AutoSamplingTab::getStatusText (RunState state)
{
    // Idle has no status line.
    switch (state)
    {
        case ready:     return "Begin auto sampling by clicking start";
        case countdown: return "Get ready...";
        case running:   return "Click your mouse or launchpad to cut the song";
        case idle:      break;
    }

    return {};
}

void AutoSamplingTab::setRunState (RunState newState)
{
    runState = newState;

    if (newState == running)
    {
        // Seeds the passed span, so the first tick removes only cuts in (cursor, first position].
        lastPlayheadTime = cursorTime;
        // The snapshot is taken before playing, so cuts added during this run are never in it and
        // removeCutsPassed leaves them alone.
        snapshotExistingCuts();
        // Stops the countdown timer when the run is entered from countdown.
        stopTimer();
        playback.play();
    }
    else if (newState == countdown)
    {
        countdownValue = 3;
        // Fires once a second; timerCallback counts down and enters running at zero.
        startTimer (1000);
    }
    else
    {
        stopTimer();
        playback.stop();
    }

    startButton.setLabel (newState == countdown || newState == running ? "Stop" : "Start");
    startButton.repaint();
    // Enabled in every state but idle, so Stop stays usable during countdown and running.
    startButton.setEnabled (newState != idle);
    statusLabel.setText (getStatusText (newState), juce::dontSendNotification);
    repaint();

    // Notified only after the tab's own state and controls have been updated.
    if (onRunStateChanged)
        onRunStateChanged (newState);
}

void AutoSamplingTab::startClicked()
{
    // In ready, Start begins a run; in countdown or running it stops back to ready; in idle it
    // does nothing.
    switch (runState)
    {
        case idle:
            break;
        case countdown:
        case running:
            setRunState (ready);
            break;
        case ready:
            // The sample tab's playback is stopped first, so only this tab's playback sounds
            // during the run.
            if (samplePlayback.isPlaying())
                samplePlayback.stop();

            setRunState (countdownEnabled ? countdown : running);
            break;
    }
}

void AutoSamplingTab::timerCallback()
{
    // Trace: 3 is shown, then 2 and 1 after a repaint each; on the third tick it reaches 0 and
    // enters running, so three seconds pass.
    --countdownValue;

    if (countdownValue <= 0)
        setRunState (running);
    else
        repaint();
}

//==============================================================================
Track* AutoSamplingTab::findSelectedTrack() const
{
    // Tracks are matched by their index field, not by their place in the list; null entries are
    // skipped.
    for (auto* track : project.tracks.tracks)
        if (track != nullptr && track->index == selectedTrackIndex)
            return track;

    return nullptr;
}

void AutoSamplingTab::cutAtPlayhead()
{
    // Presses outside a run cut nothing.
    if (runState != running)
        return;

    auto* track = findSelectedTrack();

    if (track == nullptr)
        return;

    editor.getCutIndex().cutAt (*track, getCutTime());
    repaint();
}

double AutoSamplingTab::getCutTime() const
{
    // Example: an audible position of 10.000 s with a -50 ms offset cuts at 9.950 s; a negative
    // sum is clamped to 0.
    return juce::jmax (0.0, playback.getAudiblePositionNow() + cutOffset);
}

void AutoSamplingTab::playbackTicked (bool playing)
{
    // Only ticks while playing move the cursor; a stop report leaves it where the last tick put
    // it.
    if (! playing)
        return;

    // Output latency is subtracted so the cursor follows what is heard, clamped at 0; e.g. 5.20 s
    // with 0.02 s of latency gives 5.18 s.
    const auto p = juce::jmax (0.0, playback.getPositionSeconds() - playback.getOutputLatencySeconds());

    // Runs before lastPlayheadTime moves on, so the span covers exactly this tick's movement.
    if (removeExistingCuts)
        removeCutsPassed (lastPlayheadTime, p);

    cursorTime = p;
    lastPlayheadTime = p;
    // Keeps the playhead a quarter of the way across the view, where paintOverChildren draws its
    // line.
    editor.getView().setScrollX (editor.getView().scrollXToPlace (cursorTime, 0.25));
    repaint();
}

bool AutoSamplingTab::isExistingCut (double time) const
{
    // existingCuts is sorted, so lower_bound finds the first snapshot time at or above time minus
    // the tolerance; it matches only when that time is also at most time plus the tolerance. E.g.
    // 2.00005 matches a snapshot of 2.0.
    const auto found = std::lower_bound (existingCuts.begin(), existingCuts.end(), time - existingCutTolerance);
    return found != existingCuts.end() && *found <= time + existingCutTolerance;
}

void AutoSamplingTab::removeCutsPassed (double from, double to)
{
    // An empty or backward span removes nothing.
    if (from >= to)
        return;

    auto* track = findSelectedTrack();

    if (track == nullptr)
        return;

    // Times are gathered first and removed afterwards, so the cut list is not changed while it is
    // being walked.
    std::vector<double> passed;

    for (const auto& cut : editor.getCutIndex().getCuts (*track))
        if (from < cut.time && cut.time <= to && isExistingCut (cut.time))
            passed.push_back (cut.time);

    for (auto time : passed)
        editor.getCutIndex().removeCutNear (*track, time);
}

void AutoSamplingTab::snapshotExistingCuts()
{
    // With no selected track the snapshot stays empty, so no cut counts as existing.
    existingCuts.clear();

    if (auto* track = findSelectedTrack())
        for (const auto& cut : editor.getCutIndex().getCuts (*track))
            existingCuts.push_back (cut.time);

    // Sorted for the binary search in isExistingCut.
    std::sort (existingCuts.begin(), existingCuts.end());
}

//==============================================================================
void AutoSamplingTab::trackEditorChanged (int kind)
{
    // Only cursor moves in the sample editor retarget this tab; every other kind is ignored.
    if (kind != (int) TrackChangeKind::positionChanged)
        return;

    // The track first, then the time, then the refresh, so the lane and cursor are rebuilt for the
    // new pair.
    setSelectedTrackIndex (sampleEditor.getCursorTrack());
    cursorTime = sampleEditor.getCursorTime();
    refreshSelectedTrack();
}

void AutoSamplingTab::setSelectedTrackIndex (int index)
{
    // previousTrackIndex lets scrollToCursor jump instead of animating when the track changed.
    previousTrackIndex = selectedTrackIndex;
    selectedTrackIndex = index;
    updateSelectedTrackLabel();
}

void AutoSamplingTab::updateSelectedTrackLabel()
{
    auto* track = selectedTrackIndex >= 0 ? findSelectedTrack() : nullptr;
    // Empty when no track is selected or when no track has that index.
    selectedTrackLabel.setText (track != nullptr ? "Selected: " + track->name : juce::String(), juce::dontSendNotification);
}

void AutoSamplingTab::refreshSelectedTrack()
{
    // The old lane goes before anything else, so it never outlives a removed track.
    laneDisplay.reset();
    laneTrack = nullptr;
    auto* track = selectedTrackIndex >= 0 ? findSelectedTrack() : nullptr;

    if (track == nullptr)
    {
        playback.setTrack (nullptr);
    }
    else
    {
        // The view's length, the track's cuts and the cursor are brought up to date before the
        // lane is built over them.
        editor.getView().updateContentLength();
        editor.getCutIndex().rebuildTrack (*track);
        editor.setCursor (*track, juce::jmax (0.0, cursorTime));
        playback.setTrack (track);
        laneDisplay = createLaneDisplay (*track);
        laneTrack = track;
        addAndMakeVisible (*laneDisplay);
    }

    hintLabel.setVisible (laneDisplay == nullptr);
    // The relayout gives the new lane its bounds.
    resized();
    scrollToCursor();

    // A track change during countdown or a run keeps the run going; otherwise the state becomes
    // ready with a track and idle without one.
    if (runState != countdown && runState != running)
        setRunState (track != nullptr ? ready : idle);
}

std::unique_ptr<juce::Component> AutoSamplingTab::createLaneDisplay (Track& track)
{
    auto lane = std::make_unique<AudioLaneDisplay> (track, project, editor, editorOptions);
    // A press on the lane moves the cursor only outside countdown and running.
    lane->onLanePressed = [this] (double time)
    {
        if (runState != countdown && runState != running)
            setCursorTime (time);
    };
    return lane;
}

void AutoSamplingTab::setCursorTime (double t)
{
    // Negative times clamp to 0; e.g. a wheel step of -2.5 s from 1 s lands at 0.
    cursorTime = juce::jmax (t, 0.0);

    if (auto* track = findSelectedTrack())
        editor.setCursor (*track, cursorTime);

    scrollToCursor();
    repaint();
}

void AutoSamplingTab::scrollToCursor()
{
    auto& view = editor.getView();
    const auto target = view.scrollXToPlace (cursorTime, 0.25);

    // A new track jumps straight to its cursor; on the same track the animator scrolls there
    // smoothly.
    if (previousTrackIndex != selectedTrackIndex)
    {
        view.setScrollX (target);
    }
    else
    {
        scrollAnimator.target = target;

        // While the animator runs only its target changes; it is started when it is not running.
        if (! scrollAnimator.isTimerRunning())
            scrollAnimator.startTimer (TrackScrollAnimator::intervalMs);
    }
}

void AutoSamplingTab::projectChanged (int kind)
{
    // A lane must never outlive its track: when the track left the project the lane goes too.
    // A track that only moved (one above it removed) stays selected, under its new number.
    if (kind == toInt (ProjectChangeKind::tracksChanged))
    {
        // The lane's track has left the project: refreshSelectedTrack drops the lane and looks up
        // the selected index again, which may now find another track or none.
        if (laneTrack != nullptr && ! project.tracks.tracks.contains (laneTrack))
            refreshSelectedTrack();
        else if (laneTrack != nullptr)
            selectedTrackIndex = laneTrack->index;

        updateSelectedTrackLabel();
        return;
    }

    if (kind == toInt (ProjectChangeKind::trackNameChanged))
    {
        updateSelectedTrackLabel();
        return;
    }

    // Only speed changes are left; any other kind is ignored.
    if (kind != toInt (ProjectChangeKind::speedChanged))
        return;

    speedSlider.setValue (project.playingSongSpeed, juce::dontSendNotification);
    // The slider shows the raw setting, while playback gets it through clampSpeed.
    playback.setSpeed (ProjectContext::clampSpeed (project.playingSongSpeed));
}

void AutoSamplingTab::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The wheel scrubs only outside a run and with a track index set.
    if (runState == countdown || runState == running || selectedTrackIndex == -1)
        return;

    // Whichever axis moved more is used, the horizontal one with its sign flipped.
    const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (delta == 0.0f)
        return;

    // 2.5 s per unit of wheel delta; e.g. a delta of 0.1 moves the cursor by 0.25 s.
    setCursorTime (cursorTime + 2.5 * (double) delta);
}

//==============================================================================
juce::Rectangle<int> AutoSamplingTab::getControlArea() const
{
    // The top control strip, cut to the tab's height when the tab is shorter than the
    // controlAreaHeight that resized set.
    return { 0, 0, getWidth(), juce::jmin (getHeight(), controlAreaHeight) };
}

void AutoSamplingTab::paint (juce::Graphics& g)
{
    g.fillAll (Theme::pageBackground);
}

void AutoSamplingTab::paintOverChildren (juce::Graphics& g)
{
    // During countdown the area below the strip is shaded and the count is drawn over it; the
    // playhead line is not drawn then.
    if (runState == countdown)
    {
        const juce::Rectangle<int> area (0, controlAreaHeight, getWidth(), juce::jmax (0, getHeight() - controlAreaHeight));
        g.setColour (autoSamplingCountdownShade);
        g.fillRect (area);
        g.setColour (Theme::accent);
        g.setFont (makeUiFont (0, 110.0f));
        g.drawText (juce::String (countdownValue), area, juce::Justification::centred, false);
        return;
    }

    if (laneDisplay != nullptr)
    {
        const auto& view = editor.getView();
        // The playhead line sits a quarter of the usable width into the lane, matching the 0.25
        // passed to scrollXToPlace.
        const auto x = laneDisplay->getX() + (int) std::lround (0.25 * view.getUsableWidth());
        g.setColour (Theme::playhead::line);
        g.fillRect (x, laneDisplay->getY(), 4, laneDisplay->getHeight());
    }
}

void AutoSamplingTab::resized()
{
    const auto W = getWidth(), H = getHeight();

    // Heights.
    const auto fortyPercent = (int) (0.4 * H);
    // s shrinks as the tab grows: below 114 px of 40 % it is 54, then it falls to 0 at 168. E.g. H
    // = 350 gives 140, s = 28, status 26, control area 114 and g = 10; H = 200 gives s = 54,
    // control area 88 and g = 4.
    const auto s = fortyPercent < 114 ? 54 : 168 - juce::jmin (fortyPercent, 168);
    statusHeight = 38 - juce::jmin (s, 12);
    controlAreaHeight = 130 - juce::jmin (s - juce::jmin (s, 12), 42);
    // The gap between rows, 2 to 10 px, taken from what the strip has above 84 px.
    const auto g = juce::jlimit (2, 10, controlAreaHeight - 84);

    // Widths: the strip wants 942 px; a shortfall is taken from the parts in a fixed order.
    int margin = 16, titleW = 240, startW = 210, columnGap = 18, switchW = 190, sliderW = 210;
    // d is the shortfall; e.g. W = 900 gives d = 42: the gap loses 10 (d 22), the margin loses 10
    // (d 2), and then the title gives up to its spare width.
    auto d = 942 - W;
    const auto halfUp = [] (int v) { return (v + 1) / 2; };

    // The gap and the margin each appear twice across the strip, so every pixel taken saves two;
    // halfUp rounds up, so an odd shortfall is still covered.
    if (d > 0) { const auto e = juce::jmin (halfUp (d), 10); columnGap -= e; d -= 2 * e; }
    if (d > 0) { const auto e = juce::jmin (halfUp (d), 10); margin -= e; d -= 2 * e; }
    // The title never narrows below its text: what follows gives way, else it hides.
    const auto titleNeed = juce::jmin (titleW, (int) std::ceil (getTextWidth (titleLabel.getFont(), titleLabel.getText())) + 2);
    if (d > 0) { const auto e = juce::jmin (d, titleW - titleNeed); titleW -= e; d -= e; }
    if (d > 0) { const auto e = juce::jmin (d, 80); sliderW -= e; d -= e; }
    if (d > 0) { const auto e = juce::jmin (d, 62); switchW -= e; d -= e; }
    if (d > 0) { const auto e = juce::jmin (d, 90); startW -= e; d -= e; }

    // If a shortfall is left after every part has given way, the title and track labels hide and
    // their width drops to 0.
    const auto showTitle = d <= 0;

    if (! showTitle)
        titleW = 0;

    titleLabel.setVisible (showTitle);
    selectedTrackLabel.setVisible (showTitle);

    const auto T = juce::jmin (controlAreaHeight, H);

    // Slider column at the right margin: speed above offset.
    const auto sliderX = W - margin - sliderW;
    // The slider stack, 80 px plus the gap g, is centred in the strip's height.
    const auto sliderTop = (T - (80 + g)) / 2;
    speedCaption.setBounds (sliderX, sliderTop, sliderW, 14);
    speedSlider.setBounds (sliderX, sliderTop + 14, sliderW, 26);
    offsetCaption.setBounds (sliderX, sliderTop + 40 + g, sliderW, 14);
    offsetSlider.setBounds (sliderX, sliderTop + 54 + g, sliderW, 26);

    // Switch column: remove-cuts above countdown.
    const auto switchX = sliderX - columnGap - switchW;
    // The switch stack, 56 px plus the gap g, is centred in the same way.
    const auto switchTop = (T - (56 + g)) / 2;
    const auto layoutRow = [switchX, switchW] (ToggleSwitch& toggle, juce::Label& label, int rowY)
    {
        toggle.setBounds (switchX, rowY + 1, 46, 26);
        // The label starts 56 px in, beside the 46 px switch; its width never goes negative.
        label.setBounds (switchX + 56, rowY, juce::jmax (0, switchW - 56), 28);
    };
    layoutRow (removeCutsToggle, removeCutsLabel, switchTop);
    layoutRow (countdownToggle, countdownLabel, switchTop + 28 + g);

    // The left part: title, selected track, and the Start button centred in the whole tab.
    titleLabel.setBounds (margin, 14, titleW, 38);
    selectedTrackLabel.setBounds (margin, 52, titleW, 22);

    // At most 68 px tall and 16 px shorter than the strip.
    const auto startH = juce::jmin (controlAreaHeight - 16, 68);
    const auto lowest = margin + titleW + 12;
    const auto highest = juce::jmax (lowest, switchX - columnGap - 12 - startW);
    // Centred in the whole tab when there is room, else held right of the title or left of the
    // switches; highest is kept at least at lowest, so jlimit always gets a valid range.
    const auto startX = juce::jlimit (lowest, highest, (W - startW) / 2);
    startButton.setBounds (startX, (T - startH) / 2, startW, startH);

    // Below the strip.
    statusLabel.setBounds (0, H - statusHeight, W, statusHeight);
    // The lane fills the space between the strip and the status line, never with a negative
    // height.
    const juce::Rectangle<int> laneArea (0, T, W, juce::jmax (0, H - T - statusHeight));
    hintLabel.setBounds (laneArea);

    if (laneDisplay != nullptr)
        laneDisplay->setBounds (laneArea);

    // The editor view gets the same bounds, so its time-to-x mapping and the playhead line agree
    // with the lane.
    editor.getView().setViewportBounds (laneArea);
}
} // namespace corvane
