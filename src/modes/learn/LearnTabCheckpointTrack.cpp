/*
 * Draws and edits the Learn page's checkpoint lane. It maps each time in
 * project.learningCheckpoints to x through the track editor's zoom, scroll and insets, so the lane
 * stays aligned with the track view. Hover tracks either one checkpoint index or one of two
 * overflow arrows. A press records the checkpoint, a drag rewrites its time in place, and the
 * release either records one move step or toggles the active checkpoint. The listeners on the
 * editor and the project only trigger repaints.
 */
#include "modes/learn/LearnTabCheckpointTrack.h"

#include "actions/CheckpointActions.h"
#include "model/ProjectContext.h"
#include "modes/learn/LearnTabState.h"
#include "timeline/TrackEditorBase.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{

namespace
{
constexpr int arrowWidth = 36;
constexpr int arrowHeight = 22;

juce::Colour brightenedForHover (juce::Colour c)
{
    // Shrinks each channel's distance from white by 1.3 and keeps alpha: a channel of 100 becomes
    // 255 - (int) (155 / 1.3) = 136.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) / 1.3)); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

// Both the editor and the project must outlive this component, since the destructor unregisters
// from each.
LearnTabCheckpointTrack::LearnTabCheckpointTrack (ProjectContext& p, TrackEditorBase& e, LearnTabState& s)
    : project (p), editor (e), state (s)
{
    editor.addListener (this);
    project.listeners.add (this);
}

LearnTabCheckpointTrack::~LearnTabCheckpointTrack()
{
    project.listeners.remove (this);
    editor.removeListener (this);
}

int LearnTabCheckpointTrack::leftInset() const  { return editor.getOptions().getLeftInset(); }
int LearnTabCheckpointTrack::rightInset() const { return editor.getOptions().getRightInset(); }

// Pixels per time unit are zoom × 60. With zoom 2, time 10, inset 100 and scroll 300.4, x = 1200 +
// 100 - 300 = 1000. The scroll is rounded here but not in xToTime, so the two functions invert
// each other only to within that fraction of a pixel.
float LearnTabCheckpointTrack::timeToX (double time) const
{
    const auto& view = editor.getView();
    return (float) (view.getZoom() * 60.0 * time + leftInset() - std::round (view.getScrollX()));
}

double LearnTabCheckpointTrack::xToTime (float x) const
{
    const auto& view = editor.getView();
    return (x - leftInset() + view.getScrollX()) / (view.getZoom() * 60.0);
}

// The first match in list order wins, not the nearest: if two checkpoints are 10 px apart, a click
// between them goes to the one listed earlier.
int LearnTabCheckpointTrack::checkpointAt (float x) const
{
    const auto& list = project.learningCheckpoints;

    for (size_t i = 0; i < list.size(); ++i)
        if (std::abs (x - timeToX (list[i])) <= (float) hitDistance)
            return (int) i;

    return -1;
}

int LearnTabCheckpointTrack::checkpointNumber (int index) const
{
    // The qualified name calls the free function of the same name instead of recursing into this
    // member.
    return corvane::checkpointNumber (project.learningCheckpoints, index);
}

// A checkpoint exactly on an inset edge counts as visible, which matches the test paint uses.
LearnTabCheckpointTrack::HiddenCounts LearnTabCheckpointTrack::countHiddenCheckpoints() const
{
    HiddenCounts counts;
    const auto left = (float) leftInset();
    const auto right = (float) (getWidth() - rightInset());

    for (auto t : project.learningCheckpoints)
    {
        const auto x = timeToX (t);
        if (x < left)
            ++counts.left;
        else if (x > right)
            ++counts.right;
    }

    return counts;
}

// The nearest hidden checkpoint is the one with the largest x on the left side and the smallest x
// on the right side.
int LearnTabCheckpointTrack::nearestHiddenCheckpoint (bool leftSide) const
{
    const auto& list = project.learningCheckpoints;
    const auto left = (float) leftInset();
    const auto right = (float) (getWidth() - rightInset());
    int best = -1;
    float bestX = 0.0f;

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto x = timeToX (list[i]);
        const bool hidden = leftSide ? x < left : x > right;

        if (! hidden)
            continue;

        // Strictly nearer only, so equal positions keep the first in list order.
        if (best < 0 || (leftSide ? x > bestX : x < bestX))
        {
            best = (int) i;
            bestX = x;
        }
    }

    return best;
}

// The left arrow ends 6 px short of the lane inside the left inset. The right arrow starts 6 px
// past the lane's right edge. Both are centred vertically.
juce::Rectangle<int> LearnTabCheckpointTrack::leftArrowBounds() const
{
    return { leftInset() - 42, (getHeight() - arrowHeight) / 2, arrowWidth, arrowHeight };
}

juce::Rectangle<int> LearnTabCheckpointTrack::rightArrowBounds() const
{
    return { getWidth() - rightInset() + 6, (getHeight() - arrowHeight) / 2, arrowWidth, arrowHeight };
}

bool LearnTabCheckpointTrack::inside (juce::Rectangle<int> r, juce::Point<int> p)
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

// This is also false when the stored index lies past the list, as after a removal, so callers may
// index the list whenever it holds.
bool LearnTabCheckpointTrack::isActiveIndex (int index) const
{
    const auto active = project.activeCheckpointIndex;
    return index >= 0 && active == index && active < (int) project.learningCheckpoints.size();
}

juce::String LearnTabCheckpointTrack::getStatusText() const
{
    // A hovered checkpoint outranks the active one; with neither, the hint depends on whether the
    // list is empty.
    if (hoverIndex >= 0 && hoverIndex < (int) project.learningCheckpoints.size())
        return "Checkpoint " + juce::String (checkpointNumber (hoverIndex));

    if (isActiveIndex (project.activeCheckpointIndex))
        return "Active Checkpoint: " + juce::String (checkpointNumber (project.activeCheckpointIndex));

    return project.learningCheckpoints.empty() ? "Click to add a checkpoint" : "Select a checkpoint by clicking it";
}

//==============================================================================
void LearnTabCheckpointTrack::updateHover (juce::Point<int> position)
{
    const auto hidden = countHiddenCheckpoints();
    bool overLeft = false, overRight = false;
    int index = -1;

    // An arrow can be hit only while it is drawn, and it takes precedence over any checkpoint
    // beneath it.
    if (hidden.left > 0 && inside (leftArrowBounds(), position))
        overLeft = true;
    else if (hidden.right > 0 && inside (rightArrowBounds(), position))
        overRight = true;
    else
        index = checkpointAt ((float) position.x);

    // Unchanged hover causes no cursor change or repaint on ordinary mouse moves.
    if (index == hoverIndex && overLeft == leftArrowHovered && overRight == rightArrowHovered)
        return;

    hoverIndex = index;
    leftArrowHovered = overLeft;
    rightArrowHovered = overRight;
    const bool anything = index >= 0 || overLeft || overRight;
    setMouseCursor (anything ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void LearnTabCheckpointTrack::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void LearnTabCheckpointTrack::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex < 0 && ! leftArrowHovered && ! rightArrowHovered)
        return;

    hoverIndex = -1;
    leftArrowHovered = rightArrowHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

juce::String LearnTabCheckpointTrack::getTooltip()
{
    return hoverIndex >= 0 ? "Click to select\nDrag to move\nRight-click to delete" : juce::String();
}

void LearnTabCheckpointTrack::jumpToNearestHidden (bool leftSide)
{
    const auto index = nearestHiddenCheckpoint (leftSide);

    // Scrolling is left to the host, so without an onJumpToTime handler an arrow click does
    // nothing.
    if (index >= 0 && onJumpToTime)
        onJumpToTime (project.learningCheckpoints[(size_t) index]);
}

void LearnTabCheckpointTrack::performInOwnStep (std::unique_ptr<CorvaneUndoableAction> action)
{
    // Opening a new transaction first keeps each add, move or remove as its own undo step rather
    // than joining the previous one.
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::move (action), {});
}

void LearnTabCheckpointTrack::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    const auto hidden = countHiddenCheckpoints();

    // The arrows lie inside the insets, so they must be tested before clicks in the insets are
    // ignored.
    if (hidden.left > 0 && inside (leftArrowBounds(), pos))
        return jumpToNearestHidden (true);

    if (hidden.right > 0 && inside (rightArrowBounds(), pos))
        return jumpToNearestHidden (false);

    if (pos.x < leftInset() || pos.x > getWidth() - rightInset())
        return;

    const auto index = checkpointAt ((float) pos.x);
    const auto mode = (AppMode) editor.getMode();

    if (e.mods.isRightButtonDown())
    {
        if (index >= 0)
        {
            // Indices after the removed checkpoint shift down, so the hover is recomputed at once.
            performInOwnStep (std::make_unique<RemoveCheckpointAction> (mode, project, index));
            updateHover (pos);
        }
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    // A press on a checkpoint only arms it; mouseDrag decides whether it becomes a move, and
    // mouseUp handles a plain click.
    if (index >= 0)
    {
        dragIndex = index;
        pressPoint = pos;
        dragStartTime = project.learningCheckpoints[(size_t) index];
        dragging = false;
        return;
    }

    const auto time = xToTime ((float) pos.x);
    performInOwnStep (std::make_unique<AddCheckpointAction> (mode, project, time));
    state.seekTo (time);
}

void LearnTabCheckpointTrack::mouseDrag (const juce::MouseEvent& e)
{
    auto& list = project.learningCheckpoints;

    // An undo while the button is held may have taken the checkpoint away.
    if (dragIndex < 0 || dragIndex >= (int) list.size())
        return;

    if (! dragging)
    {
        // Movement of less than 4 px from the press point keeps the gesture a click.
        if ((int) e.getPosition().getDistanceFrom (pressPoint) < dragThreshold)
            return;

        dragging = true;
    }

    // The clamp keeps a dragged checkpoint out of the insets; jmax keeps the range valid when the
    // component is narrower than its insets.
    const auto x = juce::jlimit (leftInset(), juce::jmax (leftInset(), getWidth() - rightInset()), e.getPosition().x);
    const auto time = xToTime ((float) x);
    // Each drag step edits the list in place without undo; the single undo step is recorded on
    // release, from dragStartTime to the final time.
    list[(size_t) dragIndex] = time;

    if (isActiveIndex (dragIndex))
        state.seekTo (time);

    repaint();
}

void LearnTabCheckpointTrack::mouseUp (const juce::MouseEvent&)
{
    // Drag state is cleared before any return, so no later event can act on a stale index.
    const auto index = dragIndex;
    const bool wasDragging = dragging;
    dragIndex = -1;
    dragging = false;

    auto& list = project.learningCheckpoints;

    if (index < 0 || index >= (int) list.size())
        return;

    const auto time = list[(size_t) index];

    if (wasDragging)
    {
        // A drag that ends where it began leaves no undo step.
        if (time != dragStartTime)
            performInOwnStep (std::make_unique<MoveCheckpointAction> ((AppMode) editor.getMode(), project, index,
                                                                       dragStartTime, time));
        return;
    }

    // Clicking the active checkpoint clears the selection and seeks to 0.0; clicking another
    // selects it and seeks to its time. Neither is an undo step.
    const bool deselect = isActiveIndex (index);
    project.activeCheckpointIndex = deselect ? -1 : index;
    state.seekTo (deselect ? 0.0 : time);
    repaint();
}

//==============================================================================
void LearnTabCheckpointTrack::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::checkpointsChanged))
        repaint();
}

void LearnTabCheckpointTrack::trackEditorChanged (int kind)
{
    // Zoom and scroll change timeToX, so markers and arrow counts may move.
    if (kind == (int) TrackChangeKind::zoomChanged || kind == (int) TrackChangeKind::scrollChanged
        || kind == (int) TrackChangeKind::verticalLayoutChanged)
        repaint();
}

//==============================================================================
void LearnTabCheckpointTrack::paintMarker (juce::Graphics& g, float x, int index, bool isActive, bool hovered) const
{
    namespace T = Theme::checkpointTrack;
    // The active marker is drawn 12 % larger, with a thicker stem.
    const float s = isActive ? 1.12f : 1.0f;
    const float h = (float) getHeight();
    auto primary = isActive ? Theme::fixed::checkpointCurrent : Theme::mutedText;
    auto secondary = isActive ? Theme::fixed::checkpointMarker : Theme::fixed::checkpointIdle;

    if (hovered)
    {
        primary = brightenedForHover (primary);
        secondary = brightenedForHover (secondary);
    }

    g.setColour (primary.withAlpha ((juce::uint8) 230));
    g.drawLine (x, 4.0f, x, h - 7.0f, isActive ? 2.2f : 1.6f);

    juce::Path flag;
    flag.startNewSubPath (x, 6.0f);
    flag.lineTo (x + 17.0f * s, 6.0f);
    flag.lineTo (x + 12.0f * s, 6.0f + 6.5f * s);
    flag.lineTo (x + 17.0f * s, 6.0f + 13.0f * s);
    flag.lineTo (x, 6.0f + 13.0f * s);
    flag.closeSubPath();
    g.setGradientFill (juce::ColourGradient::vertical (secondary, 6.0f, primary, 6.0f + 13.0f * s));
    g.fillPath (flag);
    g.setColour (T::shadow);
    g.strokePath (flag, juce::PathStrokeType (1.0f));

    // The number fills the flag's left 12 px, scaled, and is skipped when checkpointNumber is not
    // positive.
    if (const auto number = checkpointNumber (index); number > 0)
    {
        g.setColour (T::shadow);
        g.setFont (makeUiFont (1, 9.5f * s));
        g.drawText (juce::String (number), juce::Rectangle<float> (x, 6.0f, 12.0f * s, 13.0f * s),
                    juce::Justification::centred, false);
    }

    g.setColour (secondary);
    g.fillEllipse (x - 2.0f, 2.0f, 4.0f, 4.0f);

    const float d = isActive ? 4.0f : 3.25f;
    // The foot is centred at h - 7, the stem's end and the middle of the baseline (h - 8, 2 px
    // high).
    const float fy = h - 7.0f;
    juce::Path foot;
    foot.startNewSubPath (x, fy - d);
    foot.lineTo (x + d, fy);
    foot.lineTo (x, fy + d);
    foot.lineTo (x - d, fy);
    foot.closeSubPath();
    g.fillPath (foot);
    g.setColour (T::shadow);
    g.strokePath (foot, juce::PathStrokeType (1.1f));
}

void LearnTabCheckpointTrack::paintOverflowArrow (juce::Graphics& g, juce::Rectangle<int> b, bool leftSide, int count,
                                                  bool hovered) const
{
    namespace T = Theme::checkpointTrack;
    const auto x = (float) b.getX();
    const auto m = (float) b.getY() + 11.0f;

    g.setColour (hovered ? Theme::border : Theme::raisedBackground);
    g.fillRoundedRectangle (b.toFloat(), 5.0f);

    // The left arrow puts its chevron first and its count after; the right arrow mirrors this. The
    // sign of tip points the chevron outward.
    const float c = leftSide ? x + 11.0f : x + 25.0f;
    const float tip = leftSide ? -4.5f : 4.5f;
    juce::Path chevron;
    chevron.startNewSubPath (c - tip, m - 6.0f);
    chevron.lineTo (c + tip, m);
    chevron.lineTo (c - tip, m + 6.0f);
    g.setColour (T::text);
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto textArea = leftSide ? juce::Rectangle<float> (x + 18.5f, (float) b.getY(), 13.5f, (float) b.getHeight())
                                   : juce::Rectangle<float> (x + 4.0f, (float) b.getY(), 13.5f, (float) b.getHeight());
    g.setFont (makeUiFont (1, 10.5f));
    g.drawText (juce::String (count), textArea, juce::Justification::centred, false);
}

void LearnTabCheckpointTrack::paint (juce::Graphics& g)
{
    namespace T = Theme::checkpointTrack;
    const int w = getWidth();
    const int h = getHeight();
    const int left = leftInset();
    const int right = w - rightInset();

    // Insets
    g.setGradientFill (juce::ColourGradient::vertical (T::background, 0.0f, T::inset, (float) h));
    g.fillRect (0, 0, left, h);
    g.fillRect (right, 0, w - right, h);
    g.setColour (T::rule);
    g.fillRect (left - 1, 0, 1, h);
    g.fillRect (right, 0, 1, h);

    // Lane and baseline
    const auto lane = juce::Rectangle<int> (left, 0, juce::jmax (0, right - left), h);
    g.setColour (T::inset);
    g.fillRect (lane);

    // The baseline keeps 6 px clear at each end and is skipped when the lane is 12 px wide or
    // less.
    if (left + 6 < right - 6)
    {
        g.setColour (T::rule);
        g.fillRoundedRectangle ((float) (left + 6), (float) (h - 8), (float) ((right - 6) - (left + 6)), 2.0f, 1.0f);
    }

    // Markers; the active one last, on top
    const auto& list = project.learningCheckpoints;
    const auto isVisible = [&] (float x) { return x >= (float) left && x <= (float) right; };
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto x = timeToX (list[i]);
        if (! isActiveIndex ((int) i) && isVisible (x))
            paintMarker (g, x, (int) i, false, hoverIndex == (int) i);
    }

    if (const auto active = project.activeCheckpointIndex; isActiveIndex (active) && isVisible (timeToX (list[(size_t) active])))
        paintMarker (g, timeToX (list[(size_t) active]), active, true, hoverIndex == active);

    g.setColour (T::outline);
    g.drawRect (lane, 1);

    const auto hidden = countHiddenCheckpoints();
    if (hidden.left > 0)
        paintOverflowArrow (g, leftArrowBounds(), true, hidden.left, leftArrowHovered);
    if (hidden.right > 0)
        paintOverflowArrow (g, rightArrowBounds(), false, hidden.right, rightArrowHovered);

    // Header
    if (left > 24)
    {
        g.setColour (T::text);
        g.setFont (makeUiFont (1, 14.0f));
        g.drawText ("Checkpoints", juce::Rectangle<int> (12, 5, left - 24, 17), juce::Justification::centredLeft, false);

        // The status line is accented only while it names the active checkpoint, which happens
        // only when no checkpoint is hovered.
        const bool showsActive = hoverIndex < 0 && isActiveIndex (project.activeCheckpointIndex);
        g.setColour (showsActive ? T::accent : T::label);
        g.setFont (makeUiFont (5, 11.0f));
        g.drawText (getStatusText(), juce::Rectangle<int> (12, 23, left - 24, 13), juce::Justification::centredLeft, true);
    }
}

} // namespace corvane
