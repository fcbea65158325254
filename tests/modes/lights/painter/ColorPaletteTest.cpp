/*
 * Tests the ColorPalette strip, which shows one button per palette slot of a LightEffect plus an
 * add button. The cases cover layout in both orientations and in compact form, selection, grouping
 * edits into one session reported through onPaletteEdited with the palette from before it, the
 * right-click call-out editor, read-only mode, and marking slots that follow a song colour. The
 * fixture gives each test an effect with three slots, and helpers find and close the editor on the
 * desktop.
 */
#include "PainterTestFixture.h"
#include "modes/lights/PaletteSlotPanel.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

/** A song palette of fixed colours; edits are not expected here. */
struct FixedSongPalette : public SongPaletteAccess
{
    juce::Array<PaletteSlot> getSongColours() const override { return colours; }
    // A null id never matches, even if a stored colour had one, so a link to the null id finds
    // nothing.
    std::optional<PaletteSlot> findSongColour (const juce::Uuid& id) const override
    {
        for (const auto& c : colours)
            if (c.slotId == id && ! id.isNull())
                return c;
        return std::nullopt;
    }
    // Mutating calls do nothing and use counts are 0, so any change the strip makes can only show
    // in the effect's own palette.
    int countSongColourUses (const juce::Uuid&) const override { return 0; }
    juce::Uuid addSongColour (const ColourEffect&) override { return {}; }
    void deleteSongColour (const juce::Uuid&) override {}
    void changeSongColour (const juce::Uuid&, const ColourEffect&) override {}
    void commitSongColourChange() override {}

    // Filled directly by the test; these are the only song colours the strip can see.
    juce::Array<PaletteSlot> colours;
};

struct ColorPaletteTest : public ::testing::Test
{
    // Three slots leave room to select, remove and edit one without emptying the palette.
    ColorPaletteTest()
    {
        effect.addPaletteSlot();
        effect.addPaletteSlot();
        effect.addPaletteSlot();
    }

    // Bounds of the slot buttons in strip order; the add button is not among them.
    std::vector<juce::Rectangle<int>> buttonBounds (const ColorPalette& strip) const
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (auto* b : strip.getSlotButtons())
            bounds.push_back (b->getBounds());
        return bounds;
    }

    /** The slot editor the strip opened, if one is open. */
    static juce::CallOutBox* findOpenEditor()
    {
        // Scans all desktop components and returns the first CallOutBox found.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                return box;
        return nullptr;
    }

    static void closeEditor()
    {
        // The editor may appear only after messages are pumped, so wait for it; after dismissing,
        // wait until it is gone so the strip has seen the close before the test checks.
        test::pumpUntil ([] { return findOpenEditor() != nullptr; });
        auto* box = findOpenEditor();
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_NE (box, nullptr);
        box->dismiss();
        test::pumpUntil ([] { return findOpenEditor() == nullptr; });
    }

    static void click (PaletteSlotButton& button, bool right = false)
    {
        const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        // Only mouseUp is sent, at (20, 20) inside the button, so the button is expected to act on
        // release alone.
        button.mouseUp (test::mouseEventAt (button, { 20, 20 }, juce::ModifierKeys (mods)));
    }

    LightEffect effect { "Strip" };
};

TEST_F (ColorPaletteTest, LayoutFollowsTheStripsMetrics)
{
    struct Case
    {
        const char* name;
        int orientation;
        bool compact;
        int slots;
        juce::Rectangle<int> bounds;
        int contentMain, contentCross;
        std::vector<int> mainPositions;   // the slot buttons, then the add button
        int buttonSize, crossOffset;
    };

    // contentMain and contentCross are the content's size along and across the strip;
    // mainPositions step by 54 in normal form and by 35 in compact form, and crossOffset is each
    // button's place across the strip.
    const Case cases[] = {
        // 12 x 2 + 18 + 42 x 3 = 168; the header takes 18 + 4 of the 100.
        { "horizontal, normal, 2 slots", 0, false, 2, { 0, 0, 400, 100 }, 168, 78, { 0, 54, 108 }, 60, 9 },
        // cross = 94 - 16 = 78 at the strip's width, 4 slots and the add button.
        { "vertical, normal, 3 slots", 1, false, 3, { 0, 0, 94, 500 }, 12 * 3 + 18 + 42 * 4, 78, { 0, 54, 108, 162 }, 60, 9 },
        // compact: S = 40 - 6 = 34 = D, E = 30, G = 5, P0 = 3, F = 2.
        { "horizontal, compact, 3 slots", 0, true, 3, { 0, 0, 300, 40 }, 5 * 3 + 6 + 30 * 4, 34, { 1, 36, 71, 106 }, 34, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LightEffect e ("Layout");
        for (int i = 0; i < c.slots; ++i)
            e.addPaletteSlot();

        ColorPalette strip (c.orientation);
        // makeCompact comes before setEffect and setBounds, so compact metrics are in force when
        // the buttons are built and laid out.
        if (c.compact)
            strip.makeCompact();
        strip.setEffect (&e);
        strip.setBounds (c.bounds);

        const auto horizontal = c.orientation == 0;
        // Sizes and positions are read along the main axis first, so one table serves both
        // orientations.
        EXPECT_EQ (horizontal ? strip.content.getWidth() : strip.content.getHeight(), c.contentMain);
        EXPECT_EQ (horizontal ? strip.content.getHeight() : strip.content.getWidth(), c.contentCross);

        auto bounds = buttonBounds (strip);
        bounds.push_back (strip.addButton.getBounds());
        ASSERT_EQ (bounds.size(), c.mainPositions.size());
        for (size_t i = 0; i < bounds.size(); ++i)
        {
            EXPECT_EQ (horizontal ? bounds[i].getX() : bounds[i].getY(), c.mainPositions[i]) << i;
            EXPECT_EQ (horizontal ? bounds[i].getY() : bounds[i].getX(), c.crossOffset) << i;
            // Width is checked in both orientations; buttonSize in the table is the width only.
            EXPECT_EQ (bounds[i].getWidth(), c.buttonSize);
        }
        // The header is shown only in normal form.
        EXPECT_EQ (strip.header.isVisible(), ! c.compact);
    }
}

TEST_F (ColorPaletteTest, TheFirstSlotIsSelectedAndAClickSelectsOnce)
{
    ColorPalette strip (1);
    int changes = 0;
    strip.onSelectedSlotChanged = [&] { ++changes; };
    strip.setEffect (&effect);
    strip.setBounds (0, 0, 94, 400);

    ASSERT_EQ (strip.getSlotButtons().size(), 3);
    EXPECT_EQ (strip.selectedSlotId, effect.palette[0].slotId);
    EXPECT_TRUE (strip.getSlotButtons()[0]->isSelected());
    // setEffect may already have reported the first selection, so counting starts only after it.
    changes = 0;

    click (*strip.getSlotButtons()[2]);
    EXPECT_EQ (strip.selectedSlotId, effect.palette[2].slotId);
    EXPECT_TRUE (strip.getSlotButtons()[2]->isSelected());
    EXPECT_FALSE (strip.getSlotButtons()[0]->isSelected());
    // A second click on the slot already selected must not report again, which the count of 1
    // checks.
    click (*strip.getSlotButtons()[2]);
    EXPECT_EQ (changes, 1);

    // A selection survives a rebuild while its slot exists.
    strip.rebuildSlots();
    EXPECT_EQ (strip.selectedSlotId, effect.palette[2].slotId);

    // Without an effect: no swatch, no add button, no selection.
    strip.setEffect (nullptr);
    EXPECT_TRUE (strip.getSlotButtons().isEmpty());
    EXPECT_FALSE (strip.addButton.isVisible());
    EXPECT_TRUE (strip.selectedSlotId.isNull());
}

TEST_F (ColorPaletteTest, OneEditingSessionIsOneReportWithThePaletteBefore)
{
    ColorPalette strip (1);
    std::vector<juce::Array<PaletteSlot>> edits;
    int liveChanges = 0;
    strip.onPaletteEdited = [&] (const juce::Array<PaletteSlot>& before) { edits.push_back (before); };
    strip.onPaletteChanged = [&] { ++liveChanges; };
    strip.setEffect (&effect);
    strip.setBounds (0, 0, 94, 400);
    const auto before = effect.palette;
    const auto second = effect.palette[1].slotId;
    const auto third = effect.palette[2].slotId;

    // Everything between beginEditing and finishEditing is one session: a changed slot, a slot id
    // that matches nothing, a selection and the removal of the selected slot.
    strip.beginEditing();
    strip.setSlotColourEffect (second, ColourEffect (test::paintBlue, true));
    strip.setSlotColourEffect (juce::Uuid(), ColourEffect (test::paintBlue, true));   // no such slot
    strip.setSelectedSlot (effect.palette[0].slotId);
    strip.removeSlot (effect.palette[0].slotId);   // the selected one
    strip.beginEditing();                          // already under way: the before stays
    EXPECT_TRUE (edits.empty());
    // The first finish ends the session and sends the one report; the second has no session to end
    // and sends nothing.
    strip.finishEditing();
    strip.finishEditing();

    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0], before);
    EXPECT_EQ (liveChanges, 1);
    // After the first slot is removed, the remaining two are renumbered from 1 and the selection
    // moves to the new first slot.
    ASSERT_EQ (effect.palette.size(), 2);
    EXPECT_EQ (effect.palette[0].slotId, second);
    EXPECT_EQ (effect.palette[0].number, 1);
    EXPECT_EQ (effect.palette[1].number, 2);
    EXPECT_EQ (effect.palette[1].slotId, third);
    EXPECT_EQ (strip.selectedSlotId, second) << "the first remaining slot";
    EXPECT_EQ (strip.findSlotButton (second)->getColourEffect().sourceColour, test::paintBlue);
}

TEST_F (ColorPaletteTest, RightClickOpensTheEditorAndClosingItEndsTheSession)
{
    juce::Component host;
    host.setBounds (100, 100, 200, 500);
    // The strip is put in a desktop window so the call-out editor has something on screen to open
    // from.
    host.addToDesktop (0);
    host.setVisible (true);

    ColorPalette strip (1);
    host.addAndMakeVisible (strip);
    std::vector<juce::Array<PaletteSlot>> edits;
    strip.onPaletteEdited = [&] (const juce::Array<PaletteSlot>& before) { edits.push_back (before); };
    strip.setEffect (&effect);
    strip.setBounds (0, 0, 94, 400);

    click (*strip.getSlotButtons()[1], true);
    EXPECT_EQ (strip.selectedSlotId, effect.palette[1].slotId) << "a right-click selects too";
    // A right-click starts an editing session that stays open while the editor is shown.
    EXPECT_TRUE (strip.isEditing());
    closeEditor();
    EXPECT_FALSE (strip.isEditing());
    // Closing the editor finishes the session, which is reported once.
    EXPECT_EQ (edits.size(), 1u);
}

TEST_F (ColorPaletteTest, TheCompactAddButtonAddsSelectsAndEditsAtOnce)
{
    juce::Component host;
    host.setBounds (100, 100, 400, 60);
    host.addToDesktop (0);
    host.setVisible (true);

    ColorPalette strip (0);
    host.addAndMakeVisible (strip);
    strip.makeCompact();
    // With selection off, no slot is selected after setEffect, yet the add button still selects
    // the slot it creates.
    strip.disableSelection();
    std::vector<juce::Array<PaletteSlot>> edits;
    strip.onPaletteEdited = [&] (const juce::Array<PaletteSlot>& before) { edits.push_back (before); };
    strip.setEffect (&effect);
    strip.setBounds (0, 0, 400, 40);
    EXPECT_TRUE (strip.selectedSlotId.isNull());
    EXPECT_EQ (strip.getSlotButtons()[0]->getTooltip(), "Right-click to edit this slot's colour or effect");

    // One release on the add button appends a slot, selects it and opens its editor in a session;
    // the report comes only once the editor closes.
    strip.addButton.mouseUp (test::mouseEventAt (strip.addButton, { 10, 10 }));
    ASSERT_EQ (effect.palette.size(), 4);
    EXPECT_EQ (strip.selectedSlotId, effect.palette[3].slotId) << "selected although selection is off";
    EXPECT_EQ (effect.palette[3].effect.sourceColour, juce::Colour (0xffff0000));
    closeEditor();
    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0].size(), 3) << "the palette before the addition";
}

TEST_F (ColorPaletteTest, ReadOnlyOffersNoEditingButKeepsTheTooltips)
{
    ColorPalette strip (1);
    strip.setEffect (&effect);
    // setReadOnly comes after setEffect, so it has to update buttons that already exist.
    strip.setReadOnly (true);
    strip.setBounds (0, 0, 94, 400);

    EXPECT_FALSE (strip.addButton.isVisible());
    for (auto* b : strip.getSlotButtons())
    {
        // Read-only buttons get no edit callback, so a right-click cannot open the editor.
        EXPECT_EQ (b->onEdit, nullptr);
        EXPECT_EQ (b->getTooltip(), "Click to paint with this slot. Right-click to edit its colour or effect");
    }

    click (*strip.getSlotButtons()[1], true);
    EXPECT_FALSE (strip.isEditing());
    // Leaving read-only mode brings the add button back.
    strip.setReadOnly (false);
    EXPECT_TRUE (strip.addButton.isVisible());
}

TEST_F (ColorPaletteTest, OnlySlotsFollowingALiveSongColourAreMarked)
{
    auto song = std::make_shared<FixedSongPalette>();
    // kept.slotId serves as the song colour's id for the links below.
    PaletteSlot kept;
    kept.effect = ColourEffect (test::paintGreen, true);
    song->colours.add (kept);

    effect.palette.getReference (0).songColour = kept.slotId;
    // A freshly made juce::Uuid is random and not in the song palette, so this link points at
    // nothing.
    effect.palette.getReference (1).songColour = juce::Uuid();   // deleted from the song palette

    ColorPalette strip (1);
    strip.setEffect (&effect);
    // Without a song palette no link can be checked, so no slot is marked.
    EXPECT_FALSE (strip.getSlotButtons()[0]->followsSongColour()) << "no song palette yet";

    strip.setSongPalette (song);
    EXPECT_TRUE (strip.getSlotButtons()[0]->followsSongColour());
    EXPECT_FALSE (strip.getSlotButtons()[1]->followsSongColour());
    EXPECT_FALSE (strip.getSlotButtons()[2]->followsSongColour());

    // Linking through the editor marks the slot; unlinking clears the mark.
    strip.setSlotSongColour (effect.palette[2].slotId, kept.slotId, kept.effect);
    EXPECT_TRUE (strip.getSlotButtons()[2]->followsSongColour());
    // Linking to the null id unlinks the slot and clears its mark.
    strip.setSlotSongColour (effect.palette[2].slotId, juce::Uuid::null(), kept.effect);
    EXPECT_FALSE (strip.getSlotButtons()[2]->followsSongColour());
}

} // namespace
} // namespace corvane
