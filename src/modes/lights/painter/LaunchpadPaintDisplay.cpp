/*
 * Shows a light effect's draft frame on an on-screen Launchpad layout and lets the mouse, or a
 * press on the hardware, paint palette slots into it. listPads gathers every pad button with its
 * layout code and its canvas cell; a border pad counts as a separate border layer only while the
 * effect's side buttons are not linked. refreshPad works out each pad's lit state and colour from
 * the draft and the palette, and refreshPixels repaints the changed pads and, when mirroring,
 * sends them to the controller. Each edit goes through recordChange, which keeps a cell's state
 * before the stroke, and commitStroke, which adds the state after and hands the list to
 * onPixelsChanged as one step.
 */
#include "modes/lights/painter/LaunchpadPaintDisplay.h"

#include "model/LaunchpadController.h"
#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/painter/PainterCompanions.h"
#include "ui/Theme.h"

#include <utility>

namespace corvane
{

namespace
{
    const juce::Colour originAccent { 0xff5b8def };

    // Layout codes run 0 to 9 on both axes; row or column 0 or 9 is the border, and 1 to 8 on both
    // axes is the grid.
    bool isBorderCode (int x, int y) noexcept { return x == 0 || x == 9 || y == 0 || y == 9; }
    bool isOnLayout (int x, int y) noexcept { return x >= 0 && x <= 9 && y >= 0 && y <= 9; }
}

//==============================================================================
void LaunchpadPaintGridButton::paintPad (juce::Graphics& g, juce::Rectangle<float> area, bool over, bool down)
{
    LaunchpadDisplayGridButton::paintPad (g, area, over, down);

    if (! isOrigin)
        return;

    // The origin pad gets two outlines over its normal look: a faint wide one 3 px inside and a
    // solid one 1.1 px inside, with corners 14% of the pad's width.
    const auto corner = 0.14f * area.getWidth();
    g.setColour (originAccent.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (area.reduced (3.0f), corner, 3.0f);
    g.setColour (originAccent);
    g.drawRoundedRectangle (area.reduced (1.1f), corner, 2.2f);
}

juce::Colour LaunchpadPaintGridButton::getPadColour()
{
    // A lit pad shows its slot's colour; an unlit one keeps the base class's look.
    return lit ? colour : LaunchpadDisplayGridButton::getPadColour();
}

juce::Colour LaunchpadPaintGridButton::getPadOutlineColour()
{
    return Theme::launchpadPad::outline;
}

juce::Colour LaunchpadPaintBorderButton::getPadColour()
{
    return lit ? colour : LaunchpadDisplayBorderButton::getPadColour();
}

//==============================================================================
LaunchpadPaintDisplay::LaunchpadPaintDisplay()
{
    // Because it is called from this constructor, its virtual calls reach this class's
    // createGridButton and createBorderButton overrides.
    createButtons();

    // The pads ignore the mouse so every event reaches the display, which finds the pad itself by
    // bounds in findPadAt.
    for (auto* group : { &gridButtons, &topButtons, &bottomButtons, &leftButtons, &rightButtons })
        for (auto* button : *group)
            if (button != nullptr)
                button->setInterceptsMouseClicks (false, false);

    setMouseCursor (makePaintCursor());
}

LaunchpadPaintDisplay::~LaunchpadPaintDisplay() = default;

std::unique_ptr<juce::Component> LaunchpadPaintDisplay::createGridButton (DisplayPadCode code)
{
    return std::make_unique<LaunchpadPaintGridButton> (code);
}

std::unique_ptr<juce::Component> LaunchpadPaintDisplay::createBorderButton (int, int, DisplayPadCode code)
{
    return std::make_unique<LaunchpadPaintBorderButton> (code);
}

void LaunchpadPaintDisplay::setEffect (LightEffect* newEffect)
{
    if (newEffect == effect)
        return;

    effect = newEffect;
    refreshPixels();
}

void LaunchpadPaintDisplay::setDraft (LightFrame* newDraft)
{
    draft = newDraft;
    refreshPixels();
}

void LaunchpadPaintDisplay::setMirroring (bool shouldMirror)
{
    if (shouldMirror == mirroring)
        return;

    mirroring = shouldMirror;

    // Turning mirroring on sends every pad; turning it off sends nothing, and clearMirror turns
    // the hardware dark.
    if (mirroring)
        mirrorAllPads();
}

//==============================================================================
std::vector<LaunchpadPaintDisplay::PadEntry> LaunchpadPaintDisplay::listPads() const
{
    const bool linked = effect != nullptr && effect->sideButtonsLinked;
    std::vector<PadEntry> pads;
    pads.reserve (96);

    for (auto* group : { &gridButtons, &topButtons, &bottomButtons, &leftButtons, &rightButtons })
    {
        for (auto* button : *group)
        {
            auto* displayButton = dynamic_cast<LaunchpadDisplayButton*> (button);
            auto* cell = dynamic_cast<LaunchpadPaintDisplayButton*> (button);

            if (displayButton == nullptr || cell == nullptr)
                continue;

            // Example: pad (0, 5) maps to cell (0, 5) on the border layer when unlinked, and to
            // cell (0, 5) on the main layer when linked.
            const auto code = displayButton->code;
            PadEntry entry;
            entry.button = button;
            entry.cell = cell;
            entry.isBorder = isBorderCode (code.x, code.y);
            entry.canvasCell = { code.x, code.y, entry.isBorder && ! linked };
            entry.code = LaunchpadButtonCode (code.x, code.y);
            pads.push_back (entry);
        }
    }

    return pads;
}

std::optional<LaunchpadPaintDisplay::PadEntry> LaunchpadPaintDisplay::findPadAt (juce::Point<int> position) const
{
    // The pad list is rebuilt on each call; the position is in this component's coordinates, the
    // same space as the pads' bounds.
    for (const auto& pad : listPads())
        if (pad.button->getBounds().contains (position))
            return pad;

    return std::nullopt;
}

std::optional<LaunchpadPaintDisplay::PadEntry> LaunchpadPaintDisplay::findPad (const LaunchpadButtonCode& code) const
{
    // By place, never by index alone: (10, 4) would otherwise alias the pad (0, 5).
    if (! isOnLayout (code.x, code.y))
        return std::nullopt;

    for (const auto& pad : listPads())
        if (pad.code.x == code.x && pad.code.y == code.y)
            return pad;

    return std::nullopt;
}

const LightPixel* LaunchpadPaintDisplay::findPixelForPad (const PadEntry& pad) const
{
    // A pixel whose slot has since left the palette counts as no pixel, so its pad shows unlit.
    if (draft == nullptr || effect == nullptr)
        return nullptr;

    const auto& c = pad.canvasCell;
    const auto* pixel = std::as_const (*draft).findPixel (c.x, c.y, c.onBorder);

    // With the border joined to the canvas, pixels painted on it before still show.
    if (pixel == nullptr && pad.isBorder && ! c.onBorder)
        pixel = std::as_const (*draft).findPixel (c.x, c.y, true);

    if (pixel == nullptr || effect->findPaletteSlot (pixel->slotId) == nullptr)
        return nullptr;

    return pixel;
}

bool LaunchpadPaintDisplay::refreshPad (const PadEntry& pad)
{
    auto& cell = *pad.cell;

    // Only a grid pad can be the origin, and only while the effect is relative to the press.
    const bool origin = effect != nullptr && effect->relativeToPress && ! pad.isBorder
                        && pad.code.x == effect->pressOriginX && pad.code.y == effect->pressOriginY;

    if (origin != cell.isOrigin)
    {
        cell.isOrigin = origin;
        pad.button->repaint();
    }

    bool lit = false;
    juce::Colour colour;

    if (const auto* pixel = findPixelForPad (pad))
    {
        lit = true;
        colour = getRepresentativeColour (effect->findPaletteSlot (pixel->slotId)->effect);
    }

    // Returns true only when lit state or colour changed; an origin change alone repaints but is
    // not sent to the controller.
    if (lit == cell.lit && colour == cell.colour)
        return false;

    cell.lit = lit;
    cell.colour = colour;
    pad.button->repaint();
    return true;
}

void LaunchpadPaintDisplay::refreshPixels()
{
    std::vector<PadEntry> changed;

    for (const auto& pad : listPads())
        if (refreshPad (pad))
            changed.push_back (pad);

    if (mirroring && controller != nullptr)
        sendPads (changed, false);
}

void LaunchpadPaintDisplay::sendPads (const std::vector<PadEntry>& pads, bool unlit)
{
    std::vector<ButtonLight> lights;
    lights.reserve (pads.size());

    for (const auto& pad : pads)
    {
        // With unlit set, every pad is sent off in black; an unlit pad is always sent black.
        const bool lit = ! unlit && pad.cell->lit;
        lights.push_back ({ pad.code, LedCell { lit, lit ? pad.cell->colour : juce::Colour (0xff000000) } });
    }

    if (! lights.empty())
        controller->setButtonLights (lights);
}

void LaunchpadPaintDisplay::mirrorAllPads()
{
    if (mirroring && controller != nullptr)
        sendPads (listPads(), false);
}

void LaunchpadPaintDisplay::clearMirror()
{
    if (controller != nullptr)
        sendPads (listPads(), true);
}

//==============================================================================
bool LaunchpadPaintDisplay::selectedSlotIsInPalette() const
{
    return effect != nullptr && effect->findPaletteSlot (selectedSlot) != nullptr;
}

// Only the first record for a cell in a stroke is kept, so before is the cell as it was when the
// stroke began; an empty cell leaves before at its default. draft must be set.
void LaunchpadPaintDisplay::recordChange (const Cell& cell)
{
    for (const auto& change : pending)
        if (change.x == cell.x && change.y == cell.y && change.onBorder == cell.onBorder)
            return;

    PixelChange change;
    change.x = cell.x;
    change.y = cell.y;
    change.onBorder = cell.onBorder;

    if (const auto* pixel = std::as_const (*draft).findPixel (cell.x, cell.y, cell.onBorder))
        change.before = { true, pixel->slotId };

    pending.push_back (change);
}

void LaunchpadPaintDisplay::commitStroke()
{
    if (pending.empty())
        return;

    // The list is moved out and cleared first, so anything the callback paints starts a new, empty
    // list.
    auto changes = std::move (pending);
    pending.clear();

    for (auto& change : changes)
    {
        // The after state is read from the draft at commit time, so a cell painted and then erased
        // in one stroke ends with after at its default.
        change.after = {};

        if (draft != nullptr)
            if (const auto* pixel = std::as_const (*draft).findPixel (change.x, change.y, change.onBorder))
                change.after = { true, pixel->slotId };
    }

    if (onPixelsChanged != nullptr)
        onPixelsChanged (std::move (changes));
}

void LaunchpadPaintDisplay::paintAt (juce::Point<int> position)
{
    if (fillMode || draft == nullptr || effect == nullptr)
        return;

    const auto pad = findPadAt (position);

    if (! pad.has_value())
        return;

    const auto cell = pad->canvasCell;

    // A drag that stays on one cell paints it only once; leaving and coming back counts as a new
    // visit.
    if (lastCellValid && lastCell == cell)
        return;

    lastCell = cell;
    lastCellValid = true;

    const auto* pixel = std::as_const (*draft).findPixel (cell.x, cell.y, cell.onBorder);

    if (! erase)
    {
        // Painting is skipped when the selected slot is not in the palette or the cell already
        // holds it; erasing is skipped on an empty cell, so neither adds an empty change.
        if (! selectedSlotIsInPalette() || (pixel != nullptr && pixel->slotId == selectedSlot))
            return;

        recordChange (cell);
        draft->setPixel (cell.x, cell.y, selectedSlot, cell.onBorder);
    }
    else
    {
        if (pixel == nullptr)
            return;

        recordChange (cell);
        draft->removePixel (cell.x, cell.y, cell.onBorder);
    }

    refreshPixels();
}

void LaunchpadPaintDisplay::fillFromPad (const PadEntry& pad)
{
    if (draft == nullptr || effect == nullptr || ! selectedSlotIsInPalette())
        return;

    const bool linked = effect->sideButtonsLinked;
    const bool layer = pad.canvasCell.onBorder;
    pending.clear();

    // On a lit pad, every pixel of the shown slot on the same layer, or on both layers when
    // linked, takes the selected slot; if the shown slot is the selected one, they are removed
    // instead.
    if (const auto* clicked = findPixelForPad (pad))
    {
        const auto shown = clicked->slotId;
        std::vector<Cell> cells;

        // Only pixels on the layout: one nudged off it is not on any pad the user sees.
        for (const auto& p : draft->pixels)
            if (p.slotId == shown && (linked || p.onBorder == layer) && isOnLayout (p.x, p.y))
                cells.push_back ({ p.x, p.y, p.onBorder });

        for (const auto& c : cells)
        {
            recordChange (c);

            if (shown == selectedSlot)
                draft->removePixel (c.x, c.y, c.onBorder);
            else
                draft->setPixel (c.x, c.y, selectedSlot, c.onBorder);
        }
    }
    else
    {
        // On an unlit pad, every pad on the layer that shows nothing is filled; pixels whose slot
        // left the palette count as empty and are overwritten.
        for (const auto& other : listPads())
        {
            if ((linked || other.canvasCell.onBorder == layer) && findPixelForPad (other) == nullptr)
            {
                recordChange (other.canvasCell);
                draft->setPixel (other.canvasCell.x, other.canvasCell.y, selectedSlot, other.canvasCell.onBorder);
            }
        }
    }

    refreshPixels();
    // A fill is committed at once as a step of its own.
    commitStroke();
}

void LaunchpadPaintDisplay::paintFromLaunchpad (const LaunchpadButtonCode& code)
{
    // Shift is read from the computer's keyboard at the moment the hardware press arrives.
    paintFromLaunchpad (code, juce::ModifierKeys::getCurrentModifiers().isShiftDown());
}

void LaunchpadPaintDisplay::paintFromLaunchpad (const LaunchpadButtonCode& code, bool shiftHeld)
{
    if (draft == nullptr || effect == nullptr || ! selectedSlotIsInPalette())
        return;

    const auto pad = findPad (code);

    if (! pad.has_value())
        return;

    if (shiftHeld)
    {
        fillFromPad (*pad);
        return;
    }

    const auto cell = pad->canvasCell;
    const auto* pixel = std::as_const (*draft).findPixel (cell.x, cell.y, cell.onBorder);
    // A single press toggles: a cell already holding the selected slot is cleared, anything else
    // is set to it. Unlike a fill, this reads the raw pixel, so a pixel whose slot left the
    // palette is overwritten.
    const bool clear = pixel != nullptr && pixel->slotId == selectedSlot;

    pending.clear();
    recordChange (cell);

    if (clear)
        draft->removePixel (cell.x, cell.y, cell.onBorder);
    else
        draft->setPixel (cell.x, cell.y, selectedSlot, cell.onBorder);

    refreshPixels();
    commitStroke();
}

//==============================================================================
void LaunchpadPaintDisplay::mouseDown (const juce::MouseEvent& e)
{
    // A stroke whose release never arrived still becomes a step of its own.
    commitStroke();

    // The right button erases and shift fills. A fill is done whole on the press, and paintAt
    // ignores drags while fillMode is set.
    erase = e.mods.isRightButtonDown();
    lastCellValid = false;
    fillMode = e.mods.isShiftDown();

    if (fillMode)
    {
        if (const auto pad = findPadAt (e.getPosition()))
            fillFromPad (*pad);

        return;
    }

    paintAt (e.getPosition());
}

void LaunchpadPaintDisplay::mouseDrag (const juce::MouseEvent& e)
{
    paintAt (e.getPosition());
}

void LaunchpadPaintDisplay::mouseUp (const juce::MouseEvent&)
{
    // Releasing ends the stroke and records it as one step.
    fillMode = false;
    lastCellValid = false;
    commitStroke();
}

} // namespace corvane
