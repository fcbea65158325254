/*
 * Shows one light effect's palette as a scrolling row or column of numbered round swatches
 * followed by an add button, and edits that palette in place. rebuildSlots recreates one
 * PaletteSlotButton per palette entry, connects its select and edit callbacks according to the
 * selection and read-only flags, restores a selection, and then calls layoutSlots to size the
 * content and place each button. Editing a slot opens a PaletteSlotPanel in a call-out whose
 * callbacks write straight into the effect and fire onPaletteChanged. beginEditing snapshots the
 * palette once per session, and finishEditing, reached when the call-out closes or the effect is
 * replaced, hands that snapshot to onPaletteEdited.
 */
#include "modes/lights/painter/ColorPalette.h"

#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/PaletteSlotPanel.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    const juce::Colour selectedRing { 0xff32ccc0 };
    const juce::Colour idleRing { 0xff333a52 };
    const juce::Colour hoverRing { 0xff5b8def };
    const juce::Colour markBackground { 0xff2b3763 };
    const juce::Colour addFill { 0xff2b3763 };
    const juce::Colour addRing { 0xff44549a };
    const juce::Colour plusColour { 0xffdce1ec };

    // The circle's box: inset on every side plus 0.75 px so a 1.5 px outline centred on the edge
    // stays inside the component, with size clamped at zero. Example: a 60x60 button with inset 9
    // gives origin 9.75 and side 42 - 1.5 = 40.5.
    juce::Rectangle<float> swatchArea (const juce::Component& c, int inset)
    {
        const auto f = (float) inset + 0.75f;
        const auto w = juce::jmax (0.0f, (float) juce::jmax (0, c.getWidth() - 2 * inset) - 1.5f);
        const auto h = juce::jmax (0.0f, (float) juce::jmax (0, c.getHeight() - 2 * inset) - 1.5f);
        return { f, f, w, h };
    }

    // mouseUp also arrives after the pointer is dragged off the button, so both buttons use this
    // to act only on a release over themselves.
    bool isInside (const juce::Component& c, juce::Point<int> p)
    {
        return p.x >= 0 && p.y >= 0 && p.x < c.getWidth() && p.y < c.getHeight();
    }

    // cross is the strip's thickness across its main axis, button the side of each button
    // component, swatch the drawn circle's side, first the main-axis start of the first swatch,
    // and endAllowance the extra length added after the last.
    struct StripMetrics
    {
        int cross, button, inset, swatch, gap, first, endAllowance;
        float numberSize;
    };

    // Compact strips fit the buttons to the viewport's thickness; full strips use fixed 60 px
    // buttons. Example: compact with crossExtent 30 gives cross 24, button 24, swatch 20 and
    // number size 11.6; full with crossExtent 100 gives cross 84, button 60, swatch 42 and number
    // size 16.
    StripMetrics metricsFor (bool compact, int crossExtent)
    {
        StripMetrics m {};

        if (compact)
        {
            m.cross = juce::jmax (12, crossExtent - 6);
            m.button = m.cross;
            m.inset = 2;
            m.gap = 5;
            m.first = 3;
            m.endAllowance = 6;
        }
        else
        {
            m.cross = juce::jmax (78, crossExtent - 16);
            m.button = 60;
            m.inset = 9;
            m.gap = 12;
            m.first = 9;
            m.endAllowance = 18;
        }

        m.swatch = juce::jmax (1, m.button - 2 * m.inset);
        m.numberSize = compact ? 0.58f * (float) m.swatch : 16.0f;
        return m;
    }

    void launchSlotEditor (std::unique_ptr<PaletteSlotPanel> panel, juce::Rectangle<int> screenArea)
    {
        // The call-out takes ownership of the panel and points at screenArea; with no parent it is
        // placed on the desktop.
        auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), screenArea, nullptr);
        box.setLookAndFeel (&CorvaneCallOutLookAndFeel::getShared());
    }
} // namespace

//==============================================================================
PaletteSlotButton::PaletteSlotButton (const juce::Uuid& id, int number, const ColourEffect& effect)
    : slotId (id), displayNumber (number), colourEffect (effect)
{
}

void PaletteSlotButton::setColourEffect (const ColourEffect& effect)
{
    colourEffect = effect;
    repaint();
}

void PaletteSlotButton::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void PaletteSlotButton::setFollowsSongColour (bool follows)
{
    if (songColourMark == follows)
        return;

    songColourMark = follows;
    repaint();
}

// Hover is cleared as well, so a button that stops being selectable does not keep the hover ring.
void PaletteSlotButton::setSelectable (bool canBeSelected)
{
    if (selectable == canBeSelected)
        return;

    selectable = canBeSelected;
    hovered = false;
    repaint();
}

void PaletteSlotButton::mouseEnter (const juce::MouseEvent&)
{
    // The hover ring appears only on selectable buttons, but the button is repainted either way.
    if (selectable)
        hovered = true;

    repaint();
}

void PaletteSlotButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PaletteSlotButton::mouseUp (const juce::MouseEvent& e)
{
    // A left release selects; a right release selects first and then opens the editor.
    if (! isInside (*this, e.getPosition()))
        return;

    // The callbacks may rebuild the strip and delete this button.
    juce::Component::SafePointer<PaletteSlotButton> safe (this);

    if (onSelect != nullptr)
        onSelect (*this);

    if (safe != nullptr && e.mods.isRightButtonDown() && onEdit != nullptr)
        onEdit (*this);
}

// A double-click opens the editor on any button, selectable or not; with read-only on, onEdit is
// never set, so nothing happens.
void PaletteSlotButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isInside (*this, e.getPosition()) && onEdit != nullptr)
        onEdit (*this);
}

void PaletteSlotButton::paint (juce::Graphics& g)
{
    const auto circle = swatchArea (*this, inset);
    juce::Path circlePath;
    circlePath.addEllipse (circle);

    // The glow is drawn before the fill so it only shows around the circle; drawing it three times
    // makes it stronger.
    if (selected)
    {
        const juce::DropShadow glow (selectedRing.withAlpha ((juce::uint8) 230), 12, {});

        for (int i = 0; i < 3; ++i)
            glow.drawForPath (g, circlePath);
    }

    fillColourEffectEllipse (g, circle, colourEffect);

    if (selected)
    {
        g.setColour (selectedRing);
        g.drawEllipse (circle.reduced (1.0f), 3.5f);
    }
    else
    {
        g.setColour (hovered ? hoverRing : idleRing);
        g.drawEllipse (circle, 1.5f);
    }

    // The number takes a colour contrasting with the slot's representative colour so it stays
    // readable on any swatch.
    g.setColour (getRepresentativeColour (colourEffect).contrasting (0.95f));
    g.setFont (makeUiFont (4, numberTextSize));
    g.drawText (juce::String (displayNumber), circle, juce::Justification::centred, false);

    if (songColourMark)
    {
        // The song-colour mark is a disc 32% of the circle's width in the bottom-right corner,
        // with a 1.5 px darker rim. Example: a 40.5 px circle gives a 12.96 px disc.
        const auto v = 0.32f * circle.getWidth();
        const juce::Point<float> centre (circle.getRight() - v / 2.0f, circle.getBottom() - v / 2.0f);
        g.setColour (markBackground);
        g.fillEllipse (juce::Rectangle<float> (v + 3.0f, v + 3.0f).withCentre (centre));
        g.setColour (selectedRing);
        g.fillEllipse (juce::Rectangle<float> (v, v).withCentre (centre));
    }
}

//==============================================================================
void PaletteAddButton::mouseEnter (const juce::MouseEvent&) { hovered = true;  repaint(); }
void PaletteAddButton::mouseExit (const juce::MouseEvent&)  { hovered = false; repaint(); }

void PaletteAddButton::mouseUp (const juce::MouseEvent& e)
{
    if (isInside (*this, e.getPosition()) && onClick != nullptr)
        onClick();
}

void PaletteAddButton::paint (juce::Graphics& g)
{
    const auto circle = swatchArea (*this, inset);
    g.setColour (addFill);
    g.fillEllipse (circle);
    g.setColour (hovered ? hoverRing : addRing);
    g.drawEllipse (circle, 1.5f);

    // Each arm of the plus reaches 22% of the circle's width from the centre.
    const auto half = 0.22f * circle.getWidth();
    const auto c = circle.getCentre();
    g.setColour (plusColour);
    g.drawLine (c.x - half, c.y, c.x + half, c.y, 2.0f);
    g.drawLine (c.x, c.y - half, c.x, c.y + half, 2.0f);
}

//==============================================================================
ColorPalette::ColorPalette (int stripOrientation) : orientation (stripOrientation)
{
    header.setText ("COLORS", juce::dontSendNotification);
    header.setFont (makeUiFont (4, 11.0f));
    header.setColour (juce::Label::textColourId, Theme::palette::caption);
    header.setJustificationType (juce::Justification::centred);
    header.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (header);

    // The viewport does not own content; scroll bars run only along the strip: vertical for a
    // column (1), horizontal for a row (0).
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (orientation == 1, orientation == 0);
    addAndMakeVisible (viewport);

    // Added hidden; rebuildSlots shows it only when there is an effect and the strip is editable.
    content.addChildComponent (addButton);
    addButton.setTooltip ("Add a new colour to the palette");
    addButton.onClick = [this] { addSlot(); };

    rebuildSlots();
}

ColorPalette::~ColorPalette()
{
    // content is declared after viewport and so is destroyed first; detaching it here keeps the
    // viewport from holding a pointer to it.
    viewport.setViewedComponent (nullptr, false);
}

void ColorPalette::setEffect (LightEffect* newEffect)
{
    // Setting the same effect again leaves an open edit session running.
    if (newEffect == effect)
        return;

    // A session still open belongs to the effect it began on.
    finishEditing();
    effect = newEffect;
    rebuildSlots();
}

void ColorPalette::setSongPalette (std::shared_ptr<SongPaletteAccess> palette)
{
    songPalette = std::move (palette);
    rebuildSlots();
}

void ColorPalette::makeCompact()
{
    // One-way: the header is hidden for good, and resized hands its space to the viewport.
    if (compact)
        return;

    compact = true;
    header.setVisible (false);
    rebuildSlots();
    resized();
}

void ColorPalette::disableSelection()
{
    // One-way. The selection is cleared before rebuilding, so the rebuild's setSelectedSlot sees
    // no change and does not fire onSelectedSlotChanged.
    if (! selectionEnabled)
        return;

    selectionEnabled = false;
    selectedSlotId = juce::Uuid::null();
    rebuildSlots();
}

void ColorPalette::setReadOnly (bool shouldBeReadOnly)
{
    if (readOnly == shouldBeReadOnly)
        return;

    // The rebuild drops the onEdit callbacks and hides the add button when read-only.
    readOnly = shouldBeReadOnly;
    rebuildSlots();
    layoutSlots();
}

bool ColorPalette::followsLiveSongColour (const PaletteSlot& slot) const
{
    // A link to a colour the song palette no longer has shows no mark.
    return ! slot.songColour.isNull() && songPalette != nullptr && songPalette->findSongColour (slot.songColour).has_value();
}

void ColorPalette::rebuildSlots()
{
    // Deletes every existing button, so any pointer to an old button is invalid afterwards; the
    // callbacks below capture the strip rather than a button.
    slotButtons.clear();

    if (effect != nullptr)
    {
        for (const auto& slot : effect->palette)
        {
            auto* button = slotButtons.add (new PaletteSlotButton (slot.slotId, slot.number, slot.effect));
            button->setFollowsSongColour (followsLiveSongColour (slot));

            if (selectionEnabled)
            {
                button->onSelect = [this] (PaletteSlotButton& b) { setSelectedSlot (b.slotId); };
                button->setTooltip ("Click to paint with this slot. Right-click to edit its colour or effect");
            }
            else
            {
                button->setTooltip ("Right-click to edit this slot's colour or effect");
            }

            if (! readOnly)
                button->onEdit = [this] (PaletteSlotButton& b) { editSlot (b); };

            content.addAndMakeVisible (button);
        }
    }

    addButton.setVisible (effect != nullptr && ! readOnly);

    auto selection = juce::Uuid::null();

    // The old selection survives if its slot still has a button, else the first slot is chosen,
    // else none; with selection disabled it is always none.
    if (selectionEnabled)
    {
        if (findSlotButton (selectedSlotId) != nullptr)
            selection = selectedSlotId;
        else if (! slotButtons.isEmpty())
            selection = slotButtons.getFirst()->slotId;
    }

    setSelectedSlot (selection);
    layoutSlots();
}

void ColorPalette::setSelectedSlot (const juce::Uuid& slotId)
{
    // An id with no button is still stored, and then no button shows as selected.
    const bool differs = slotId != selectedSlotId;
    selectedSlotId = slotId;

    for (auto* button : slotButtons)
        button->setSelected (button->slotId == slotId);

    if (differs && onSelectedSlotChanged != nullptr)
        onSelectedSlotChanged();
}

PaletteSlotButton* ColorPalette::findSlotButton (const juce::Uuid& slotId) const
{
    for (auto* button : slotButtons)
        if (button->slotId == slotId)
            return button;

    return nullptr;
}

void ColorPalette::resized()
{
    auto area = getLocalBounds();

    if (! compact)
    {
        // The header takes up to 18 px, then up to 4 px of space; in a column it also leaves the
        // rightmost 16 px free.
        auto top = area.removeFromTop (juce::jmin (area.getHeight(), 18));
        header.setBounds (orientation == 1 ? top.withWidth (juce::jmax (0, top.getWidth() - 16)) : top);
        area.removeFromTop (juce::jmin (area.getHeight(), 4));
    }

    viewport.setBounds (area);
    layoutSlots();
}

void ColorPalette::layoutSlots()
{
    const int crossExtent = orientation == 0 ? viewport.getHeight() : viewport.getWidth();
    const auto m = metricsFor (compact, crossExtent);

    for (auto* button : slotButtons)
    {
        button->setInset (m.inset);
        button->setNumberTextSize (m.numberSize);
        button->setSelectable (selectionEnabled);
        button->repaint();
    }

    addButton.inset = m.inset;

    // n counts the add button whenever there is an effect. Example: three slots, full metrics: n =
    // 4, length = 12 * 3 + 18 + 42 * 4 = 222.
    const int n = slotButtons.size() + (effect != nullptr ? 1 : 0);
    const int length = m.gap * juce::jmax (n - 1, 0) + m.endAllowance + m.swatch * n;

    if (orientation == 0)
        content.setSize (length, m.cross);
    else
        content.setSize (m.cross, length);

    // c centres each button across the strip; each button starts inset before p so that its drawn
    // circle starts at p.
    const int c = (m.cross - m.button) / 2;
    int p = m.first;

    auto place = [this, &m, c] (juce::Component& button, int mainPosition)
    {
        if (orientation == 0)
            button.setBounds (mainPosition - m.inset, c, m.button, m.button);
        else
            button.setBounds (c, mainPosition - m.inset, m.button, m.button);
    };

    for (auto* button : slotButtons)
    {
        place (*button, p);
        p += m.swatch + m.gap;
    }

    if (effect != nullptr)
        place (addButton, p);

    addButton.repaint();
}

//==============================================================================
void ColorPalette::beginEditing()
{
    // Only the first call of a session takes the snapshot, so an add followed by its edit shares
    // one snapshot taken before the add.
    if (editingOpen || effect == nullptr)
        return;

    paletteBeforeEdit = effect->palette;
    editingOpen = true;
}

void ColorPalette::finishEditing()
{
    if (! editingOpen)
        return;

    // The flag is cleared before the callback, so the owner can begin a new session from inside
    // it.
    editingOpen = false;

    if (onPaletteEdited != nullptr)
        onPaletteEdited (paletteBeforeEdit);
}

void ColorPalette::addSlot()
{
    if (effect == nullptr)
        return;

    // The session begins before the slot is added, so the snapshot does not contain the new slot.
    beginEditing();
    const auto id = effect->addPaletteSlot();
    rebuildSlots();
    setSelectedSlot (id);

    // If no button is found, the session is closed at once so the added slot is still reported to
    // onPaletteEdited.
    if (auto* button = findSlotButton (id))
        editSlot (*button);
    else
        finishEditing();
}

void ColorPalette::editSlot (PaletteSlotButton& button)
{
    if (effect == nullptr)
        return;

    // Nothing happens, and no session begins, when the button's slot is no longer in the palette.
    const auto* slot = effect->findPaletteSlot (button.slotId);

    if (slot == nullptr)
        return;

    beginEditing();

    const auto slotId = slot->slotId;
    auto panel = std::make_unique<PaletteSlotPanel> (slotId, slot->effect, true, songPalette, slot->songColour);
    // The panel's callbacks hold the slot id and a safe pointer, not the button or slot, because
    // rebuildSlots deletes buttons and palette changes can move slots in the array; if the strip
    // is gone they do nothing.
    juce::Component::SafePointer<ColorPalette> safe (this);

    panel->onEffectChanged = [safe, slotId] (const ColourEffect& edited)
    {
        if (auto* strip = safe.getComponent())
            strip->setSlotColourEffect (slotId, edited);
    };
    panel->onSongColourLinkChanged = [safe, slotId] (const juce::Uuid& songId, const ColourEffect& edited)
    {
        if (auto* strip = safe.getComponent())
            strip->setSlotSongColour (slotId, songId, edited);
    };
    panel->onDelete = [safe, slotId]
    {
        if (auto* strip = safe.getComponent())
            strip->removeSlot (slotId);
    };
    panel->onClosed = [safe]
    {
        if (auto* strip = safe.getComponent())
            strip->finishEditing();
    };

    launchSlotEditor (std::move (panel), button.getScreenBounds());
}

void ColorPalette::setSlotColourEffect (const juce::Uuid& slotId, const ColourEffect& colourEffect)
{
    if (effect == nullptr)
        return;

    auto* slot = effect->findPaletteSlot (slotId);

    if (slot == nullptr)
        return;

    slot->effect = colourEffect;
    // The button then reads the slot's effect back from the light effect rather than using the
    // edited value as passed in.
    slot->effect.normaliseWithFades();

    if (auto* button = findSlotButton (slotId))
        button->setColourEffect (effect->getPaletteSlotEffect (slotId));

    if (onPaletteChanged != nullptr)
        onPaletteChanged();
}

void ColorPalette::setSlotSongColour (const juce::Uuid& slotId, const juce::Uuid& songColourId, const ColourEffect& colourEffect)
{
    // Nothing changes and no callback fires when setPaletteSlot reports failure.
    if (effect == nullptr || ! effect->setPaletteSlot (slotId, songColourId, colourEffect))
        return;

    if (auto* button = findSlotButton (slotId))
    {
        button->setColourEffect (effect->getPaletteSlotEffect (slotId));
        // The mark follows whether a link id was given, without checking the song palette as
        // followsLiveSongColour does.
        button->setFollowsSongColour (! songColourId.isNull());
    }

    if (onPaletteChanged != nullptr)
        onPaletteChanged();
}

void ColorPalette::removeSlot (const juce::Uuid& slotId)
{
    if (effect == nullptr)
        return;

    // Only the first slot with this id is removed; the rest are renumbered and the strip rebuilt,
    // which moves the selection to the first slot if the removed one was selected. No
    // onPaletteChanged fires here. An unknown id changes nothing.
    for (int i = 0; i < effect->palette.size(); ++i)
    {
        if (effect->palette.getReference (i).slotId == slotId)
        {
            effect->palette.remove (i);
            effect->renumberPaletteSlots();
            rebuildSlots();
            return;
        }
    }
}

} // namespace corvane
