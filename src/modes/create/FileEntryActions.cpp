/*
 * Implements the undoable create, rename, delete and paste steps for the file browser. Nothing is
 * deleted outright: an undo or redo that takes an entry away moves it into the staging folder
 * through fileentry::stageForUndo, and the opposite step moves it back with restoreStagedEntry.
 * Each step then tells the browser about the move (relocated) and what to show (reveal or
 * refresh). Each action remembers which of its entries are still staged, so a failed step can be
 * retried for just those. Its destructor discards only what is still staged.
 */
#include "modes/create/FileEntryActions.h"

#include "model/UndoHistory.h"
#include "modes/create/FileEntryStaging.h"
#include "modes/create/FileOperations.h"

#include <algorithm>

namespace corvane
{

FileEntryAction::FileEntryAction (AppMode m, FileBrowserTab* b, UndoHistory* h)
    : CorvaneUndoableAction (m), browser (b), history (h)
{
}

// browser is a SafePointer, so once the tab is deleted an action still held by the history just
// skips the notice.
void FileEntryAction::relocated (const juce::File& oldPath, const juce::File& newPath)
{
    if (auto* b = browser.getComponent())
        b->entryRelocated (oldPath, newPath);
}

void FileEntryAction::reveal (const juce::File& path)
{
    if (auto* b = browser.getComponent())
        b->revealEntry (path);
}

// With no history attached, the staged entry is always destroyed.
void FileEntryAction::discard (const juce::String& stagedPath) const
{
    if (history != nullptr && history->isDiscardingAfterFailure())
        return;   // the entry stays in the staging folder, where the user can still find it

    fileentry::discardStagedEntry (stagedPath);
}

//==============================================================================
CreateEntryAction::CreateEntryAction (AppMode m, FileBrowserTab* b, UndoHistory* h,
                                      const juce::File& p, int k, const juce::String& text)
    : FileEntryAction (m, b, h), path (p), kind (k), contents (text)
{
}

// stagedPath is empty while the entry is on disk, so this only removes an entry that an undo left
// in staging.
CreateEntryAction::~CreateEntryAction()
{
    discard (stagedPath);
}

// Has two paths: a redo after undo brings the staged entry back, while the first run creates the
// entry from nothing.
bool CreateEntryAction::perform()
{
    if (stagedPath.isNotEmpty())
    {
        if (! fileentry::restoreStagedEntry (stagedPath, path))
            return false;

        relocated (juce::File (stagedPath), path);
        // Cleared so the destructor cannot discard the restored entry and the next undo stages it
        // again.
        stagedPath.clear();
        reveal (path);
        return true;
    }

    auto& ops = FileOperations::get();

    // Never claim an entry that was there already: undo would take it away.
    if (! fileentry::isAcceptableEntryName (path.getFileName()) || ops.exists (path))
        return false;

    // Kind 1 makes a folder; any other kind makes a file.
    if (kind == 1)
    {
        if (! ops.makeFolder (path))
            return false;
    }
    else
    {
        // Both checks must pass: creation must report success and a plain file must now be at the
        // path.
        if (! path.create().wasOk() || ! path.existsAsFile())
            return false;

        // Text is written without Unicode header bytes, with \r\n line endings; if writing fails,
        // the new empty file is removed so a failed perform leaves nothing behind.
        if (contents.isNotEmpty() && ! path.replaceWithText (contents, false, false, "\r\n"))
        {
            path.deleteFile();
            return false;
        }
    }

    reveal (path);
    return true;
}

bool CreateEntryAction::undo()
{
    // The entry is moved into staging instead of being deleted; an empty result means it stayed
    // where it was, and undo fails.
    const auto staged = fileentry::stageForUndo (path);

    if (staged.isEmpty())
        return false;

    stagedPath = staged;
    relocated (path, juce::File (stagedPath));
    // refresh() calls revealEntry with an empty path.
    refresh();
    return true;
}

// After undo the entry is gone, so the focus opens its parent folder; after redo it points at the
// entry itself.
void CreateEntryAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    CorvaneUndoableAction::getUndoFocus (request, isUndo);

    if (isUndo)
        request.openFolder = path.getParentDirectory().getFullPathName();
    else
        request.revealPath = path.getFullPathName();
}

//==============================================================================
RenameEntryAction::RenameEntryAction (AppMode m, FileBrowserTab* b, UndoHistory* h,
                                      const juce::File& source, const juce::File& target)
    : FileEntryAction (m, b, h), from (source), to (target)
{
}

// All checks happen before moving, so an existing target is never replaced and names such as "..",
// "" or "a/b" are refused.
bool RenameEntryAction::move (const juce::File& source, const juce::File& target)
{
    if (target.getFullPathName().isEmpty() || FileOperations::get().exists (target)
        || ! fileentry::isAcceptableEntryName (target.getFileName()))
        return false;

    if (! fileentry::moveEntry (source, target))
        return false;

    relocated (source, target);
    reveal (target);
    return true;
}

bool RenameEntryAction::perform() { return move (from, to); }
// Undo is the same move in reverse, so it fails if something now occupies the old path.
bool RenameEntryAction::undo()    { return move (to, from); }

void RenameEntryAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    CorvaneUndoableAction::getUndoFocus (request, isUndo);
    request.revealPath = (isUndo ? from : to).getFullPathName();
}

//==============================================================================
DeleteEntriesAction::DeleteEntriesAction (AppMode m, FileBrowserTab* b, UndoHistory* h, juce::StringArray p)
    : FileEntryAction (m, b, h), paths (std::move (p))
{
}

// staged holds only what is still in staging, since undo drops each entry it brings back; after a
// full undo nothing is destroyed.
DeleteEntriesAction::~DeleteEntriesAction()
{
    for (auto& entry : staged)
        discard (entry.stagedPath);
}

bool DeleteEntriesAction::perform()
{
    for (auto& path : paths)
    {
        // Skips duplicate paths and any path whose entry is already staged.
        const auto isStaged = std::any_of (staged.begin(), staged.end(), [&] (auto& s) { return s.path == path; });

        if (isStaged || path.isEmpty())
            continue;

        const auto stagedPath = fileentry::stageForUndo (juce::File (path));

        if (stagedPath.isEmpty())
            continue;   // this entry stays where it is

        staged.push_back ({ path, stagedPath });
        relocated (juce::File (path), juce::File (stagedPath));
    }

    // Partial success counts: with paths a, b and c where b cannot be staged, perform returns true
    // and staged holds a and c, while b stays on disk and is left alone by undo.
    if (staged.empty())
        return false;

    refresh();
    return true;
}

// Entries that fail to come back go into kept, so a retry only handles those.
bool DeleteEntriesAction::undo()
{
    std::vector<StagedEntry> kept;

    for (auto& entry : staged)
    {
        // A staged entry that someone removed cannot come back; waiting for it would block
        // every older step.
        if (! FileOperations::get().exists (juce::File (entry.stagedPath)))
            continue;

        if (fileentry::restoreStagedEntry (entry.stagedPath, juce::File (entry.path)))
            relocated (juce::File (entry.stagedPath), juce::File (entry.path));
        else
            kept.push_back (entry);
    }

    staged = std::move (kept);

    if (! staged.empty())
    {
        refresh();
        // Failure keeps the action where it was, with the remaining entries still recorded as
        // staged.
        return false;
    }

    // Reveals the first deleted path, or passes an empty File when there were no paths.
    reveal (paths.isEmpty() ? juce::File() : juce::File (paths[0]));
    return true;
}

void DeleteEntriesAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    // With no paths, the request is left untouched and the base class is not asked either.
    if (paths.isEmpty())
        return;

    CorvaneUndoableAction::getUndoFocus (request, isUndo);

    if (isUndo)
        request.revealPath = paths[0];
    else
        request.openFolder = juce::File (paths[0]).getParentDirectory().getFullPathName();
}

//==============================================================================
PasteEntriesAction::PasteEntriesAction (AppMode m, FileBrowserTab* b, UndoHistory* h,
                                        juce::StringArray s, juce::StringArray t)
    : FileEntryAction (m, b, h), sources (std::move (s)), targets (std::move (t))
{
    // Lines targets up with sources: 3 sources with 1 target become targets t, "" and ""; perform
    // skips the empty ones.
    targets.removeRange (sources.size(), targets.size());
    while (targets.size() < sources.size())
        targets.add ({});

    for (int i = 0; i < targets.size(); ++i)
        staged.add ({});

    // staged gets one empty slot per target and made starts all false, so every index is valid in
    // perform and undo.
    made.assign ((size_t) targets.size(), false);
}

PasteEntriesAction::~PasteEntriesAction()
{
    for (auto& s : staged)
        discard (s);
}

bool PasteEntriesAction::perform()
{
    // Only the first successful perform copies; later runs are redos that restore the copies undo
    // staged.
    if (! performedOnce)
    {
        auto& ops = FileOperations::get();
        int copied = 0;

        for (int i = 0; i < sources.size(); ++i)
        {
            const juce::File source (sources[i]);
            const auto& target = targets[i];

            // Skipped: an empty source or target, a source that is gone, or a target already
            // taken; the last keeps an existing entry from being overwritten.
            if (sources[i].isEmpty() || target.isEmpty() || ! ops.exists (source) || ops.exists (juce::File (target)))
                continue;

            if (fileentry::copyEntry (source, juce::File (target)))
            {
                made[(size_t) i] = true;
                ++copied;
            }
        }

        // performedOnce stays false, so the next perform tries copying again.
        if (copied == 0)
            return false;

        performedOnce = true;
        reveal (juce::File (targets[0]));
        return true;
    }

    bool allBack = true;

    for (int i = 0; i < staged.size(); ++i)
    {
        if (staged[i].isEmpty())
            continue;

        // A staged copy that vanished can never return; its slot is cleared and it does not count
        // as a failure.
        if (! FileOperations::get().exists (juce::File (staged[i])))
        {
            staged.set (i, {});
            continue;
        }

        if (fileentry::restoreStagedEntry (staged[i], juce::File (targets[i])))
        {
            relocated (juce::File (staged[i]), juce::File (targets[i]));
            staged.set (i, {});
        }
        else
        {
            allBack = false;
        }
    }

    reveal (juce::File (targets[0]));
    // Any copy that failed to return stays staged for a later retry, and the step reports failure.
    return allBack;
}

bool PasteEntriesAction::undo()
{
    bool allStaged = true;

    for (int i = 0; i < targets.size(); ++i)
    {
        const juce::File target (targets[i]);

        // Only copies this paste made, not already staged and still on disk, are staged; a missing
        // one is skipped without failing.
        if (! made[(size_t) i] || staged[i].isNotEmpty() || ! FileOperations::get().exists (target))
            continue;

        const auto stagedPath = fileentry::stageForUndo (target);

        if (stagedPath.isEmpty())
        {
            allStaged = false;
            continue;
        }

        staged.set (i, stagedPath);
        relocated (target, juce::File (stagedPath));
    }

    refresh();
    return allStaged;
}

void PasteEntriesAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    // With no targets, the request is left untouched.
    if (targets.isEmpty())
        return;

    CorvaneUndoableAction::getUndoFocus (request, isUndo);

    if (isUndo)
        request.openFolder = juce::File (targets[0]).getParentDirectory().getFullPathName();
    else
        request.revealPath = targets[0];
}

} // namespace corvane
