/*
 * Shows and edits what each child palette slot of a placed light effect is bound to.
 * LightBindingGrid keeps one LightBindingCircle per child slot, refreshes them from the model's
 * common binding in updateFromModel, and on a click opens a LightBindingPicker in a call-out box.
 * The picker closes itself before it reports a parent slot, a song colour, Default or Custom
 * colour. The grid then writes a binding through the model, strips the slot's binding from every
 * entry, or opens a PaletteSlotPanel whose edits are written to each entry live and committed when
 * the panel closes. setKeepOpen is raised while a call-out is up and lowered when a choice lands
 * or the panel closes.
 */
#include "modes/lights/LightBindings.h"

#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/LightParameterModel.h"
#include "modes/lights/PaletteSlotPanel.h"
#include "ui/FloatingPanel.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{

namespace
{

juce::Colour lightenedForHover (juce::Colour c)
{
    // Moves each channel a fifth of the way toward 255 and keeps alpha; for example 0 becomes 255
    // - 255 * 0.8 = 51, and 255 stays 255.
    auto up = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.8f); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

void launchBindingCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> screenArea)
{
    // The box takes ownership of the content, so callers hand it over and keep no pointer to it.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), screenArea, nullptr);
    box.setLookAndFeel (&CorvaneCallOutLookAndFeel::getShared());
}

ColourEffect staticWhiteEffect()
{
    // Fallback for getCurrentColour when the child slot id is not among the target's slots.
    return ColourEffect (juce::Colour (0xffffffff), true);
}
}

//==============================================================================
juce::Colour LightBindingCircle::colourAtAGlance (const ColourEffect& effect)
{
    if (isFlatColourEffect (effect))
        return effect.sourceColour;

    // A non-flat effect has no single colour, so the shade at the middle of its run stands in for
    // it.
    return effect.getShadedColourAt (0.5, 0.5).toColour();
}

void LightBindingCircle::showOwnColour()
{
    // Resets every display field to the slot's own state; emphasisedByDefault decides whether its
    // number is drawn strong or dimmed.
    shownEffect = ownEffect;
    shownNumber = ownNumber;
    emphasised = emphasisedByDefault;
    mixed = false;
    songColourBadge = false;
    repaint();
}

void LightBindingCircle::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The fill follows what the slot is bound to now, while the ring always shows the slot's own
    // colour, so a bound circle shows both.
    const auto fill = colourAtAGlance (shownEffect);
    const auto ring = colourAtAGlance (ownEffect);

    if (hovered)
    {
        // While hovered, the effect strip is swapped for one flat, lightened representative
        // colour.
        g.setColour (lightenedForHover (fill));
        g.fillEllipse (0.0f, 0.0f, w, h);
    }
    else
    {
        fillColourEffectEllipse (g, { 0.0f, 0.0f, w, h }, shownEffect);
    }

    g.setColour (hovered ? lightenedForHover (ring) : ring);
    // The 3 px stroke is inset by half its width, so its outer edge lies on the component bounds.
    g.drawEllipse (1.5f, 1.5f, w - 3.0f, h - 3.0f, 3.0f);

    if (songColourBadge)
    {
        // The badge is 32% of the width; a disc 3 px wider in the background colour is drawn first
        // so a gap rings the teal dot. For w = 30, d = 9.6.
        const auto d = w * 0.32f;
        g.setColour (Theme::raisedBackground);
        g.fillEllipse (w - d - 1.5f, h - d - 1.5f, d + 3.0f, d + 3.0f);
        g.setColour (Theme::teal);
        g.fillEllipse (w - d, h - d, d, d);
    }

    if (shownNumber > 0 || mixed)
    {
        // Text contrasts with the unlightened fill; unemphasised numbers drop to 45% alpha.
        g.setColour (fill.contrasting (1.0f).withAlpha (emphasised ? 1.0f : 0.45f));
        g.setFont (makeUiFont (emphasised ? 3 : 2, 12.0f));
        // A mixed circle shows the en dash instead of a number, even when shownNumber is 0.
        g.drawText (mixed ? mixedValueText() : juce::String (shownNumber), getLocalBounds(), juce::Justification::centred, false);
    }
}

void LightBindingCircle::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void LightBindingCircle::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void LightBindingCircle::mouseUp (const juce::MouseEvent& e)
{
    // Fires only when the button is released inside the circle, so dragging off cancels the click.
    if (onClick != nullptr && getLocalBounds().contains (e.getPosition()))
        onClick (*this);
}

//==============================================================================
LightBindingPicker::LightBindingPicker (const juce::Array<PaletteSlot>& parentSlots, std::shared_ptr<SongPaletteAccess> palette,
                                        const juce::Uuid& selectedSongColour, const ColourEffect& slotColour,
                                        std::function<void (const juce::Uuid&)> parentChosen,
                                        std::function<void (const juce::Uuid&)> songColourChosen,
                                        std::function<void()> defaultChosen, std::function<void()> customChosen)
    : onParentSlotChosen (std::move (parentChosen)), onSongColourChosen (std::move (songColourChosen)),
      songPalette (std::move (palette)), customEffect (slotColour)
{
    // One circle per parent slot, always emphasised; showOwnColour copies the own state into the
    // shown fields.
    for (const auto& slot : parentSlots)
    {
        auto* circle = circles.add (new LightBindingCircle());
        circle->slotId = slot.slotId;
        circle->ownNumber = slot.number;
        circle->ownEffect = slot.effect;
        circle->shownEffect = slot.effect;
        circle->emphasisedByDefault = true;
        circle->showOwnColour();
        circle->onClick = [this] (LightBindingCircle& clicked)
        {
            // The id and callback are copied before close(), so nothing is read from the picker or
            // circle once the box is dismissed.
            const auto id = clicked.slotId;
            auto chosen = onParentSlotChosen;
            close();
            if (chosen != nullptr)
                chosen (id);
        };
        addAndMakeVisible (circle);
    }

    defaultChip.text = "Default";
    customColourChip.text = "Custom colour";

    for (auto* chip : { &defaultChip, &customColourChip })
    {
        // The chips act as one-shot buttons rather than toggles.
        chip->setClickingTogglesState (false);
        addAndMakeVisible (chip);
    }

    // Default and Custom callbacks live only in these lambdas; each closes the box before calling
    // out.
    defaultChip.onClick = [this, defaultChosen]
    {
        close();
        if (defaultChosen != nullptr)
            defaultChosen();
    };
    customColourChip.onClick = [this, customChosen]
    {
        close();
        if (customChosen != nullptr)
            customChosen();
    };

    if (songPalette != nullptr)
    {
        songPaletteView = std::make_unique<SongPaletteComponent> (songPalette, 182);
        songPaletteView->hideUnlinkButton();
        songPaletteView->hideEmptyHint();
        songPaletteView->refresh();
        songPaletteView->setSelectedSongColour (selectedSongColour);

        songPaletteView->onUseSongColour = [this] (juce::Uuid id) { chooseSongColour (id); };
        // Adds the slot's current colour as a new song colour and binds to it at once; a null id
        // from the add is ignored by chooseSongColour.
        songPaletteView->onAddSongColour = [this] { chooseSongColour (songPalette->addSongColour (customEffect)); };
        songPaletteView->onDeleteSongColour = [this] (juce::Uuid id)
        {
            songPalette->deleteSongColour (id);
            // Deleting keeps the picker open and only redraws the list.
            songPaletteView->refresh();
        };
        songPaletteView->onHeightChanged = [this] { updateSize(); };
        addAndMakeVisible (*songPaletteView);
    }

    updateSize();
}

void LightBindingPicker::chooseSongColour (const juce::Uuid& id)
{
    // A null id does nothing and leaves the picker open.
    if (id.isNull())
        return;

    auto chosen = onSongColourChosen;
    close();

    if (chosen != nullptr)
        chosen (id);
}

void LightBindingPicker::close()
{
    if (auto* box = FloatingPanel::findEnclosingCallOutBox (this))
        box->dismiss();
}

void LightBindingPicker::updateSize()
{
    // Columns are circles clamped to 1..5 and rows round up: 7 parents give c = 5, rows = 2,
    // height 2 * 38 + 64 = 140 before the song palette.
    const auto n = circles.size();
    const auto c = getNumColumns();
    const auto rows = n == 0 ? 0 : (n + c - 1) / c;

    auto height = rows * 38 + 64;
    if (songPaletteView != nullptr)
        height += songPaletteView->getPreferredHeight() + 8;

    // With at most 5 columns, c * 38 + 16 is at most 206, so the width is always 206.
    setSize (juce::jmax (c * 38 + 16, 206), height);
    // Called directly because setSize lays out only when the size changes, and a song palette
    // height change may leave it the same.
    resized();
}

void LightBindingPicker::resized()
{
    // A 12 px margin on each side; the caption takes at most the top 16 px.
    const auto w = juce::jmax (0, getWidth() - 24), h = juce::jmax (0, getHeight() - 24);
    captionArea = { 12, 12, w, juce::jmin (h, 16) };

    auto content = juce::Rectangle<int> (12, 12, w, h);
    auto chipRow = content.removeFromBottom (juce::jmin (24, content.getHeight()));
    // The two chips split the bottom 24 px row with a 6 px gap: for w = 182 each is 88 wide.
    const auto chipWidth = (w - 6) / 2;
    defaultChip.setBounds (chipRow.withWidth (juce::jmax (0, chipWidth)));
    customColourChip.setBounds (chipRow.withLeft (juce::jmax (chipRow.getX(), chipRow.getRight() - chipWidth)));

    const auto c = getNumColumns();
    const auto rows = circles.isEmpty() ? 0 : (circles.size() + c - 1) / c;

    for (int i = 0; i < circles.size(); ++i)
        circles[i]->setBounds (w / 2 + (i % c) * 38 - (c * 38 - 8) / 2 + 12, 28 + (i / c) * 38, 30, 30);

    if (songPaletteView != nullptr)
    {
        const auto rest = juce::jmax (0, content.getBottom() - 28);
        // The song palette starts under the circle rows and is shortened so it never reaches the
        // chip row.
        const auto y = 28 + juce::jmin (rest, rows * 38);
        const auto height = juce::jmin (songPaletteView->getPreferredHeight(), juce::jmax (0, chipRow.getY() - y));
        songPaletteView->setBounds (12, y, w, height);
    }
}

void LightBindingPicker::paint (juce::Graphics& g)
{
    g.setColour (Theme::tealMuted);
    g.setFont (makeUiFont (4, 10.5f));
    g.drawText ("BIND TO", captionArea, juce::Justification::centred, false);
}

//==============================================================================
LightBindingGrid::LightBindingGrid (LightParameterModel& modelToEdit)
    : LightParameterSection (modelToEdit)
{
    // The viewport shows content without owning it; only a vertical scroll bar is allowed.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    for (const auto& slot : model->getTarget().childPaletteSlots)
    {
        auto* circle = circles.add (new LightBindingCircle());
        circle->slotId = slot.slotId;
        circle->ownNumber = slot.number;
        circle->ownEffect = slot.effect;
        circle->shownEffect = slot.effect;
        // Grid circles leave emphasisedByDefault false, so an unbound slot shows its own number
        // dimmed.
        circle->onClick = [this] (LightBindingCircle& clicked) { openPicker (clicked); };
        content.addAndMakeVisible (circle);
    }

    copyPaletteChip.text = "Copy and bind palette";
    copyPaletteChip.setClickingTogglesState (false);
    copyPaletteChip.onClick = [this]
    {
        if (auto* placement = model->getPlacementTarget(); placement != nullptr && placement->onCopyAndBindPalette != nullptr)
            placement->onCopyAndBindPalette();
    };
    addChildComponent (copyPaletteChip);
    // The copy chip shows only when the placement offers the copy callback, the target shares one
    // effect and there is at least one slot.
    copyPaletteChip.setVisible (showsCopyChip() && ! circles.isEmpty());

    updateFromModel();
}

LightBindingGrid::~LightBindingGrid()
{
    // content is declared after viewport and so is destroyed first; detaching here keeps the
    // viewport from holding a dead component.
    viewport.setViewedComponent (nullptr, false);
}

bool LightBindingGrid::showsCopyChip() const
{
    auto* placement = model->getPlacementTarget();
    return placement != nullptr && placement->onCopyAndBindPalette != nullptr && model->getTarget().sharesOneEffect;
}

int LightBindingGrid::getPreferredHeight() const
{
    const auto n = circles.size();
    // 51 matches resized for an empty palette: 12 top, 15 caption, 4 gap and a 20 px message.
    if (n == 0)
        return 51;

    // Nine circles per row and at most six rows before scrolling: 20 slots give 3 rows, 3 * 38 +
    // 23 = 137, plus 32 for the chip and its gap.
    const auto rows = (n + 8) / 9;
    return juce::jmin (rows, 6) * 38 + 23 + (showsCopyChip() ? 32 : 0);
}

void LightBindingGrid::resized()
{
    const auto w = getWidth();
    auto rest = getHeight();
    // Each take hands out at most the height still left and never goes below zero, so a short
    // component squeezes the later rows rather than overlapping them.
    auto take = [&rest] (int height) { const auto h = juce::jmin (height, juce::jmax (rest, 0)); rest -= h; return h; };

    take (12);
    captionArea = { 0, 12, w, take (15) };
    take (4);

    if (circles.isEmpty())
    {
        messageArea = { 0, 31, w, take (20) };
        viewport.setVisible (false);
        return;
    }

    const auto rows = (circles.size() + 8) / 9;
    viewport.setVisible (true);
    // Rows are 38 px apart and the last needs only its 30 px circle, hence the - 8; past six rows
    // the content scrolls.
    viewport.setBounds (0, 31, w, take (juce::jmin (rows, 6) * 38 - 8));

    const auto contentWidth = viewport.getMaximumVisibleWidth();
    content.setSize (contentWidth, rows * 38 - 8);
    // The scroll bar shows only now that the content height is known.
    content.setSize (viewport.getMaximumVisibleWidth(), rows * 38 - 8);

    // Nine columns span 9 * 38 - 8 = 334 px, centred in the content and pinned left when narrower.
    const auto left = juce::jmax ((content.getWidth() - 334) / 2, 0);
    for (int i = 0; i < circles.size(); ++i)
        circles[i]->setBounds (left + (i % 9) * 38, (i / 9) * 38, 30, 30);

    if (copyPaletteChip.isVisible())
    {
        take (8);
        copyPaletteChip.setBounds (0, viewport.getBottom() + 8, w, take (24));
    }
}

void LightBindingGrid::paint (juce::Graphics& g)
{
    paintSectionCaption (g, "PALETTE", captionArea);

    // The empty message shows only when the target shares one effect; otherwise the caption stands
    // alone.
    if (circles.isEmpty() && model->getTarget().sharesOneEffect)
    {
        g.setColour (juce::Colour (0xbf8b93ac));
        g.setFont (makeUiFont (5, 12.0f));
        g.drawText ("this effect has no palette", messageArea, juce::Justification::centred, false);
    }
}

void LightBindingGrid::updateFromModel()
{
    const auto& parents = model->getParentPaletteSlots();
    auto& target = model->getTarget();

    for (auto* circle : circles)
    {
        // No value means the edited entries disagree for this slot, so the circle shows its own
        // colour with the en dash.
        const auto b = model->getCommonBinding (circle->slotId);

        if (! b.has_value())
        {
            circle->shownEffect = circle->ownEffect;
            circle->shownNumber = 0;
            circle->emphasised = true;
            circle->mixed = true;
            circle->songColourBadge = false;
        }
        else if (b->childSlot.isNull())
        {
            // A null child slot stands for no common binding, which is drawn like Default.
            circle->showOwnColour();
        }
        else if (! b->parentSlot.isNull())
        {
            const PaletteSlot* parent = nullptr;
            // A parent slot id missing from the parent list falls back to the own colour.
            for (const auto& slot : parents)
                if (slot.slotId == b->parentSlot)
                    parent = &slot;

            if (parent != nullptr)
            {
                circle->shownEffect = parent->effect;
                circle->shownNumber = parent->number;
                circle->emphasised = true;
                circle->mixed = false;
                circle->songColourBadge = false;
            }
            else
            {
                circle->showOwnColour();
            }
        }
        else if (auto song = b->usesSongColour() && target.songPalette != nullptr
                                 ? target.songPalette->findSongColour (b->songColour) : std::nullopt)
        {
            circle->shownEffect = song->effect;
            circle->shownNumber = song->number;
            circle->emphasised = true;
            circle->mixed = false;
            circle->songColourBadge = true;
        }
        else
        {
            // Custom colours, and song bindings whose song colour is gone, show the copy stored in
            // the binding, with no number.
            circle->shownEffect = b->bindingColour;
            circle->shownNumber = 0;
            circle->emphasised = true;
            circle->mixed = false;
            circle->songColourBadge = false;
        }

        circle->repaint();
    }
}

ColourEffect LightBindingGrid::getCurrentColour (const juce::Uuid& childSlot) const
{
    auto& target = model->getTarget();
    // Starts from the slot's own effect, then only the first entry's binding for the slot is read;
    // the result seeds the picker and the custom colour panel.
    auto colour = staticWhiteEffect();

    for (const auto& slot : target.childPaletteSlots)
    {
        if (slot.slotId == childSlot)
        {
            colour = slot.effect;
            break;
        }
    }

    if (target.entries.empty())
        return colour;

    for (const auto& binding : target.entries.front().parameters.bindings)
    {
        if (binding.childSlot != childSlot)
            continue;

        // With no parent slot, bindingColour holds either the custom colour or the song colour's
        // copy.
        if (binding.parentSlot.isNull())
            return binding.bindingColour;

        for (const auto& parent : model->getParentPaletteSlots())
            if (parent.slotId == binding.parentSlot)
                return parent.effect;

        // A parent slot missing from the parent list falls back to the slot's own effect.
        return colour;
    }

    return colour;
}

juce::Uuid LightBindingGrid::getBoundSongColour (const juce::Uuid& childSlot) const
{
    auto& target = model->getTarget();

    // Reads only the first entry, like getCurrentColour; a parent or custom binding, or none,
    // gives the null id.
    if (! target.entries.empty())
        for (const auto& binding : target.entries.front().parameters.bindings)
            if (binding.childSlot == childSlot)
                return binding.usesSongColour() ? binding.songColour : juce::Uuid::null();

    return juce::Uuid::null();
}

void LightBindingGrid::openPicker (LightBindingCircle& circle)
{
    const auto id = circle.slotId;
    // Each callback checks the SafePointer, so a choice that lands after the grid is gone does
    // nothing.
    juce::Component::SafePointer<LightBindingGrid> safe (this);

    auto picker = std::make_unique<LightBindingPicker> (
        model->getParentPaletteSlots(), model->getTarget().songPalette, getBoundSongColour (id), getCurrentColour (id),
        [safe, id] (const juce::Uuid& parentId)
        {
            if (auto* grid = safe.getComponent())
                grid->bindToParentSlot (id, parentId);
        },
        [safe, id] (const juce::Uuid& songId)
        {
            if (auto* grid = safe.getComponent())
                grid->bindToSongColour (id, songId);
        },
        [safe, id]
        {
            if (auto* grid = safe.getComponent())
                grid->removeBinding (id);
        },
        [safe, id]
        {
            if (auto* grid = safe.getComponent())
                grid->editCustomColour (id);
        });

    setKeepOpen (true);
    // The picker is anchored to the clicked circle's screen bounds.
    launchBindingCallOut (std::move (picker), circle.getScreenBounds());
}

void LightBindingGrid::bindToParentSlot (const juce::Uuid& childSlot, const juce::Uuid& parentSlot)
{
    setKeepOpen (false);

    LightBinding binding;
    binding.childSlot = childSlot;
    binding.parentSlot = parentSlot;
    // A parent binding carries the default piece effect as its colour.
    binding.bindingColour = makeDefaultPieceEffect();
    model->setBinding (binding);
}

void LightBindingGrid::bindToSongColour (const juce::Uuid& childSlot, const juce::Uuid& songColour)
{
    setKeepOpen (false);

    auto& palette = model->getTarget().songPalette;
    // A song colour that no longer exists binds nothing, though keep-open is already cleared.
    const auto song = palette != nullptr ? palette->findSongColour (songColour) : std::nullopt;

    if (! song)
        return;

    LightBinding binding;
    binding.childSlot = childSlot;
    // The song's effect is stored beside its id, so the binding still draws if the song colour
    // later disappears.
    binding.bindingColour = song->effect;
    binding.songColour = songColour;
    model->setBinding (binding);
}

void LightBindingGrid::removeBinding (const juce::Uuid& childSlot)
{
    setKeepOpen (false);

    for (auto& entry : model->getEntries())
    {
        auto& bindings = entry.parameters.bindings;

        // Only the first matching binding in each entry is removed; the model is committed once
        // after every entry is done.
        for (int i = 0; i < bindings.size(); ++i)
        {
            if (bindings.getReference (i).childSlot == childSlot)
            {
                bindings.remove (i);
                break;
            }
        }
    }

    model->commitChanges();
}

void LightBindingGrid::editCustomColour (const juce::Uuid& childSlot)
{
    const auto seed = getCurrentColour (childSlot);
    editingSongColour = getBoundSongColour (childSlot);

    // Seeds the panel with the slot's current colour and any song colour it follows.
    auto panel = std::make_unique<PaletteSlotPanel> (childSlot, seed, false, model->getTarget().songPalette, editingSongColour);
    // The panel drops a followed song colour that no longer exists; so does the binding.
    editingSongColour = panel->getLinkedSongColour();

    juce::Component::SafePointer<LightBindingGrid> safe (this);
    panel->onEffectChanged = [safe, childSlot] (const ColourEffect& edited)
    {
        if (auto* grid = safe.getComponent())
            grid->applyCustomColour (childSlot, edited);
    };
    panel->onSongColourLinkChanged = [safe, childSlot] (const juce::Uuid& songId, const ColourEffect& edited)
    {
        if (auto* grid = safe.getComponent())
        {
            grid->editingSongColour = songId;
            grid->applyCustomColour (childSlot, edited);
        }
    };
    // Edits are only written live; closing the panel commits them and releases keep-open.
    panel->onClosed = [safe]
    {
        if (auto* grid = safe.getComponent())
        {
            grid->setKeepOpen (false);
            grid->model->commitChanges();
        }
    };

    setKeepOpen (true);
    // The panel is anchored to the whole grid rather than to the circle.
    launchBindingCallOut (std::move (panel), getScreenBounds());
}

void LightBindingGrid::applyCustomColour (const juce::Uuid& childSlot, const ColourEffect& colour)
{
    LightBinding binding;
    binding.childSlot = childSlot;
    binding.bindingColour = colour;
    // Keeps the followed song colour, so a custom edit does not drop the link.
    binding.songColour = editingSongColour;

    // Written into each entry directly and not committed; the commit waits for the panel's
    // onClosed.
    for (auto& entry : model->getEntries())
        entry.parameters.setBinding (binding);

    // The preview hook receives the live values, so edits are heard or seen before the commit.
    if (auto& preview = model->getTarget().onPreview)
        preview (model->normalisedValues());

    updateFromModel();
}

} // namespace corvane
