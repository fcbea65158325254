/*
 * Tests that the app's Edit commands act on the Create Launchpad view when keyboard focus is on
 * one of its pads. NoTimeline is a command context with no active track tab and no blocked input.
 * The fixture installs the command key mappings on a plain component and removes them before the
 * commands are destroyed. The test needs a display server to give real keyboard focus and skips
 * itself without one.
 */
#include "app/mainwindow/CommandContext.h"
#include "app/mainwindow/CorvaneCommands.h"
#include "modes/create/CreateLaunchpadTab.h"
#include "modes/create/PadBindingFixture.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

struct NoTimeline : CommandContext
{
    // No track tab, so the commands can only act on the launchpad view that holds focus.
    TrackTabBase* getActiveTrackTab() override { return nullptr; }
    bool isInputBlocked() override { return false; }
};

// The Edit commands find the Create Launchpad view from the keyboard focus on one of its pads.
class CreateLaunchpadCommandsTest : public test::TempFolderTest, public test::PadBindingFixture
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        commands = std::make_unique<CorvaneCommands> (&project, &context);
        commands->install (keyTarget);
    }

    void TearDown() override
    {
        // The key listener belongs to the command manager, so it comes off before commands is
        // reset.
        keyTarget.removeKeyListener (commands->getCommandManager().getKeyMappings());
        commands.reset();
        test::TempFolderTest::TearDown();
    }

    bool enabled (juce::CommandID id) { return commands->isEnabled (id); }
    void run (juce::CommandID id) { commands->perform (juce::ApplicationCommandTarget::InvocationInfo (id)); }

    NoTimeline context;
    juce::Component keyTarget;
    std::unique_ptr<CorvaneCommands> commands;
};

TEST_F (CreateLaunchpadCommandsTest, EditCommandsActOnTheShownPage)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    CreateLaunchpadTab tab (editor, project);
    tab.setSize (800, 600);
    // The tab must be on the desktop and shown before a pad can take keyboard focus; the pumped
    // messages let the window appear.
    tab.addToDesktop (0);
    tab.setVisible (true);
    tab.toFront (true);
    test::pumpMessages (30);

    auto* pad = tab.getDisplay().getButton (3, 3);
    pad->grabKeyboardFocus();
    test::pumpUntil ([pad] { return pad->hasKeyboardFocus (false); }, 1000);

    if (! pad->hasKeyboardFocus (false))
        GTEST_SKIP() << "the display server gave no keyboard focus";

    auto* a = addClip (1.0);
    bind (a, 2, 3, 3);
    tab.setPage (2);

    // With nothing selected, Select All is on but Delete and Copy are off.
    EXPECT_TRUE (enabled (CorvaneCommands::selectAll));
    EXPECT_FALSE (enabled (CorvaneCommands::deleteSelection));
    EXPECT_FALSE (enabled (CorvaneCommands::copy));

    run (CorvaneCommands::selectAll);
    // Select All on the shown page selects all 64 of its grid pads.
    EXPECT_EQ (editor.countSelectedGridPads (2), 64);

    editor.setSelection ({ PadRef::at (2, 3, 3) });
    EXPECT_TRUE (enabled (CorvaneCommands::copy));
    // Cut takes the binding off the selected pad, leaving its cell empty, and keeps it for the
    // paste below.
    run (CorvaneCommands::cut);
    EXPECT_TRUE (cell (2, 3, 3)->isEmpty());

    editor.setSelection ({ PadRef::at (2, 8, 1) });
    EXPECT_TRUE (enabled (CorvaneCommands::paste));
    run (CorvaneCommands::paste);
    EXPECT_EQ (idsOn (2, 8, 1), ids ({ a }));

    // Pads selected only on another page: no copy here, but Delete clears them.
    editor.setSelection ({ PadRef::at (5, 1, 1) });
    bind (a, 5, 1, 1);
    EXPECT_FALSE (enabled (CorvaneCommands::copy));
    EXPECT_TRUE (enabled (CorvaneCommands::deleteSelection));
    run (CorvaneCommands::deleteSelection);
    EXPECT_TRUE (cell (5, 1, 1)->isEmpty());

    EXPECT_TRUE (enabled (CorvaneCommands::deselectAll));
    run (CorvaneCommands::deselectAll);
    EXPECT_FALSE (editor.hasSelectedPads());
    EXPECT_FALSE (enabled (CorvaneCommands::deselectAll));

    // The tab leaves the desktop before it goes out of scope.
    tab.removeFromDesktop();
}

} // namespace
} // namespace corvane
