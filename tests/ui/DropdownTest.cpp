/*
 * Tests Dropdown, its popup list DropdownListContent, and TypedDropdown. The cases pin down when
 * onChange reports: a valid, changed index set with notification, or a valid index while mixed.
 * The list lays out fixed-height rows and reports the row a release lands on. makeChooser links a
 * list back to its dropdown and must do nothing once that dropdown is gone. The last test opens a
 * real call-out box and needs a display.
 */
#include "support/TestSupport.h"
#include "ui/Dropdown.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{

TEST (Dropdown, SetSelectedIndexIgnoresInvalidAndUnchangedIndices)
{
    // Three items with two tooltips, so Multiply has none.
    Dropdown dropdown ({ "Normal", "Add", "Multiply" }, { "Replaces", "Adds up" });
    std::vector<int> reported;
    dropdown.onChange = [&] (int i) { reported.push_back (i); };

    dropdown.setSelectedIndex (0, true);
    // −1 and 3 are out of range for three items and are ignored, as is 0, the current index.
    dropdown.setSelectedIndex (-1, true);
    dropdown.setSelectedIndex (3, true);
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (dropdown.getSelectedIndex(), 0);

    // Passing false sets the index without reporting it.
    dropdown.setSelectedIndex (2, false);
    EXPECT_TRUE (reported.empty());
    dropdown.setSelectedIndex (1, true);
    EXPECT_EQ (reported, (std::vector<int> { 1 }));

    // While mixed, the current index is a real choice: it clears mixed and reports.
    dropdown.setMixed (true);
    dropdown.setSelectedIndex (1, true);
    EXPECT_FALSE (dropdown.isMixed());
    EXPECT_EQ (reported, (std::vector<int> { 1, 1 }));

    EXPECT_EQ (dropdown.getTooltip(), "Adds up");
    dropdown.setSelectedIndex (2, false);
    EXPECT_EQ (dropdown.getTooltip(), "") << "no tooltip for that item";
}

TEST (Dropdown, ChoicesFromTheListUpdateTheDropdownOnlyWhileItExists)
{
    auto dropdown = std::make_unique<Dropdown> (juce::StringArray { "Normal", "Add", "Multiply" });
    std::vector<int> reported;
    dropdown->onChange = [&] (int i) { reported.push_back (i); };
    // The chooser is what a list calls with a picked index; it must stop acting once the dropdown
    // is destroyed.
    auto choose = Dropdown::makeChooser (*dropdown);

    choose (0);                    // already selected, not mixed
    choose (7);                    // past the end
    EXPECT_TRUE (reported.empty());

    dropdown->setMixed (true);
    // While mixed, choosing the current index 0 counts: it clears mixed and reports.
    choose (0);
    EXPECT_FALSE (dropdown->isMixed());
    choose (2);
    EXPECT_EQ (reported, (std::vector<int> { 0, 2 }));

    dropdown.reset();
    choose (1);                    // the list outlived its dropdown
    EXPECT_EQ (reported.size(), 2u);
}

TEST (DropdownListContent, SizeRowsAndChoosing)
{
    std::vector<int> chosen;
    DropdownListContent list ({ "Normal", "Add", "Multiply" }, { "Replaces", "Adds up", "Multiplies" }, 1, 120,
                              [&] (int i) { chosen.push_back (i); });

    // 74 px is three 22 px rows with 4 px of padding above and below, so the rows span y 4–25,
    // 26–47 and 48–69.
    EXPECT_EQ (list.getHeight(), 74);
    EXPECT_EQ (list.getWidth(), 120) << "short labels: as wide as the dropdown";

    struct Case { int y; int row; };
    for (auto c : { Case { 3, -1 }, Case { 4, 0 }, Case { 25, 0 }, Case { 26, 1 }, Case { 69, 2 }, Case { 70, -1 } })
        EXPECT_EQ (list.rowAt ({ 10, c.y }), c.row) << "y = " << c.y;
    // x = 120 is past the right edge of the 120 px list.
    EXPECT_EQ (list.rowAt ({ 120, 10 }), -1);

    list.mouseUp (test::mouseEventAt (list, { 10, 3 }));
    list.mouseUp (test::mouseEventAt (list, { 10, 70 }));
    EXPECT_TRUE (chosen.empty());
    // y = 50 falls in row 2, Multiply.
    list.mouseUp (test::mouseEventAt (list, { 10, 50 }));
    EXPECT_EQ (chosen, (std::vector<int> { 2 }));

    // Hovering y = 30, in row 1, shows that row's tooltip.
    list.mouseMove (test::mouseEventAt (list, { 10, 30 }));
    EXPECT_EQ (list.getTooltip(), "Adds up");
    list.mouseExit (test::mouseEventAt (list, { -1, -1 }));
    EXPECT_EQ (list.getTooltip(), "");

    // A label wider than the 40 px dropdown widens the list past 100 px.
    DropdownListContent wide ({ "A label much wider than its dropdown" }, {}, -1, 40, {});
    EXPECT_GT (wide.getWidth(), 100);
}

TEST (TypedDropdown, ReportsValuesAndSelectsByValue)
{
    enum class Mode { normal, add, multiply };
    // Each entry is a value, a label and a tooltip; the labels become the items.
    TypedDropdown<Mode> dropdown ({ { Mode::normal, "Normal", "" }, { Mode::add, "Add", "" }, { Mode::multiply, "Multiply", "" } });

    std::vector<Mode> reported;
    dropdown.onValueChange = [&] (Mode m) { reported.push_back (m); };

    EXPECT_EQ (dropdown.items, (juce::StringArray { "Normal", "Add", "Multiply" }));
    dropdown.setSelectedIndex (2, true);
    EXPECT_EQ (reported, (std::vector<Mode> { Mode::multiply }));

    // Selecting by value finds index 1 without notifying.
    dropdown.setSelectedValue (Mode::add);
    EXPECT_EQ (dropdown.getSelectedIndex(), 1);
    EXPECT_EQ (reported.size(), 1u) << "selecting by value does not notify";
}

} // namespace corvane

namespace corvane
{

TEST (Dropdown, AReleaseOpensTheListInACallOutAndAChoiceClosesIt)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    // Finds the list as the first child of a CallOutBox on the desktop.
    auto findList = []() -> DropdownListContent*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                if (auto* list = dynamic_cast<DropdownListContent*> (box->getChildComponent (0)))
                    return list;
        return nullptr;
    };

    juce::Component window;
    window.setBounds (100, 100, 400, 300);
    window.addToDesktop (0);
    window.setVisible (true);

    Dropdown dropdown ({ "Normal", "Add", "Multiply" });
    window.addAndMakeVisible (dropdown);
    dropdown.setBounds (20, 20, 140, 24);
    std::vector<int> reported;
    dropdown.onChange = [&] (int i) { reported.push_back (i); };

    // x = 200 is past the dropdown's 140 px width.
    dropdown.mouseUp (test::mouseEventAt (dropdown, { 200, 10 }));
    test::pumpMessages (20);
    EXPECT_EQ (findList(), nullptr) << "a release outside the dropdown opens nothing";

    dropdown.mouseUp (test::mouseEventAt (dropdown, { 10, 10 }));
    ASSERT_TRUE (test::pumpUntil ([&] { return findList() != nullptr; }));
    auto* list = findList();
    // The list takes the dropdown's width of 140 and the 74 px height of three rows.
    EXPECT_EQ (list->getWidth(), 140);
    EXPECT_EQ (list->getHeight(), 74);
    EXPECT_EQ (list->findParentComponentOfClass<juce::CallOutBox>()->getLookAndFeel().getCallOutBoxCornerSize (
                   *list->findParentComponentOfClass<juce::CallOutBox>()), 6.0f);

    // y = 50 picks Multiply; the choice reports 2, and the call-out closes afterwards.
    list->mouseUp (test::mouseEventAt (*list, { 10, 50 }));
    EXPECT_EQ (reported, (std::vector<int> { 2 }));
    EXPECT_TRUE (test::pumpUntil ([&] { return findList() == nullptr; }));
}

} // namespace corvane
