#include "modes/lights/library/LightLibraryTagBar.h"

#include "modes/lights/library/LibraryTestSupport.h"
#include "ui/Typography.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{

int captionWidth (const juce::String& text) { return (int) std::ceil (getTextWidth (makeUiFont (4, 10.5f), text)) + 2; }
int chipWidth (const juce::String& text)    { return (int) std::ceil (getTextWidth (makeUiFont (5, 11.5f), text)) + 16; }

class LightLibraryTagBarTest : public ::testing::Test
{
protected:
    LightEffectCollection collection;
    test::TaggedCollection tags { collection };
    LightLibraryTagBar bar;
    int changes = 0;

    void SetUp() override
    {
        tags.effect (0)->setTags ({ tags.warm, tags.fast });
        tags.effect (1)->setTags ({ tags.cold });
        tags.effect (2)->setTags ({ tags.warm });
        bar.onChange = [this] { ++changes; };
    }
};

TEST_F (LightLibraryTagBarTest, GroupsStartRowsAndOnlyUsedTagsShow)
{
    const auto chips = LightLibraryTagBar::layoutChips (&collection, 1000);

    // "Tags" holds only an unused tag: neither caption nor chip. Each group starts a row.
    ASSERT_EQ (chips.size(), 5u);
    EXPECT_TRUE (chips[0].isGroupCaption);
    EXPECT_EQ (chips[0].text, "Mood");
    EXPECT_EQ (chips[0].bounds, juce::Rectangle<int> (0, 0, captionWidth ("Mood"), 20));
    EXPECT_EQ (chips[1].tagId, tags.warm);
    EXPECT_EQ (chips[1].bounds, juce::Rectangle<int> (captionWidth ("Mood") + 4, 0, chipWidth ("Warm"), 20));
    EXPECT_EQ (chips[2].bounds.getX(), chips[1].bounds.getRight() + 4);
    EXPECT_EQ (chips[3].text, "Speed");
    EXPECT_EQ (chips[3].bounds, juce::Rectangle<int> (0, 24, captionWidth ("Speed"), 20));
    EXPECT_EQ (chips[4].tagId, tags.fast);
    EXPECT_EQ (bar.getHeightForWidth (1000), 0); // no collection yet

    bar.setCollection (&collection);
    EXPECT_EQ (bar.getHeightForWidth (1000), 44);
    EXPECT_EQ (bar.getHeightForWidth (0), 0);

    // Nothing tagged: no chips at all.
    for (auto* e : collection.effects)
        e->setTags ({});
    EXPECT_EQ (bar.getHeightForWidth (1000), 0);
    EXPECT_TRUE (LightLibraryTagBar::layoutChips (nullptr, 1000).empty());
}

TEST_F (LightLibraryTagBarTest, ChipsWrapExactlyAtTheWidth)
{
    // A row that ends exactly at the width keeps the chip; one pixel more wraps it.
    const int mood = captionWidth ("Mood");
    const int fits = mood + 4 + chipWidth ("Warm") + 4 + chipWidth ("Cold");

    auto chips = LightLibraryTagBar::layoutChips (&collection, fits);
    EXPECT_EQ (chips[2].bounds.getY(), 0);
    EXPECT_EQ (chips[2].bounds.getRight(), fits);

    chips = LightLibraryTagBar::layoutChips (&collection, fits - 1);
    EXPECT_EQ (chips[2].bounds, juce::Rectangle<int> (0, 24, chipWidth ("Cold"), 20));
    EXPECT_EQ (chips[3].bounds.getY(), 48); // the next group below the wrapped row

    // In a bar narrower than a chip, the chip is cut to the width.
    chips = LightLibraryTagBar::layoutChips (&collection, 10);
    for (const auto& chip : chips)
        EXPECT_LE (chip.bounds.getRight(), 10);
}

TEST_F (LightLibraryTagBarTest, ClicksToggleTagsAndCaptionsDoNothing)
{
    bar.setCollection (&collection);
    bar.setSize (1000, 44);
    const auto& chips = bar.getChips();

    test::libraryClick (bar, chips[1].bounds.getCentre());
    test::libraryClick (bar, chips[4].bounds.getCentre());
    EXPECT_EQ (bar.getSelectedTags(), juce::Array<juce::Uuid> ({ tags.warm, tags.fast }));
    EXPECT_EQ (changes, 2);

    test::libraryClick (bar, chips[0].bounds.getCentre());   // caption
    test::libraryClick (bar, { 900, 10 });                   // empty
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (bar.getChipAt (chips[0].bounds.getCentre()), -1);

    test::libraryClick (bar, chips[1].bounds.getCentre());
    EXPECT_EQ (bar.getSelectedTags(), juce::Array<juce::Uuid> ({ tags.fast }));
    EXPECT_EQ (changes, 3);

    bar.mouseMove (test::libraryMouse (bar, chips[2].bounds.getCentre()));
    EXPECT_EQ (bar.getHoveredChip(), 2);
    bar.mouseExit (test::libraryMouse (bar, { -5, -5 }));
    EXPECT_EQ (bar.getHoveredChip(), -1);

    bar.clearSelection();
    EXPECT_TRUE (bar.getSelectedTags().isEmpty());
    EXPECT_EQ (changes, 3);
}

TEST_F (LightLibraryTagBarTest, ChosenTagsLeaveWhenNoEffectUsesThemAnyMore)
{
    bar.setCollection (&collection);
    bar.setSize (1000, 44);
    test::libraryClick (bar, bar.getChips()[2].bounds.getCentre()); // Cold
    test::libraryClick (bar, bar.getChips()[4].bounds.getCentre()); // Fast
    ASSERT_EQ (bar.getSelectedTags().size(), 2);

    // The only effect with Cold loses it: the next setCollection drops Cold, keeps Fast, and
    // does not report a change of its own.
    tags.effect (1)->setTags ({});
    bar.setCollection (&collection);
    EXPECT_EQ (bar.getSelectedTags(), juce::Array<juce::Uuid> ({ tags.fast }));
    EXPECT_EQ (changes, 2);

    bar.setCollection (nullptr);
    EXPECT_TRUE (bar.getSelectedTags().isEmpty());
    EXPECT_TRUE (bar.getChips().empty());
}

} // namespace
} // namespace corvane
