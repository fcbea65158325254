/*
 * Adds editing to the file browser: copy and cut put the selected paths into a shared clipboard,
 * and paste, delete, new folder and rename each become an action performed on the undo history in
 * a fresh transaction. Renaming lays a TextEditor over one row; Return or losing focus commits it,
 * Escape cancels it, and either way the editor is released before any action runs. While the
 * editor is up, hasSelection and canPaste report false and selectionChanged disables both buttons,
 * so other commands leave the entries alone until the rename ends.
 */
#include "modes/create/EditableFileBrowserTab.h"

#include "model/UndoHistory.h"
#include "modes/create/FileEntryActions.h"
#include "modes/create/FileEntryStaging.h"
#include "modes/create/FileOperations.h"
#include "ui/Typography.h"

namespace corvane
{

EditableFileBrowserTab::EditableFileBrowserTab (juce::String* memory, UndoHistory& h, FileClipboard& c, AppMode m)
    : FileBrowserTab (memory), history (&h), clipboard (&c), mode (m)
{
    renameButton.onClick = [this] { renameSelectedEntry(); };
    deleteButton.onClick = [this] { deleteSelectedEntries(); };
    // Brings the Rename and Delete buttons into line with whatever selection the list starts with.
    selectionChanged();
}

EditableFileBrowserTab::~EditableFileBrowserTab()
{
    renameEditor.reset();
}

void EditableFileBrowserTab::releaseRenameEditor()
{
    // Moving the pointer out first makes isRenaming false at once, even though the editor object
    // lives until the posted callback. So a focus-lost callback fired by the removal below finds
    // no rename in progress and does nothing.
    auto editor = std::move (renameEditor);

    if (editor == nullptr)
        return;

    removeChildComponent (editor.get());

    // The editor may be the one calling: let it finish before it goes.
    juce::MessageManager::callAsync ([dead = std::shared_ptr<juce::TextEditor> (std::move (editor))] {});
}

int EditableFileBrowserTab::countSelectedRows() const
{
    return const_cast<EditableFileBrowserTab*> (this)->getListBox().getNumSelectedRows();
}

bool EditableFileBrowserTab::hasSelection() const
{
    return ! isRenaming() && countSelectedRows() > 0;
}

bool EditableFileBrowserTab::canPaste() const
{
    // The empty-path check comes first so that isDirectory is never asked about a default File.
    return ! isRenaming() && ! clipboard->isEmpty() && getCurrentFolder().getFullPathName().isNotEmpty()
        && getCurrentFolder().isDirectory();
}

void EditableFileBrowserTab::copySelection()
{
    if (hasSelection())
        clipboard->set (getSelectedPaths(), false);
}

void EditableFileBrowserTab::cutSelection()
{
    if (hasSelection())
        clipboard->set (getSelectedPaths(), true);
}

bool EditableFileBrowserTab::performStep (std::unique_ptr<CorvaneUndoableAction> action, const juce::String& name)
{
    // Every step opens its own transaction. A cut of three entries therefore becomes three
    // separate undo steps, while a copy of three is one.
    history->getUndoManager().beginNewTransaction();
    return history->perform (std::move (action), name);
}

void EditableFileBrowserTab::pasteEntries()
{
    if (! canPaste())
        return;

    const auto folder = getCurrentFolder();
    // Read once: the cut branch clears the clipboard's paths only after the loop.
    const bool isCut = clipboard->isCut;
    auto& ops = FileOperations::get();
    juce::StringArray sources, targets;

    for (auto& path : clipboard->paths)
    {
        if (path.isEmpty())
            continue;

        const juce::File source (path);

        if (! ops.exists (source))
            continue;

        const bool isFolder = fileentry::isFolderEntry (source);

        // A folder never goes into itself.
        if (isFolder && (folder == source || folder.isAChildOf (source)))
            continue;

        // Moving an entry into the folder it already sits in would change nothing, so it is
        // skipped rather than given a new name.
        if (isCut && source.getParentDirectory() == folder)
            continue;

        const auto name = fileentry::splitEntryName (source.getFileName(), isFolder);
        // The targets gathered so far are passed in so that two sources with the same name, from
        // different folders, are not given the same target.
        const auto target = fileentry::makeUniqueChildFile (folder, name.baseName, name.extension, targets);

        // A default File means no free name was found; that entry alone is dropped.
        if (target == juce::File())
            continue;

        sources.add (path);
        targets.add (target.getFullPathName());
    }

    if (sources.isEmpty())
        return;

    if (isCut)
    {
        // A cut becomes one rename per entry. The paths are then cleared so a second paste cannot
        // move the same entries again.
        for (int i = 0; i < sources.size(); ++i)
            performStep (std::make_unique<RenameEntryAction> (mode, this, history, juce::File (sources[i]),
                                                              juce::File (targets[i])), "Paste");

        clipboard->paths.clear();
    }
    else
    {
        performStep (std::make_unique<PasteEntriesAction> (mode, this, history, sources, targets), "Paste");
    }
}

void EditableFileBrowserTab::deleteSelectedEntries()
{
    if (! hasSelection())
        return;

    auto paths = getSelectedPaths();

    if (paths.isEmpty())
        return;

    // "Delete" for exactly one path, "Delete Items" for two or more.
    const auto name = paths.size() == 1 ? "Delete" : "Delete Items";
    performStep (std::make_unique<DeleteEntriesAction> (mode, this, history, std::move (paths)), name);
}

juce::File EditableFileBrowserTab::newFolder()
{
    // The name is made unique within the current folder, with no extension and no names reserved
    // beforehand.
    const auto path = fileentry::makeUniqueChildFile (getCurrentFolder(), "New Folder", {}, {});

    if (path == juce::File())
        return {};

    if (! performStep (std::make_unique<CreateEntryAction> (mode, this, history, path, 1), "New Folder"))
        return {};

    // The editor opens only if exactly one row is selected after the action has run, as
    // renameSelectedEntry checks.
    renameSelectedEntry();
    return path;
}

void EditableFileBrowserTab::renameSelectedEntry()
{
    // A second request while editing is ignored, and with several rows selected there is no single
    // entry to rename.
    if (isRenaming() || countSelectedRows() != 1)
        return;

    const auto row = getListBox().getSelectedRow();

    if (row >= 0 && row < getEntries().size())
        beginRename (getEntries()[row], row);
}

void EditableFileBrowserTab::beginRename (const juce::File& path, int row)
{
    if (path.getFullPathName().isEmpty() || ! FileOperations::get().exists (path) || row < 0 || row >= getEntries().size())
        return;

    renamePath = path;
    renameRow = row;

    renameEditor = std::make_unique<juce::TextEditor> ("renameEditor");
    auto& editor = *renameEditor;
    editor.setFont (makeUiFont (2, 13.0f));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141a29));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff5b8def));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5b8def));
    editor.setIndents (2, 0);
    // Only the base name is editable. commitRename puts back the extension taken from the old
    // name, so with a split of "a" and ".wav", typing "b" commits "b.wav".
    editor.setText (fileentry::splitEntryName (path.getFileName(), isFolderRow (row)).baseName, false);
    // The editor outlives its place here by one turn of the message loop (see releaseRenameEditor).
    juce::Component::SafePointer<EditableFileBrowserTab> safe (this);
    // The SafePointer turns each callback into nothing once this tab has been deleted, which
    // matters while the released editor waits for its last turn.
    editor.onReturnKey = [safe] { if (safe != nullptr) safe->commitRename(); };
    editor.onEscapeKey = [safe] { if (safe != nullptr) safe->cancelRename(); };
    editor.onFocusLost = [safe] { if (safe != nullptr) safe->commitRename(); };

    addAndMakeVisible (editor);
    placeRenameEditor();
    editor.selectAll();

    // Focus is asked for only while the tab is on screen.
    if (isShowing())
        editor.grabKeyboardFocus();

    // isRenaming is now true, so this disables both buttons.
    selectionChanged();
}

void EditableFileBrowserTab::commitRename()
{
    if (! isRenaming())
        return;

    // Everything needed is read before releaseRenameEditor drops the editor; wasFolder must also
    // be read while renameRow still holds the row.
    const auto typed = renameEditor->getText();
    const auto oldPath = renamePath;
    const bool wasFolder = isFolderRow (renameRow);

    releaseRenameEditor();
    renamePath = juce::File();
    renameRow = -1;

    // createLegalFileName strips characters that cannot appear in a file name. Both the bare name
    // and the name with its extension must pass isAcceptableEntryName.
    const auto name = juce::File::createLegalFileName (typed.trim());
    const auto extension = fileentry::splitEntryName (oldPath.getFileName(), wasFolder).extension;

    if (! fileentry::isAcceptableEntryName (name) || ! fileentry::isAcceptableEntryName (name + extension))
    {
        selectionChanged();
        return;
    }

    const auto newPath = oldPath.getParentDirectory().getChildFile (name + extension);

    // An unchanged name or a name already taken ends the rename with no undo step;
    // selectionChanged re-enables the buttons.
    if (newPath == oldPath || FileOperations::get().exists (newPath))
    {
        selectionChanged();
        return;
    }

    if (! performStep (std::make_unique<RenameEntryAction> (mode, this, history, oldPath, newPath), "Rename"))
        selectionChanged();
}

void EditableFileBrowserTab::cancelRename()
{
    releaseRenameEditor();

    renamePath = juce::File();
    renameRow = -1;
    selectionChanged();

    // Escape hands the keyboard back to the list, so arrow keys keep working.
    if (getListBox().isShowing())
        getListBox().grabKeyboardFocus();
}

void EditableFileBrowserTab::selectionChanged()
{
    // While renaming, the count is forced to 0 so that both buttons are off.
    const auto count = isRenaming() ? 0 : countSelectedRows();
    renameButton.setEnabled (count == 1);
    deleteButton.setEnabled (count >= 1);
}

void EditableFileBrowserTab::fileDoubleClicked (int row)
{
    if (isRenaming() || row < 0 || row >= getEntries().size())
        return;

    // The double-clicked row becomes the only selected row, so the selection matches the entry
    // being edited.
    getListBox().selectRow (row, false, true);
    beginRename (getEntries()[row], row);
}

void EditableFileBrowserTab::resized()
{
    FileBrowserTab::resized();
    placeRenameEditor();
}

void EditableFileBrowserTab::placeRenameEditor()
{
    if (renameEditor == nullptr)
        return;

    auto& list = getListBox();
    auto* viewport = list.getViewport();
    const int contentWidth = viewport != nullptr ? viewport->getMaximumVisibleWidth() : list.getWidth();
    const int rh = list.getRowHeight();
    // Worked through: content width 300 gives inner 292 and iconSpace 30, so the editor starts 34
    // px into the row, where paintListBoxItem starts the name, and is 262 px wide.
    const int inner = juce::jmax (0, contentWidth - 8);
    const int iconSpace = juce::jmin (30, inner);
    const int viewX = viewport != nullptr ? viewport->getX() : 0;
    const int viewY = viewport != nullptr ? viewport->getY() : 0;
    const int scroll = viewport != nullptr ? viewport->getViewPositionY() : 0;

    // The row's place in tab coordinates is the list's position plus the viewport's offset plus
    // renameRow rows, minus the scroll. With row height 28, row 3, scroll 40 and viewport at 0, y
    // is list.getY() + 45, and the height is 26.
    renameEditor->setBounds (list.getX() + viewX + 4 + iconSpace,
                             list.getY() + viewY + renameRow * rh - scroll + 1,
                             inner - iconSpace,
                             juce::jmax (0, rh - 2));
}

} // namespace corvane
