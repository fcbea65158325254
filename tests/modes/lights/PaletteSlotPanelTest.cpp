/*
 * Tests a palette slot editor panel through its public members. The tests switch between
 * flat-colour and effect mode, change the source kind, drive the colour picker and stop swatches,
 * toggle and reorder fades, and link the slot to song colours. A fixture builds the panel with an
 * optional delete button and song palette. It records each callback (effect changes, link changes,
 * close, delete) in vectors and counters, so a test can check what was reported and in what order.
 * The tests expect effect-mode state to outlive a panel for the same slot id within a run, and
 * expect song colour edits to reach the project's undo history.
 */
#include "modes/lights/PaletteSlotPanel.h"

#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Builds a three-stop gradient that loops three times, with a fade-out chained before a fade-in.
// This gives the round-trip test stops, a loop count and an ordered modifier chain that could each
// be lost.
ColourEffect gradientWithFades()
{
    ColourEffect e (juce::Colour (0xffff0000), false);
    e.source = ColourEffect::gradient;
    e.stops.add ({ 0.0, juce::Colour (0xffff0000) });
    e.stops.add ({ 0.5, juce::Colour (0xff00ff00) });
    e.stops.add ({ 1.0, juce::Colour (0xff0000ff) });
    e.loopTimes = 3.0;
    e.modifiers.add ({ ColourModifier::fadeOut, 0.4, ColourModifier::easeIn });
    e.modifiers.add ({ ColourModifier::fadeIn, 0.2, ColourModifier::easeOut });
    return e;
}

struct PanelFixture
{
    // A default-constructed juce::Uuid is a new random id, so a fixture given no slot gets one
    // that no earlier panel has used. The linked id defaults to null, which means no song colour
    // is followed.
    explicit PanelFixture (const ColourEffect& effect, bool withDelete = false, bool withSongPalette = false,
                           juce::Uuid slot = juce::Uuid(), juce::Uuid linked = juce::Uuid::null())
        : slotId (slot)
    {
        // Without this the panel receives a null shared pointer, and tests use songPaletteView
        // only when it was requested here.
        if (withSongPalette)
            songPalette = makeProjectSongPalette (project);

        panel = std::make_unique<PaletteSlotPanel> (slotId, effect, withDelete, songPalette, linked);
        // The callbacks are set after construction, so anything the constructor itself reports is
        // never recorded.
        panel->onEffectChanged = [this] (const ColourEffect& e) { changes.push_back (e); };
        panel->onSongColourLinkChanged = [this] (const juce::Uuid& id, const ColourEffect& e) { links.push_back ({ id, e }); };
        panel->onClosed = [this] { ++closed; };
        panel->onDelete = [this] { ++deleted; };
    }

    // Sets the picker colour and then calls the listener callback directly, acting like a user
    // pick without needing a message loop.
    void pick (juce::Colour colour)
    {
        panel->colourPicker.setCurrentColour (colour);
        panel->changeListenerCallback (&panel->colourPicker);
    }

    ProjectContext project;
    std::shared_ptr<SongPaletteAccess> songPalette;
    juce::Uuid slotId;
    std::unique_ptr<PaletteSlotPanel> panel;
    std::vector<ColourEffect> changes;
    // Each link report holds the followed id and the effect at that moment; a null id records an
    // unlink.
    std::vector<std::pair<juce::Uuid, ColourEffect>> links;
    int closed = 0, deleted = 0;
};

TEST (PaletteSlotPanel, EffectToColourAndBackRestoresTheWholeEffect)
{
    const juce::Uuid slot;
    auto original = gradientWithFades();
    // Normalised first so that the effect restored after the round trip compares equal to it.
    original.normaliseWithFades();

    {
        PanelFixture f (original, false, false, slot);
        auto& panel = *f.panel;
        EXPECT_TRUE (panel.isEffectMode());
        // Index 1 of the mode switch is effect mode and index 0 is flat colour, matching the
        // setEffectMode calls below.
        EXPECT_EQ (panel.modeSwitch.getSelectedIndex(), 1);

        panel.setEffectMode (0);
        EXPECT_FALSE (panel.isEffectMode());
        // Leaving effect mode reports exactly one change: a flat effect in the first stop's
        // colour.
        ASSERT_EQ (f.changes.size(), 1u);
        EXPECT_EQ (f.changes.back(), ColourEffect (juce::Colour (0xffff0000), true)) << "flat in the first end's colour";
        EXPECT_FALSE (panel.preview.isVisible());

        panel.setEffectMode (1);
        // Switching back restores the effect kept for this slot rather than one rebuilt from the
        // flat colour.
        EXPECT_EQ (panel.getEffect(), original);
        EXPECT_EQ (f.changes.back(), original);
        // The swatch row here has two swatches even though the gradient has three stops.
        EXPECT_EQ (panel.stopSwatches.size(), 2);

        // The panel ends in flat mode, so the next panel for this slot starts flat but still finds
        // the effect stored under the slot id.
        panel.setEffectMode (0);
    }

    // A later panel for the same slot in the same run restores it too.
    PanelFixture again (ColourEffect (juce::Colour (0xff123456), true), false, false, slot);
    EXPECT_FALSE (again.panel->isEffectMode());
    again.panel->setEffectMode (1);
    EXPECT_EQ (again.panel->getEffect(), original);

    // A slot never saved switches to a Static source of its flat colour with no fades.
    PanelFixture fresh (ColourEffect (juce::Colour (0xff123456), true));
    fresh.panel->setEffectMode (1);
    // A slot with no stored effect gets the same value as its flat colour, with the static source.
    EXPECT_EQ (fresh.panel->getEffect(), ColourEffect (juce::Colour (0xff123456), true));
    // A static source shows a single swatch.
    EXPECT_EQ (fresh.panel->stopSwatches.size(), 1);
}

TEST (PaletteSlotPanel, SourceSwitchKeepsTheFirstColourAndEditsGradientEnds)
{
    const juce::Colour x (0xff40a0c0);
    PanelFixture f (ColourEffect (x, true));
    auto& panel = *f.panel;
    panel.setEffectMode (1);

    // Switching to a gradient keeps the current colour as the first end and adds a second end with
    // a fixed colour. The first end is selected.
    panel.setSourceKind (ColourEffect::gradient);
    const auto& e = panel.getEffect();
    ASSERT_EQ (e.stops.size(), 2);
    EXPECT_EQ (e.stops[0], (ColourStop { 0.0, x }));
    EXPECT_EQ (e.stops[1], (ColourStop { 1.0, juce::Colour (0xff2a6bff) }));
    EXPECT_EQ (panel.getSelectedStop(), 0);
    ASSERT_EQ (panel.stopSwatches.size(), 2);
    EXPECT_TRUE (panel.stopSwatches[0]->selected);
    EXPECT_EQ (panel.stopSwatches[1]->colour, juce::Colour (0xff2a6bff));

    // Picking the last end: the swatch click selects it, the picker edits that stop, opaque.
    auto& last = *panel.stopSwatches[1];
    // A release inside the swatch's bounds selects its stop and loads the stop's colour into the
    // picker.
    last.mouseUp (test::mouseEventAt (last, { 5, 5 }));
    EXPECT_EQ (panel.getSelectedStop(), 1);
    EXPECT_EQ (panel.colourPicker.getCurrentColour(), juce::Colour (0xff2a6bff));

    // The picked colour is half transparent, but the stop stores it fully opaque and leaves the
    // other end unchanged.
    f.pick (juce::Colour (0x8000ff00));
    EXPECT_EQ (panel.getEffect().stops[1].stopColour, juce::Colour (0xff00ff00));
    EXPECT_EQ (panel.getEffect().stops[0].stopColour, x);
    EXPECT_EQ (panel.stopSwatches[1]->colour, juce::Colour (0xff00ff00));
    EXPECT_EQ (f.changes.back(), panel.getEffect());

    // A release outside a swatch does not select it.
    auto& first = *panel.stopSwatches[0];
    // The point lies left of the swatch's bounds, so the selection stays on the last end.
    first.mouseUp (test::mouseEventAt (first, { -3, 5 }));
    EXPECT_EQ (panel.getSelectedStop(), 1);

    // A rainbow has one start colour and a loop count, so it shows one swatch and the loops
    // slider.
    panel.setSourceKind (ColourEffect::rainbow);
    EXPECT_EQ (panel.getEffect().sourceColour, x) << "the first end becomes the rainbow's start";
    EXPECT_EQ (panel.stopSwatches.size(), 1);
    EXPECT_TRUE (panel.loopsSlider.isVisible());
}

TEST (PaletteSlotPanel, FadesFormAChainThatCanBeReordered)
{
    PanelFixture f (ColourEffect (juce::Colour (0xffffffff), true));
    auto& panel = *f.panel;
    panel.setEffectMode (1);

    // Enabling a fade appends it to the end of the modifier chain.
    panel.setModifierEnabled (ColourModifier::fadeOut, true);
    EXPECT_FALSE (panel.fadeOutRow.moveUpButton.isVisible()) << "one fade alone has no chevrons";

    panel.setModifierEnabled (ColourModifier::fadeIn, true);
    // Reads the chain's modifier kinds in order, taken fresh from the effect on each call.
    auto kinds = [&panel]
    {
        std::vector<int> k;
        for (const auto& m : panel.getEffect().modifiers)
            k.push_back (m.modifier);
        return k;
    };
    EXPECT_EQ (kinds(), (std::vector<int> { ColourModifier::fadeOut, ColourModifier::fadeIn }));
    EXPECT_LT (panel.fadeOutRow.getY(), panel.fadeInRow.getY()) << "rows follow the chain";
    EXPECT_TRUE (panel.fadeInRow.moveUpButton.isVisible());
    EXPECT_TRUE (panel.fadeInRow.moveUpButton.isEnabled());
    // The last row cannot move down, just as the first cannot move up.
    EXPECT_FALSE (panel.fadeInRow.moveDownButton.isEnabled());

    // Moving up swaps the fade with the one before it, reports the new effect, and lays the rows
    // out again in chain order.
    panel.fadeInRow.moveUpButton.onClick();
    EXPECT_EQ (kinds(), (std::vector<int> { ColourModifier::fadeIn, ColourModifier::fadeOut }));
    EXPECT_LT (panel.fadeInRow.getY(), panel.fadeOutRow.getY());
    EXPECT_EQ (f.changes.back(), panel.getEffect());

    // Length and curve of a row go into its fade; off and on again appends it with them.
    panel.fadeInRow.lengthSlider.setValue (60.0, juce::sendNotificationSync);
    panel.fadeInRow.curveSwitch.setSelectedIndex (2);
    // The change handler is called directly with the same index, so the row's curve is updated
    // here; index 2 is expected to give easeOut.
    panel.fadeInRow.curveSwitch.onChange (2);
    panel.setModifierEnabled (ColourModifier::fadeIn, false);
    EXPECT_EQ (kinds(), (std::vector<int> { ColourModifier::fadeOut }));
    // A disabled row collapses to a height of 22.
    EXPECT_EQ (panel.fadeInRow.getHeight(), 22);

    // Re-enabling appends the fade at the end rather than at its old position, and it keeps the
    // length and curve set while it was on.
    panel.setModifierEnabled (ColourModifier::fadeIn, true);
    EXPECT_EQ (kinds(), (std::vector<int> { ColourModifier::fadeOut, ColourModifier::fadeIn }));
    const auto& fadeIn = panel.getEffect().modifiers[1];
    EXPECT_DOUBLE_EQ (fadeIn.length, 0.6);
    EXPECT_EQ (fadeIn.curve, ColourModifier::easeOut);
}

TEST (PaletteSlotPanel, HeightFollowsModeSourceFadesSongColoursAndDelete)
{
    PanelFixture plain (ColourEffect (juce::Colour (0xff102030), true));
    // Flat mode with no song palette and no delete button, at a fixed width of 300.
    EXPECT_EQ (plain.panel->getHeight(), 60 + 342);
    EXPECT_EQ (plain.panel->getWidth(), 300);

    PanelFixture f (ColourEffect (juce::Colour (0xff102030), true), true, true);
    auto& panel = *f.panel;
    ASSERT_NE (panel.songPaletteView, nullptr);
    const auto p = panel.songPaletteView->getPreferredHeight();

    panel.setEffectMode (1);
    panel.setSourceKind (ColourEffect::rainbow);
    panel.setModifierEnabled (ColourModifier::fadeIn, true);
    panel.setModifierEnabled (ColourModifier::fadeOut, true);
    // The height adds the song palette's preferred height to a fixed height for each shown part:
    // effect mode, the rainbow source, two fades and the delete button.
    EXPECT_EQ (panel.getHeight(), p + 74 + 262 + 166 + 82 + 186 + 42);
    EXPECT_EQ (panel.colourPicker.getHeight(), 250);
    // The delete button sits 12 pixels above the panel's bottom edge.
    EXPECT_EQ (panel.deleteButton.getBottom(), panel.getHeight() - 12);

    // Loops: 0.05 to 32 in steps of 0.05, 2 at the middle of the track.
    EXPECT_NEAR (panel.loopsSlider.proportionOfLengthToValue (0.5), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ (panel.loopsSlider.getMinimum(), 0.05);
    EXPECT_DOUBLE_EQ (panel.loopsSlider.getMaximum(), 32.0);
    EXPECT_DOUBLE_EQ (panel.loopsSlider.getInterval(), 0.05);
}

TEST (PaletteSlotPanel, DeleteReportsAndClosingReportsOnce)
{
    PanelFixture f (ColourEffect (juce::Colour (0xff102030), true), true);
    EXPECT_TRUE (f.panel->deleteButton.isVisible());
    // Deleting reports a delete but not a close; the close is reported once, when the panel is
    // destroyed.
    f.panel->deleteButton.onClick();
    EXPECT_EQ (f.deleted, 1);
    EXPECT_EQ (f.closed, 0);
    f.panel.reset();
    EXPECT_EQ (f.closed, 1);
}

TEST (PaletteSlotPanel, FollowingASongColourEditsItAsOneUndoStep)
{
    PanelFixture f (ColourEffect (juce::Colour (0xff102030), true), false, true);
    auto& history = f.project.undoHistory;
    auto& panel = *f.panel;

    // Add the slot's colour as a song colour and follow it.
    panel.songPaletteView->getAddCircle().onClick (panel.songPaletteView->getAddCircle());
    ASSERT_EQ (f.project.lightEffects.songColours.size(), 1);
    const auto songId = f.project.lightEffects.songColours[0].slotId;
    EXPECT_EQ (panel.getLinkedSongColour(), songId);
    ASSERT_EQ (f.links.size(), 1u);
    EXPECT_EQ (f.links[0].first, songId);
    EXPECT_EQ (history.getUndoDescription(), "Add Song Colour");
    EXPECT_TRUE (panel.songPaletteView->getCircle (0).isSelected());

    // Picks made while linked change the song colour live but do not open new undo steps.
    f.pick (juce::Colour (0xff00ff00));
    f.pick (juce::Colour (0xff0000ff));
    EXPECT_EQ (f.project.lightEffects.songColours[0].effect.sourceColour, juce::Colour (0xff0000ff)) << "live";
    EXPECT_EQ (history.getUndoDescription(), "Add Song Colour") << "still pending";

    // Unlinking ends the pending edit. The slot keeps its last colour, the link is reported as
    // null, and the history shows one change step.
    panel.songPaletteView->onUnlinkSongColour();
    EXPECT_TRUE (panel.getLinkedSongColour().isNull());
    EXPECT_EQ (f.links.back().first, juce::Uuid::null());
    EXPECT_EQ (f.links.back().second.sourceColour, juce::Colour (0xff0000ff)) << "the slot keeps its colour";
    EXPECT_EQ (history.getUndoDescription(), "Change Song Colour");

    // Following it again takes its effect; a linked id that no longer exists is dropped.
    panel.linkSongColour (songId);
    EXPECT_EQ (panel.getLinkedSongColour(), songId);
    // A new random Uuid matches no song colour, so the constructor drops it.
    PanelFixture stale (ColourEffect (juce::Colour (0xff102030), true), false, true, juce::Uuid(), juce::Uuid());
    EXPECT_TRUE (stale.panel->getLinkedSongColour().isNull());
}

// The count of uses shown under the song colours includes the slot that has just followed one.
TEST (PaletteSlotPanel, TheUsesShownCountTheSlotJustLinked)
{
    PanelFixture f (ColourEffect (juce::Colour (0xff102030), true), false, true);
    // The use count is read from effects' palette slots, so one effect with one slot gives the
    // count something to find.
    auto* effect = f.project.lightEffects.insertEffect (std::make_unique<LightEffect> ("Lit"), 0);
    effect->addPaletteSlot();
    // As the painter does: the slot in the effect follows what the panel links.
    f.panel->onSongColourLinkChanged = [effect] (const juce::Uuid& id, const ColourEffect&) { effect->palette.getReference (0).songColour = id; };
    auto& view = *f.panel->songPaletteView;

    view.getAddCircle().onClick (view.getAddCircle());
    EXPECT_TRUE (view.getInfoText().endsWith ("1 use")) << view.getInfoText();

    const auto first = f.project.lightEffects.songColours[0].slotId;
    // Unlinking and then relinking the same colour brings the count back to one, not zero or two.
    f.panel->unlinkSongColour();
    f.panel->linkSongColour (first);
    EXPECT_TRUE (view.getInfoText().endsWith ("1 use")) << view.getInfoText();
}

} // namespace
} // namespace corvane
