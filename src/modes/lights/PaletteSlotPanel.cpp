/*
 * Edits one palette slot's ColourEffect in a popup panel, either as a flat colour or as an effect.
 * In effect mode the source can be switched, fade-in and fade-out rows can be toggled and
 * reordered, the rainbow source has a loop count, and a switch chooses what the timing runs
 * across. Every control writes straight into slotEffect, refreshes the preview and calls
 * notifyEffectChanged; when a song colour is linked, that call also writes the effect into it.
 * ColourModifierRow is one fade row and reports toggles, edits and moves through hooks set in
 * connectModifierRow. Mode, source and enabled fades change the layout, so updateSize follows each
 * such change.
 */
#include "modes/lights/PaletteSlotPanel.h"

#include "ui/FloatingPanel.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
// The starting slider value for a new row. getModifier turns 25 into a length of 0.25.
constexpr double defaultFadeLengthPercent = 25.0;
}

//==============================================================================
ColourModifierRow::ColourModifierRow (int modifierKind, const juce::String& rowName)
    : toggle (rowName), kind (modifierKind), name (rowName)
{
    lengthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    lengthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Length is edited in whole percent from 1 to 100 and stored as a fraction. getModifier
    // divides by 100 and show multiplies back.
    lengthSlider.setRange (1.0, 100.0, 1.0);
    lengthSlider.setValue (defaultFadeLengthPercent, juce::dontSendNotification);
    lengthSlider.setLookAndFeel (&sliderLookAndFeel);
    lengthSlider.setTooltip ("How much of that run the fade takes, as a fraction of its length.");
    curveSwitch.setSelectedIndex (0);
    moveUpButton.setTooltip ("Apply this earlier in the chain");
    moveDownButton.setTooltip ("Apply this later in the chain");

    toggle.onClick = [this]
    {
        if (onToggled != nullptr)
            onToggled (toggle.getToggleState());
    };
    lengthSlider.onValueChange = [this]
    {
        // Only the percent text needs repainting, because paint draws it from the slider value.
        repaint (valueArea);
        if (onChanged != nullptr)
            onChanged();
    };
    curveSwitch.onChange = [this] (int)
    {
        if (onChanged != nullptr)
            onChanged();
    };
    moveUpButton.onClick = [this] { if (onMove != nullptr) onMove (-1); };
    moveDownButton.onClick = [this] { if (onMove != nullptr) onMove (1); };

    addAndMakeVisible (toggle);
    // Slider, curve switch and chevrons start hidden; show decides whether they appear.
    addChildComponent (lengthSlider);
    addChildComponent (curveSwitch);
    addChildComponent (moveUpButton);
    addChildComponent (moveDownButton);
}

ColourModifierRow::~ColourModifierRow()
{
    // The member look-and-feel is cleared from the slider before the members are destroyed.
    lengthSlider.setLookAndFeel (nullptr);
}

ColourModifier ColourModifierRow::getModifier() const
{
    ColourModifier m;
    m.modifier = kind;
    m.length = lengthSlider.getValue() / 100.0;
    // The selection index is clamped to 0..2 before it is stored.
    m.curve = juce::jlimit (0, 2, curveSwitch.getSelectedIndex());
    return m;
}

void ColourModifierRow::show (bool isEnabled, const ColourModifier& modifier, bool chevronsVisible, bool canMoveUp, bool canMoveDown)
{
    enabled = isEnabled;
    // dontSendNotification keeps filling in the row from reporting back as a user edit through
    // onToggled or onChanged.
    toggle.setToggleState (isEnabled, juce::dontSendNotification);
    lengthSlider.setValue (modifier.length * 100.0, juce::dontSendNotification);
    curveSwitch.setSelectedIndex (juce::jlimit (0, 2, (int) modifier.curve));
    lengthSlider.setVisible (isEnabled);
    curveSwitch.setVisible (isEnabled);
    moveUpButton.setVisible (chevronsVisible);
    moveDownButton.setVisible (chevronsVisible);
    moveUpButton.setEnabled (canMoveUp);
    moveDownButton.setEnabled (canMoveDown);
    // Layout depends on the enabled flag and on chevron visibility, so it is recomputed here.
    resized();
    repaint();
}

void ColourModifierRow::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The top strip is at most 22 high. It holds a 36-wide toggle column, an 8 gap, and from the
    // right two 20-wide chevrons each followed by a 4 gap; the name takes the rest. Every width is
    // clamped to what is left, so a narrow row never goes negative.
    auto top = juce::Rectangle<int> (0, 0, w, juce::jmin (h, 22));

    auto toggleColumn = top.removeFromLeft (juce::jmin (w, 36));
    toggle.setBounds (juce::Rectangle<int> (36, 19).withCentre (toggleColumn.getCentre()));
    top.removeFromLeft (juce::jmin (top.getWidth(), 8));

    // show sets both chevrons together, so the down button's visibility stands for both.
    if (moveDownButton.isVisible())
    {
        moveDownButton.setBounds (top.removeFromRight (juce::jmin (top.getWidth(), 20)));
        top.removeFromRight (juce::jmin (top.getWidth(), 4));
        moveUpButton.setBounds (top.removeFromRight (juce::jmin (top.getWidth(), 20)));
        top.removeFromRight (juce::jmin (top.getWidth(), 4));
    }

    nameArea = top;

    // A disabled row clears its areas, so paint draws only the name.
    if (! enabled)
    {
        lengthLabelArea = curveLabelArea = valueArea = {};
        return;
    }

    // An enabled row grows by 6 + 26 + 6 + 22 = 60 to a height of 82, the figure the panel adds
    // for an enabled fade-in.
    auto rest = juce::Rectangle<int> (0, 22, w, juce::jmax (0, h - 22));
    rest.removeFromTop (juce::jmin (rest.getHeight(), 6));
    auto lengthRow = rest.removeFromTop (juce::jmin (rest.getHeight(), 26));
    rest.removeFromTop (juce::jmin (rest.getHeight(), 6));
    auto curveRow = rest.removeFromTop (juce::jmin (rest.getHeight(), 22));

    lengthRow.removeFromLeft (juce::jmin (lengthRow.getWidth(), 10));
    lengthLabelArea = lengthRow.removeFromLeft (juce::jmin (lengthRow.getWidth(), 56));
    lengthRow.removeFromLeft (juce::jmin (lengthRow.getWidth(), 8));
    // The percent text gets 42 pixels on the right; the slider fills what is left between label
    // and value.
    valueArea = lengthRow.removeFromRight (juce::jmin (lengthRow.getWidth(), 42));
    lengthRow.removeFromRight (juce::jmin (lengthRow.getWidth(), 8));
    lengthSlider.setBounds (lengthRow);

    curveRow.removeFromLeft (juce::jmin (curveRow.getWidth(), 10));
    curveLabelArea = curveRow.removeFromLeft (juce::jmin (curveRow.getWidth(), 56));
    curveRow.removeFromLeft (juce::jmin (curveRow.getWidth(), 8));
    curveSwitch.setBounds (curveRow);
}

void ColourModifierRow::paint (juce::Graphics& g)
{
    g.setFont (makeUiFont (5, 12.0f));
    g.setColour (enabled ? Theme::text : Theme::mutedText);
    g.drawText (name, nameArea, juce::Justification::centredLeft, true);

    if (! enabled)
        return;

    g.setColour (Theme::mutedText);
    g.drawText ("Length", lengthLabelArea, juce::Justification::centredLeft, false);
    g.drawText ("Curve", curveLabelArea, juce::Justification::centredLeft, false);

    g.setColour (Theme::text);
    g.setFont (makeUiFont (2, 12.0f));
    // The value is truncated to an int, so 25.0 reads "25%".
    g.drawText (juce::String ((int) lengthSlider.getValue()) + "%", valueArea, juce::Justification::centredRight, false);
}

//==============================================================================
PaletteSlotPanel::PaletteSlotPanel (const juce::Uuid& slot, const ColourEffect& initialEffect, bool withDelete,
                                    std::shared_ptr<SongPaletteAccess> palette, const juce::Uuid& linked)
    : deleteButton ("deleteSlot", "Delete Slot", Icons::trash()),
      slotId (slot), slotEffect (initialEffect), showDelete (withDelete),
      songPalette (std::move (palette)), linkedSongColour (linked)
{
    loopsSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    loopsSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Loops run from 0.05 to 32 in steps of 0.05. The skew puts 2 at the slider's midpoint, so
    // half the track covers 0.05 to 2.
    loopsSlider.setRange (0.05, 32.0, 0.05);
    loopsSlider.setSkewFactorFromMidPoint (2.0);
    loopsSlider.setLookAndFeel (&sliderLookAndFeel);
    loopsSlider.setTooltip ("How many times the hue wraps over that run. Not a speed - it scales with the run.");

    deleteButton.setComponentID ("deleteSlot");
    addChildComponent (deleteButton);
    deleteButton.setVisible (showDelete);

    // This must come before normaliseWithFades and the isEffect test, because a found linked song
    // colour replaces slotEffect.
    createSongPalette();

    slotEffect.normaliseWithFades();
    // The mode is derived from the effect: any effect that is not flat opens in effect mode.
    isEffect = ! isFlatColourEffect (slotEffect);

    modeSwitch.setTooltip ("Colour is one flat colour. Effect lets the colour move while the clip plays.");
    runsAcrossSwitch.setTooltip ("What the source and the fades are timed against. Each clip: they run start to finish "
                                 "inside every clip the frame sits in, so they happen once per clip. Whole slotEffect: they "
                                 "run once, from the slotEffect's start to its end.");

    addAndMakeVisible (modeSwitch);
    addChildComponent (preview);
    addChildComponent (sourceSwitch);
    addChildComponent (loopsSlider);
    addChildComponent (runsAcrossSwitch);
    addChildComponent (fadeInRow);
    addChildComponent (fadeOutRow);
    addAndMakeVisible (colourPicker);

    modeSwitch.onChange = [this] (int index) { setEffectMode (index); };
    sourceSwitch.onChange = [this] (int index) { setSourceKind (index); };
    loopsSlider.onValueChange = [this]
    {
        slotEffect.loopTimes = loopsSlider.getValue();
        showEffectInPreview();
        repaint();
        notifyEffectChanged();
    };
    runsAcrossSwitch.onChange = [this] (int index)
    {
        slotEffect.spansEffect = index == 1;
        showEffectInPreview();
        repaint();
        notifyEffectChanged();
    };
    deleteButton.onClick = [this]
    {
        if (onDelete != nullptr)
            onDelete();

        if (auto* box = FloatingPanel::findEnclosingCallOutBox (this))
            box->dismiss();
    };

    connectModifierRow (fadeInRow);
    connectModifierRow (fadeOutRow);
    colourPicker.addChangeListener (this);

    // Swatches must exist before refreshControls colours them, and the size depends on the state
    // that refreshControls has just set.
    rebuildStopSwatches();
    refreshControls();
    setSize (panelWidth, getPreferredHeight());
    resized();
}

PaletteSlotPanel::~PaletteSlotPanel()
{
    // The listener is removed first so the picker cannot call back during teardown. onClosed runs
    // before the song colour change is committed.
    colourPicker.removeChangeListener (this);

    if (onClosed != nullptr)
        onClosed();

    // A pending song colour change is committed when the panel closes, as it also is before
    // switching or dropping a link.
    if (songPalette != nullptr)
        songPalette->commitSongColourChange();

    songPaletteView.reset();
    loopsSlider.setLookAndFeel (nullptr);
}

ColourEffect PaletteSlotPanel::flatEffect (juce::Colour colour)
{
    return ColourEffect (colour, true);
}

void PaletteSlotPanel::createSongPalette()
{
    // Without a song palette, any link is dropped and no palette view is made.
    if (songPalette == nullptr)
    {
        linkedSongColour = juce::Uuid::null();
        return;
    }

    // A linked id that is not found is dropped, and the slot keeps the effect it was opened with.
    if (auto followed = songPalette->findSongColour (linkedSongColour))
        slotEffect = followed->effect;
    else
        linkedSongColour = juce::Uuid::null();

    songPaletteView = std::make_unique<SongPaletteComponent> (songPalette, 276);
    songPaletteView->setSelectedSongColour (linkedSongColour);

    songPaletteView->onUseSongColour = [this] (juce::Uuid id) { linkSongColour (id); };
    // The slot's current effect is added as a new song colour, and the slot is then linked to it.
    songPaletteView->onAddSongColour = [this]
    {
        const auto id = songPalette->addSongColour (slotEffect);
        songPaletteView->refresh();
        linkSongColour (id);
    };
    songPaletteView->onUnlinkSongColour = [this] { unlinkSongColour(); };
    // Deleting the linked colour also unlinks the slot. The view's height may change, so the panel
    // is resized.
    songPaletteView->onDeleteSongColour = [this] (juce::Uuid id)
    {
        songPalette->deleteSongColour (id);

        if (id == linkedSongColour)
            unlinkSongColour();

        songPaletteView->refresh();
        updateSize();
    };
    songPaletteView->onHeightChanged = [this] { updateSize(); };

    addAndMakeVisible (*songPaletteView);
}

void PaletteSlotPanel::connectModifierRow (ColourModifierRow& row)
{
    // The rows are members of the panel, so the captured references stay valid as long as these
    // hooks can run.
    row.onToggled = [this, &row] (bool on) { setModifierEnabled (row.getKind(), on); };
    row.onChanged = [this, &row]
    {
        slotEffect.setModifier (row.getModifier());
        showEffectInPreview();
        notifyEffectChanged();
    };
    row.onMove = [this, &row] (int delta) { moveModifier (row.getKind(), delta); };
}

juce::Colour PaletteSlotPanel::getCurrentColour (int end) const
{
    if (slotEffect.source == ColourEffect::gradient)
    {
        // For a gradient, end 0 takes the first stop and any other end takes the last. With 2
        // stops, end 1 gives index 1. With no stops the index is 0, the range check fails, and
        // sourceColour is returned.
        const auto index = end == 0 ? 0 : juce::jmax (slotEffect.stops.size() - 1, 0);
        if (juce::isPositiveAndBelow (index, slotEffect.stops.size()))
            return slotEffect.stops.getReference (index).stopColour;
    }

    return slotEffect.sourceColour;
}

int PaletteSlotPanel::getPreferredHeight() const
{
    // Example without a song palette view, rainbow source and both fades on: 60 + 262 + 166 + 82 +
    // 186 = 756, plus 42 with the delete button.
    auto height = songPaletteView != nullptr ? songPaletteView->getPreferredHeight() + 74 : 60;

    if (! isEffect)
        height += 342;
    else
        height += 262 + (slotEffect.source == ColourEffect::rainbow ? 166 : 134)
                + (fadeInRow.isModifierEnabled() ? 82 : 22) + (fadeOutRow.isModifierEnabled() ? 186 : 126);

    return height + (showDelete ? 42 : 0);
}

void PaletteSlotPanel::rebuildStopSwatches()
{
    // A gradient gets two swatches (first and last stop), the other sources get one, and flat mode
    // gets none.
    stopSwatches.clear();

    if (isEffect)
    {
        const auto count = slotEffect.source == ColourEffect::gradient ? 2 : 1;

        for (int i = 0; i < count; ++i)
        {
            auto* swatch = stopSwatches.add (new ColourStopSwatch());
            swatch->onClick = [this, i]
            {
                selectedStop = i;
                refreshControls();
            };
            addAndMakeVisible (swatch);
        }
    }

    // selectedStop is clamped to 0..1 for a gradient and to 0 for the other sources.
    selectedStop = juce::jlimit (0, slotEffect.source == ColourEffect::gradient ? 1 : 0, selectedStop);
}

juce::Array<ColourModifierRow*> PaletteSlotPanel::getModifierRowsInChainOrder()
{
    juce::Array<ColourModifierRow*> rows;

    // Rows come in the order their modifiers sit in the effect's chain. A kind other than fadeIn
    // maps to the fade-out row, and repeated kinds are added once. Rows with no modifier follow,
    // fade-in before fade-out.
    for (const auto& m : slotEffect.modifiers)
        rows.addIfNotAlreadyThere (m.modifier == ColourModifier::fadeIn ? &fadeInRow : &fadeOutRow);

    rows.addIfNotAlreadyThere (&fadeInRow);
    rows.addIfNotAlreadyThere (&fadeOutRow);
    return rows;
}

void PaletteSlotPanel::showEffectInPreview()
{
    preview.effect = slotEffect;
    preview.repaint();
}

void PaletteSlotPanel::refreshControls()
{
    modeSwitch.setSelectedIndex (isEffect ? 1 : 0);

    // Effect-only controls are hidden in flat mode; the loops slider also needs the rainbow
    // source.
    for (auto* c : std::initializer_list<juce::Component*> { &preview, &sourceSwitch, &fadeInRow, &fadeOutRow, &runsAcrossSwitch })
        c->setVisible (isEffect);
    for (auto* swatch : stopSwatches)
        swatch->setVisible (isEffect);
    loopsSlider.setVisible (isEffect && slotEffect.source == ColourEffect::rainbow);

    if (! isEffect)
    {
        // In flat mode only the picker is updated, with the flat colour.
        colourPicker.setCurrentColour (slotEffect.sourceColour);
        repaint();
        return;
    }

    // The switch index is the source value itself; setSourceKind clamps it back to 0..2.
    sourceSwitch.setSelectedIndex (slotEffect.source);

    for (int i = 0; i < stopSwatches.size(); ++i)
    {
        auto* swatch = stopSwatches[i];
        const auto colour = getCurrentColour (i);
        const auto selected = i == selectedStop;

        // A swatch is repainted only when its colour or selection actually changed.
        if (swatch->colour != colour || swatch->selected != selected)
        {
            swatch->colour = colour;
            swatch->selected = selected;
            swatch->repaint();
        }
    }

    loopsSlider.setValue (slotEffect.loopTimes, juce::dontSendNotification);
    runsAcrossSwitch.setSelectedIndex (slotEffect.spansEffect ? 1 : 0);

    const auto n = slotEffect.modifiers.size();

    for (auto* row : getModifierRowsInChainOrder())
    {
        // p is the position of this row's kind in the modifier chain, or -1 when the fade is off.
        int p = -1;
        for (int i = 0; i < n && p < 0; ++i)
            if (slotEffect.modifiers.getReference (i).modifier == row->getKind())
                p = i;

        const auto present = p >= 0;
        // A disabled row shows its own last settings, which setModifierEnabled reuses when it is
        // switched back on.
        const auto shown = present ? slotEffect.modifiers.getReference (p) : row->getModifier();
        // Chevrons appear only when the row is on and there are at least two modifiers. With n = 2
        // and p = 0 they show, up is disabled and down is enabled; with n = 1 they are hidden.
        const auto chevrons = present && (p >= 1 || p < n - 1);
        row->show (present, shown, chevrons, present && p > 0, present && p < n - 1);
    }

    colourPicker.setCurrentColour (getCurrentColour (selectedStop));
    showEffectInPreview();
    repaint();
}

void PaletteSlotPanel::updateSize()
{
    setSize (panelWidth, getPreferredHeight());
    resized();
    repaint();
}

void PaletteSlotPanel::notifyEffectChanged()
{
    // Every edit is written straight into the linked song colour, and its view is refreshed.
    if (songPalette != nullptr && ! linkedSongColour.isNull())
    {
        songPalette->changeSongColour (linkedSongColour, slotEffect);
        if (songPaletteView != nullptr)
            songPaletteView->refresh();
    }

    if (onEffectChanged != nullptr)
        onEffectChanged (slotEffect);
}

void PaletteSlotPanel::setEffectMode (int index)
{
    const auto toEffect = index == 1;
    // Choosing the mode that is already active does nothing.
    if (toEffect == isEffect)
        return;

    // The colour is read before slotEffect is replaced, because flat mode is built from it.
    const auto c = getCurrentColour (0);

    if (toEffect)
    {
        auto& saved = getSavedColourEffects();
        // Going to effect mode restores the effect saved for this slot id, if there is one. A null
        // id never matches, and then the flat effect carries over.
        const auto found = slotId.isNull() ? saved.end() : saved.find (slotId.toDashedString());

        if (found != saved.end())
        {
            slotEffect = found->second;
            slotEffect.normaliseWithFades();
        }
    }
    else
    {
        // Leaving effect mode saves the current effect under the slot id, so switching back
        // restores it.
        saveColourEffect (slotId, slotEffect);
        slotEffect = flatEffect (c);
    }

    isEffect = toEffect;
    rebuildStopSwatches();
    refreshControls();
    updateSize();
    notifyEffectChanged();
}

void PaletteSlotPanel::setSourceKind (int index)
{
    const auto k = juce::jlimit (0, 2, index);
    if (k == slotEffect.source)
        return;

    // The first-end colour carries over to the new source. A rainbow starting on some colour
    // becomes a gradient whose first stop is that colour.
    const auto firstEnd = getCurrentColour (0).getARGB();
    slotEffect.source = k;

    if (k == ColourEffect::gradient)
    {
        // The stops are rebuilt from scratch by ensureGradientStops before the first stop is set.
        slotEffect.stops.clearQuick();
        slotEffect.ensureGradientStops();
        slotEffect.stops.getReference (0).stopColour = juce::Colour (firstEnd);
    }
    else
    {
        slotEffect.sourceColour = juce::Colour (firstEnd);
    }

    slotEffect.normaliseWithFades();
    // The swatch count may change, so selection goes back to the first end.
    selectedStop = 0;
    rebuildStopSwatches();
    refreshControls();
    updateSize();
    notifyEffectChanged();
}

void PaletteSlotPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto col = colourPicker.getCurrentColour();
    // When the picker cannot edit alpha, the colour is forced opaque.
    if (! colourPicker.isAlphaEditable())
        col = col.withAlpha ((juce::uint8) 255);

    if (isEffect)
    {
        if (slotEffect.source == ColourEffect::gradient)
        {
            // This uses the same end mapping as getCurrentColour, so the picked colour lands on
            // the stop the selected swatch shows.
            const auto index = selectedStop == 0 ? 0 : juce::jmax (slotEffect.stops.size() - 1, 0);
            if (juce::isPositiveAndBelow (index, slotEffect.stops.size()))
                slotEffect.stops.getReference (index).stopColour = col;
        }
        else
        {
            slotEffect.sourceColour = col;
        }

        // OwnedArray returns nullptr for an out-of-range index, so a missing swatch is skipped.
        if (auto* swatch = stopSwatches[selectedStop]; swatch != nullptr && swatch->colour != col)
        {
            swatch->colour = col;
            swatch->repaint();
        }

        showEffectInPreview();
    }
    else
    {
        // In flat mode the whole effect is replaced by a flat one of the new colour.
        slotEffect = flatEffect (col);
    }

    notifyEffectChanged();
}

void PaletteSlotPanel::setModifierEnabled (int kind, bool on)
{
    auto& row = kind == ColourModifier::fadeIn ? fadeInRow : fadeOutRow;

    if (on)
    {
        // Enabling uses the row's current slider and curve values.
        slotEffect.setModifier (row.getModifier());
    }
    else
    {
        // Disabling removes only the first modifier of that kind.
        for (int i = 0; i < slotEffect.modifiers.size(); ++i)
        {
            if (slotEffect.modifiers.getReference (i).modifier == kind)
            {
                slotEffect.modifiers.remove (i);
                break;
            }
        }
    }

    refreshControls();
    updateSize();
    notifyEffectChanged();
}

void PaletteSlotPanel::moveModifier (int kind, int delta)
{
    const auto n = slotEffect.modifiers.size();

    for (int p = 0; p < n; ++p)
    {
        if (slotEffect.modifiers.getReference (p).modifier == kind)
        {
            // The target is clamped to the chain. With n = 2, moving p = 0 by -1 gives t = 0, and
            // nothing moves.
            const auto t = juce::jlimit (0, n - 1, p + delta);
            if (t != p)
                slotEffect.modifiers.move (p, t);
            break;
        }
    }

    refreshControls();
    // Order does not change the height, so a plain layout pass is enough.
    resized();
    repaint();
    notifyEffectChanged();
}

void PaletteSlotPanel::linkSongColour (const juce::Uuid& id)
{
    // Linking the colour that is already linked, or linking without a palette, does nothing.
    if (songPalette == nullptr || id == linkedSongColour)
        return;

    const auto songColour = songPalette->findSongColour (id);
    if (! songColour)
        return;

    // Any change made under the old link is committed before the slot switches to the new one.
    songPalette->commitSongColourChange();
    linkedSongColour = id;
    slotEffect = songColour->effect;
    slotEffect.normaliseWithFades();
    isEffect = ! isFlatColourEffect (slotEffect);
    selectedStop = 0;

    rebuildStopSwatches();
    refreshControls();
    updateSize();

    if (onSongColourLinkChanged != nullptr)
        onSongColourLinkChanged (id, slotEffect);

    // After the link is made: the view counts the colour's uses, this slot among them.
    if (songPaletteView != nullptr)
        songPaletteView->setSelectedSongColour (id);
}

void PaletteSlotPanel::unlinkSongColour()
{
    // An unlinked slot has nothing to undo. Unlinking keeps the current effect as the slot's own.
    if (linkedSongColour.isNull())
        return;

    if (songPalette != nullptr)
        songPalette->commitSongColourChange();

    linkedSongColour = juce::Uuid::null();

    if (songPaletteView != nullptr)
        songPaletteView->setSelectedSongColour (juce::Uuid::null());

    updateSize();

    // The hook receives the now null id together with the effect the slot keeps.
    if (onSongColourLinkChanged != nullptr)
        onSongColourLinkChanged (linkedSongColour, slotEffect);
}

void PaletteSlotPanel::layoutColourRow (juce::Rectangle<int> row)
{
    colourLabelArea = row.removeFromLeft (juce::jmin (row.getWidth(), 56));
    row.removeFromLeft (juce::jmin (row.getWidth(), 8));
    // arrowArea is cleared so it stays empty when only one swatch is laid out.
    arrowArea = {};

    for (int i = 0; i < stopSwatches.size(); ++i)
    {
        if (i > 0)
        {
            arrowArea = row.removeFromLeft (juce::jmin (row.getWidth(), 16));
            row.removeFromLeft (juce::jmin (row.getWidth(), 8));
        }

        // Each swatch sits centred in a 46-wide cell, at most 46 by 24. Two swatches are separated
        // by an 8 gap, a 16-wide arrow area and another 8 gap.
        auto cell = row.removeFromLeft (juce::jmin (row.getWidth(), 46));
        stopSwatches[i]->setBounds (juce::Rectangle<int> (juce::jmin (46, cell.getWidth()), juce::jmin (24, cell.getHeight()))
                                        .withCentre (cell.getCentre()));

        if (i == 0 && stopSwatches.size() > 1)
            row.removeFromLeft (juce::jmin (row.getWidth(), 8));
    }
}

void PaletteSlotPanel::resized()
{
    // A 12 margin is kept on every side.
    const auto w = juce::jmax (0, getWidth() - 24);
    auto area = juce::Rectangle<int> (12, 12, w, juce::jmax (0, getHeight() - 24));

    // Both helpers clamp to the remaining height, so a short panel gives empty rectangles rather
    // than negative ones.
    auto take = [&area] (int height) { return area.removeFromTop (juce::jmin (height, area.getHeight())); };
    auto skip = [&area] (int height) { area.removeFromTop (juce::jmin (height, area.getHeight())); };

    if (songPaletteView != nullptr)
    {
        const auto viewHeight = juce::jmin (area.getHeight(), songPaletteView->getPreferredHeight());
        songPaletteView->setBounds (12, 12, w, viewHeight);
        const auto rest = area.getHeight() - viewHeight;
        const auto g = juce::jmin (rest, 14);
        // The divider sits in the middle of the 14 gap under the song palette view, or of what is
        // left when less remains.
        dividerY = 12 + viewHeight + g / 2;
        skip (viewHeight + 14);
    }

    modeSwitch.setBounds (take (26));
    skip (10);

    if (showDelete)
    {
        // Delete button and picker are laid out from the bottom; everything else is laid out from
        // the top.
        deleteButton.setBounds (area.removeFromBottom (juce::jmin (32, area.getHeight())));
        area.removeFromBottom (juce::jmin (10, area.getHeight()));
    }

    // The picker is 250 high in effect mode and 330 in flat mode, which then has nothing more to
    // lay out.
    colourPicker.setBounds (area.removeFromBottom (juce::jmin (isEffect ? 250 : 330, area.getHeight())));

    if (! isEffect)
        return;

    area.removeFromBottom (juce::jmin (12, area.getHeight()));

    preview.setBounds (take (34));
    skip (24);
    sourceCaptionArea = take (15);
    skip (5);
    sourceSwitch.setBounds (take (24));
    skip (6);
    layoutColourRow (take (26));

    if (slotEffect.source == ColourEffect::rainbow)
    {
        skip (6);
        auto loopsRow = take (26);
        loopsLabelArea = loopsRow.withWidth (juce::jmin (56, loopsRow.getWidth()));
        loopsValueArea = loopsRow.withLeft (juce::jmax (loopsRow.getX(), loopsRow.getRight() - 42));
        // The loops slider runs from x 76 to 8 left of the value text, and its right edge is never
        // left of 76.
        loopsSlider.setBounds (juce::Rectangle<int>::leftTopRightBottom (76, loopsRow.getY(),
                                                                         juce::jmax (76, loopsValueArea.getX() - 8),
                                                                         loopsRow.getBottom()));
    }
    else
    {
        loopsLabelArea = loopsValueArea = {};
    }

    skip (12);
    modifiersCaptionArea = take (15);
    skip (5);

    // Rows are laid out in chain order, so moving a modifier also moves its row.
    for (auto* row : getModifierRowsInChainOrder())
    {
        row->setBounds (take (row->getPreferredHeight()));
        skip (8);
    }

    skip (12);
    runsAcrossCaptionArea = take (15);
    skip (5);
    runsAcrossSwitch.setBounds (take (24));
}

void PaletteSlotPanel::paint (juce::Graphics& g)
{
    if (songPaletteView != nullptr)
    {
        g.setColour (Theme::lightBinding::outline);
        g.fillRect (12, dividerY, getWidth() - 24, 1);
    }

    if (! isEffect)
        return;

    paintSectionCaption (g, "SOURCE", sourceCaptionArea);
    paintSectionCaption (g, "MODIFIERS", modifiersCaptionArea);
    paintSectionCaption (g, "RUNS ACROSS", runsAcrossCaptionArea);

    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (5, 12.0f));
    // The colour row's label follows the source: "From" for a gradient, "Start" for a rainbow,
    // "Colour" for the others.
    const auto label = slotEffect.source == ColourEffect::gradient ? "From" : slotEffect.source == ColourEffect::rainbow ? "Start" : "Colour";
    g.drawText (label, colourLabelArea, juce::Justification::centredLeft, false);

    if (slotEffect.source == ColourEffect::gradient && stopSwatches.size() > 1)
    {
        g.setColour (Theme::mutedText.withMultipliedAlpha (0.7f));
        g.setFont (makeUiFont (2, 12.0f));
        // The separator glyph is drawn only between two gradient swatches.
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")), arrowArea, juce::Justification::centred, false);
    }

    if (slotEffect.source == ColourEffect::rainbow)
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (5, 12.0f));
        g.drawText ("Loops", loopsLabelArea, juce::Justification::centredLeft, false);
        g.setColour (Theme::text);
        g.setFont (makeUiFont (2, 12.0f));
        // The loop count is shown with two decimals, so 1.5 reads "1.50".
        g.drawText (juce::String (slotEffect.loopTimes, 2), loopsValueArea, juce::Justification::centredRight, false);
    }
}

} // namespace corvane
