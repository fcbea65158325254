/*
 * Draws and drives the Create page's on-screen Launchpad pads. Grid buttons take clip drops, start
 * pad drags, and pick their look from the editor's drag state, selection and glow. Border buttons
 * only select. The display repaints its buttons on editor events. While a pad drag is active, the
 * display polls so that a drag lost outside the pads is ended in the editor. A press on a selected
 * pad defers its click to the mouse-up, so that a drag can claim the gesture first.
 */
#include "modes/create/LaunchpadCreateDisplay.h"

#include "model/ProjectContext.h"
#include "ui/IconButtons.h"
#include "ui/Theme.h"

#include <algorithm>

namespace corvane
{

namespace
{
    namespace createPadColours
    {
        const juce::Colour fitsFill      = Theme::darkGreen;      // also the drop target
        const juce::Colour fitsOutline   = Theme::green;
        const juce::Colour blockedFill   = Theme::red.withAlpha ((juce::uint8) 0x4c);
        const juce::Colour blockedOutline = Theme::red;
        const juce::Colour draggedFill   = Theme::unlitPad.withAlpha ((juce::uint8) 0x4c);
        const juce::Colour draggedOutline = Theme::divider.withAlpha ((juce::uint8) 0x99);
        const juce::Colour selectedFill  = Theme::fixed::createBorderSelected;
        const juce::Colour selectedOutline = Theme::accent;
        const juce::Colour idleFill      = Theme::unlitPad;
        const juce::Colour idleOutline   = Theme::divider;
        const juce::Colour glow          = Theme::yellow;
        const juce::Colour boundDot      = Theme::fixed::createGridSelected;
    }

    // Tested on the event's modifiers, so mouseDrag sees the same answer as mouseDown for a
    // right-button gesture.
    bool isRightClick (const juce::MouseEvent& e)
    {
        return e.mods.isRightButtonDown();
    }

    // Either Shift or Ctrl makes the click extend the selection; the flag is passed through to
    // clickPad as its add argument.
    bool isAddClick (const juce::MouseEvent& e)
    {
        return e.mods.isShiftDown() || e.mods.isCtrlDown();
    }
}

//==============================================================================
LaunchpadCreateDisplayButton::LaunchpadCreateDisplayButton (LaunchpadBindingEditor& e, const int* page)
    : editor (e), shownPage (page)
{
}

// Pad drags and clip drags are told apart only by the description string given to startDragging.
bool LaunchpadCreateDisplayButton::isPadDrag (const SourceDetails& details)
{
    return details.description.toString() == DragDescriptions::padDrag;
}

// Only grid pads accept pad drags, while clip drags are accepted by any pad. Any other description
// is refused.
bool LaunchpadCreateDisplayButton::isInterestedInDragSource (const SourceDetails& details)
{
    if (isPadDrag (details))
        return getButtonCode().isGrid();

    return details.description.toString() == DragDescriptions::soundClipDrag;
}

// A pad drag never sets dropHover; its preview lives in the editor and is only updated while the
// editor's drag is active.
void LaunchpadCreateDisplayButton::itemDragEnter (const SourceDetails& details)
{
    if (isPadDrag (details))
    {
        if (editor.getDragState().active)
            editor.updatePadDragPreview (getButtonCode());
        return;
    }

    dropHover = true;

    if (isSelected())
        editor.setDropHighlight (true);   // every selected pad shows as a target

    repaintButton();
}

// Unlike enter, the pad-drag branch clears this pad's preview whether or not the drag is still
// active.
void LaunchpadCreateDisplayButton::itemDragExit (const SourceDetails& details)
{
    if (isPadDrag (details))
    {
        editor.clearPadDragPreview (getButtonCode());
        return;
    }

    dropHover = false;

    if (isSelected())
        editor.setDropHighlight (false);

    repaintButton();
}

// A pad drop hands the shown page and this pad to dropPads. The clip branch clears the shared
// highlight even on an unselected pad, so no selected pad keeps the target look after the drop.
void LaunchpadCreateDisplayButton::itemDropped (const SourceDetails& details)
{
    if (isPadDrag (details))
    {
        editor.dropPads (getShownPage(), getButtonCode());
        return;
    }

    dropHover = false;
    editor.setDropHighlight (false);

    // Clips dropped on a selected pad go to every selected pad; on any other pad to that pad alone.
    if (isSelected())
        editor.bindDraggedClipsToSelectedPads();
    else
        editor.bindDraggedClipsToPad (getShownPage(), getButtonCode());

    repaintButton();
}

//==============================================================================
LaunchpadCreateGridButton::LaunchpadCreateGridButton (DisplayPadCode c, LaunchpadBindingEditor& e, const int* page)
    : LaunchpadDisplayGridButton (c), LaunchpadCreateDisplayButton (e, page)
{
    // Lets the pad take keyboard focus.
    setWantsKeyboardFocus (true);
}

// For example, 1 gives "1 pad", while 0 gives "0 pads" and 3 gives "3 pads".
juce::String LaunchpadCreateGridButton::dragLabelFor (int numPads)
{
    return juce::String (numPads) + (numPads == 1 ? " pad" : " pads");
}

// Both gesture flags are reset on each press, so nothing from an earlier gesture leaks into this
// one. A right press clears the whole selection and makes no click.
void LaunchpadCreateGridButton::mouseDown (const juce::MouseEvent& e)
{
    LaunchpadDisplayGridButton::mouseDown (e);   // the pressed look, unless right-clicked
    pendingClick = false;
    dragStarted = false;

    if (isRightClick (e))
    {
        editor.clearSelection();
        return;
    }

    const auto add = isAddClick (e);

    // A selected pad may be grabbed to drag the whole selection: its click waits for the mouse-up.
    if (isSelected())
    {
        pendingClick = true;
        // The modifiers are kept from the press, and mouseUp uses them rather than the release's.
        pendingAdd = add;
        return;
    }

    // An unselected pad is clicked at once, on the press.
    editor.clickPad (getShownPage(), getButtonCode(), add);
}

// At most one drag starts per press, and only from a grid pad after the mouse has moved. The
// dragStarted flag blocks repeats for the rest of the gesture.
void LaunchpadCreateGridButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || isRightClick (e))
        return;

    if (! getButtonCode().isGrid() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    dragStarted = true;
    // Cancels the deferred click, so that releasing after a drag does not also click the pad.
    pendingClick = false;
    editor.beginPadDrag (getShownPage(), getButtonCode());

    // If beginPadDrag did not make the drag active, no drag-and-drop is started.
    if (! editor.getDragState().active)
        return;

    // The label counts the entries of the drag block, so three entries show "3 pads". With no
    // container to drag in, the editor's drag is ended at once so that no preview is left behind.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (DragDescriptions::padDrag, this,
                                  makeDragLabelImage (dragLabelFor ((int) editor.getDragState().block.entries.size())),
                                  false);
    else
        editor.endPadDrag();
}

// A release after a drag makes no click. Otherwise a click deferred from a press on a selected pad
// happens now. A press on an unselected pad already clicked, so pendingClick is false and nothing
// more happens.
void LaunchpadCreateGridButton::mouseUp (const juce::MouseEvent& e)
{
    LaunchpadDisplayGridButton::mouseUp (e);

    if (dragStarted)
    {
        dragStarted = false;
        return;
    }

    if (pendingClick)
    {
        pendingClick = false;
        editor.clickPad (getShownPage(), getButtonCode(), pendingAdd);
    }
}

// Looks are chosen in priority order: a covering preview beats dragged, which beats drop target,
// which beats selected. A pad shows as dragged only when the drag's source page is the shown page,
// so the same pad on another page is not dimmed.
LaunchpadCreateGridButton::Look LaunchpadCreateGridButton::getLook()
{
    const auto button = getButtonCode();
    const auto& drag = editor.getDragState();

    if (editor.isCoveredByDragPreview (button))
        return drag.previewFits ? Look::previewFits : Look::previewBlocked;

    if (drag.active && drag.sourcePage == getShownPage()
        && std::find (drag.draggedPads.begin(), drag.draggedPads.end(), PadRef::of (getShownPage(), button)) != drag.draggedPads.end())
        return Look::dragged;

    const auto selected = isSelected();

    // Selected pads all show as targets while the editor's highlight is on; itemDragEnter turns it
    // on when a clip drag enters any selected pad.
    if (dropHover || (selected && editor.isDropHighlighted()))
        return Look::dropTarget;

    return selected ? Look::selected : Look::idle;
}

// A drop target shares the fill of a preview that fits.
juce::Colour LaunchpadCreateGridButton::getPadColour()
{
    using namespace createPadColours;

    switch (getLook())
    {
        case Look::previewFits:    return fitsFill;
        case Look::previewBlocked: return blockedFill;
        case Look::dragged:        return draggedFill;
        case Look::dropTarget:     return fitsFill;
        case Look::selected:       return selectedFill;
        case Look::idle:           break;
    }

    return idleFill;
}

// The outlines follow the same looks as the fills, with the drop target again sharing the outline
// of a fitting preview.
juce::Colour LaunchpadCreateGridButton::getPadOutlineColour()
{
    using namespace createPadColours;

    switch (getLook())
    {
        case Look::previewFits:    return fitsOutline;
        case Look::previewBlocked: return blockedOutline;
        case Look::dragged:        return draggedOutline;
        case Look::dropTarget:     return fitsOutline;
        case Look::selected:       return selectedOutline;
        case Look::idle:           break;
    }

    return idleOutline;
}

// The pad is painted in three layers: the base pad, then the glow, then the bound dot. The glow's
// fill alpha is 0.55 times the level and its outline alpha is the full level. For example, level
// 0.5 gives a fill alpha of 0.275 and an outline byte of 128. The corner radius is 14% of the
// width.
void LaunchpadCreateGridButton::paintPad (juce::Graphics& g, juce::Rectangle<float> area, bool over, bool down)
{
    LaunchpadDisplayGridButton::paintPad (g, area, over, down);

    const auto page = getShownPage();
    const auto level = editor.getGlowLevel (PadRef::of (page, getButtonCode()));

    if (level > 0.0f)
    {
        const auto corner = 0.14f * area.getWidth();
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (level * 255.0f));
        g.setColour (createPadColours::glow.withAlpha (level * 0.55f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (createPadColours::glow.withAlpha (alpha));
        g.drawRoundedRectangle (area, corner, 2.0f);
    }

    // The dot shows only when the project's launchpad has a non-empty cell at this page and pad.
    // Its diameter is 11% of the smaller side, centred 15% of that side in from the top-right
    // corner. For a 100x80 area, that is 8.8 wide at x+88, y+12. The dot darkens while pressed and
    // brightens on hover.
    auto* cell = findPadCell (editor.getProject().launchpad, PadRef::of (page, getButtonCode()));

    if (cell != nullptr && ! cell->isEmpty())
    {
        const auto e = juce::jmin (area.getWidth(), area.getHeight());
        const auto diameter = 0.11f * e;
        auto colour = createPadColours::boundDot;
        colour = down ? colour.darker (0.3f) : over ? colour.brighter (0.14f) : colour;

        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter)
                           .withCentre ({ area.getX() + area.getWidth() - 0.15f * e, area.getY() + 0.15f * e }));
    }
}

//==============================================================================
LaunchpadCreateBorderButton::LaunchpadCreateBorderButton (DisplayPadCode c, LaunchpadBindingEditor& e)
    : LaunchpadDisplayBorderButton (c), editor (e)
{
    setWantsKeyboardFocus (true);
}

// A right press clears the selection before the base mouseDown, so it never shows the pressed
// look. A left press selects this border button.
void LaunchpadCreateBorderButton::mouseDown (const juce::MouseEvent& e)
{
    if (isRightClick (e))
    {
        editor.clearSelection();
        return;
    }

    LaunchpadDisplayBorderButton::mouseDown (e);
    editor.selectBorderButton ({ code.x, code.y, code.index });
}

// Border buttons have only two fills, selected or idle; drag looks never apply to them.
juce::Colour LaunchpadCreateBorderButton::getPadColour()
{
    return editor.isBorderButtonSelected ({ code.x, code.y, code.index }) ? createPadColours::selectedFill
                                                                          : createPadColours::idleFill;
}

//==============================================================================
LaunchpadCreateDisplay::LaunchpadCreateDisplay (LaunchpadBindingEditor& e, const int* page)
    : editor (e), shownPage (page)
{
    // The destructor removes this listener and stops the poll, so no editor event or timer tick
    // reaches a destroyed display.
    editor.addListener (this);
    createButtons();
}

LaunchpadCreateDisplay::~LaunchpadCreateDisplay()
{
    editor.removeListener (this);
    stopTimer();
}

std::unique_ptr<juce::Component> LaunchpadCreateDisplay::createGridButton (DisplayPadCode code)
{
    return std::make_unique<LaunchpadCreateGridButton> (code, editor, shownPage);
}

std::unique_ptr<juce::Component> LaunchpadCreateDisplay::createBorderButton (int, int, DisplayPadCode code)
{
    return std::make_unique<LaunchpadCreateBorderButton> (code, editor);
}

// A right press on the space between pads clears the selection as a right press on a pad does.
void LaunchpadCreateDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (isRightClick (e))
        editor.clearSelection();
}

void LaunchpadCreateDisplay::selectionChanged()
{
    repaintAllButtons();
}

// The poll runs exactly while the editor's drag is active. It is started only if not already
// running, so repeated preview changes do not keep restarting its interval.
void LaunchpadCreateDisplay::padDragPreviewChanged()
{
    if (editor.getDragState().active)
    {
        if (! isTimerRunning())
            startTimer (lostDragPollMs);
    }
    else if (isTimerRunning())
    {
        stopTimer();
    }

    repaintAllButtons();
}

// Only glowing pads on the shown page that have a button are repainted. PadGlow notifies before
// clearing its set, so pads leaving the glow are repainted here too.
void LaunchpadCreateDisplay::highlightedPadsChanged()
{
    for (const auto& pad : editor.getGlow().getGlowingPads())
        if (pad.page == *shownPage)
            if (auto* button = getButton (pad.x, pad.y))
                button->repaint();
}

// The timer ticks every lostDragPollMs. If the drag has already ended in the editor, the timer
// just stops itself.
void LaunchpadCreateDisplay::timerCallback()
{
    if (! editor.getDragState().active)
    {
        stopTimer();
        return;
    }

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // A pad drag released outside any pad, or cancelled, leaves no stale preview.
    if (container == nullptr || ! container->isDragAndDropActive())
        editor.endPadDrag();
}

} // namespace corvane
