/*
 * Lays out and paints the vertical stack of track rows, the add-track button under them, an
 * optional hint, a drop highlight and the playhead. Rows come from the derived createRow in
 * rebuildRows; resized then stacks them from the negative vertical scroll with a fixed gap and
 * places the button and playhead below. The dropHighlight flag is shared by the drag callbacks,
 * paint and the button's visibility: while it is set, the button hides and a rounded area is drawn
 * where a new track would land. Presses and drops count as below the tracks only past the last row
 * plus the row gap.
 */
#include "timeline/TrackDisplayBase.h"

#include "timeline/TrackEditingSurface.h"
#include "ui/Icons.h"
#include "ui/PlainFill.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{
TrackDisplayBase::TrackDisplayBase (TrackEditorBase& e, const TrackTabOptions& o)
    : addTrackButton ("add-track", "Add Track", Icons::plus()), editor (e), options (o), playhead (e)
{
    // The playhead is a child from the start; rebuildRows brings it back in front of rows added
    // after it.
    addAndMakeVisible (playhead);
    addTrackButton.setComponentID ("add-track");
}

TrackDisplayBase::~TrackDisplayBase()
{
    // Undoes the registration made in finishSetup, so the editor stops notifying a destroyed
    // display.
    editor.removeListener (this);
    // Deletes the rows here, while the button, playhead and editor reference still exist, rather
    // than last in member destruction, where rows goes because it is declared first.
    rows.clear();
}

void TrackDisplayBase::finishSetup()
{
    addAndMakeVisible (addTrackButton);
    addTrackButton.setVisible (options.canAddTracks);
    addTrackButton.onClick = [this] { addTrack(); };
    // The listener is registered before the rows are built, so a vertical layout change re-lays
    // out the rows from the first build onwards.
    editor.addListener (this);
    rebuildRows();
    repaint();
}

void TrackDisplayBase::rebuildRows()
{
    // Old rows leave every listener list as they go; the lists skip them for the rest of a
    // running notification, and the new rows hear only the next one.
    rows.clear();

    auto& tracks = editor.getTrackList();
    for (juce::int32 i = 0; i < tracks.getNumTracks(); ++i)
    {
        // A null track gets no row, so a row's index can then differ from its track's index.
        if (auto* track = tracks.getTrack (i))
        {
            auto* row = rows.add (createRow (*track));
            addAndMakeVisible (row);
        }
    }

    // New rows have no bounds until they are laid out here.
    resized();
    // Passing false keeps the playhead above the new rows without giving it keyboard focus.
    playhead.toFront (false);
}

void TrackDisplayBase::layoutPlayhead (int bottom)
{
    const int left = options.getLeftInset();
    const int right = options.getRightInset();
    // Width and height are clamped at zero. resized passes y + 8, the button's top, so the
    // playhead ends 11 px above that: with y = 300 it is 297 px tall.
    playhead.setBounds (left, 0, juce::jmax (0, getWidth() - left - right), juce::jmax (0, bottom - 11));
}

int TrackDisplayBase::getTracksBottom() const
{
    // With no rows, the bottom is where a first row would start: a vertical scroll of 40 gives
    // -40.
    if (rows.isEmpty())
        return -(int) editor.getView().getScrollY();

    return rows.getLast()->getBottom();
}

bool TrackDisplayBase::isBelowTracks (int y) const
{
    // The y must also clear the gap under the last row; a press inside that gap is not below the
    // tracks.
    return y >= getTracksBottom() + TrackViewState::rowGap;
}

void TrackDisplayBase::setDropHighlight (bool shouldHighlight)
{
    // Drag moves call this on every move, so an unchanged state returns without a repaint.
    if (shouldHighlight == dropHighlight)
        return;

    dropHighlight = shouldHighlight;
    // The button hides while the highlight is drawn in the area below the tracks.
    addTrackButton.setVisible (options.canAddTracks && ! dropHighlight);
    repaint();
}

//==============================================================================
void TrackDisplayBase::resized()
{
    const auto& view = editor.getView();
    // Rows start at minus the vertical scroll, so scrolling down moves the whole stack up.
    int y = -(int) view.getScrollY();

    for (auto* row : rows)
    {
        // Each row's height comes from the view state for its own track, so rows may differ in
        // height.
        const int h = view.getRowHeight (row->getTrack());
        row->setBounds (0, y, getWidth(), h);
        y += h + TrackViewState::rowGap;
    }

    // Centred 8 px below the last gap: with a width of 600 the button spans x 225 to 375.
    addTrackButton.setBounds (getWidth() / 2 - addTrackButtonWidth / 2, y + 8, addTrackButtonWidth, addTrackButtonHeight);
    layoutPlayhead (y + 8);
}

void TrackDisplayBase::paint (juce::Graphics& g)
{
    fillPlainArea (g, getLocalBounds(), Theme::trackDisplay::background);

    // The hint sits 10 px below the button whether or not there are rows, inset 24 px on each side
    // and wrapped to at most two lines in 34 px.
    if (options.emptyHint.has_value())
    {
        g.setColour (Theme::trackDisplay::text);
        g.setFont (makeUiFont (5, 13.0f));
        g.drawFittedText (*options.emptyHint, 24, addTrackButton.getBottom() + 10, getWidth() - 48, 34,
                          juce::Justification::centred, 2);
    }

    if (dropHighlight)
    {
        // The area starts where isBelowTracks starts accepting, 8 px in from each side and one
        // expanded row tall; both sizes are clamped at zero.
        const juce::Rectangle<float> area (8.0f, (float) (getTracksBottom() + TrackViewState::rowGap),
                                           (float) juce::jmax (0, getWidth() - 16),
                                           (float) juce::jmax (0, options.expandedRowHeight));
        g.setColour (Theme::trackDisplay::selectionFill);
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (Theme::trackDisplay::selectionOutline);
        g.drawRoundedRectangle (area, 6.0f, 2.0f);
    }
}

void TrackDisplayBase::mouseDown (const juce::MouseEvent& e)
{
    // Focus goes to the enclosing surface on every press, even one that hits no empty area.
    focusTrackEditingSurface (*this);

    if (! isBelowTracks (e.y))
        return;

    // Below the tracks, a right press clears the edit cursor; a left press clears the selection
    // only when clicks may select.
    if (e.mods.isRightButtonDown())
        editor.clearCursor();
    else if (options.clickSelects)
        editor.deselectAll();
}

void TrackDisplayBase::trackEditorChanged (int kind)
{
    // Only vertical layout changes re-lay out the rows; every other change kind is ignored here.
    if (kind == (int) TrackChangeKind::verticalLayoutChanged)
    {
        resized();
        repaint();
    }
}

//==============================================================================
bool TrackDisplayBase::isInterestedInDragSource (const SourceDetails& details)
{
    // Drags are refused when tracks cannot be added, before the derived acceptsDrag is asked.
    return options.canAddTracks && acceptsDrag (details);
}

void TrackDisplayBase::itemDragEnter (const SourceDetails& details)
{
    // Entering is handled as a move, so the highlight appears on the first position.
    itemDragMove (details);
}

void TrackDisplayBase::itemDragMove (const SourceDetails& details)
{
    setDropHighlight (isBelowTracks (details.localPosition.y));
}

void TrackDisplayBase::itemDragExit (const SourceDetails&)
{
    // An exit without a highlight has nothing to undo.
    if (! dropHighlight)
        return;

    dropHighlight = false;
    addTrackButton.setVisible (options.canAddTracks);
    repaint();
}

void TrackDisplayBase::itemDropped (const SourceDetails& details)
{
    // The highlight goes first, then the drop position is checked again, since a drop over the
    // rows adds no track.
    itemDragExit (details);

    if (isBelowTracks (details.localPosition.y))
        dropBelowTracks (details);
}
} // namespace corvane
