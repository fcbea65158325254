/*
 * Tests the keyboard shortcut page over a real command set installed on a bare key target. It
 * checks category groups with fixed row heights, key capture by left click, escape cancelling a
 * capture, right click clearing keys, reset restoring the defaults, and the order of modifier
 * names. Clicks are fed straight to the list's mouseDown as built mouse events, and keys go to its
 * keyPressed. SetUp counts menu change callbacks. TearDown removes the key listener from the
 * target before the commands that own the mappings are freed.
 */
#include "app/mainwindow/CorvaneCommands.h"
#include "app/mainwindow/KeyMap.h"
#include "app/settings/KeyboardSettingsPage.h"
#include "model/ProjectContext.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{
    class KeyboardSettingsPageTest : public test::TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            commands = std::make_unique<CorvaneCommands> (&project, nullptr);
            commands->install (keyTarget);
            commands->onMenusChanged = [this] { ++menuChanges; };
            page = std::make_unique<KeyboardSettingsPanel> (*commands);
            page->setSize (572, 486);
        }

        void TearDown() override
        {
            page.reset();
            keyTarget.removeKeyListener (commands->getCommandManager().getKeyMappings());
            commands.reset();
            TempFolderTest::TearDown();
        }

        juce::String keyTextOf (int id)
        {
            auto* row = page->getList().findRow (id);
            return row != nullptr ? row->keyText : juce::String ("<none>");
        }

        juce::MouseEvent clickOn (int id, juce::ModifierKeys mods)
        {
            auto& list = page->getList();
            // The event sits at the centre of the command's row, in the list's own coordinates,
            // with the list as both event and origin component. The row must exist for the given
            // id.
            const auto pos = list.findRow (id)->bounds.getCentre().toFloat();
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            return juce::MouseEvent (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                     juce::Time::getCurrentTime(), pos, juce::Time::getCurrentTime(), 1, false);
        }

        void leftClick (int id)  { page->getList().mouseDown (clickOn (id, juce::ModifierKeys::leftButtonModifier)); }
        void rightClick (int id) { page->getList().mouseDown (clickOn (id, juce::ModifierKeys::rightButtonModifier)); }

        ProjectContext project;
        juce::Component keyTarget;
        std::unique_ptr<CorvaneCommands> commands;
        std::unique_ptr<KeyboardSettingsPanel> page;
        int menuChanges = 0;
    };

    // In JUCE, commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
    const juce::KeyPress ctrlS ('s', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
}

TEST_F (KeyboardSettingsPageTest, GroupsFollowTheCategoryOrderAndRowsShowTheFirstKey)
{
    const auto& groups = page->getList().getGroups();
    ASSERT_FALSE (groups.empty());
    EXPECT_EQ (groups[0].category, "File");

    int y = 0;
    size_t rows = 0;
    for (const auto& group : groups)
    {
        // Each group takes 31 pixels for its heading plus 28 per row, with its heading 16 below
        // the group's top, and the list adds 28 at the end. For example, groups of 3 and 2 rows
        // put the headings at 16 and 131, and the list is 230 pixels high.
        EXPECT_EQ (group.headingY, y + 16);
        y += 31 + 28 * (int) group.rows.size();
        rows += group.rows.size();
    }
    // Across all groups, the rows number as many as the registered commands.
    EXPECT_EQ (rows, (size_t) commands->getCommandManager().getNumCommands());
    EXPECT_EQ (page->getList().getHeight(), y + 28);

    EXPECT_EQ (keyTextOf (CorvaneCommands::save), describeKeyPress (ctrlS));
    // The row shows the cleared key only after refresh(), and "-" means no key.
    commands->clearKeys (CorvaneCommands::save);
    page->refresh();
    EXPECT_EQ (keyTextOf (CorvaneCommands::save), "-");
}

TEST_F (KeyboardSettingsPageTest, CapturedKeyMovesFromItsOldCommandAndIsSaved)
{
    ASSERT_EQ (commands->getKeyMappings().findCommandForKeyPress (ctrlZ), (juce::CommandID) CorvaneCommands::undo);
    auto& list = page->getList();

    leftClick (CorvaneCommands::save);
    EXPECT_EQ (list.getCapturing(), CorvaneCommands::save);

    // During a capture keyPressed consumes the key and ends the capture (0). Save then holds
    // exactly one key, Ctrl+Z.
    EXPECT_TRUE (list.keyPressed (ctrlZ));
    EXPECT_EQ (list.getCapturing(), 0);
    EXPECT_EQ (keyTextOf (CorvaneCommands::save), describeKeyPress (ctrlZ));
    EXPECT_EQ (commands->getKeyMappings().getKeyPressesAssignedToCommand (CorvaneCommands::save).size(), 1);

    // Undo lost its key: it shows its next remaining one, or "-".
    const auto undoKeys = commands->getKeyMappings().getKeyPressesAssignedToCommand (CorvaneCommands::undo);
    EXPECT_EQ (keyTextOf (CorvaneCommands::undo), undoKeys.isEmpty() ? juce::String ("-") : describeKeyPress (undoKeys[0]));
    // Assigning a key writes the key map file and reports a menu change.
    EXPECT_TRUE (getKeyMapFile().existsAsFile());
    EXPECT_GT (menuChanges, 0);

    // Without a capture keys go on to the parents.
    EXPECT_FALSE (list.keyPressed (ctrlS));
}

TEST_F (KeyboardSettingsPageTest, EscapeCancelsButCanBeBoundWithAModifier)
{
    auto& list = page->getList();
    const auto before = keyTextOf (CorvaneCommands::stop);

    leftClick (CorvaneCommands::stop);
    // Plain escape ends the capture, leaves the key unchanged and writes no key map file.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (list.getCapturing(), 0);
    EXPECT_EQ (keyTextOf (CorvaneCommands::stop), before);
    EXPECT_FALSE (getKeyMapFile().existsAsFile());

    // With Shift held, escape is taken as the new key instead of cancelling the capture.
    const juce::KeyPress shiftEscape (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);
    leftClick (CorvaneCommands::stop);
    EXPECT_TRUE (list.keyPressed (shiftEscape));
    EXPECT_EQ (keyTextOf (CorvaneCommands::stop), describeKeyPress (shiftEscape));
}

TEST_F (KeyboardSettingsPageTest, RightClickClearsEveryKeyAndResetRestoresTheDefaults)
{
    const auto defaultSave = keyTextOf (CorvaneCommands::save);
    // F2 is added as a second key, so the right click must clear both keys, not only the one
    // shown.
    commands->getKeyMappings().addKeyPress (CorvaneCommands::save, juce::KeyPress (juce::KeyPress::F2Key), -1);
    page->refresh();

    rightClick (CorvaneCommands::save);
    EXPECT_EQ (keyTextOf (CorvaneCommands::save), "-");
    EXPECT_TRUE (commands->getKeyMappings().getKeyPressesAssignedToCommand (CorvaneCommands::save).isEmpty());
    EXPECT_TRUE (getKeyMapFile().existsAsFile());

    // Reset deletes the key map file and brings back save's default key text.
    page->resetClicked();
    EXPECT_FALSE (getKeyMapFile().existsAsFile());
    EXPECT_EQ (keyTextOf (CorvaneCommands::save), defaultSave);
}

TEST_F (KeyboardSettingsPageTest, ShortcutTextsPutCtrlBeforeShift)
{
    const juce::KeyPress key ('s', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    // Ctrl+Shift+S is captured for selectAll, and the row's text must list Ctrl before Shift.
    leftClick (CorvaneCommands::selectAll);
    page->getList().keyPressed (key);
    EXPECT_EQ (keyTextOf (CorvaneCommands::selectAll), "Ctrl+Shift+S");
}

} // namespace corvane
