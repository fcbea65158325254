/*
 * Tests the main window's parts on their own: the mode bar, the top bar with its dropdown lists
 * and saved toast, the settings overlay and a settings panel's layout. MainComponentTest then
 * checks how MainComponent lays these parts out, switches and lazily builds pages, blocks input
 * under overlays and routes commands. The fixture builds the window over a fresh project at
 * 1920×1000 and resets the window before the project it was built over. Button clicks are
 * delivered through the message loop, so each triggerClick is followed by a pump before its effect
 * is checked.
 */
#include "app/mainwindow/AboutSettingsPanel.h"
#include "app/mainwindow/MainComponent.h"
#include "app/mainwindow/ModeBar.h"
#include "model/ProjectContext.h"
#include "platform/Platform.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"
#include "ui/panels/ModeTab.h"

namespace corvane
{
namespace
{

//==============================================================================
TEST (ModeBar, ButtonsLayoutAndSelection)
{
    ModeBar bar;
    std::vector<int> changes;
    bar.onModeChange = [&changes] (int mode) { changes.push_back (mode); };

    ASSERT_EQ (bar.getNumButtons(), 5);
    const char* names[] = { "Sample", "Lights", "Create", "Learn", "Play" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (bar.getButton (i)->getName(), names[i]);
        EXPECT_EQ (bar.getButton (i)->getMode(), i);
    }

    EXPECT_EQ (bar.getButton (3)->getTooltip(), "Here you can learn to play your cover in order");
    EXPECT_EQ (bar.getSelectedMode(), 0);
    // Building the bar selects mode 0 without calling onModeChange.
    EXPECT_TRUE (changes.empty());   // the first selection is silent

    bar.setSize (1000, 84);
    // The five 84-pixel buttons sit 150 apart, spanning 4 × 150 + 84 = 684 pixels, centred in
    // 1000: (1000 − 684) / 2 = 158.
    EXPECT_EQ (bar.getButton (0)->getBounds(), juce::Rectangle<int> (158, 0, 84, 84));
    EXPECT_EQ (bar.getButton (4)->getX(), 158 + 4 * 150);

    bar.setMode (2);
    EXPECT_EQ (changes, std::vector<int> { 2 });
    EXPECT_EQ (bar.getSelectedMode(), 2);

    // Neither an out-of-range mode nor re-selecting the current one reaches onModeChange.
    bar.setMode (7);   // no such mode
    bar.setMode (2);   // already selected
    EXPECT_EQ (changes, std::vector<int> { 2 });

    bar.getButton (3)->triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (changes, (std::vector<int> { 2, 3 }));
    // Selecting button 3 clears the toggle on the previously selected button 2.
    EXPECT_FALSE (bar.getButton (2)->getToggleState());
}

//==============================================================================
TEST (CorvaneTopBar, MenusListHeightsAndToast)
{
    CorvaneTopBar bar;
    const auto& menus = bar.getMenus();
    ASSERT_EQ (menus.size(), 5u);
    EXPECT_EQ (menus[0].label, "File");
    // Menus 2 and 4 are action entries rather than lists.
    EXPECT_TRUE (menus[2].isAction);
    EXPECT_TRUE (menus[4].isAction);
    ASSERT_EQ (menus[3].items.size(), 2u);
    EXPECT_EQ (menus[3].items[0].label, "Configure Launchpad");
    EXPECT_EQ (menus[3].items[1].label, "Refresh Devices");

    using Item = CorvaneTopBar::MenuItem;
    std::vector<Item> fileItems (10);
    for (auto index : { 3, 6, 8 })
        fileItems[(size_t) index].isSeparator = true;
    // Ten items with three separators give 255, and an empty list gives 42. That leaves 213 pixels
    // for seven items and three separators.
    EXPECT_EQ (CorvaneTopBar::DropdownPanel::getListHeight (fileItems), 255);
    EXPECT_EQ (CorvaneTopBar::DropdownPanel::getListHeight ({}), 42);

    // Opening needs a host; the panel sits 21 px outside the visible list on every side.
    juce::Component host;
    host.setSize (1200, 800);
    host.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 1200, 32);
    bar.setMenuItems ("File", fileItems);
    bar.setMenuItems ("Nothing", { Item {} });   // no such title: dropped

    bar.openDropdown (0);
    auto* panel = bar.getDropdown();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &host);
    // The panel is the list grown by 21 on each side: 255 + 42 = 297 tall, and its top at 32 − 17
    // puts the list itself at 36, just below the bar.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (menus[0].bounds.getX() - 21, 32 - 17, 282, 297));

    bar.openDropdown (1);   // Edit has no items yet
    EXPECT_EQ (bar.getOpenIndex(), 1);
    // Opening another menu reuses the same panel. The empty list gives 42 + 42 = 84.
    EXPECT_EQ (panel->getHeight(), 84);
    bar.closeDropdown();
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (bar.getOpenIndex(), -1);

    bar.showSavedToast();
    auto& toast = bar.getToast();
    EXPECT_TRUE (toast.isVisible());
    EXPECT_EQ (toast.text, "Saved project!");
    // The toast is centred vertically in the 32-pixel bar, (32 − 23) / 2 = 4, and ends 10 pixels
    // from the right edge.
    EXPECT_EQ (toast.getY(), (32 - 23) / 2);
    EXPECT_EQ (toast.getRight(), 1200 - 10);

    // The loop counts ticks as 16 ms, so 1400 / 16 + 10 = 97 ticks run past the 1400 ms hold and
    // into the fade.
    for (int i = 0; i < 1400 / 16 + 10; ++i)
        toast.timerCallback();
    EXPECT_LT (toast.alpha, 1.0f);
    bar.showSavedToast();   // a second save restarts it
    EXPECT_EQ (toast.alpha, 1.0f);
    EXPECT_EQ (toast.holdMs, 1400);

    // The toast hides itself within 200 ticks. Stopping its timer afterwards keeps it from ticking
    // after the test ends.
    for (int i = 0; i < 200 && toast.isVisible(); ++i)
        toast.timerCallback();
    EXPECT_FALSE (toast.isVisible());
    toast.stopTimer();
}

TEST (CorvaneTopBar, DisabledItemsDoNothingAndEnabledOnesCloseTheList)
{
    juce::Component host;
    host.setSize (800, 600);
    CorvaneTopBar bar;
    host.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 800, 32);

    int runs = 0;
    // The enabled check returning false marks this item as disabled. The next item leaves that
    // check empty, which counts as enabled.
    CorvaneTopBar::MenuItem off { "Off", {}, [&runs] { ++runs; }, [] { return false; }, false };
    CorvaneTopBar::MenuItem on { "On", {}, [&runs] { ++runs; }, {}, false };
    bar.setMenuItems ("Edit", { off, on });
    bar.openDropdown (1);
    auto* panel = bar.getDropdown();

    // These are panel coordinates. The list starts inside the 21-pixel margin, so y 10 is above
    // every item.
    EXPECT_EQ (panel->getItemIndexAt (27), 0);
    EXPECT_EQ (panel->getItemIndexAt (57), 1);
    EXPECT_EQ (panel->getItemIndexAt (10), -1);
    // x 10 lies in the 21-pixel shadow margin, so the panel does not take the click there.
    EXPECT_FALSE (panel->hitTest (10, 40));   // the shadow margin lets clicks through
    EXPECT_TRUE (panel->hitTest (40, 40));

    auto upAt = [&] (int y) { panel->mouseUp (test::mouseEventAt (*panel, { 50, y })); };

    // Releasing over the disabled item neither runs it nor closes the list.
    upAt (30);
    EXPECT_EQ (runs, 0);
    EXPECT_EQ (bar.getOpenIndex(), 1);

    // Releasing over the enabled item runs it once and closes the list, which sets the open index
    // back to −1.
    upAt (60);
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (bar.getOpenIndex(), -1);
}

//==============================================================================
struct CountingPanel : SettingsPanel
{
    // The panel counts refresh and pageHidden calls and reports `needed` as its content height.
    CountingPanel() : SettingsPanel ("Counting", "A page for tests") {}
    void refresh() override { ++refreshes; }
    void pageHidden() override { ++hides; }
    int getContentHeight (int) override { return needed; }

    int refreshes = 0, hides = 0, needed = 0;
};

class MainComponentTest : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        project = std::make_unique<ProjectContext>();
    }

    void TearDown() override
    {
        // The window was built over the project, so it is destroyed first.
        main.reset();
        project.reset();
        test::TempFolderTest::TearDown();
    }

    MainComponent& build()
    {
        main = std::make_unique<MainComponent> (*project);
        main->setSize (1920, 1000);
        return *main;
    }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainComponent> main;
};

TEST_F (MainComponentTest, LayoutAtGivenSizes)
{
    auto& m = build();
    // At 1920×1000 the 32-pixel top bar and the 84-pixel mode bar at the bottom (1000 − 84 = 916)
    // leave 884 pixels of content.
    EXPECT_EQ (m.getTopBar().getBounds(), juce::Rectangle<int> (0, 0, 1920, 32));
    EXPECT_EQ (m.getModeBar().getBounds(), juce::Rectangle<int> (0, 916, 1920, 84));
    EXPECT_EQ (m.getContentArea().getBounds(), juce::Rectangle<int> (0, 32, 1920, 884));
    EXPECT_EQ (m.getSettingsOverlay().getBounds(), m.getLocalBounds());
    EXPECT_EQ (m.getPage (0)->getBounds(), juce::Rectangle<int> (0, 0, 1920, 884));

    // At 100 pixels tall the content area gives up its space first, so the mode bar keeps the
    // remaining 100 − 32 = 68.
    m.setSize (800, 100);
    EXPECT_EQ (m.getTopBar().getHeight(), 32);
    EXPECT_EQ (m.getModeBar().getBounds(), juce::Rectangle<int> (0, 32, 800, 68));
    EXPECT_EQ (m.getContentArea().getHeight(), 0);

    // At 20 pixels the top bar takes all of the height and the mode bar gets nothing.
    m.setSize (800, 20);
    EXPECT_EQ (m.getTopBar().getHeight(), 20);
    EXPECT_EQ (m.getModeBar().getHeight(), 0);
}

TEST_F (MainComponentTest, OpensInTheProjectsModeAndSwitchesPages)
{
    project->activeMode = AppMode::create;
    auto& m = build();

    // AppMode::create is page index 2.
    EXPECT_EQ (m.getCurrentMode(), 2);
    EXPECT_EQ (m.getModeBar().getSelectedMode(), 2);
    EXPECT_EQ (m.getContentArea().currentPage, m.getPage (2));
    EXPECT_TRUE (m.getPage (2)->isVisible());
    EXPECT_FALSE (m.getPage (0)->isVisible());
    EXPECT_TRUE (dynamic_cast<ModeTab*> (m.getPage (2))->active);
    EXPECT_FALSE (dynamic_cast<ModeTab*> (m.getPage (0))->active);

    m.getModeBar().getButton (4)->triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (m.getCurrentMode(), 4);
    // Switching pages also writes the new mode back into the project.
    EXPECT_EQ (project->activeMode, AppMode::play);
    EXPECT_FALSE (dynamic_cast<ModeTab*> (m.getPage (2))->active);

    m.switchMode (9);   // no such page
    EXPECT_EQ (m.getCurrentMode(), 4);

    // An undo made on another page shows that page first.
    UndoFocusRequest request;
    // The request names the Sample page, so handling it switches to page 0 and moves the mode
    // bar's selection with it.
    request.mode = AppMode::sample;
    m.handleUndoFocus (request);
    EXPECT_EQ (m.getCurrentMode(), 0);
    EXPECT_EQ (m.getModeBar().getSelectedMode(), 0);
}

// The shown page comes with the window; the others follow one per message. A page asked for
// before its message is built at once, once, and shows as if it had been there all along.
TEST_F (MainComponentTest, PagesNotShownFollowInLaterMessagesOrWhenAskedFor)
{
    project->activeMode = AppMode::create;
    // This stored split should give the Lights page's first panel a quarter of the width once the
    // page is built.
    project->panelLayouts["lightsRoot"] = { 0.25, 0.75 };
    auto& m = build();
    auto& area = m.getContentArea();

    // At first only the page that is shown is built.
    ASSERT_EQ (area.getNumChildComponents(), 1);
    EXPECT_EQ (area.getChildComponent (0), m.getPage (2));
    EXPECT_TRUE (m.getPage (2)->isVisible());

    // Asked for first: built now, shown with the project's stored layout and the page's state.
    m.getModeBar().getButton (1)->triggerClick();
    test::pumpMessages (20);
    auto* lights = m.getPage (1);
    ASSERT_NE (lights, nullptr);
    EXPECT_EQ (area.currentPage, lights);
    EXPECT_TRUE (lights->isVisible());
    EXPECT_TRUE (dynamic_cast<ModeTab*> (lights)->active);
    EXPECT_FALSE (dynamic_cast<ModeTab*> (m.getPage (2))->active);
    EXPECT_EQ (lights->getBounds(), area.getLocalBounds());
    ASSERT_EQ (lights->getNumPanels(), 2);
    EXPECT_NEAR ((double) lights->getPanel (0).size / (lights->getPanel (0).size + lights->getPanel (1).size), 0.25, 0.02);

    // The rest arrive; none twice, none shown.
    test::pumpMessages (100);
    // After 100 ms of messages all five pages exist, with the Lights page not added a second time.
    EXPECT_EQ (area.getNumChildComponents(), 5);
    for (int mode = 0; mode < 5; ++mode)
    {
        ASSERT_NE (m.getPage (mode), nullptr);
        EXPECT_EQ (m.getPage (mode)->isVisible(), mode == 1) << mode;
    }
    EXPECT_EQ (area.getNumChildComponents(), 5);
    EXPECT_EQ (m.getPage (9), nullptr);

    // The auto sampling tab came with the Sample page and is wired to the overlay.
    EXPECT_NE (m.getAutoSamplingOverlay().tab, nullptr);
    // State 2 shows the auto-sampling overlay and state 0 hides it again.
    m.autoSamplingStateChanged (2);
    EXPECT_TRUE (m.getAutoSamplingOverlay().isVisible());
    m.autoSamplingStateChanged (0);
}

TEST_F (MainComponentTest, SettingsOverlayBlocksInputUntilClosed)
{
    auto& m = build();
    auto& overlay = m.getSettingsOverlay();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (m.isInputBlocked());

    m.getTopBar().onOpenProjectSettings();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getCurrentPageId(), 0);
    EXPECT_TRUE (m.isInputBlocked());
    // While the overlay blocks input, editing commands such as selectTool are disabled, but save
    // stays enabled.
    EXPECT_FALSE (m.getCommands().isEnabled (CorvaneCommands::selectTool));
    EXPECT_TRUE (m.getCommands().isEnabled (CorvaneCommands::save));

    m.getTopBar().onOpenSettings();
    // Opening app settings while project settings is open just moves the overlay from page 0 to
    // page 1.
    EXPECT_EQ (overlay.getCurrentPageId(), 1);

    int refreshes = 0;
    overlay.refreshLaunchpadDevices = [&refreshes] { ++refreshes; };
    overlay.close();
    // Refreshing devices runs the overlay's callback even while the overlay is closed.
    m.getTopBar().onRefreshDevices();
    EXPECT_EQ (refreshes, 1);
    EXPECT_FALSE (overlay.isVisible());   // refreshing does not open the overlay
    EXPECT_FALSE (m.isInputBlocked());

    // The auto-sampling overlay also blocks input, and only for as long as it is visible.
    m.autoSamplingStateChanged (2);
    EXPECT_TRUE (m.isInputBlocked());
    EXPECT_TRUE (m.getAutoSamplingOverlay().isVisible());
    m.autoSamplingStateChanged (0);
    EXPECT_FALSE (m.isInputBlocked());
    EXPECT_FALSE (m.getAutoSamplingOverlay().isVisible());
}

TEST_F (MainComponentTest, EmptyCallbacksAreHarmlessAndSetOnesRun)
{
    auto& m = build();
    auto& commands = m.getCommands();
    using Info = juce::ApplicationCommandTarget::InvocationInfo;

    // With no callbacks set, save and reveal still report the command as handled and do nothing
    // else.
    EXPECT_TRUE (commands.perform (Info (CorvaneCommands::save)));
    EXPECT_TRUE (commands.perform (Info (CorvaneCommands::revealProject)));   // no file: nothing

    int opened = 0;
    m.onOpenProject = [&opened] { ++opened; };
    commands.perform (Info (CorvaneCommands::openProject));
    EXPECT_EQ (opened, 1);

    // The menus follow a key change.
    commands.assignKey (CorvaneCommands::openRecent, juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0));
    const auto& file = m.getTopBar().getMenus()[0].items;
    ASSERT_GT (file.size(), 2u);
    EXPECT_EQ (file[2].shortcut, "Ctrl+K");
}

TEST_F (MainComponentTest, ShowProjectWithoutAFileManagerSaysSoAndLeavesNoZombie)
{
    auto& m = build();
    auto file = tempFolder.getChildFile ("Song.corvproj");
    file.replaceWithText ("x");
    project->filePath = file.getFullPathName();

    std::vector<CorvaneDialog::Options> shown;
    m.showDialog = [&shown] (CorvaneDialog::Options options) { shown.push_back (std::move (options)); };
    // With an opener program that does not exist, the reveal has to fail. The warning comes
    // through a later message, so the test pumps until it appears.
    platform::setRevealOpenerOverride ("corvane-no-such-opener");
    const auto zombiesBefore = test::countZombieChildren();

    using Info = juce::ApplicationCommandTarget::InvocationInfo;
    EXPECT_TRUE (m.getCommands().perform (Info (CorvaneCommands::revealProject)));
    EXPECT_TRUE (test::pumpUntil ([&shown] { return ! shown.empty(); }));
    platform::setRevealOpenerOverride ({});

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].iconKind, (int) CorvaneDialog::warning);
    EXPECT_EQ (shown[0].title, "Could Not Show Project");
    EXPECT_TRUE (shown[0].message.contains (tempFolder.getFullPathName()));
    ASSERT_EQ (shown[0].buttons.size(), 1u);
    EXPECT_EQ (shown[0].buttons[0].caption, "OK");
    // An unchanged zombie count shows that the failed child process was reaped.
    EXPECT_EQ (test::countZombieChildren(), zombiesBefore);
}

//==============================================================================
TEST (SettingsOverlay, GeometryPagesAndClosing)
{
    ProjectContext project;
    juce::Component target;
    CorvaneCommands commands (&project, nullptr);
    SettingsOverlay overlay (project, project.launchpad.getDevice(), commands);
    overlay.setSize (1920, 1000);

    // The 760×540 box is centred: (1920 − 760) / 2 = 580 and (1000 − 540) / 2 = 230. The 54-pixel
    // header is followed by a 188-pixel sidebar and a 572-pixel content area, both 540 − 54 = 486
    // tall.
    EXPECT_EQ (overlay.getBoxBounds(), juce::Rectangle<int> (580, 230, 760, 540));
    EXPECT_EQ (overlay.getHeaderBounds(), juce::Rectangle<int> (580, 230, 760, 54));
    // The close button's right edge is 12 pixels in from the box edge (1298 + 30 = 1328), and its
    // top is 12 below the box top (242 = 230 + 12).
    EXPECT_EQ (overlay.getCloseButtonBounds(), juce::Rectangle<int> (1298, 242, 30, 30));
    EXPECT_EQ (overlay.getSidebarBounds(), juce::Rectangle<int> (580, 284, 188, 486));
    EXPECT_EQ (overlay.getContentBounds(), juce::Rectangle<int> (768, 284, 572, 486));
    ASSERT_EQ (overlay.getTabs().size(), 5u);
    // 454 = 284 + 10 + 4 × 40, which fits 40-pixel tabs starting 10 pixels below the header.
    EXPECT_EQ (overlay.getTabs()[4].bounds, juce::Rectangle<int> (580, 454, 188, 40));
    EXPECT_EQ (overlay.getViewport().getBounds(), overlay.getContentBounds());

    juce::StringArray names;
    for (auto& p : overlay.getPages())
        names.add (p.name);
    EXPECT_EQ (names.joinIntoString (","), "Project,Launchpad,Audio,Keyboard,About");
    EXPECT_NE (dynamic_cast<AboutSettingsPanel*> (overlay.getPage (4)), nullptr);

    // The box is still centred: (700 − 760) / 2 = −30 and (500 − 540) / 2 = −20.
    overlay.setSize (700, 500);   // smaller than the box: centred at negative coordinates
    EXPECT_EQ (overlay.getBoxBounds().getPosition(), juce::Point<int> (-30, -20));

    overlay.setSize (1920, 1000);
    overlay.setVisible (true);
    int closes = 0;
    overlay.onClose = [&closes] { ++closes; };

    auto click = [&] (juce::Point<int> at) { overlay.mouseDown (test::mouseEventAt (overlay, at)); };

    // Clicks inside the box that hit no tab leave the overlay open.
    click ({ 700, 250 });   // the header
    click ({ 600, 760 });   // below the tabs in the sidebar
    EXPECT_TRUE (overlay.isVisible());

    // y 474 falls inside the About tab's span of 454 to 494.
    click ({ 600, 474 });   // the About tab
    EXPECT_EQ (overlay.getCurrentPageId(), 4);
    EXPECT_EQ (overlay.getViewport().getViewedComponent(), overlay.getPage (4));
    // The shown page is sized to the 572×486 content area.
    EXPECT_EQ (overlay.getPage (4)->getBounds(), juce::Rectangle<int> (0, 0, 572, 486));

    // A click outside the box closes the overlay and calls onClose once.
    click ({ 20, 20 });     // the backdrop
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (closes, 1);

    overlay.setVisible (true);
    // Every key is consumed while the overlay is open, and only a plain Escape closes it.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress ('a')));   // every key is consumed
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (overlay.isVisible());
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (closes, 2);
}

TEST (SettingsPanel, HeaderAndContentArea)
{
    CountingPanel withDescription;
    withDescription.setSize (572, 486);
    // With a description the content starts at 84. There are 26-pixel side margins (572 − 52 =
    // 520) and 22 pixels left below (486 − 84 − 380).
    EXPECT_EQ (withDescription.getContentArea(), juce::Rectangle<int> (26, 84, 520, 380));

    AboutSettingsPanel about;
    about.setSize (572, 486);
    // The About panel's header is shorter, so its content starts at 68 and is 486 − 68 − 22 = 396
    // tall.
    EXPECT_EQ (about.getContentArea(), juce::Rectangle<int> (26, 68, 520, 396));

    about.setSize (30, 30);
    // A panel narrower than its margins gives an empty area at the margin corner rather than a
    // negative size.
    EXPECT_EQ (about.getContentArea(), juce::Rectangle<int> (26, 22, 0, 0));
}

} // namespace
} // namespace corvane
