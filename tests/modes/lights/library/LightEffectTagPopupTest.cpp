/*
 * Tests the tag popup that edits tags on a chosen set of light effects. The popup lays out group
 * headers, tag chips, "+ tag" chips and a closing "+ New group" row. The tests cover that layout,
 * how tags toggle across the chosen effects, the inline name editor, creating, renaming and
 * deleting tags and groups as undoable steps, the item menus, and how the popup reacts when
 * effects are deleted. Each test opens a popup through the fixture, looks items up by kind and
 * text, and drives the popup's public methods or mouse handlers. TearDown closes any floating
 * panel a test left open.
 */
#include "modes/lights/library/LightEffectTagPopup.h"

#include "actions/light/LightEffectLibraryOperations.h"
#include "model/ProjectContext.h"
#include "modes/lights/library/LibraryTestSupport.h"
#include "support/TestSupport.h"
#include "ui/Typography.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{

// Expected width of a chip: the text width in the UI font, rounded up, plus 16 px padding, capped
// at 276 px. That cap is the 340 px popup width less 32 px margins on both sides, the same width a
// group header takes.
int chipWidth (const juce::String& text)
{
    return juce::jmin ((int) std::ceil (getTextWidth (makeUiFont (5, 11.5f), text)) + 16, 276);
}

class LightEffectTagPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Effect 0 has Warm, effect 1 has Warm and Fast, effect 3 has Cold, and effect 2 has no
        // tags. The toggle and delete tests count on exactly this spread, for example "two of
        // three chosen effects have Warm".
        tags.effect (0)->setTags ({ tags.warm });
        tags.effect (1)->setTags ({ tags.warm, tags.fast });
        tags.effect (3)->setTags ({ tags.cold });
    }

    void TearDown() override
    {
        // Drops the open panel and pumps messages so any close or delete that was posted to the
        // message loop runs before the fixture's members are destroyed.
        FloatingPanel::getOpenPanelHolder().reset();
        test::pumpMessages (10);
    }

    std::unique_ptr<LightEffectTagPopup> open (std::vector<LightEffect*> chosen)
    {
        // refreshLayout runs here because item positions and the popup size are read straight
        // after opening, before any paint or resize has happened.
        auto popup = std::make_unique<LightEffectTagPopup> (project, std::move (chosen));
        popup->refreshLayout();
        return popup;
    }

    // Returns the first item of that kind and text, or nullptr. Callers mostly dereference the
    // result at once.
    const TagPopupItem* find (LightEffectTagPopup& popup, int kind, const juce::String& text)
    {
        for (const auto& item : popup.getItems())
            if (item.kind == kind && item.text == text)
                return &item;
        return nullptr;
    }

    // Returns a copy rather than a pointer. If the group has no "+ tag" chip, the test is marked
    // failed and a default item comes back.
    static TagPopupItem addChipOf (LightEffectTagPopup& popup, const juce::Uuid& groupId)
    {
        for (const auto& item : popup.getItems())
            if (item.kind == TagPopupItem::addTagChip && item.groupId == groupId)
                return item;
        ADD_FAILURE() << "no add chip";
        return {};
    }

    juce::Component& anchorHost()
    {
        // The host needs a real size so showFloatingPanel has an area to place the popup against.
        host.setSize (800, 800);
        return host;
    }

    /** Types a name into the open inline editor and presses Return. */
    static void type (LightEffectTagPopup& popup, const juce::String& text)
    {
        // The text is set without a change notification, and commitEdit (true) then stands for
        // Return. commitEdit (false) in the tests stands for Escape.
        popup.getNameEditor().setText (text, false);
        popup.commitEdit (true);
    }

    juce::String undoName() const { return project.undoHistory.getUndoDescription(); }

    // Declaration order matters: tags is built from project.lightEffects, so project has to be
    // constructed first.
    ProjectContext project;
    test::TaggedCollection tags { project.lightEffects };
    juce::Component host;
};

TEST_F (LightEffectTagPopupTest, ItemsLayOutGroupByGroup)
{
    auto popup = open ({ tags.effect (0) });
    const auto& items = popup->getItems();

    // Three groups of header, chips and "+ tag", then the new-group row.
    ASSERT_EQ (items.size(), 3u + 1 + 1 + 2 + 1 + 1 + 1 + 1);
    // Items 0 to 2 are the first group's header, its single chip and its "+ tag" chip, all on rows
    // 20 px high. The next group's header starts one 28 px row step lower, at y 102.
    EXPECT_EQ (items[0].kind, TagPopupItem::groupHeader);
    EXPECT_EQ (items[0].getBounds(), juce::Rectangle<int> (32, 54, 276, 20));
    EXPECT_EQ (items[1].getBounds(), juce::Rectangle<int> (32, 74, chipWidth ("Favourite"), 20));
    EXPECT_EQ (items[2].kind, TagPopupItem::addTagChip);
    EXPECT_EQ (items[2].getBounds(), juce::Rectangle<int> (32 + chipWidth ("Favourite") + 4, 74, chipWidth ("+ tag"), 20));
    EXPECT_EQ (items[3].text, "Mood");
    EXPECT_EQ (items[3].y, 74 + 28);
    EXPECT_EQ (items.back().kind, TagPopupItem::newGroupRow);

    // lastRowY is the y of the item just before the new-group row. The new-group row sits 28 + 8
    // px below it, the content height is lastRowY + 50, and the popup is 40 px taller than its
    // content.
    const int lastRowY = items[items.size() - 2].y;
    EXPECT_EQ (items.back().getBounds(), juce::Rectangle<int> (32, lastRowY + 28 + 8, 276, 24));
    EXPECT_EQ (popup->getContentHeight(), lastRowY + 28 + 22);
    EXPECT_EQ (popup->getWidth(), 340);
    EXPECT_EQ (popup->getHeight(), popup->getContentHeight() + 40);
    EXPECT_EQ (popup->getTitleArea(), juce::Rectangle<int> (32, 30, 276, 24));

    // The header is hit only over its text, a chip over its whole rectangle.
    EXPECT_EQ (popup->hitTestItem ({ 34, 64 }), 0);
    EXPECT_EQ (popup->hitTestItem ({ 300, 64 }), -1);
    EXPECT_EQ (popup->hitTestItem (items[1].getBounds().getBottomRight() - juce::Point<int> (1, 1)), 1);
}

TEST_F (LightEffectTagPopupTest, LongTagRowsWrapAndTheHeightStopsAt520)
{
    // Chips of one group wrap 24 px apart from x 32; a chip wider than the row is cut to 276.
    juce::Array<LightTagGroup> groups;
    // Six long names and one 80-character name force the chips of one group onto several rows, and
    // the last name alone is wider than a row. Twenty empty groups push the total height past the
    // 520 px cap.
    auto wide = test::TaggedCollection::makeGroup ("Wide", false, {});
    for (int i = 0; i < 6; ++i)
        wide.tags.add (LightTag { juce::Uuid(), "A rather long tag name " + juce::String (i) });
    wide.tags.add (LightTag { juce::Uuid(), juce::String::repeatedString ("W", 80) });
    groups.add (wide);
    for (int i = 0; i < 20; ++i)
        groups.add (test::TaggedCollection::makeGroup ("Group " + juce::String (i), false, {}));
    project.lightEffects.setTagGroups (groups);

    auto popup = open ({ tags.effect (0) });
    int lastY = 0, rows = 0;
    for (const auto& item : popup->getItems())
    {
        if (item.kind != TagPopupItem::tagChip)
            continue;

        EXPECT_LE (item.getBounds().getRight(), 308);
        EXPECT_LE (item.width, 276);
        // A change of y marks a new row of chips. Each new row must start back at x 32, and rows
        // inside one group are 24 px apart, not the 28 px step between groups.
        if (item.y != lastY)
        {
            EXPECT_EQ (item.x, 32);
            if (lastY != 0)
            {
                EXPECT_EQ (item.y - lastY, 24);
            }
            lastY = item.y;
            ++rows;
        }
    }
    EXPECT_GE (rows, 3);
    // Content height is clamped at 520 px however many groups there are, and the window keeps its
    // 40 px extra, giving 560.
    EXPECT_EQ (popup->getContentHeight(), 520);
    EXPECT_EQ (popup->getHeight(), 560);
}

TEST_F (LightEffectTagPopupTest, ToggleGoesFromSomeToAllToNoneOneStepEach)
{
    // Three chosen effects, two with Warm: the click adds it to the third, the next removes it.
    auto popup = open ({ tags.effect (0), tags.effect (1), tags.effect (2) });
    EXPECT_EQ (popup->countEffectsWithTag (tags.warm), 2);

    // Two of the three chosen effects have Warm, so the first toggle adds it to the third. Once
    // all three have it, the next toggle removes it from all of them.
    popup->toggleTag (tags.warm);
    EXPECT_EQ (popup->countEffectsWithTag (tags.warm), 3);
    EXPECT_EQ (undoName(), "Change Tags");

    popup->toggleTag (tags.warm);
    EXPECT_EQ (popup->countEffectsWithTag (tags.warm), 0);
    // Removing Warm leaves effect 1's other tag, Fast, in place.
    EXPECT_EQ (tags.effect (1)->tags, juce::Array<juce::Uuid> ({ tags.fast }));

    // Each toggle is a single undo step, so two undos step back through 3 and then 2 effects with
    // Warm, and nothing more is left to undo.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (popup->countEffectsWithTag (tags.warm), 3);
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (popup->countEffectsWithTag (tags.warm), 2);
    EXPECT_TRUE (tags.effect (2)->tags.isEmpty());
    EXPECT_FALSE (project.undoHistory.canUndo());
}

TEST_F (LightEffectTagPopupTest, ReleasesActOnceAndOpenTheRightEdits)
{
    auto popup = open ({ tags.effect (2) });
    const auto chip = find (*popup, TagPopupItem::tagChip, "Cold")->getBounds().getCentre();

    // The same release heard twice (directly and as the desktop listener) toggles once.
    const auto release = test::libraryMouse (*popup, chip);
    // If the second delivery toggled again, Cold would be removed, and effect 2 would end up with
    // no tags.
    popup->mouseUp (release);
    popup->mouseUp (release);
    EXPECT_EQ (tags.effect (2)->tags, juce::Array<juce::Uuid> ({ tags.cold }));

    const auto* add = find (*popup, TagPopupItem::addTagChip, "+ tag");
    test::libraryClick (*popup, add->getBounds().getCentre());
    EXPECT_EQ (popup->getEditKind(), tagEditNewTag);
    EXPECT_TRUE (popup->getNameEditor().isVisible());
    // The inline editor for a new tag opens at a fixed width of 110 px.
    EXPECT_EQ (popup->getNameEditor().getWidth(), 110);

    // Escape drops it and changes nothing.
    popup->getNameEditor().setText ("Unsaved", false);
    popup->commitEdit (false);
    EXPECT_EQ (popup->getEditKind(), tagEditNone);
    EXPECT_FALSE (popup->getNameEditor().isVisible());
    // The first group still has only its one tag, so the dropped text made nothing.
    EXPECT_EQ (project.lightEffects.tagGroups[0].tags.size(), 1);

    // The click lands 2 px right of and 5 px below the row's top-left corner, inside the row.
    test::libraryClick (*popup, find (*popup, TagPopupItem::newGroupRow, "+ New group")->getBounds().getTopLeft() + juce::Point<int> (2, 5));
    EXPECT_EQ (popup->getEditKind(), tagEditNewGroup);
}

TEST_F (LightEffectTagPopupTest, NewTagsReuseNamesAndNewGroupsMustDiffer)
{
    auto popup = open ({ tags.effect (2), tags.effect (3) });
    const auto moodId = project.lightEffects.tagGroups[1].groupId;

    // "warm" in Mood is the existing Warm, added to both chosen effects.
    popup->beginEdit (tagEditNewTag, addChipOf (*popup, moodId));
    // The name is trimmed and matched without regard to case, so it reuses Warm: Mood keeps two
    // tags, and Warm is added after Cold on effect 3.
    type (*popup, "  warm ");
    EXPECT_EQ (project.lightEffects.findGroup (moodId)->tags.size(), 2);
    EXPECT_EQ (tags.effect (2)->tags, juce::Array<juce::Uuid> ({ tags.warm }));
    EXPECT_EQ (tags.effect (3)->tags, juce::Array<juce::Uuid> ({ tags.cold, tags.warm }));

    // A new name makes a new tag in that group, given to both.
    popup->beginEdit (tagEditNewTag, addChipOf (*popup, moodId));
    type (*popup, "Dreamy");
    const auto* dreamy = project.lightEffects.findGroup (moodId)->findTagByName ("Dreamy");
    ASSERT_NE (dreamy, nullptr);
    EXPECT_TRUE (tags.effect (2)->tags.contains (dreamy->tagId));
    EXPECT_EQ (undoName(), "Change Tags");

    // Groups: a new name is added once; the same name in another case, or white space, is not.
    const int groups = project.lightEffects.tagGroups.size();
    // "Colour" adds a group. "colour" clashes with it when case is ignored, and blank text is
    // rejected, so the group count grows by exactly one.
    for (const auto* name : { "Colour", "colour", "   " })
    {
        popup->beginEdit (tagEditNewGroup, *find (*popup, TagPopupItem::newGroupRow, "+ New group"));
        type (*popup, name);
    }
    EXPECT_EQ (project.lightEffects.tagGroups.size(), groups + 1);
    EXPECT_EQ (project.lightEffects.tagGroups.getLast().groupName, "Colour");
    EXPECT_FALSE (project.lightEffects.tagGroups.getLast().permanent);
    EXPECT_NE (find (*popup, TagPopupItem::groupHeader, "Colour"), nullptr);
}

TEST_F (LightEffectTagPopupTest, RenamesKeepNamesUniqueInAGroupAndSkipNoChanges)
{
    auto popup = open ({ tags.effect (0) });
    const auto stepsBefore = project.undoHistory.getEditCount();

    // Renaming a tag onto another tag's name of the same group does nothing; its own name in
    // another case is fine.
    popup->beginEdit (tagEditRenameTag, *find (*popup, TagPopupItem::tagChip, "Warm"));
    EXPECT_EQ (popup->getNameEditor().getText(), "Warm");
    // "cold" matches the Cold tag of the same group when case is ignored, so the rename is refused
    // and no undo step is recorded.
    type (*popup, "cold");
    EXPECT_EQ (project.lightEffects.findTag (tags.warm)->tagName, "Warm");
    EXPECT_EQ (project.undoHistory.getEditCount(), stepsBefore);

    popup->beginEdit (tagEditRenameTag, *find (*popup, TagPopupItem::tagChip, "Warm"));
    // Changing only the case of a tag's own name counts as a real rename.
    type (*popup, "WARM");
    EXPECT_EQ (project.lightEffects.findTag (tags.warm)->tagName, "WARM");

    // A group renamed to its own name or to nothing performs nothing; the permanent one can be renamed.
    const auto steps = project.undoHistory.getEditCount();
    // Renaming a group to its current name, or to empty text, records no undo step.
    for (const auto* name : { "Mood", "" })
    {
        popup->beginEdit (tagEditRenameGroup, *find (*popup, TagPopupItem::groupHeader, "Mood"));
        type (*popup, name);
    }
    EXPECT_EQ (project.undoHistory.getEditCount(), steps);

    popup->beginEdit (tagEditRenameGroup, *find (*popup, TagPopupItem::groupHeader, "Tags"));
    type (*popup, "Labels");
    // Renaming the permanent group keeps its permanent flag.
    EXPECT_EQ (project.lightEffects.tagGroups[0].groupName, "Labels");
    EXPECT_TRUE (project.lightEffects.tagGroups[0].permanent);

    // Starting another edit saves the open one.
    popup->beginEdit (tagEditRenameGroup, *find (*popup, TagPopupItem::groupHeader, "Speed"));
    popup->getNameEditor().setText ("Tempo", false);
    // Beginning the new-group edit first commits the text still in the open editor, which renames
    // Speed to Tempo.
    popup->beginEdit (tagEditNewGroup, *find (*popup, TagPopupItem::newGroupRow, "+ New group"));
    EXPECT_NE (find (*popup, TagPopupItem::groupHeader, "Tempo"), nullptr);
    EXPECT_EQ (popup->getEditKind(), tagEditNewGroup);
}

TEST_F (LightEffectTagPopupTest, DeletingReachesEveryEffectAndOneUndoRestoresAll)
{
    // Only effect 2 is chosen, yet Warm goes from effects 0 and 1 too.
    auto popup = open ({ tags.effect (2) });
    // Deleting a tag reaches every effect in the project, not only the chosen ones.
    popup->deleteTag (tags.warm);
    EXPECT_EQ (project.lightEffects.findTag (tags.warm), nullptr);
    EXPECT_TRUE (tags.effect (0)->tags.isEmpty());
    EXPECT_EQ (tags.effect (1)->tags, juce::Array<juce::Uuid> ({ tags.fast }));

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_NE (project.lightEffects.findTag (tags.warm), nullptr);
    // Undo puts Warm back in its original place before Fast.
    EXPECT_EQ (tags.effect (1)->tags, juce::Array<juce::Uuid> ({ tags.warm, tags.fast }));

    const auto moodId = project.lightEffects.tagGroups[1].groupId;
    // Deleting Mood also strips its tags, Warm and Cold, from every effect that carried them.
    popup->deleteGroup (moodId);
    EXPECT_EQ (project.lightEffects.findGroup (moodId), nullptr);
    EXPECT_TRUE (tags.effect (3)->tags.isEmpty());
    EXPECT_EQ (tags.effect (1)->tags, juce::Array<juce::Uuid> ({ tags.fast }));
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (tags.effect (3)->tags, juce::Array<juce::Uuid> ({ tags.cold }));

    // The permanent group stays.
    const auto steps = project.undoHistory.getEditCount();
    // The permanent group cannot be deleted: three groups remain and no undo step is added.
    popup->deleteGroup (project.lightEffects.tagGroups[0].groupId);
    EXPECT_EQ (project.lightEffects.tagGroups.size(), 3);
    EXPECT_EQ (project.undoHistory.getEditCount(), steps);
}

TEST_F (LightEffectTagPopupTest, ItemMenusOfferDeleteExceptOnThePermanentGroup)
{
    auto popup = open ({ tags.effect (0) });
    auto labels = [] (const std::vector<LightLibraryMenu::Item>& items)
    {
        juce::StringArray s;
        for (const auto& i : items)
            s.add (i.label);
        return s;
    };

    // The permanent group's header offers only Rename. Other headers and tag chips offer Rename,
    // then Delete.
    EXPECT_EQ (labels (popup->makeItemMenu (*find (*popup, TagPopupItem::groupHeader, "Tags"))), juce::StringArray ("Rename"));
    EXPECT_EQ (labels (popup->makeItemMenu (*find (*popup, TagPopupItem::groupHeader, "Mood"))), juce::StringArray ("Rename", "Delete"));
    EXPECT_EQ (labels (popup->makeItemMenu (*find (*popup, TagPopupItem::tagChip, "Favourite"))), juce::StringArray ("Rename", "Delete"));

    // "Delete" of a tag chip deletes it; the action does nothing once the popup is gone.
    auto menu = popup->makeItemMenu (*find (*popup, TagPopupItem::tagChip, "Cold"));
    // Index 1 is the Delete entry.
    menu[1].action();
    EXPECT_EQ (project.lightEffects.findTag (tags.cold), nullptr);

    menu = popup->makeItemMenu (*find (*popup, TagPopupItem::tagChip, "Fast"));
    // The menu outlives the popup here. Its Delete action then has no effect, and Fast survives.
    popup.reset();
    menu[1].action();
    EXPECT_NE (project.lightEffects.findTag (tags.fast), nullptr);
}

TEST_F (LightEffectTagPopupTest, EffectsLeavingTheSongLeaveThePopup)
{
    // The popup is handed to the floating-panel holder and is then reached through that holder.
    showFloatingPanel (open ({ tags.effect (0), tags.effect (1) }), anchorHost(), { 0, 0, 10, 10 });
    auto* popup = dynamic_cast<LightEffectTagPopup*> (FloatingPanel::getOpenPanelHolder().get());
    ASSERT_NE (popup, nullptr);

    // Deleting one chosen effect removes it from the popup's list, and the popup stays open even
    // after messages are pumped.
    deleteLightEffects (project, { tags.effect (0)->id });
    EXPECT_EQ (popup->getEffects().size(), 1u);
    test::pumpMessages (20);
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder().get(), popup);

    // The last one going closes it on a later turn.
    deleteLightEffects (project, { project.lightEffects.getEffect (0)->id });
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder().get(), popup);
    test::pumpUntil ([] { return FloatingPanel::getOpenPanelHolder() == nullptr; });
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder(), nullptr);

    // Nothing opens for no effects.
    openLightEffectTagPopup (anchorHost(), { 0, 0, 10, 10 }, project, {});
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder(), nullptr);
}

} // namespace
} // namespace corvane
