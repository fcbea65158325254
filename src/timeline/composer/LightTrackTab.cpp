/*
 * Composes the editing tab for one light effect: a top bar, a ruler, the track display and an end
 * marker, all driven by a LightTrackEditor the tab owns. The editor is built from a fixed option
 * set and a fresh saved state. The tab registers the effect's pinned end as an extra snap time and
 * clears that callback again in its destructor. In read-only mode only the top bar stays visible.
 * Placements given as (track index, start time) pairs can have their parameter popup opened from
 * outside.
 */
#include "timeline/composer/LightTrackTab.h"

#include "model/LightEffect.h"
#include "model/ProjectContext.h"

namespace corvane
{
namespace
{
// Starting view state: scrolled to the origin, lane width 4000, following the playhead and
// snapping to clips. The zoom of 1.0 here is replaced by 8.0 in the constructor.
SavedTrackEditorState makeComposerState()
{
    SavedTrackEditorState state;
    state.scrollX = 0.0;
    state.scrollY = 0.0;
    state.zoomLevel = 1.0;
    state.trackLaneWidth = 4000;
    state.followPlayhead = true;
    state.clickOnClipStart = false;
    state.snapToClips = true;
    return state;
}
} // namespace

// Options are fixed for the composer: tools without a cut tool, rows 88 px expanded and 28 px
// collapsed, and insets of 180 px left and 84 px right. Because followPlayhead and
// clickOnClipStart are both false, getTopBarHeight returns 54.
TrackTabOptions LightTrackTab::makeOptions()
{
    TrackTabOptions o;
    o.tools = true;
    o.cutTool = false;
    o.lightTracks = true;
    o.snap = true;
    o.fullTransport = true;
    o.transport = false;
    o.speed = false;
    o.view = true;
    o.bpm = false;
    o.followPlayhead = false;
    o.clickOnClipStart = false;
    o.playSound = true;
    o.showDeleteButton = true;
    o.showColourButton = true;
    o.showCollapseButton = true;
    o.renameOnClick = true;
    o.expandedRowHeight = 88;
    o.collapsedRowHeight = 28;
    o.leftInset = 180;
    o.rightInset = 84;
    o.useLeftInset = true;
    o.useRightInset = true;
    o.canAddTracks = true;
    o.clickSelects = true;
    o.allowDelete = true;
    o.allowMarquee = true;
    o.allowMove = true;
    o.acceptLaneDrops = true;
    o.clipClipboard = true;
    o.showCursor = true;
    o.showCutHandles = false;
    o.editCutHandles = false;
    o.itemInteraction = true;
    o.emptyHint.reset();
    return o;
}

LightTrackTab::LightTrackTab (LightEffect& e, ProjectContext& project, LightDragPayload& payload)
    : effect (e),
      tracks (e.tracks),
      savedState (makeComposerState()),
      options (makeOptions()),
      editor (std::make_unique<LightTrackEditor> (e, project, savedState, options, payload)),
      topBar (project, *editor, options, nullptr),
      ruler (*editor),
      display (*editor, project, options),
      endMarker (*editor),
      scrollAnimator (editor->getView())
{
    addAndMakeVisible (topBar);
    addAndMakeVisible (ruler);
    addAndMakeVisible (display);
    addAndMakeVisible (endMarker);

    // Lanes draw the shaded region past the effect's end, so moving the end marker must repaint
    // the display.
    endMarker.onChanged = [this] { display.repaint(); };

    // A pinned end is a place worth snapping to; an end that follows the content is already an edge.
    editor->getSnapper().setExtraSnapTimes ([this]
    {
        // Evaluated on each snap query, so it always reflects the current pinned state and
        // duration.
        return effect.pinnedEnd.has_value() ? std::vector<double> { effect.duration } : std::vector<double> {};
    });

    setWantsKeyboardFocus (true);

    auto& view = editor->getView();
    view.setTopOffset (getTopBarHeight());
    view.setZoom (8.0);
}

LightTrackTab::~LightTrackTab()
{
    // The snap callback captures this tab, so it is cleared before the tab goes away, and the
    // animator is stopped first.
    scrollAnimator.stopTimer();
    editor->getSnapper().setExtraSnapTimes ({});
}

int LightTrackTab::getTopBarHeight() const
{
    // Returns 68 only when both options are set; with makeOptions both are false, so the bar is 54
    // px.
    return options.followPlayhead && options.clickOnClipStart ? 68 : 54;
}

//==============================================================================
void LightTrackTab::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = getTopBarHeight();

    topBar.setBounds (0, 0, w, top);

    // In read-only mode only the top bar gets new bounds; the other children are hidden by
    // setReadOnly.
    if (! readOnly)
    {
        ruler.setBounds (0, top, w, TrackRulerDisplay::height);
        display.setBounds (0, top + TrackRulerDisplay::height, w, juce::jmax (0, h - top - TrackRulerDisplay::height));

        const int left = options.getLeftInset();
        const int right = options.getRightInset();
        // The end marker overlays the ruler between the insets; for example, a width of 1000 gives
        // x 180 and width 736.
        endMarker.setBounds (left, top, juce::jmax (0, w - left - right), TrackRulerDisplay::height);
    }

    editor->getView().setViewportBounds (getLocalBounds());
}

void LightTrackTab::setReadOnly (bool shouldBeReadOnly)
{
    if (readOnly == shouldBeReadOnly)
        return;

    readOnly = shouldBeReadOnly;

    // Avoids a redundant call when the top bar already matches.
    if (topBar.isReadOnly() != readOnly)
        topBar.setReadOnly (readOnly);

    ruler.setVisible (! readOnly);
    display.setVisible (! readOnly);
    endMarker.setVisible (! readOnly);
    resized();
}

//==============================================================================
void LightTrackTab::showParametersAt (const std::vector<std::pair<int, double>>& points)
{
    std::vector<LightClip*> placements;
    LightLaneDisplay* lane = nullptr;

    // Each point is a track index and a start time. Only a placement that starts exactly at that
    // time is taken; a time inside a placement is skipped.
    for (auto& [index, time] : points)
    {
        auto* track = tracks.getTrack (index);
        if (track == nullptr)
            continue;

        auto* found = track->findClipAt (time);
        if (found == nullptr || found->start != time)
            continue;

        placements.push_back (found);

        // The popup is anchored in the lane of the first matched placement.
        if (lane == nullptr)
            if (auto* row = display.getLightRow (index))
                lane = &row->getLightLane();
    }

    // Nothing opens unless a lane was found and the first placement's content is an effect.
    if (lane == nullptr || placements.empty() || LightLaneDisplay::effectOf (*placements.front()) == nullptr)
        return;

    auto anchor = lane->itemBounds (*placements.front());
    // The badge becomes the anchor only on boxes at least 38 x 24; a box 30 wide anchors on the
    // whole box.
    if (anchor.getWidth() >= 38.0f && anchor.getHeight() >= 24.0f)
        anchor = lane->parametersBadgeBounds (*placements.front());

    lane->openParameterPopup (placements, placements.front(), anchor);
}

void LightTrackTab::showPreviewPlayhead (bool playing, double position)
{
    auto& playhead = display.getPlayhead();
    playhead.setShown (playing);
    playhead.setPosition (position);
}

void LightTrackTab::setSyncedClipLength (std::optional<double> length)
{
    editor->syncedClipLength = length;
    endMarker.repaint();
    display.repaint();

    // Runs the marker's change hook as if the end had moved, so anything attached to it reacts to
    // the new length.
    if (endMarker.onChanged)
        endMarker.onChanged();
}

//==============================================================================
void LightTrackTab::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Raw modifier flags are passed on so the editor can choose between scrolling and zooming.
    editor->handleWheel (e.x, wheel.deltaX, wheel.deltaY, e.mods.getRawFlags());
}

void LightTrackTab::mouseMagnify (const juce::MouseEvent& e, float scale)
{
    // A scale of 1 means no change, so 1.1 zooms by 0.4 around the mouse x; non-positive scales
    // are ignored.
    if (scale > 0.0f)
        editor->getView().zoomAround (e.x, (scale - 1.0f) * 4.0f);
}
} // namespace corvane
