#pragma once

#include "model/CorvaneUndoableAction.h"
#include "modes/create/FileBrowserTab.h"

#include <vector>

namespace corvane
{

class UndoHistory;

// The undoable changes an editable file browser makes on disk. Entries that an undo or redo
// takes away go to the staging folder, from where the opposite step brings them back; they are
// destroyed only when the history drops the action normally (never while it drops everything
// because some step failed).
//
// Each undo or redo either does its whole job or reports failure and stays where it was
// (keepsHistoryOnFailure), keeping every entry it could not bring back staged for a later try.
class FileEntryAction : public CorvaneUndoableAction
{
public:
    FileEntryAction (AppMode madeIn, FileBrowserTab* browser, UndoHistory* history);

    bool keepsHistoryOnFailure() const override { return true; }

protected:
    void relocated (const juce::File& oldPath, const juce::File& newPath);
    void reveal (const juce::File& path);
    void refresh() { reveal ({}); }

    // Discards a staged entry unless the history is being dropped after a failure.
    void discard (const juce::String& stagedPath) const;

    juce::Component::SafePointer<FileBrowserTab> browser;
    UndoHistory* history;
};

// A new folder (kind 1) or file (kind 0, with optional text contents).
class CreateEntryAction : public FileEntryAction
{
public:
    CreateEntryAction (AppMode madeIn, FileBrowserTab* browser, UndoHistory* history,
                       const juce::File& path, int kind, const juce::String& contents = {});
    ~CreateEntryAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest&, bool isUndo) const override;

    const juce::String& getStagedPath() const noexcept { return stagedPath; }

private:
    juce::File path;
    int kind;
    juce::String contents;
    juce::String stagedPath;
};

// A rename, or the move of a cut entry into another folder.
class RenameEntryAction : public FileEntryAction
{
public:
    RenameEntryAction (AppMode madeIn, FileBrowserTab* browser, UndoHistory* history,
                       const juce::File& from, const juce::File& to);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest&, bool isUndo) const override;

private:
    bool move (const juce::File& source, const juce::File& target);

    juce::File from, to;
};

class DeleteEntriesAction : public FileEntryAction
{
public:
    struct StagedEntry
    {
        juce::String path, stagedPath;
    };

    DeleteEntriesAction (AppMode madeIn, FileBrowserTab* browser, UndoHistory* history, juce::StringArray paths);
    ~DeleteEntriesAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest&, bool isUndo) const override;

    const std::vector<StagedEntry>& getStaged() const noexcept { return staged; }

private:
    juce::StringArray paths;
    std::vector<StagedEntry> staged;
};

// Copies of entries; undo stages the copies this paste made, redo brings them back.
class PasteEntriesAction : public FileEntryAction
{
public:
    PasteEntriesAction (AppMode madeIn, FileBrowserTab* browser, UndoHistory* history,
                        juce::StringArray sources, juce::StringArray targets);
    ~PasteEntriesAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest&, bool isUndo) const override;

    const juce::StringArray& getStaged() const noexcept { return staged; }

private:
    juce::StringArray sources, targets;
    juce::StringArray staged;         // one per target; empty while the target is on disk
    std::vector<bool> made;           // which targets this paste created
    bool performedOnce = false;
};

} // namespace corvane
