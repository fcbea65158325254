/*
 * Tests CorvaneCommands (command table, enabled rules, key mappings and menus) against a
 * FakeContext that supplies an optional track tab and an input-blocked flag. Each test builds the
 * commands over a ProjectContext and installs them on a bare component. TearDown removes that key
 * listener before the commands are destroyed. Enabled state is read through isEnabled, texts
 * through getCommandInfo and describeKeyPress, and commands run through perform with an
 * InvocationInfo. The later tests cover the Keymap.xml file in appDataFolder: assigning and
 * clearing keys, reading it in a second instance, resetting it, and loading damaged files.
 */
#include "app/mainwindow/CommandContext.h"
#include "app/mainwindow/CorvaneCommands.h"
#include "app/mainwindow/KeyMap.h"
#include "FakeTimeline.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

// Returns whatever the test set. A null tab stands for having no track tab open.
struct FakeContext : CommandContext
{
    TrackTabBase* getActiveTrackTab() override { return tab; }
    bool isInputBlocked() override { return blocked; }

    TrackTabBase* tab = nullptr;
    bool blocked = false;
};

// A no-op undoable action. It only puts an entry in the undo history, so Undo and Redo have
// something to follow.
struct NoteAction : CorvaneUndoableAction
{
    NoteAction() : CorvaneUndoableAction (AppMode::sample) {}
    bool perform() override { return true; }
    bool undo() override { return true; }
};

class CorvaneCommandsTest : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        // The base SetUp runs first. install then attaches the command key mappings to keyTarget.
        commands = std::make_unique<CorvaneCommands> (&project, &context);
        commands->install (keyTarget);
    }

    void TearDown() override
    {
        // The listener is removed before commands is reset, so keyTarget does not keep a pointer
        // to mappings that go away with commands.
        keyTarget.removeKeyListener (commands->getCommandManager().getKeyMappings());
        commands.reset();
        test::TempFolderTest::TearDown();
    }

    bool enabled (juce::CommandID id) { return commands->isEnabled (id); }

    juce::ApplicationCommandInfo infoFor (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        commands->getCommandInfo (id, info);
        return info;
    }

    // Collects the text of each key assigned to the command in mapping order, so the test can
    // compare a comma-joined string.
    juce::StringArray keysOf (juce::CommandID id)
    {
        juce::StringArray texts;
        for (auto& key : commands->getKeyMappings().getKeyPressesAssignedToCommand (id))
            texts.add (describeKeyPress (key));
        return texts;
    }

    void useTrackTab() { context.tab = &tab; }

    ProjectContext project;
    FakeContext context;
    test::FakeTrackTab tab;
    juce::Component keyTarget;
    // Declared last, so it is destroyed before the project, context, tab and key target it was
    // given.
    std::unique_ptr<CorvaneCommands> commands;
};

TEST_F (CorvaneCommandsTest, CommandTableNamesCategoriesAndDefaultKeys)
{
    // Each row gives the id, short name, category, description, and the default keys joined by
    // commas. An empty string means no default key.
    struct Row { juce::CommandID id; const char* name; const char* category; const char* description; const char* keys; };
    const Row rows[] = {
        { 8192, "Save", "File", "Save the project", "Ctrl+S" },
        { 8193, "Save As...", "File", "Save to a new file", "Ctrl+Shift+S" },
        { 8194, "New Project", "File", "Start a new project", "Ctrl+N" },
        { 8195, "Open Project...", "File", "Open a project from disk", "Ctrl+O" },
        { 8196, "Open Recent", "File", "Reopen the launcher over this project", "" },
        { 8197, "Show Project in Explorer", "File", "Reveal the project file", "" },
        { 8198, "Exit", "File", "Quit Corvane", "" },
        { 8199, "Undo", "Edit", "Undo the last action", "Ctrl+Z" },
        { 8200, "Redo", "Edit", "Redo the last undone action", "Ctrl+Shift+Z" },
        { 8201, "Delete", "Edit", "Delete the selected clips", "Del,Backspace" },
        { 8202, "Select All", "Edit", "Select every clip", "Ctrl+A" },
        { 8203, "Deselect All", "Edit", "Clear the selection", "Ctrl+D" },
        { 8204, "Cut at Cursor", "Edit", "Split the clip under the cursor", "S" },
        { 8205, "Play / Pause", "Transport", "Toggle playback", "Space" },
        { 8206, "Stop", "Transport", "Stop playback", "Enter" },
        { 8207, "Select Tool", "Tools", "Arm the Select tool", "1" },
        { 8208, "Trim Tool", "Tools", "Arm the Trim tool", "2" },
        { 8209, "Cut Tool", "Tools", "Arm the Cut tool", "3" },
        { 8210, "No Tool", "Tools", "Clear the active tool", "Esc" },
        { 8211, "Zoom Mode", "View", "Toggle scroll-wheel zoom", "Z" },
        { 8212, "Pan Mode", "View", "Toggle scroll-wheel pan", "H" },
        { 8213, "Zoom In", "View", "Zoom the timeline in", "Ctrl+=" },
        { 8214, "Zoom Out", "View", "Zoom the timeline out", "Ctrl+-" },
        { 8215, "Zoom to Fit", "View", "Frame the whole project", "Shift+F" },
        { 8216, "Zoom to Selection", "View", "Frame the selected clips", "F" },
        { 8217, "Snap to Grid", "View", "Toggle grid snapping", "G" },
        { 8218, "Snap to Clips", "View", "Toggle clip snapping", "M" },
        { 8219, "Rename", "Edit", "Rename the selected file", "Ctrl+R,F2" },
        { 8220, "Cut", "Edit", "Cut the selected clips", "Ctrl+X" },
        { 8221, "Copy", "Edit", "Copy the selected clips", "Ctrl+C" },
        { 8222, "Paste", "Edit", "Paste the copied clips", "Ctrl+V" },
    };

    juce::Array<juce::CommandID> ids;
    commands->getAllCommands (ids);
    // getAllCommands returns exactly the table's commands in row order, which the index check
    // below relies on.
    ASSERT_EQ (ids.size(), (int) std::size (rows));

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.name);
        EXPECT_EQ (ids[(int) i], row.id);

        auto* registered = commands->getCommandManager().getCommandForID (row.id);
        ASSERT_NE (registered, nullptr);
        EXPECT_EQ (registered->shortName, row.name);
        EXPECT_EQ (registered->categoryName, row.category);
        EXPECT_EQ (registered->description, row.description);
        EXPECT_EQ (keysOf (row.id).joinIntoString (","), row.keys);
    }

    // An id outside the table gets no info, and perform refuses it. Rename is still accepted by
    // perform with no tab active.
    juce::ApplicationCommandInfo outside (9000);
    commands->getCommandInfo (9000, outside);
    EXPECT_TRUE (outside.shortName.isEmpty());
    EXPECT_FALSE (commands->perform (juce::ApplicationCommandTarget::InvocationInfo (9000)));
    EXPECT_TRUE (commands->perform (juce::ApplicationCommandTarget::InvocationInfo (CorvaneCommands::rename)));
}

TEST_F (CorvaneCommandsTest, WithoutViewsOnlyFileCommandsAndHistoryAreEnabled)
{
    // With no track tab, only the commands up to quit are enabled, except revealProject, which
    // needs a project file. The check assumes the file commands come first in the id range.
    for (juce::CommandID id = CorvaneCommands::firstCommand; id <= CorvaneCommands::lastCommand; ++id)
    {
        const bool fileCommand = id <= CorvaneCommands::quit && id != CorvaneCommands::revealProject;
        EXPECT_EQ (enabled (id), fileCommand) << id;
    }

    // Undo follows the history; Show Project follows the file.
    ASSERT_TRUE (project.undoHistory.perform (std::make_unique<NoteAction>(), "Note"));
    EXPECT_TRUE (enabled (CorvaneCommands::undo));
    EXPECT_FALSE (enabled (CorvaneCommands::redo));
    // Performing Undo moves the note to the redo side, which enables Redo.
    commands->perform (juce::ApplicationCommandTarget::InvocationInfo (CorvaneCommands::undo));
    EXPECT_TRUE (enabled (CorvaneCommands::redo));

    auto file = tempFolder.getChildFile ("song.corvproj");
    ASSERT_TRUE (file.replaceWithText ("x"));
    project.filePath = file.getFullPathName();
    EXPECT_TRUE (enabled (CorvaneCommands::revealProject));
    // Flags of 0 mean the info carries no flags at all, the disabled flag included.
    EXPECT_TRUE (infoFor (CorvaneCommands::revealProject).flags == 0);
}

TEST_F (CorvaneCommandsTest, SelectionRulesOnATrackTab)
{
    useTrackTab();
    auto& editor = tab.editor;
    // Gives four clips, as the Select All count below shows.
    tab.addClips (2, 2);

    // Nothing selected: the selection commands are off.
    for (auto id : { CorvaneCommands::deleteSelection, CorvaneCommands::cut, CorvaneCommands::copy,
                     CorvaneCommands::deselectAll, CorvaneCommands::zoomToSelection })
        EXPECT_FALSE (enabled (id)) << id;

    EXPECT_TRUE (enabled (CorvaneCommands::selectAll));
    EXPECT_FALSE (enabled (CorvaneCommands::rename));
    EXPECT_FALSE (enabled (CorvaneCommands::cutAtCursor));   // no cursor

    tab.selectFirst();
    for (auto id : { CorvaneCommands::deleteSelection, CorvaneCommands::cut, CorvaneCommands::copy,
                     CorvaneCommands::deselectAll, CorvaneCommands::zoomToSelection })
        EXPECT_TRUE (enabled (id)) << id;

    // Options take commands away.
    tab.options.allowDelete = false;
    tab.options.clipClipboard = false;
    EXPECT_FALSE (enabled (CorvaneCommands::deleteSelection));
    EXPECT_FALSE (enabled (CorvaneCommands::copy));
    editor.onCopySelection = [] {};   // the clip-lights editor
    EXPECT_TRUE (enabled (CorvaneCommands::copy));
    EXPECT_EQ (infoFor (CorvaneCommands::copy).description, "Copy the lights on the selected clips");

    // Select All adds every item once and announces the selection once.
    tab.kinds.clear();
    commands->perform (juce::ApplicationCommandTarget::InvocationInfo (CorvaneCommands::selectAll));
    EXPECT_EQ (editor.getSelection().getPairs().size(), 4u);
    EXPECT_EQ (tab.kinds, std::vector<int> { 3 });

    commands->perform (juce::ApplicationCommandTarget::InvocationInfo (CorvaneCommands::deselectAll));
    EXPECT_TRUE (editor.getSelection().isEmpty());
}

TEST_F (CorvaneCommandsTest, ToolsWheelModesSnapAndTransport)
{
    // Performs a command and drops its result.
    auto run = [this] (juce::CommandID id) { commands->perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

    EXPECT_FALSE (enabled (CorvaneCommands::playPause));   // no track tab (the Play page)
    useTrackTab();
    auto& editor = tab.editor;
    EXPECT_TRUE (enabled (CorvaneCommands::playPause));

    // Arming the armed tool again clears it back to 0, the value No Tool also gives. Trim is armed
    // directly.
    run (CorvaneCommands::cutTool);
    EXPECT_EQ (editor.getTool(), 2);
    run (CorvaneCommands::cutTool);
    EXPECT_EQ (editor.getTool(), 0);
    run (CorvaneCommands::trimTool);
    EXPECT_EQ (editor.getTool(), 3);

    // The wheel modes exclude each other: zoom then pan leaves pan, and pan again turns it off. No
    // Tool then clears both the tool and the wheel mode.
    run (CorvaneCommands::zoomMode);
    run (CorvaneCommands::panMode);
    EXPECT_EQ (editor.wheelMode, 1);
    run (CorvaneCommands::panMode);
    EXPECT_EQ (editor.wheelMode, 0);
    run (CorvaneCommands::zoomMode);
    run (CorvaneCommands::noTool);
    EXPECT_EQ (editor.getTool(), 0);
    EXPECT_EQ (editor.wheelMode, 0);

    tab.kinds.clear();
    // Each snap toggle announces one change, hence two entries. Grid snap is read from the editor,
    // clip snap from the saved settings.
    run (CorvaneCommands::snapToGrid);
    run (CorvaneCommands::snapToClips);
    EXPECT_TRUE (editor.gridSnap);
    EXPECT_FALSE (tab.saved.snapToClips);
    EXPECT_EQ (tab.kinds, (std::vector<int> { 11, 11 }));

    run (CorvaneCommands::playPause);
    run (CorvaneCommands::playPause);
    run (CorvaneCommands::stop);
    // Play/Pause alternates between playing and pausing, so two presses give one of each.
    EXPECT_EQ (tab.playback.plays, 1);
    EXPECT_EQ (tab.playback.pauses, 1);
    EXPECT_EQ (tab.playback.stops, 1);

    // Transport and view options off disable Play/Pause and Zoom Mode. cutTool off disables only
    // that tool; Select Tool stays on.
    tab.options.transport = false;
    tab.options.fullTransport = false;
    tab.options.view = false;
    tab.options.cutTool = false;
    EXPECT_FALSE (enabled (CorvaneCommands::playPause));
    EXPECT_FALSE (enabled (CorvaneCommands::zoomMode));
    EXPECT_FALSE (enabled (CorvaneCommands::cutTool));
    EXPECT_TRUE (enabled (CorvaneCommands::selectTool));
}

TEST_F (CorvaneCommandsTest, ZoomCommandsUseTheLaneCentre)
{
    useTrackTab();
    auto& view = tab.editor.getView();
    // A 1000-wide viewport with insets of 100 and 51 leaves a lane 849 wide.
    tab.options.leftInset = 100;
    tab.options.rightInset = 51;
    view.setViewportBounds ({ 0, 0, 1000, 600 });
    auto run = [this] (juce::CommandID id) { commands->perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };

    // The time at the lane centre (100 + 849 / 2, truncated: lane x 424) stays put.
    const auto centreTime = view.xToTime (424.0);
    run (CorvaneCommands::zoomIn);
    EXPECT_DOUBLE_EQ (view.getZoom(), 1.25);
    EXPECT_NEAR (view.xToTime (424.0), centreTime, 1e-9);
    run (CorvaneCommands::zoomOut);
    // 0.9375 is 1.25 × 0.75, so Zoom Out scales by 0.75 from the zoomed-in value.
    EXPECT_DOUBLE_EQ (view.getZoom(), 0.9375);
    EXPECT_NEAR (view.xToTime (424.0), centreTime, 1e-9);

    tab.addClips (1, 1);   // content grows: zoom to fit measures it again
    // Zoom to Fit sets zoom to lane width over content width, 849 / 4000, and scrolls back to 0.
    run (CorvaneCommands::zoomToFit);
    EXPECT_EQ (view.getLaneWidth(), 4000);
    EXPECT_DOUBLE_EQ (view.getZoom(), 849.0 / 4000.0);
    EXPECT_EQ (view.getScrollX(), 0.0);
}

TEST_F (CorvaneCommandsTest, BlockedInputLeavesOnlyFileCommandsAndHistory)
{
    useTrackTab();
    tab.addClips (1, 1);
    tab.selectFirst();
    ASSERT_TRUE (project.undoHistory.perform (std::make_unique<NoteAction>(), "Note"));
    context.blocked = true;

    // While input is blocked, every command after Redo is off. Undo stays on because the history
    // holds the note.
    for (juce::CommandID id = CorvaneCommands::firstCommand; id <= CorvaneCommands::lastCommand; ++id)
    {
        if (id > CorvaneCommands::redo)
        {
            EXPECT_FALSE (enabled (id)) << id;
        }
    }

    EXPECT_TRUE (enabled (CorvaneCommands::undo));

    // Performed anyway, a view command does nothing but still reports success.
    EXPECT_TRUE (commands->perform (juce::ApplicationCommandTarget::InvocationInfo (CorvaneCommands::deleteSelection)));
    EXPECT_EQ (tab.editor.getSelection().size(), 1u);
    EXPECT_EQ (tab.project.tracks.getTrack (0)->clips.size(), 1);
}

TEST_F (CorvaneCommandsTest, MenusCarryNamesShortcutsAndSeparators)
{
    // Renders each item as "-" for a separator, otherwise as its label with "|shortcut" when it
    // has one.
    auto labels = [] (const std::vector<CorvaneTopBar::MenuItem>& items)
    {
        juce::StringArray s;
        for (auto& item : items)
            s.add (item.isSeparator ? "-" : item.label + (item.shortcut.isEmpty() ? "" : "|" + item.shortcut));
        return s.joinIntoString (",");
    };

    EXPECT_EQ (labels (commands->getFileMenuItems()),
               "New Project|Ctrl+N,Open Project...|Ctrl+O,Open Recent,-,Save|Ctrl+S,Save As...|Ctrl+Shift+S,-,"
               "Show Project in Explorer,-,Exit");
    // Menus show only the first key. Delete shows Del though Backspace is also mapped, and Rename
    // shows Ctrl+R but not F2.
    EXPECT_EQ (labels (commands->getEditMenuItems()),
               "Undo|Ctrl+Z,Redo|Ctrl+Shift+Z,-,Cut|Ctrl+X,Copy|Ctrl+C,Paste|Ctrl+V,Delete|Del,Rename|Ctrl+R,-,"
               "Select All|Ctrl+A,Deselect All|Ctrl+D");

    int saves = 0;
    commands->onSave = [&saves] { ++saves; };
    auto file = commands->getFileMenuItems();
    // Index 4 is Save in the order above. Index 7 is Show Project in Explorer, which cannot run
    // while the project has no file path.
    EXPECT_TRUE (file[4].canRun());
    file[4].onClick();
    EXPECT_EQ (saves, 1);
    EXPECT_FALSE (file[7].canRun());   // never saved: nothing to show
}

//==============================================================================
TEST (DescribeKeyPress, Texts)
{
    using K = juce::KeyPress;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // Modifiers print in the order Ctrl, Shift, Alt. Letters are upper-cased and named keys use
    // short names.
    const std::pair<K, const char*> cases[] = {
        { K ('s', ctrl, 0), "Ctrl+S" },
        { K ('z', ctrl | shift, 0), "Ctrl+Shift+Z" },
        { K ('q', alt | shift, 0), "Shift+Alt+Q" },
        { K (K::F2Key, {}, 0), "F2" },
        { K (K::F12Key, ctrl, 0), "Ctrl+F12" },
        { K (K::deleteKey, {}, 0), "Del" },
        { K (K::returnKey, {}, 0), "Enter" },
        { K (K::escapeKey, {}, 0), "Esc" },
        { K (K::pageDownKey, {}, 0), "Page Down" },
        { K (K::leftKey, {}, 0), "Left" },
        { K ('=', ctrl, 0), "Ctrl+=" },
    };

    for (auto& [key, text] : cases)
        EXPECT_EQ (describeKeyPress (key), text);
}

//==============================================================================
TEST_F (CorvaneCommandsTest, KeyMapKeepsOnlyChangesAndSurvivesARestart)
{
    int menuRebuilds = 0;
    commands->onMenusChanged = [&menuRebuilds] { ++menuRebuilds; };
    // Built with commandModifier; the test expects it to read as Ctrl+Z.
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);

    // Giving Ctrl+Z to Save takes it from Undo, leaving Undo with no key, and asks for one menu
    // rebuild.
    commands->assignKey (CorvaneCommands::save, ctrlZ);
    EXPECT_EQ (keysOf (CorvaneCommands::save).joinIntoString (","), "Ctrl+Z");
    EXPECT_TRUE (keysOf (CorvaneCommands::undo).isEmpty());
    EXPECT_EQ (menuRebuilds, 1);

    const auto file = appDataFolder.getChildFile ("Keymap.xml");
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KEYMAPPINGS"));
    // Only differences from the defaults are stored: one MAPPING and one UNMAPPING for Save, and
    // one UNMAPPING for Undo's lost key.
    EXPECT_EQ (xml->getStringAttribute ("basedOnDefaults"), "1");

    juce::StringArray children;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName() + ":" + child->getStringAttribute ("commandId") + ":"
                      + child->getStringAttribute ("description"));

    EXPECT_EQ (children.joinIntoString (" "),
               "MAPPING:2000:Save the project UNMAPPING:2000:Save the project UNMAPPING:2007:Undo the last action");

    // A new window reads the same key map.
    juce::Component otherTarget;
    // A second instance over the same project reads the saved file and ends with the same
    // assignments.
    CorvaneCommands restarted (&project, &context);
    restarted.install (otherTarget);
    EXPECT_EQ (restarted.getKeyMappings().getKeyPressesAssignedToCommand (CorvaneCommands::save),
               juce::Array<juce::KeyPress> { ctrlZ });
    EXPECT_TRUE (restarted.getKeyMappings().getKeyPressesAssignedToCommand (CorvaneCommands::undo).isEmpty());
    // Detached before otherTarget and restarted leave scope, as TearDown does for the main pair.
    otherTarget.removeKeyListener (restarted.getKeyMappings().getCommandManager().getKeyMappings());

    // Reset deletes the file; the defaults come back.
    commands->resetKeyMap();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (keysOf (CorvaneCommands::save).joinIntoString (","), "Ctrl+S");
    EXPECT_EQ (menuRebuilds, 2);
}

TEST_F (CorvaneCommandsTest, ClearingKeysWritesUnmappingsAndEmptiesTheShortcut)
{
    // Clearing Delete writes one UNMAPPING for each of its two default keys, Del and Backspace.
    commands->clearKeys (CorvaneCommands::deleteSelection);
    auto xml = juce::parseXML (appDataFolder.getChildFile ("Keymap.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 2);

    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (child->hasTagName ("UNMAPPING"));

    const auto edit = commands->getEditMenuItems();
    // Index 6 in the edit menu is Delete, which now has no shortcut to show.
    EXPECT_EQ (edit[6].label, "Delete");
    EXPECT_TRUE (edit[6].shortcut.isEmpty());

    // Assigning a key the command already holds still drops its other keys.
    commands->assignKey (CorvaneCommands::rename, juce::KeyPress (juce::KeyPress::F2Key));
    EXPECT_EQ (keysOf (CorvaneCommands::rename).joinIntoString (","), "F2");
}

TEST_F (CorvaneCommandsTest, DamagedKeyMapFilesLeaveTheDefaults)
{
    // The cases are an empty file, a mapping under the wrong root tag, an unclosed tag, non-text
    // bytes, and a processing instruction inside the root.
    const char* contents[] = { "", "<OTHER><MAPPING commandId=\"2000\" key=\"ctrl + Q\"/></OTHER>", "<KEYMAPPINGS", "\x01\x02garbage",
                               "<KEYMAPPINGS><?x?>t</KEYMAPPINGS>" };

    for (auto* text : contents)
    {
        const auto file = appDataFolder.getChildFile ("Keymap.xml");
        // Deleted and recreated so each case holds only its own text.
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.appendText (text));
        // After each load, Save still has Ctrl+S, so a damaged file leaves the defaults in place.
        commands->loadKeyMap();
        EXPECT_EQ (keysOf (CorvaneCommands::save).joinIntoString (","), "Ctrl+S") << text;
    }
}

} // namespace
} // namespace corvane
