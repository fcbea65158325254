/*
 * Tests the editable browser tab's file commands (new folder, copy, cut, paste, rename and delete)
 * against a real temporary tree, checking both the files on disk and the undo steps they record.
 * Each test opens a folder through open(), selects rows by name, runs a command, then undoes and
 * redoes through the shared UndoHistory. Undo and redo move removed entries into a staging folder
 * and back out again. The focus callback installed in SetUp records every focus request an undo or
 * redo makes, so tests can check which folder it opens and which path it reveals. Later tests
 * plant files at occupied paths, lock entries or move the app data folder so that a step fails.
 */
#include "FileTreeTestSupport.h"
#include "model/UndoHistory.h"
#include "modes/create/EditableFileBrowserTab.h"
#include "modes/create/FileEntryActions.h"
#include "platform/Platform.h"

namespace corvane
{
namespace
{

using test::makeFile;
using test::makeFolder;

class EditableFileBrowserTabTest : public test::FileTreeTest
{
protected:
    void SetUp() override
    {
        test::FileTreeTest::SetUp();
        // Requests are appended in order, so focus.back() is always the one from the latest undo
        // or redo.
        history.setFocusCallback ([this] (const UndoFocusRequest& r) { focus.push_back (r); });
    }

    void TearDown() override
    {
        // The tab is destroyed first and the history cleared next, while the tree still exists.
        // Clearing a history destroys the entries its steps staged (see the end of
        // AHistoryDroppedAfterAnotherFailureKeepsStagedFiles), so staging is emptied before the
        // base fixture tears down.
        browser.reset();
        history.getUndoManager().clearUndoHistory();
        test::FileTreeTest::TearDown();
    }

    EditableFileBrowserTab& open (const juce::File& folder)
    {
        // The tab is built once per test and reused, so a later open() only changes folder and
        // keeps the same history, clipboard and memory string. The tab writes each opened folder's
        // path into memory, and its mode comes back in every focus request.
        if (browser == nullptr)
        {
            browser = std::make_unique<EditableFileBrowserTab> (&memory, history, clipboard, AppMode::create);
            // The rename editor's position, checked against the list area and row height, is laid
            // out within this size.
            browser->setSize (420, 500);
        }

        browser->openFolder (folder);
        return *browser;
    }

    // Clears the selection, then adds each named child of the current folder. selectRow's third
    // argument is false, so earlier rows stay selected and the names add up.
    void select (juce::StringArray names)
    {
        auto& list = browser->getListBox();
        list.deselectAllRows();

        for (auto& name : names)
        {
            const auto row = browser->getEntries().indexOf (browser->getCurrentFolder().getChildFile (name));
            // An ASSERT in a void helper returns only from this helper. The failure is still
            // recorded, and the message names the entry that is not listed.
            ASSERT_GE (row, 0) << name;
            list.selectRow (row, false, false);
        }
    }

    // File names in the tab's own entry order, which is the order the expectations compare
    // against.
    juce::StringArray listed() const
    {
        juce::StringArray names;
        for (auto& f : browser->getEntries())
            names.add (f.getFileName());
        return names;
    }

    // Returns false when renameSelectedEntry opens no editor, so callers can ASSERT on it.
    // Otherwise it types the text without sending a change message and commits it.
    bool renameTo (const juce::String& from, const juce::String& typed)
    {
        select ({ from });
        browser->renameSelectedEntry();

        if (browser->getRenameEditor() == nullptr)
            return false;

        browser->getRenameEditor()->setText (typed, false);
        browser->commitRename();
        return true;
    }

    UndoHistory history;
    FileClipboard clipboard;
    juce::String memory;
    std::unique_ptr<EditableFileBrowserTab> browser;
    std::vector<UndoFocusRequest> focus;
};

TEST_F (EditableFileBrowserTabTest, NewFolderCountsUpOpensTheEditorAndUndoesThroughStaging)
{
    // "New Folder" and "New Folder 2" are taken, so the next free name is "New Folder 3".
    makeFolder (root, "New Folder");
    makeFolder (root, "New Folder 2");
    auto& tab = open (root);

    const auto made = tab.newFolder();
    EXPECT_EQ (made, root.getChildFile ("New Folder 3"));
    EXPECT_TRUE (made.isDirectory());
    EXPECT_EQ (history.getUndoDescription(), "New Folder");
    EXPECT_EQ (memory, root.getFullPathName());

    auto* editor = tab.getRenameEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getName(), "renameEditor");
    EXPECT_EQ (editor->getText(), "New Folder 3");
    // The range 0 to 12 spans the whole of the 12-character "New Folder 3", so the first keystroke
    // replaces it.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 12));
    EXPECT_EQ (tab.getRenamePath(), made);
    EXPECT_FALSE (tab.hasSelection()) << "selection commands wait while renaming";
    EXPECT_FALSE (tab.getRenameButton().isEnabled());
    EXPECT_FALSE (tab.getDeleteButton().isEnabled());

    // The editor covers the row's name, right of the icon.
    const auto row = tab.getRenameRow();
    // The editor sits one pixel inside its row, at list top + row * rowHeight + 1 with height
    // rowHeight - 2. Its x is 4 + 30 past the list's left edge, clear of the icon.
    EXPECT_EQ (editor->getY(), tab.getListArea().getY() + row * FileBrowserTab::rowHeight + 1);
    EXPECT_EQ (editor->getX(), tab.getListArea().getX() + 4 + 30);
    EXPECT_EQ (editor->getHeight(), FileBrowserTab::rowHeight - 2);

    tab.cancelRename();
    EXPECT_EQ (tab.getRenameEditor(), nullptr);
    EXPECT_EQ (tab.getRenameRow(), -1);

    // Undo does not destroy the folder; it moves it into staging. Staging then holds two entries:
    // the uuid folder and the folder inside it. The focus request opens root in create mode.
    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (made.exists());
    EXPECT_EQ (test::listTree (staging()).size(), 2) << "a uuid folder holding the entry";
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus.back().openFolder, root.getFullPathName());
    EXPECT_EQ (focus.back().mode, AppMode::create);

    // Redo moves the folder back out, empties staging, and reveals and selects the folder.
    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (made.isDirectory());
    EXPECT_TRUE (test::listTree (staging()).isEmpty());
    EXPECT_EQ (focus.back().revealPath, made.getFullPathName());
    EXPECT_EQ (tab.getSelectedPaths(), juce::StringArray (made.getFullPathName()));

    // With 999 names in use nothing happens.
    for (int i = 4; i <= 999; ++i)
        makeFolder (root, "New Folder " + juce::String (i));
    // With every name up to "New Folder 999" taken, newFolder returns an empty File and adds no
    // step, so the description is still the earlier one.
    EXPECT_EQ (tab.newFolder(), juce::File());
    EXPECT_EQ (history.getUndoDescription(), "New Folder");
}

TEST_F (EditableFileBrowserTabTest, CopiesArePastedAsNumberedCopiesAndUndoneIntoStaging)
{
    makeFile (root, "song.wav");
    auto& tab = open (root);
    select ({ "song.wav" });
    tab.copySelection();
    EXPECT_FALSE (clipboard.isCut);
    EXPECT_TRUE (tab.canPaste());

    // Each paste picks the next free "stem N.ext" name: song 2.wav and then song 3.wav. Each copy
    // holds the source's content.
    tab.pasteEntries();
    tab.pasteEntries();
    EXPECT_EQ (listed(), juce::StringArray ({ "song 2.wav", "song 3.wav", "song.wav" }));
    EXPECT_EQ (root.getChildFile ("song 3.wav").loadFileAsString(), "song.wav bytes");
    EXPECT_EQ (history.getUndoDescription(), "Paste");
    // A copy leaves the clipboard filled; a cut empties it (see the next test).
    EXPECT_EQ (clipboard.paths.size(), 1) << "a copy can be pasted again";

    // Each paste is its own step, so one undo stages only song 3.wav. Its staged content is still
    // the source's.
    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (root.getChildFile ("song 3.wav").exists());
    EXPECT_EQ (test::collectFiles (staging()).count ("song 3.wav: song.wav bytes"), 1u);
    EXPECT_EQ (focus.back().openFolder, root.getFullPathName());

    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (root.getChildFile ("song 3.wav").existsAsFile());
    EXPECT_TRUE (test::collectFiles (staging()).empty());
    EXPECT_EQ (focus.back().revealPath, root.getChildFile ("song 3.wav").getFullPathName());

    // A folder is pasted as a whole, its name kept whole.
    const auto drums = makeFolder (root, "Drums v1.2");
    makeFile (drums, "kick.wav");
    // Revealing the folder selects it, so copySelection takes it.
    tab.revealEntry (drums);
    tab.copySelection();
    tab.pasteEntries();
    EXPECT_TRUE (root.getChildFile ("Drums v1.2 2/kick.wav").existsAsFile());
}

TEST_F (EditableFileBrowserTabTest, CutEntriesMoveOneStepEachAndEmptyTheClipboard)
{
    const auto a = makeFolder (root, "A");
    const auto b = makeFolder (root, "B");
    makeFile (a, "x.wav");
    makeFile (a, "y.wav");
    makeFile (b, "x.wav");

    auto& tab = open (a);
    select ({ "x.wav", "y.wav" });
    tab.cutSelection();
    EXPECT_TRUE (clipboard.isCut);

    // Into the folder they are in: nothing.
    tab.pasteEntries();
    EXPECT_FALSE (history.canUndo());

    tab.openFolder (b);
    // x.wav collides with B's own x.wav and lands as "x 2.wav". After the move the cut clipboard
    // is empty.
    tab.pasteEntries();
    EXPECT_TRUE (clipboard.isEmpty());
    EXPECT_EQ (test::listTree (root), juce::StringArray ({ "A/", "B/", "B/x 2.wav", "B/x.wav", "B/y.wav" }));

    // Each moved entry is its own step. The first undo returns y.wav to A, and the step left on
    // top is again "Paste".
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (test::listTree (root), juce::StringArray ({ "A/", "A/y.wav", "B/", "B/x 2.wav", "B/x.wav" }));
    EXPECT_EQ (history.getUndoDescription(), "Paste");
    // The second undo returns "x 2.wav" to A under its old name, x.wav.
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (test::listTree (root), juce::StringArray ({ "A/", "A/x.wav", "A/y.wav", "B/", "B/x.wav" }));
    EXPECT_FALSE (history.canUndo());
    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (b.getChildFile ("x 2.wav").existsAsFile());
}

TEST_F (EditableFileBrowserTabTest, AFolderIsNeverPastedIntoItself)
{
    const auto a = makeFolder (root, "A");
    const auto sub = makeFolder (a, "Sub");
    makeFile (root, "keep.wav");

    auto& tab = open (root);
    select ({ "A", "keep.wav" });
    tab.copySelection();

    tab.openFolder (sub);
    // A is an ancestor of Sub, so only keep.wav is pasted there, and no error stops the other
    // entry.
    tab.pasteEntries();
    EXPECT_EQ (test::listTree (sub), juce::StringArray ({ "keep.wav" }));

    tab.openFolder (a);
    // The clipboard is set directly to A while A itself is open. Pasting changes nothing: A stays
    // and gets no A inside it.
    clipboard.set ({ a.getFullPathName() }, true);
    tab.pasteEntries();
    EXPECT_TRUE (a.isDirectory());
    EXPECT_FALSE (a.getChildFile ("A").exists());
}

TEST_F (EditableFileBrowserTabTest, RenamesKeepTheExtensionOfFilesOnly)
{
    makeFile (root, "Take.WAV");
    makeFile (root, "other.WAV");
    makeFolder (root, "Drums v1.2");
    auto& tab = open (root);

    // step tells whether the rename is expected to add an undo step.
    struct Case { const char* from; const char* typed; const char* expectedName; bool step; };
    // Typed text is trimmed and gets the file's old extension back, and illegal characters are
    // dropped. Empty or blank text, "." or "..", a taken name, or the same path all close the
    // editor without renaming.
    const Case cases[] = {
        { "Take.WAV",   "take",      "take.WAV",   true },    // Linux names differ by case
        { "take.WAV",   "  mix ",    "mix.WAV",    true },
        { "mix.WAV",    "other",     "mix.WAV",    false },   // taken
        { "mix.WAV",    "",          "mix.WAV",    false },
        { "mix.WAV",    "   ",       "mix.WAV",    false },
        { "mix.WAV",    "mix",       "mix.WAV",    false },   // the same path
        { "Drums v1.2", "Drums v2",  "Drums v2",   true },    // a folder has no extension
        { "Drums v2",   "..",        "Drums v2",   false },
        { "Drums v2",   ".",         "Drums v2",   false },
        { "Drums v2",   "a/b",       "ab",         true },    // made legal
    };

    for (auto& c : cases)
    {
        // Edits are counted because a refused rename leaves the earlier "Rename" description in
        // place.
        const auto stepsBefore = history.getEditCount();
        ASSERT_TRUE (renameTo (c.from, c.typed)) << c.from;
        EXPECT_EQ (tab.getRenameEditor(), nullptr);
        EXPECT_TRUE (root.getChildFile (c.expectedName).exists()) << c.from << " -> " << c.typed;
        EXPECT_EQ (history.getEditCount() != stepsBefore, c.step) << c.from << " -> " << c.typed;

        if (c.step)
        {
            EXPECT_EQ (history.getUndoDescription(), "Rename");
            EXPECT_EQ (tab.getSelectedPaths(), juce::StringArray (root.getChildFile (c.expectedName).getFullPathName()));
        }
    }

    // Four renames were recorded (take, mix, Drums v2, ab), so four undos walk back to Take.WAV.
    // Each undo reveals the entry it restored.
    ASSERT_TRUE (history.undo());   // ab -> Drums v2
    ASSERT_TRUE (history.undo());   // Drums v2 -> Drums v1.2
    EXPECT_TRUE (root.getChildFile ("Drums v1.2").isDirectory());
    EXPECT_EQ (focus.back().revealPath, root.getChildFile ("Drums v1.2").getFullPathName());
    ASSERT_TRUE (history.undo());
    ASSERT_TRUE (history.undo());
    EXPECT_TRUE (root.getChildFile ("Take.WAV").existsAsFile());

    // The editor shows the name without its extension; a double-click on a file opens it.
    tab.openFolder (root);
    const auto row = tab.getEntries().indexOf (root.getChildFile ("Take.WAV"));
    // In this tab a double-click on a file starts a rename, and the editor leaves out the ".WAV".
    tab.fileDoubleClicked (row);
    ASSERT_NE (tab.getRenameEditor(), nullptr);
    EXPECT_EQ (tab.getRenameEditor()->getText(), "Take");
    tab.cancelRename();
}

TEST_F (EditableFileBrowserTabTest, DeletingSkipsWhatCannotBeStagedAndUndoShowsTheFirstEntry)
{
    for (auto* name : { "a.wav", "b.wav", "c.wav" })
        makeFile (root, name);

    // While the scoped override is alive, file operations go through faulty, which cannot stage
    // b.wav.
    test::FaultyFileOperations faulty;
    faulty.lockedNames = { "b.wav" };
    ScopedFileOperations scoped (faulty);

    auto& tab = open (root);
    select ({ "a.wav", "b.wav", "c.wav" });
    // The locked entry is skipped and the other two go in one step, named "Delete Items" for
    // several entries.
    tab.deleteSelectedEntries();
    EXPECT_EQ (history.getUndoDescription(), "Delete Items");
    EXPECT_EQ (listed(), juce::StringArray ({ "b.wav" }));

    // Undo restores both entries, then selects and reveals the first one, a.wav.
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (listed(), juce::StringArray ({ "a.wav", "b.wav", "c.wav" }));
    EXPECT_EQ (tab.getSelectedPaths(), juce::StringArray (root.getChildFile ("a.wav").getFullPathName()));
    EXPECT_EQ (focus.back().revealPath, root.getChildFile ("a.wav").getFullPathName());

    // Redo's focus request opens the folder the entries were deleted from.
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (focus.back().openFolder, root.getFullPathName());

    // Only locked entries: no step at all.
    ASSERT_TRUE (history.undo());
    // With a.wav and c.wav back, deleting only the locked b.wav stages nothing and so records no
    // step.
    const auto edits = history.getEditCount();
    select ({ "b.wav" });
    tab.deleteSelectedEntries();
    EXPECT_EQ (history.getEditCount(), edits);
    EXPECT_TRUE (root.getChildFile ("b.wav").existsAsFile());
}

// An undo that cannot bring an entry back reports failure and keeps it staged, and the history
// keeps every other step with its staged entries.
TEST_F (EditableFileBrowserTabTest, AnUndoBlockedByAnOccupiedPathKeepsEverything)
{
    makeFile (root, "x.wav");
    makeFile (root, "y.wav");
    const auto before = findable();
    auto& tab = open (root);

    select ({ "x.wav" });
    tab.deleteSelectedEntries();
    select ({ "y.wav" });
    tab.deleteSelectedEntries();
    // A step with a single entry is named "Delete", not "Delete Items".
    EXPECT_EQ (history.getUndoDescription(), "Delete");

    // A new y.wav now takes the path the latest step would restore.
    const auto intruder = makeFile (root, "y.wav");
    intruder.replaceWithText ("someone else's y");

    // The undo fails and its step stays on top. Redo stays unavailable, the intruder keeps its
    // content, and both staged entries remain.
    EXPECT_FALSE (history.undo());
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (intruder.loadFileAsString(), "someone else's y");
    EXPECT_EQ (test::collectFiles (staging()).size(), 2u) << "both staged entries are still there";

    // With the intruder moved off, both undos succeed. Root matches the snapshot taken before the
    // deletes, and staging is empty.
    ASSERT_TRUE (intruder.moveFileTo (tempFolder.getChildFile ("moved-away.wav")));
    ASSERT_TRUE (history.undo());
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (test::collectFiles (root), before);
    EXPECT_TRUE (test::collectFiles (staging()).empty());
}

TEST_F (EditableFileBrowserTabTest, ARedoBlockedByAnOccupiedPathKeepsTheStagedEntry)
{
    auto& tab = open (root);
    // Cancelling the editor keeps the new folder under its default name, "New Folder".
    const auto made = tab.newFolder();
    tab.cancelRename();
    // A file inside makes the staged copy checkable by its content.
    makeFile (made, "inside.wav");
    ASSERT_TRUE (history.undo());

    // A new folder now takes the path redo would restore to.
    const auto blocker = makeFolder (root, "New Folder");
    EXPECT_FALSE (history.redo());
    EXPECT_TRUE (history.canRedo());
    EXPECT_EQ (test::collectFiles (staging()).count ("inside.wav: inside.wav bytes"), 1u);

    // Once that path is free, the same redo succeeds and brings back the folder with its content.
    ASSERT_TRUE (blocker.deleteRecursively());
    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (made.getChildFile ("inside.wav").existsAsFile());
}

// JUCE's undo manager drops its whole history when some other step fails; the entries staged by
// file steps then stay in the staging folder instead of being destroyed.
TEST_F (EditableFileBrowserTabTest, AHistoryDroppedAfterAnotherFailureKeepsStagedFiles)
{
    // A step in another mode whose undo always fails.
    struct FailingUndo : CorvaneUndoableAction
    {
        FailingUndo() : CorvaneUndoableAction (AppMode::sample) {}
        bool perform() override { return true; }
        bool undo() override { return false; }
    };

    makeFile (root, "x.wav");
    auto& tab = open (root);
    select ({ "x.wav" });
    tab.deleteSelectedEntries();
    ASSERT_TRUE (history.perform (std::make_unique<FailingUndo>(), "Other"));

    // The failing undo leaves nothing to undo, but x.wav stays staged.
    EXPECT_FALSE (history.undo());
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (test::collectFiles (staging()).count ("x.wav: x.wav bytes"), 1u);

    // A history dropped normally (trimmed, cleared) destroys them, as intended.
    tab.openFolder (root);
    makeFile (root, "z.wav");
    // The second open refreshes the list, so z.wav has a row to select.
    tab.openFolder (root);
    select ({ "z.wav" });
    tab.deleteSelectedEntries();
    // Clearing the history destroys z.wav's staged copy.
    history.getUndoManager().clearUndoHistory();
    EXPECT_EQ (test::collectFiles (staging()).count ("z.wav: z.wav bytes"), 0u);
}

TEST_F (EditableFileBrowserTabTest, WithoutAUsableAppDataFolderNothingIsDeleted)
{
    makeFile (root, "x.wav");
    auto& tab = open (root);
    const auto made = tab.newFolder();
    tab.cancelRename();

    // The app data folder is pointed at a path whose parent does not exist, which leaves nowhere
    // to stage.
    platform::setAppDataFolderOverride (tempFolder.getChildFile ("missing/Corvane"));

    select ({ "x.wav" });
    // The delete is refused: x.wav stays and no step is added.
    tab.deleteSelectedEntries();
    EXPECT_TRUE (root.getChildFile ("x.wav").existsAsFile());
    EXPECT_EQ (history.getUndoDescription(), "New Folder");

    // The undo of the new folder cannot stage it: it fails and the step stays.
    EXPECT_FALSE (history.undo());
    EXPECT_TRUE (made.isDirectory());
    EXPECT_TRUE (history.canUndo());

    // With the real folder back, the same step's undo succeeds.
    platform::setAppDataFolderOverride (appDataFolder);
    EXPECT_TRUE (history.undo());
    EXPECT_FALSE (made.exists());
}

TEST_F (EditableFileBrowserTabTest, AStagedEntryRemovedFromOutsideDoesNotBlockTheHistory)
{
    makeFile (root, "x.wav");
    auto& tab = open (root);
    select ({ "x.wav" });
    tab.deleteSelectedEntries();
    // The staged copy is removed from outside the history.
    ASSERT_TRUE (staging().deleteRecursively());

    // Undo still reports success, so later steps are not blocked, but x.wav cannot come back.
    EXPECT_TRUE (history.undo());
    EXPECT_FALSE (root.getChildFile ("x.wav").exists());
}

TEST_F (EditableFileBrowserTabTest, NewFilesGetTheirTextWithWindowsLineEnds)
{
    auto& tab = open (root);
    const auto path = root.getChildFile ("notes.txt");
    // A transaction is opened before calling perform directly, as the tab's own commands do.
    history.getUndoManager().beginNewTransaction();
    // The text is written with "\n" turned into "\r\n".
    ASSERT_TRUE (history.perform (std::make_unique<CreateEntryAction> (AppMode::create, &tab, &history, path, 0,
                                                                       "one\ntwo"), "New File"));
    EXPECT_EQ (path.loadFileAsString(), "one\r\ntwo");

    // An entry that is already there is never claimed.
    EXPECT_FALSE (history.perform (std::make_unique<CreateEntryAction> (AppMode::create, &tab, &history, path, 0),
                                   "Again"));
    // The refused second step added nothing, so one undo removes notes.txt.
    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (path.exists());
}

} // namespace
} // namespace corvane
