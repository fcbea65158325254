/*
 * Tests the grid of child palette circles that edits light bindings, and the picker it opens. A
 * GridFixture gives the grid a model over recorded placements, a child and a parent palette, and
 * the project's song palette. It also wires model changes back into the grid, so every commit
 * shows in the circles. The layout tests check sizes against fixed row pitches. The commit tests
 * put the grid on the desktop, open the picker as a call-out box, make a choice and wait for the
 * box to close, checking for one new commit per choice and that onKeepOpenChanged reports true
 * while a picker is open and false after.
 */
#include "modes/lights/LightBindings.h"

#include "model/ProjectContext.h"
#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/LightEditingFixture.h"
#include "modes/lights/PaletteSlotPanel.h"
#include "support/TestSupport.h"
#include "ui/FloatingPanel.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Slot numbers run from 1, and slot i's colour is firstColour + i * 0x00050301, so no two slots in
// a small palette share a colour.
juce::Array<PaletteSlot> makeSlots (int count, juce::uint32 firstColour = 0xff204080)
{
    juce::Array<PaletteSlot> slots;
    for (int i = 0; i < count; ++i)
        slots.add (test::makeSlot (i + 1, juce::Colour (firstColour + (juce::uint32) i * 0x00050301u)));
    return slots;
}

/** The content of the newest call-out box on the desktop. */
template <typename Content>
Content* findCallOutContent()
{
    auto& desktop = juce::Desktop::getInstance();

    // Counts down from the last desktop component so the most recently added box is searched
    // first; only direct children of each box are checked.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
            for (auto* child : box->getChildren())
                if (auto* content = dynamic_cast<Content*> (child))
                    return content;

    return nullptr;
}

bool noCallOutOpen()
{
    auto& desktop = juce::Desktop::getInstance();
    // Hidden boxes are ignored, so a dismissed box still on the desktop counts as closed.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)); box != nullptr && box->isVisible())
            return false;
    return true;
}

struct GridFixture : test::LightEditingFixture
{
    // Passing withCopy as false leaves onCopyAndBindPalette unset, which the layout test expects
    // to hide the copy chip.
    GridFixture (std::vector<LightParameters> values, int childSlots, int parentSlots, bool withCopy = true)
        : LightEditingFixture (std::move (values))
    {
        auto* placement = placementTarget();
        placement->childPaletteSlots = makeSlots (childSlots);
        // Parent slots start from a different colour than child slots, so a circle showing a
        // parent's effect can be told apart from one showing its own.
        placement->parentPaletteSlots = makeSlots (parentSlots, 0xff802010);
        placement->sharesOneEffect = true;
        placement->songPalette = makeProjectSongPalette (project);
        if (withCopy)
            placement->onCopyAndBindPalette = [this] { ++copies; };

        // makeModel hands the target to the model; raw and placementTarget() still reach it while
        // the model owns it.
        grid = std::make_unique<LightBindingGrid> (makeModel());
        grid->onKeepOpenChanged = [this] (bool keep) { keepOpen.push_back (keep); };
        // Every value change the model reports refreshes the grid, which the commit tests rely on
        // to read new circle states right after a choice.
        model->onValuesChanged = [this] { grid->updateFromModel(); };
        // The grid is sized to its preferred height at the fixed width of 336 that the layout
        // expectations assume.
        grid->setSize (336, grid->getPreferredHeight());
    }

    ~GridFixture()
    {
        // The grid is destroyed before the window that holds it as a child.
        grid.reset();
        window.reset();
    }

    // child and parent return the slot id of the i-th child or parent palette slot; both read the
    // same target object.
    const juce::Uuid& child (int i) const { return raw->childPaletteSlots.getReference (i).slotId; }
    const juce::Uuid& parent (int i) const { return placementTarget()->parentPaletteSlots.getReference (i).slotId; }

    /** Puts the grid on screen, so call-out boxes can point at it. */
    void showOnDesktop()
    {
        window = std::make_unique<juce::Component>();
        window->setBounds (100, 100, 400, 400);
        window->addAndMakeVisible (*grid);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    ProjectContext project;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<LightBindingGrid> grid;
    std::vector<bool> keepOpen;
    int copies = 0;
};

LightBinding parentBinding (const juce::Uuid& child, const juce::Uuid& parent)
{
    LightBinding b;
    b.childSlot = child;
    b.parentSlot = parent;
    // The default piece effect fills the binding colour, so two bindings built this way compare
    // equal.
    b.bindingColour = makeDefaultPieceEffect();
    return b;
}

TEST (LightBindingGrid, HeightAndLayoutFollowTheChildPalette)
{
    struct Case { int slots; bool copy; int height; int rowsShown; };
    // Nine 30 pixel circles fill a row, so 9 slots give 31 + 30 = 61. Ten slots take two rows,
    // giving 31 + 68 = 99, and the copy chip adds 8 + 24 for 131. Fifty-five slots need 7 rows,
    // but only 6 are shown: 31 + 220 + 32 = 283. With no slots the height is 51 whatever the copy
    // flag.
    const Case cases[] = { { 0, true, 51, 0 }, { 9, false, 61, 1 }, { 10, false, 99, 2 }, { 10, true, 131, 2 }, { 55, true, 6 * 38 + 23 + 32, 6 } };

    for (const auto& c : cases)
    {
        GridFixture f ({ {} }, c.slots, 1, c.copy);
        auto& grid = *f.grid;
        EXPECT_EQ (grid.getPreferredHeight(), c.height) << c.slots;
        EXPECT_EQ (grid.viewport.isVisible(), c.slots > 0);
        EXPECT_EQ (grid.copyPaletteChip.isVisible(), c.copy && c.slots > 0);

        if (c.slots == 0)
            continue;

        EXPECT_EQ (grid.viewport.getBounds(), juce::Rectangle<int> (0, 31, 336, c.rowsShown * 38 - 8));
        // Rounds up: 55 slots give (55 + 8) / 9 = 7 rows, so the content is 7 * 38 - 8 = 258 tall
        // inside a 220 pixel viewport.
        const auto rows = (c.slots + 8) / 9;
        EXPECT_EQ (grid.content.getHeight(), rows * 38 - 8) << "more rows than six scroll";
        EXPECT_EQ (grid.circles[0]->getY(), 0);
        EXPECT_EQ (grid.circles[c.slots - 1]->getY(), (rows - 1) * 38);
        if (c.copy)
        {
            // The copy chip sits 8 below the viewport, full width and 24 tall.
            EXPECT_EQ (grid.copyPaletteChip.getBounds(), juce::Rectangle<int> (0, grid.viewport.getBottom() + 8, 336, 24));
        }
    }

    GridFixture f ({ {} }, 10, 1, true);
    // The chip's click runs the placement's onCopyAndBindPalette exactly once.
    f.grid->copyPaletteChip.onClick();
    EXPECT_EQ (f.copies, 1);
}

TEST (LightBindingGrid, CirclesShowWhatEachSlotIsBoundTo)
{
    std::vector<LightParameters> values (2);
    GridFixture f (values, 5, 2);
    auto& palette = *f.raw->songPalette;
    const auto song = palette.addSongColour (ColourEffect (juce::Colour (0xff33cc99), true));
    const auto songNumber = palette.findSongColour (song)->number;

    LightBinding songBinding;
    songBinding.childSlot = f.child (2);
    songBinding.songColour = song;
    songBinding.bindingColour = ColourEffect (juce::Colour (0xff33cc99), true);
    LightBinding custom;
    custom.childSlot = f.child (3);
    custom.bindingColour = ColourEffect (juce::Colour (0xffabcdef), true);

    // Child slots 1 to 3 get the same binding in both placements; slot 0 stays unbound.
    for (auto& entry : f.model->getEntries())
    {
        entry.parameters.setBinding (parentBinding (f.child (1), f.parent (1)));
        entry.parameters.setBinding (songBinding);
        entry.parameters.setBinding (custom);
    }
    // Slot 4 differs across the two placements.
    f.model->getEntries()[0].parameters.setBinding (parentBinding (f.child (4), f.parent (0)));
    f.grid->updateFromModel();

    auto& own = *f.grid->circles[0];
    // An unbound slot shows its own number (slot 0 is numbered 1) and its own effect.
    EXPECT_EQ (own.shownNumber, 1);
    EXPECT_FALSE (own.emphasised);
    EXPECT_EQ (own.shownEffect, own.ownEffect);

    auto& toParent = *f.grid->circles[1];
    // Bound to parent slot 1, the circle shows that slot's number 2 and its effect, and is
    // emphasised.
    EXPECT_EQ (toParent.shownNumber, 2);
    EXPECT_TRUE (toParent.emphasised);
    EXPECT_EQ (toParent.shownEffect, f.placementTarget()->parentPaletteSlots[1].effect);

    auto& toSong = *f.grid->circles[2];
    EXPECT_TRUE (toSong.songColourBadge);
    EXPECT_EQ (toSong.shownNumber, songNumber);

    auto& toCustom = *f.grid->circles[3];
    // A custom binding shows no number (0) and the binding's own colour.
    EXPECT_EQ (toCustom.shownNumber, 0);
    EXPECT_EQ (toCustom.shownEffect.sourceColour, juce::Colour (0xffabcdef));

    auto& mixed = *f.grid->circles[4];
    EXPECT_TRUE (mixed.mixed);
    EXPECT_EQ (mixed.shownEffect, mixed.ownEffect);

    // A parent slot that is gone, or a song colour that is gone, falls back as it should.
    f.placementTarget()->parentPaletteSlots.remove (1);
    palette.deleteSongColour (song);
    f.grid->updateFromModel();
    // With parent slot 1 removed, child slot 1 falls back to its own number, which is also 2. With
    // the song colour deleted, the song binding shows number 0 and no badge.
    EXPECT_EQ (toParent.shownNumber, 2);
    EXPECT_FALSE (toParent.emphasised) << "own colour and number";
    EXPECT_FALSE (toSong.songColourBadge);
    EXPECT_EQ (toSong.shownNumber, 0);
}

TEST (LightBindingPicker, SizeAndCircleGridFollowTheParentPalette)
{
    auto make = [] (int parents)
    {
        // The picker is built with no song palette and null callbacks, so only its parent circles
        // and chips are laid out.
        return std::make_unique<LightBindingPicker> (makeSlots (parents), nullptr, juce::Uuid::null(), ColourEffect(),
                                                     nullptr, nullptr, nullptr, nullptr);
    };

    auto one = make (1);
    EXPECT_EQ (one->getWidth(), 206);
    EXPECT_EQ (one->getHeight(), 38 + 64);
    // The picker is 206 wide, so one 30 pixel circle is centred at (206 - 30) / 2 = 88. The first
    // row is at y 28.
    EXPECT_EQ (one->circles[0]->getBounds(), juce::Rectangle<int> (88, 28, 30, 30)) << "centred";
    // The chips sit one row pitch below the circles, at 28 + 38 = 66, with 12 pixel margins, so
    // the custom chip ends at 206 - 12 = 194.
    EXPECT_EQ (one->defaultChip.getBounds(), juce::Rectangle<int> (12, 66, 88, 24));
    EXPECT_EQ (one->customColourChip.getRight(), 194);

    auto eleven = make (11);
    EXPECT_EQ (eleven->getWidth(), 206);
    // Five circles fit a row, so 11 slots take 3 rows at a 38 pixel pitch: 3 * 38 + 64 = 178.
    EXPECT_EQ (eleven->getHeight(), 3 * 38 + 64);
    EXPECT_EQ (eleven->circles[4]->getY(), 28);
    EXPECT_EQ (eleven->circles[5]->getY(), 66);
    EXPECT_EQ (eleven->circles[10]->getY(), 104);
    EXPECT_EQ (eleven->circles[5]->getX(), eleven->circles[0]->getX());

    ProjectContext project;
    auto palette = makeProjectSongPalette (project);
    LightBindingPicker withSongs (makeSlots (2), palette, juce::Uuid::null(), ColourEffect(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE (withSongs.songPaletteView, nullptr);
    // A song palette adds its view's preferred height plus 8 below the circle area.
    EXPECT_EQ (withSongs.getHeight(), 38 + 64 + withSongs.songPaletteView->getPreferredHeight() + 8);
    EXPECT_FALSE (withSongs.songPaletteView->getUnlinkButton().isVisible());
}

TEST (LightBindingGrid, EachPickerChoiceIsOneCommitMadeWhenThePickerCloses)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    GridFixture f ({ {}, {} }, 3, 2);
    f.showOnDesktop();
    auto& grid = *f.grid;

    auto openPicker = [&] (int circle)
    {
        // Opening a picker sets keepOpen to true; each choice below must set it back to false.
        grid.openPicker (*grid.circles[circle]);
        auto* picker = findCallOutContent<LightBindingPicker>();
        EXPECT_NE (picker, nullptr);
        EXPECT_EQ (f.keepOpen.back(), true) << "the popup stays open meanwhile";
        return picker;
    };

    // Parent slot.
    auto* picker = openPicker (0);
    ASSERT_NE (picker, nullptr);
    picker->circles[1]->onClick (*picker->circles[1]);
    // A parent circle click commits at once: one commit that binds slot 0 to parent slot 1 in
    // every placement.
    ASSERT_EQ (f.commits.size(), 1u);
    EXPECT_EQ (f.keepOpen.back(), false);
    for (const auto& p : f.placements)
        EXPECT_EQ (p.bindings[0], parentBinding (f.child (0), f.parent (1)));
    EXPECT_EQ (grid.circles[0]->shownNumber, 2);
    // Closing the box happens through the message loop, so the test pumps until no visible
    // call-out is left before opening the next one.
    EXPECT_TRUE (test::pumpUntil (noCallOutOpen));

    // Song colour: added from the picker with the slot's colour, then bound.
    picker = openPicker (1);
    ASSERT_NE (picker, nullptr);
    ASSERT_NE (picker->songPaletteView, nullptr);
    // The add circle both creates a song colour in the project and binds slot 1 to it, still as
    // one commit.
    picker->songPaletteView->getAddCircle().onClick (picker->songPaletteView->getAddCircle());
    ASSERT_EQ (f.commits.size(), 2u);
    ASSERT_EQ (f.project.lightEffects.songColours.size(), 1);
    const auto song = f.project.lightEffects.songColours[0].slotId;
    for (const auto& p : f.placements)
    {
        // Slot 1's binding follows slot 0's, so it sits at index 1.
        ASSERT_EQ (p.bindings.size(), 2);
        EXPECT_TRUE (p.bindings[1].usesSongColour());
        EXPECT_EQ (p.bindings[1].songColour, song);
    }
    EXPECT_TRUE (grid.circles[1]->songColourBadge);
    EXPECT_TRUE (test::pumpUntil (noCallOutOpen));

    // Default: the slot's binding leaves every placement.
    picker = openPicker (0);
    ASSERT_NE (picker, nullptr);
    // Default removes slot 0's binding, so slot 1's binding moves to index 0 and circle 0 shows
    // its own number 1 again.
    picker->defaultChip.onClick();
    ASSERT_EQ (f.commits.size(), 3u);
    for (const auto& p : f.placements)
    {
        ASSERT_EQ (p.bindings.size(), 1);
        EXPECT_EQ (p.bindings[0].childSlot, f.child (1));
    }
    EXPECT_EQ (grid.circles[0]->shownNumber, 1);
    EXPECT_FALSE (grid.circles[0]->emphasised);
    EXPECT_TRUE (test::pumpUntil (noCallOutOpen));

    // Custom colour: previewed live, one commit when its panel closes.
    picker = openPicker (2);
    ASSERT_NE (picker, nullptr);
    // The custom colour chip opens a palette slot panel in a second call-out, found once the
    // message loop has shown it; keepOpen stays true while it is open.
    picker->customColourChip.onClick();
    PaletteSlotPanel* panel = nullptr;
    ASSERT_TRUE (test::pumpUntil ([&] { return (panel = findCallOutContent<PaletteSlotPanel>()) != nullptr; }));
    EXPECT_EQ (f.keepOpen.back(), true);

    const auto previewsBefore = f.previews.size();
    for (auto colour : { 0xff112233u, 0xff445566u })
    {
        panel->colourPicker.setCurrentColour (juce::Colour (colour));
        // The callback is called directly because the colour selector's change message would
        // otherwise arrive later through the message loop. Each call makes one preview and no
        // commit.
        panel->changeListenerCallback (&panel->colourPicker);
    }
    EXPECT_EQ (f.commits.size(), 3u);
    EXPECT_EQ (f.previews.size(), previewsBefore + 2);
    // The grid already shows the last previewed colour before anything is committed.
    EXPECT_EQ (grid.circles[2]->shownEffect.sourceColour, juce::Colour (0xff445566));

    FloatingPanel::findEnclosingCallOutBox (panel)->dismiss();
    // Dismissing the panel makes the single commit through the message loop, carrying the last
    // previewed colour to slot 2's binding at index 1.
    ASSERT_TRUE (test::pumpUntil ([&] { return f.commits.size() == 4; }));
    EXPECT_EQ (f.keepOpen.back(), false);
    for (const auto& p : f.placements)
        EXPECT_EQ (p.bindings[1].bindingColour.sourceColour, juce::Colour (0xff445566));
    test::pumpUntil (noCallOutOpen);
}

TEST (LightBindingGrid, ClosingACustomColourPanelWithoutChangesStillCommitsOnce)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    GridFixture f ({ {} }, 2, 1);
    f.showOnDesktop();
    // editCustomColour opens the panel straight away, without a picker.
    f.grid->editCustomColour (f.child (0));
    auto* panel = findCallOutContent<PaletteSlotPanel>();
    ASSERT_NE (panel, nullptr);

    // Nothing changed: the model's commit still runs once (and, changing nothing, only restores
    // the committed values on the placements).
    FloatingPanel::findEnclosingCallOutBox (panel)->dismiss();
    // keepOpen returning to false marks the end of the edit, after the box has closed.
    ASSERT_TRUE (test::pumpUntil ([&] { return f.keepOpen.back() == false; }));
    EXPECT_EQ (f.commits.size(), 0u);
    EXPECT_EQ (f.previews.size(), 1u);
    test::pumpUntil (noCallOutOpen);
}

} // namespace
} // namespace corvane
