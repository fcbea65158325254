/*
 * Shows light effects as a scrolling grid of square tiles, optionally led by a "New effect" tile
 * at index 0, and turns mouse and key input into selection changes and owner callbacks.
 * LibraryGridGeometry derives columns, cell, thumbnail and caption boxes from a content width
 * alone, so paint, hit testing, scrolling and layout agree. The grid holds the shown effects,
 * selection and empty message; its Content child, inside a viewport, reads them to paint, caches
 * pad thumbnails and runs the inline rename editor.
 */
#include "modes/lights/library/LightLibraryGrid.h"

#include "model/LightEffect.h"
#include "modes/lights/LightLibraryMenu.h"
#include "timeline/LightThumbnails.h"
#include "ui/DialogFocus.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    const juce::Colour fieldBackground = Theme::insetBackground;
    const juce::Colour deepBackground = Theme::fixed::nearBlack;

    constexpr int dragThreshold = 5;

    bool hasCommandModifier (const juce::ModifierKeys& mods)
    {
        // Either Ctrl or Command toggles a tile in the selection.
        return mods.isCtrlDown() || mods.isCommandDown();
    }
}

//==============================================================================
LibraryGridGeometry LibraryGridGeometry::forContentWidth (int contentWidth)
{
    LibraryGridGeometry g;
    // The 12 pixels are a 6-pixel margin on each side; the width stays at least 1, so a zero or
    // negative width still yields one column.
    const int a = juce::jmax (contentWidth - 12, 1);
    // Each column takes 94 pixels including an 8-pixel gap, and the last needs no gap. For width
    // 300, a is 288, columns is 296 / 94 = 3 and the cell is (296 - 24) / 3 = 90, so three cells
    // and two gaps use 286 pixels.
    g.columns = juce::jmax (1, (a + 8) / 94);
    g.cell = juce::jmax (1, (a + 8 - 8 * g.columns) / g.columns);
    return g;
}

juce::Rectangle<int> LibraryGridGeometry::getCellBounds (int index) const
{
    // Tiles fill rows left to right from the 6-pixel margin; index 4 with 3 columns sits in column
    // 1 of row 1.
    return { 6 + (index % columns) * pitch(), 6 + (index / columns) * pitch(), cell, cell };
}

int LibraryGridGeometry::getPadSize() const
{
    // Size of one pad in the thumbnail, clamped to 3..9; a 90-pixel cell gives (90 - 16) / 10 = 7.
    return juce::jlimit (3, 9, (cell - 16) / 10);
}

juce::Rectangle<int> LibraryGridGeometry::getThumbnailBounds (int index) const
{
    const auto box = getCellBounds (index);
    // Ten pads plus a 3-pixel inset on each side, where paintEffectCell draws the image; pad size
    // 7 gives 76, centred in a 90-pixel cell at offset 7.
    const int t = 10 * getPadSize() + 6;
    return { box.getX() + (cell - t) / 2, box.getY() + (cell - t) / 2, t, t };
}

juce::Rectangle<int> LibraryGridGeometry::getCaptionBounds (juce::Rectangle<int> t)
{
    // The caption hugs the bottom of the thumbnail inside its 3-pixel inset and is at most 16
    // tall; a 76-pixel thumbnail gives a strip from 57 to 73.
    const int c = juce::jmax (t.getHeight() - 6, 0);
    const int h = juce::jmin (c, 16);
    return { t.getX() + 3, t.getY() + c - h + 3, juce::jmax (t.getWidth() - 6, 0), h };
}

int LibraryGridGeometry::getContentHeight (int cellCount) const
{
    // Rounds the row count up, so 7 cells in 3 columns need 3 rows; with no cells only the 6-pixel
    // top margin remains.
    const int rows = (cellCount + columns - 1) / columns;
    return rows == 0 ? 6 : rows * pitch() + 4;
}

//==============================================================================
LightLibraryGrid::LightLibraryGrid()
{
    content = std::make_unique<Content> (*this);
    viewport.setViewedComponent (content.get(), false);
    // Only a vertical bar may appear; resized keeps the content as wide as the viewport minus the
    // bar.
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.getVerticalScrollBar().setLookAndFeel (&scrollLook);
    addAndMakeVisible (viewport);
}

LightLibraryGrid::~LightLibraryGrid()
{
    // The bar's look and feel is detached and the content unhooked before the objects they point
    // to are destroyed.
    viewport.getVerticalScrollBar().setLookAndFeel (nullptr);
    viewport.setViewedComponent (nullptr, false);
    content.reset();
}

void LightLibraryGrid::setEffects (std::vector<LightEffect*> effects, bool showNewEffectTile)
{
    // An open rename is dropped without saving, since its tile may no longer be listed.
    content->endRename (false);

    shownEffects = std::move (effects);
    showsNewEffectCell = showNewEffectTile;

    // Selected effects that are no longer shown are dropped, keeping their order, so callers never
    // act on hidden tiles.
    std::vector<LightEffect*> kept;
    for (auto* e : selection)
        if (std::find (shownEffects.begin(), shownEffects.end(), e) != shownEffects.end())
            kept.push_back (e);
    selection = std::move (kept);

    // Thumbnails of effects no longer listed are freed, then the content height is recomputed for
    // the new tile count.
    content->pruneThumbnails (shownEffects);
    resized();
    repaintTiles();
}

void LightLibraryGrid::setSelection (std::vector<LightEffect*> effects)
{
    selection = std::move (effects);
    repaintTiles();
}

bool LightLibraryGrid::isSelected (const LightEffect* lightEffect) const
{
    return std::find (selection.begin(), selection.end(), lightEffect) != selection.end();
}

int LightLibraryGrid::getTileIndex (const LightEffect* lightEffect) const
{
    auto it = std::find (shownEffects.begin(), shownEffects.end(), lightEffect);
    // Gives -1 for null or unlisted effects; otherwise the position shifts by one when the New
    // effect tile takes index 0.
    if (lightEffect == nullptr || it == shownEffects.end())
        return -1;

    return (int) (it - shownEffects.begin()) + (showsNewEffectCell ? 1 : 0);
}

juce::Rectangle<int> LightLibraryGrid::getTileBounds (const LightEffect* lightEffect) const
{
    const int index = getTileIndex (lightEffect);
    if (index < 0)
        return {};

    // Cell bounds are in scrolling content coordinates; converting gives where the tile currently
    // appears in the grid.
    return getLocalArea (content.get(), content->getCellBounds (index));
}

void LightLibraryGrid::scrollToEffect (const LightEffect* lightEffect)
{
    const int index = getTileIndex (lightEffect);
    if (index < 0)
        return;

    const auto g = LibraryGridGeometry::forContentWidth (content->getWidth());
    // Puts the tile's row at the top of the view; index 7 with 3 columns scrolls to row 2.
    viewport.setViewPosition (0, juce::jmax (0, (index / g.columns) * g.pitch()));
}

void LightLibraryGrid::startRename (LightEffect* lightEffect, std::function<void (const juce::String&)> onDone)
{
    scrollToEffect (lightEffect);
    content->beginRename (lightEffect, std::move (onDone));
}

void LightLibraryGrid::setEmptyMessage (const juce::String& text)
{
    if (text == message)
        return;

    message = text;
    resized();
    repaintTiles();
}

void LightLibraryGrid::repaintTiles()
{
    content->repaint();
}

void LightLibraryGrid::paint (juce::Graphics& g)
{
    g.setColour (fieldBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}

void LightLibraryGrid::resized()
{
    viewport.setBounds (getLocalBounds());

    // The content is laid out for the width left beside the scroll bar, so the bar never covers
    // tiles.
    const int width = juce::jmax (1, viewport.getWidth() - viewport.getScrollBarThickness());
    int height = content->getContentHeightForWidth (width);
    // Room for the empty message, which Content::paint draws up to 40 pixels tall just below the
    // last row.
    if (message.isNotEmpty())
        height += 48;
    // The content fills at least the visible area, so presses below the last tile still reach it
    // and clear the selection.
    height = juce::jmax (height, viewport.getHeight());

    content->setSize (width, height);

    const auto g = LibraryGridGeometry::forContentWidth (width);
    const int step = juce::jmax (1, juce::roundToInt (g.pitch() * 0.22));
    auto& bar = viewport.getVerticalScrollBar();

    if (viewport.getHorizontalScrollBar().getSingleStepSize() != 0.0 || bar.getSingleStepSize() != (double) step)
        viewport.setSingleStepSizes (0, step);
}

//==============================================================================
LightLibraryGrid::Content::Content (LightLibraryGrid& owner)
    : grid (owner)
{
    setWantsKeyboardFocus (true);

    renameEditor.setFont (makeUiFont (5, 10.5f));
    renameEditor.setJustification (juce::Justification::centred);
    renameEditor.setIndents (2, 1);
    renameEditor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    renameEditor.setColour (juce::TextEditor::outlineColourId, Theme::accent);
    renameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Theme::accent);
    renameEditor.setColour (juce::TextEditor::textColourId, Theme::text);
    // Return and focus loss both save the new name; Escape discards it.
    renameEditor.onReturnKey = [this] { endRename (true); };
    renameEditor.onFocusLost = [this] { endRename (true); };
    renameEditor.onEscapeKey = [this] { endRename (false); };
    addChildComponent (renameEditor);
}

LightLibraryGrid::Content::~Content()
{
    // Cleared so that focus loss while the editor is being destroyed does not call endRename on
    // this half-destroyed object.
    renameEditor.onReturnKey = nullptr;
    renameEditor.onFocusLost = nullptr;
    renameEditor.onEscapeKey = nullptr;
}

LibraryGridGeometry LightLibraryGrid::Content::geometry() const
{
    return LibraryGridGeometry::forContentWidth (getWidth());
}

int LightLibraryGrid::Content::getCellCount() const
{
    return (int) grid.shownEffects.size() + (grid.showsNewEffectCell ? 1 : 0);
}

LightEffect* LightLibraryGrid::Content::getEffectAt (int index) const
{
    // Index 0 is the New effect tile when shown, so it and any out-of-range index, including -1,
    // map to null.
    if (grid.showsNewEffectCell)
        --index;

    if (index < 0 || index >= (int) grid.shownEffects.size())
        return nullptr;

    return grid.shownEffects[(size_t) index];
}

juce::Rectangle<int> LightLibraryGrid::Content::getCellBounds (int index) const
{
    return geometry().getCellBounds (index);
}

juce::Rectangle<int> LightLibraryGrid::Content::getThumbnailBounds (int index) const
{
    return geometry().getThumbnailBounds (index);
}

int LightLibraryGrid::Content::indexAt (juce::Point<int> position) const
{
    const auto g = geometry();
    const int count = getCellCount();

    for (int i = 0; i < count; ++i)
        if (g.getCellBounds (i).contains (position))
            return i;

    return -1;
}

int LightLibraryGrid::Content::getContentHeightForWidth (int width) const
{
    return LibraryGridGeometry::forContentWidth (width).getContentHeight (getCellCount());
}

//==============================================================================
const juce::Image& LightLibraryGrid::Content::getThumbnail (LightEffect& lightEffect, int padSize)
{
    auto& entry = thumbnails[&lightEffect];
    const int version = (int) lightEffect.getDeepVersion();

    // Rebuilt when the effect's id changes (another effect at the same address), its deep version
    // moves on, or the pad size changes with the width.
    if (entry.effectId != lightEffect.id || entry.deepVersion != version || entry.padSize != padSize)
    {
        entry.effectId = lightEffect.id;
        entry.deepVersion = version;
        entry.padSize = padSize;

        auto baked = lightEffect.getBakedShared();
        // Without baked data the entry holds an invalid image, which paintEffectCell skips,
        // leaving the dark square.
        entry.image = baked != nullptr ? renderPadThumbnail (makeBakedThumbnail (*baked), padSize) : juce::Image();
    }

    return entry.image;
}

void LightLibraryGrid::Content::pruneThumbnails (const std::vector<LightEffect*>& listed)
{
    for (auto it = thumbnails.begin(); it != thumbnails.end();)
    {
        if (std::find (listed.begin(), listed.end(), it->first) == listed.end())
            it = thumbnails.erase (it);
        else
            ++it;
    }
}

//==============================================================================
void LightLibraryGrid::Content::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const auto clip = g.getClipBounds();
    const int count = getCellCount();

    for (int i = 0; i < count; ++i)
    {
        if (! geo.getCellBounds (i).intersects (clip))
            continue;

        if (i == 0 && grid.showsNewEffectCell)
            paintNewEffectCell (g, i, geo);
        else if (auto* lightEffect = getEffectAt (i))
            paintEffectCell (g, i, *lightEffect, geo);
    }

    if (grid.message.isNotEmpty())
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (2, 12.5f));
        // The message starts where the tiles end, centred within the 6-pixel margins, in at most
        // two lines.
        g.drawFittedText (grid.message, 6, getContentHeightForWidth (getWidth()), getWidth() - 12, 40,
                          juce::Justification::centredTop, 2);
    }
}

void LightLibraryGrid::Content::paintEffectCell (juce::Graphics& g, int index, LightEffect& lightEffect,
                                                 const LibraryGridGeometry& geo)
{
    const auto box = geo.getCellBounds (index).toFloat();

    // A selected tile keeps its accent fill and outline even when hovered; hover only lightens
    // unselected tiles.
    if (grid.isSelected (&lightEffect))
    {
        g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x38));
        g.fillRoundedRectangle (box, 8.0f);
        g.setColour (Theme::accent);
        g.drawRoundedRectangle (box.reduced (0.75f), 8.0f, 1.5f);
    }
    else if (index == hoveredIndex)
    {
        g.setColour (Theme::white.withAlpha ((juce::uint8) 0x0d));
        g.fillRoundedRectangle (box, 8.0f);
    }

    const auto t = geo.getThumbnailBounds (index);
    g.setColour (deepBackground);
    g.fillRoundedRectangle (t.toFloat(), 5.0f);

    const auto& image = getThumbnail (lightEffect, geo.getPadSize());
    if (image.isValid())
        g.drawImageAt (image, t.getX() + 3, t.getY() + 3);

    if (lightEffect.relativeToPress)
    {
        // The badge keeps its natural width unless it would overflow the thumbnail's inner width,
        // sitting 3 pixels in from the top right corner.
        const int v = juce::jmin (getRelativeBadgeWidth (8.5f), t.getWidth() - 6);
        drawRelativeBadge (g, { t.getRight() - v - 3, t.getY() + 3, v, 13 }, true, 8.5f);
    }

    // The name caption shows only on hover, never for an unnamed effect nor for the one being
    // renamed, whose editor sits in the same place.
    if (index == hoveredIndex && &lightEffect != renamingEffect && lightEffect.name.isNotEmpty())
    {
        const auto caption = LibraryGridGeometry::getCaptionBounds (t);
        g.setColour (deepBackground.withAlpha ((juce::uint8) 0xd1));
        g.fillRect (caption);
        g.setColour (Theme::text);
        g.setFont (makeUiFont (5, 10.5f));
        g.drawText (lightEffect.name, caption.reduced (2, 0), juce::Justification::centred, true);
    }
}

void LightLibraryGrid::Content::paintNewEffectCell (juce::Graphics& g, int index, const LibraryGridGeometry& geo)
{
    const bool hovered = index == hoveredIndex;
    const auto colour = hovered ? Theme::accent : Theme::border;
    const auto t = geo.getThumbnailBounds (index);

    juce::Path outline;
    outline.addRoundedRectangle (t.toFloat().reduced (0.5f), 5.0f);
    juce::Path dashed;
    const float dashes[] = { 4.0f, 4.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (colour);
    g.fillPath (dashed);

    auto plus = Icons::plus();
    const auto iconBox = juce::Rectangle<float> (18.0f, 18.0f).withCentre (t.toFloat().getCentre());
    g.fillPath (plus, plus.getTransformToScaleToFit (iconBox, true));

    g.setColour (hovered ? Theme::text : Theme::mutedText);
    g.setFont (makeUiFont (5, 10.5f));
    g.drawText ("New effect", LibraryGridGeometry::getCaptionBounds (t), juce::Justification::centred, true);
}

//==============================================================================
void LightLibraryGrid::Content::setHoveredIndex (int index)
{
    if (index == hoveredIndex)
        return;

    hoveredIndex = index;
    repaint();
}

void LightLibraryGrid::Content::mouseDown (const juce::MouseEvent& e)
{
    // Any press first saves an open rename, before the press changes the selection.
    endRename (true);

    if (isShowing())
        grabKeyboardFocus();

    dragStarted = false;
    reduceSelectionOnRelease = false;
    pressedIndex = indexAt (e.getPosition());

    auto* lightEffect = getEffectAt (pressedIndex);
    const auto& mods = e.mods;

    if (mods.isPopupMenu() || mods.isRightButtonDown())
    {
        if (lightEffect == nullptr)
            return;

        // Right-clicking an unselected tile selects it alone; an already selected one keeps the
        // whole selection for the menu.
        if (! grid.isSelected (lightEffect))
            grid.setSelection ({ lightEffect });

        if (grid.onContextMenu)
            grid.onContextMenu (localAreaToGlobal (getCellBounds (pressedIndex)));
        return;
    }

    if (lightEffect == nullptr)
    {
        // A press on empty space or a gap clears the selection; the New effect tile leaves it
        // alone and acts on release.
        if (! (grid.showsNewEffectCell && pressedIndex == 0))
            grid.setSelection ({});
        return;
    }

    if (hasCommandModifier (mods))
    {
        // Command click toggles this effect in a copy of the selection and makes it the anchor for
        // a later shift click.
        auto selection = grid.selection;
        auto it = std::find (selection.begin(), selection.end(), lightEffect);

        if (it != selection.end())
            selection.erase (it);
        else
            selection.push_back (lightEffect);

        grid.setSelection (std::move (selection));
        anchorIndex = pressedIndex;
        return;
    }

    if (mods.isShiftDown() && anchorIndex >= 0)
    {
        std::vector<LightEffect*> range;
        // Selects every effect from anchor to pressed index inclusive, skipping the New effect
        // tile; the anchor stays put. With that tile shown, anchor 2 and press 5 give effects 1 to
        // 4.
        for (int i = juce::jmin (anchorIndex, pressedIndex); i <= juce::jmax (anchorIndex, pressedIndex); ++i)
            if (auto* e2 = getEffectAt (i))
                range.push_back (e2);

        grid.setSelection (std::move (range));
        return;
    }

    anchorIndex = pressedIndex;

    // Pressing an effect already in a multiple selection keeps it so a drag can carry them all; a
    // plain release narrows to this one in mouseUp.
    if (! grid.isSelected (lightEffect))
        grid.setSelection ({ lightEffect });
    else
        reduceSelectionOnRelease = grid.selection.size() >= 2;
}

void LightLibraryGrid::Content::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;

    if (juce::roundToInt (e.getPosition().getDistanceFrom (e.getMouseDownPosition())) < dragThreshold)
        return;

    // Drags start only from an effect tile and with something selected.
    if (getEffectAt (pressedIndex) == nullptr || grid.selection.empty())
        return;

    dragStarted = true;
    reduceSelectionOnRelease = false;

    if (grid.onDragStart)
        grid.onDragStart();
}

void LightLibraryGrid::Content::mouseUp (const juce::MouseEvent& e)
{
    // Read and cleared first so every exit below leaves it false for the next press.
    const bool wasReducing = reduceSelectionOnRelease;
    reduceSelectionOnRelease = false;

    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu() || dragStarted)
        return;

    // Releasing over a different tile or a gap does nothing, so the New effect tile acts only when
    // pressed and released on it.
    if (pressedIndex < 0 || indexAt (e.getPosition()) != pressedIndex)
        return;

    if (grid.showsNewEffectCell && pressedIndex == 0)
    {
        if (grid.onNewEffect)
            grid.onNewEffect();
        return;
    }

    if (wasReducing)
        if (auto* lightEffect = getEffectAt (pressedIndex))
            grid.setSelection ({ lightEffect });
}

void LightLibraryGrid::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* lightEffect = getEffectAt (indexAt (e.getPosition())))
        if (grid.onOpenEffect)
            grid.onOpenEffect (lightEffect);
}

void LightLibraryGrid::Content::mouseMove (const juce::MouseEvent& e)
{
    setHoveredIndex (indexAt (e.getPosition()));
}

void LightLibraryGrid::Content::mouseExit (const juce::MouseEvent&)
{
    setHoveredIndex (-1);
}

bool LightLibraryGrid::Content::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();

    // Delete, Backspace and F2 are consumed even when the owner set no callback.
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (grid.onDelete)
            grid.onDelete();
        return true;
    }

    if (code == juce::KeyPress::F2Key)
    {
        if (grid.onRename)
            grid.onRename();
        return true;
    }

    return false;
}

//==============================================================================
void LightLibraryGrid::Content::beginRename (LightEffect* lightEffect, std::function<void (const juce::String&)> onDone)
{
    const int index = grid.getTileIndex (lightEffect);
    if (index < 0)
        return;

    // A second rename saves the first.
    endRename (true);

    renamingEffect = lightEffect;
    onRenameDone = std::move (onDone);

    const auto caption = LibraryGridGeometry::getCaptionBounds (getThumbnailBounds (index));
    renameEditor.setBounds (caption.getX(), caption.getY() - 2, caption.getWidth(), caption.getHeight() + 4);
    renameEditor.setText (lightEffect->name, juce::dontSendNotification);
    renameEditor.setVisible (true);

    if (isShowing())
        grabKeyboardFocusToStay (renameEditor); // begun from a menu too

    renameEditor.selectAll();
    repaint();
}

void LightLibraryGrid::Content::endRename (bool commit)
{
    if (renamingEffect == nullptr)
        return;

    const auto text = renameEditor.getText().trim();
    // State is cleared and the callback moved out before it runs, so a callback leading back here,
    // for instance through setEffects, finds no rename open.
    auto done = std::move (onRenameDone);
    onRenameDone = nullptr;
    renamingEffect = nullptr;
    renameEditor.setVisible (false);
    repaint();

    // The trimmed text, which may be empty, reaches the callback only on commit; a cancel just
    // hides the editor.
    if (commit && done)
        done (text);
}

} // namespace corvane
