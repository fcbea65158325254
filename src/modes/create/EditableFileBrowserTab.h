#pragma once

#include "model/AppMode.h"
#include "modes/create/FileBrowserTab.h"
#include "modes/create/FileClipboard.h"

#include <memory>

namespace corvane
{

class CorvaneUndoableAction;
class UndoHistory;

// A file browser in which the user creates folders, renames, cuts, copies, pastes and deletes
// entries; every change is an undoable step on the project's history. The Edit commands find
// it from the keyboard focus before any other target.
class EditableFileBrowserTab : public FileBrowserTab
{
public:
    EditableFileBrowserTab (juce::String* folderMemory, UndoHistory& history, FileClipboard& clipboard, AppMode pageMode);
    ~EditableFileBrowserTab() override;

    bool hasSelection() const;
    bool canPaste() const;
    bool isRenaming() const noexcept { return renameEditor != nullptr; }

    void copySelection();
    void cutSelection();
    void pasteEntries();
    void deleteSelectedEntries();
    juce::File newFolder();
    void renameSelectedEntry();
    void beginRename (const juce::File& path, int row);
    void commitRename();
    void cancelRename();

    juce::TextEditor* getRenameEditor() const noexcept { return renameEditor.get(); }
    const juce::File& getRenamePath() const noexcept { return renamePath; }
    int getRenameRow() const noexcept { return renameRow; }

    // Enabled with exactly one selected entry (rename) and with at least one (delete).
    juce::Button& getRenameButton() noexcept { return renameButton; }
    juce::Button& getDeleteButton() noexcept { return deleteButton; }

    // FileBrowserTab
    void selectionChanged() override;
    void fileDoubleClicked (int row) override;
    void resized() override;

private:
    void placeRenameEditor();
    void releaseRenameEditor();
    int countSelectedRows() const;
    bool performStep (std::unique_ptr<CorvaneUndoableAction> action, const juce::String& name);

    UndoHistory* history;
    FileClipboard* clipboard;
    AppMode mode;
    juce::TextButton renameButton { "Rename" }, deleteButton { "Delete" };
    std::unique_ptr<juce::TextEditor> renameEditor;
    juce::File renamePath;
    int renameRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableFileBrowserTab)
};

} // namespace corvane
