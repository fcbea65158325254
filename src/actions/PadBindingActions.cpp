/*
 * Provides undoable edits of launchpad pad bindings: replacing whole clip lists, adding or
 * removing clips on pads, and adding or removing the last binding page. Each action reads the
 * cells it will change before changing them and keeps clip ids rather than pointers, so undo
 * rebuilds the lists through addClip. After a cell's clips change, settleActiveClip brings the
 * pad's stored active position back in line with the cell, preferring a given clip. The callback
 * runs after each perform or undo that returns true.
 */
#include "actions/PadBindingActions.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

#include <algorithm>

namespace corvane
{

PadBindingCell* findPadCell (LaunchpadController& controller, const PadRef& pad)
{
    // Only grid pads have cells; any other pad gives null.
    if (! pad.isGrid())
        return nullptr;

    return controller.getBindingPages().getCell (pad.page, pad.x, pad.y);
}

juce::int64 getActiveClipId (LaunchpadController& controller, const PadRef& pad)
{
    auto* cell = findPadCell (controller, pad);
    if (cell == nullptr)
        return 0;

    const auto clips = cell->getClips();
    if (clips.empty())
        return 0;

    const auto position = controller.getState().padClipState.getActiveClipIndex (pad.toPageButton());
    // The stored index is clamped into the list. With 3 clips, a stored 5 picks the third clip and
    // a stored -1 picks the first.
    return clips[(size_t) juce::jlimit (0, (int) clips.size() - 1, position)]->id;
}

void settleActiveClip (LaunchpadController& controller, const PadRef& pad, juce::int64 preferredClipId)
{
    auto* cell = findPadCell (controller, pad);
    if (cell == nullptr)
        return;

    const auto clips = cell->getClips();
    if (clips.empty())
        return;

    auto& padClipState = controller.getState().padClipState;
    // Returns the index of the first clip matching the predicate, or -1 if none does.
    const auto positionOf = [&clips] (auto predicate)
    {
        const auto it = std::find_if (clips.begin(), clips.end(), predicate);
        return it == clips.end() ? -1 : (int) std::distance (clips.begin(), it);
    };

    // An id of 0 means there is no preferred clip.
    auto position = preferredClipId != 0 ? positionOf ([preferredClipId] (const Clip* c) { return c->id == preferredClipId; }) : -1;

    if (position < 0)
        position = positionOf ([cell] (const Clip* c)
        {
            return std::find (c->activePads.begin(), c->activePads.end(), cell) != c->activePads.end();
        });

    if (position >= 0)
        padClipState.setActiveClipIndex (pad.toPageButton(), position);
    else
        padClipState.getActiveClipIndex (pad.toPageButton());   // clamps the stored position and marks its clip
}

namespace
{
    // Ids rather than pointers are kept, so the snapshot can later be bound again through addClip.
    std::vector<juce::int64> liveIdsOf (PadBindingCell& cell)
    {
        std::vector<juce::int64> ids;
        for (auto* clip : cell.getClips())
            ids.push_back (clip->id);
        return ids;
    }

    void appendFocusPads (UndoFocusRequest& request, const std::vector<PadRef>& pads)
    {
        for (const auto& pad : pads)
            request.pads.push_back (pad.toFocusPad());
    }
}

//==============================================================================
SetPadBindingsAction::SetPadBindingsAction (ProjectContext& p, std::vector<PadBinding> b,
                                            std::vector<PadRef> afterUndo, std::vector<PadRef> afterRedo,
                                            std::function<void()> cb)
    : CorvaneUndoableAction (AppMode::create), project (&p), bindings (std::move (b)),
      showAfterUndo (std::move (afterUndo)), showAfterRedo (std::move (afterRedo)), callback (std::move (cb))
{
}

bool SetPadBindingsAction::perform()
{
    auto& controller = project->launchpad;

    // Everything is read before anything changes: a pad that is both source and target of a
    // move keeps its own earlier content.
    previousIds.clear();

    for (const auto& binding : bindings)
    {
        auto* cell = findPadCell (controller, binding.pad);
        // A pad without a cell gets an empty entry, which keeps previousIds index-aligned with
        // bindings for undo.
        previousIds.push_back (cell != nullptr ? liveIdsOf (*cell) : std::vector<juce::int64>());
    }

    for (const auto& binding : bindings)
    {
        if (auto* cell = findPadCell (controller, binding.pad))
        {
            // The whole list is replaced, and ids are added in the binding's order.
            cell->clear();

            for (auto id : binding.clipIds)
                cell->addClip (id);

            // With no preference given, the cell's active mark or the clamped stored position
            // decides.
            settleActiveClip (controller, binding.pad, 0);
        }
    }

    if (callback)
        callback();

    return true;
}

bool SetPadBindingsAction::undo()
{
    auto& controller = project->launchpad;

    // Both bounds guard against an undo that runs without a prior perform.
    for (size_t i = 0; i < bindings.size() && i < previousIds.size(); ++i)
    {
        if (auto* cell = findPadCell (controller, bindings[i].pad))
        {
            cell->clear();

            // The earliest restored clip takes the active mark, as on a fresh bind.
            for (auto id : previousIds[i])
                cell->addClip (id);

            settleActiveClip (controller, bindings[i].pad, 0);
        }
    }

    if (callback)
        callback();

    return true;
}

void SetPadBindingsAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = AppMode::create;
    appendFocusPads (request, isUndo ? showAfterUndo : showAfterRedo);
}

//==============================================================================
PadClipsAction::PadClipsAction (ProjectContext& p, std::vector<PadRef> padList, const std::vector<Clip*>& clips,
                                std::function<void()> cb)
    : CorvaneUndoableAction (AppMode::create), project (&p), pads (std::move (padList)), callback (std::move (cb))
{
    // Null clips are dropped, so clipIds can be shorter than clips.
    for (auto* clip : clips)
        if (clip != nullptr)
            clipIds.push_back (clip->id);
}

void PadClipsAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = AppMode::create;
    appendFocusPads (request, pads);

    for (auto id : clipIds)
        request.clipIds.push_back (id);
}

void PadClipsAction::notify() const
{
    if (callback)
        callback();
}

bool BindClipsToButtonsAction::perform()
{
    auto& controller = project->launchpad;
    // Both lists are reset on every perform so that each redo records only its own changes. Slots
    // for pads without a cell stay empty or 0.
    changedIds.assign (pads.size(), {});
    activeBefore.assign (pads.size(), 0);

    for (size_t i = 0; i < pads.size(); ++i)
    {
        auto* cell = findPadCell (controller, pads[i]);
        if (cell == nullptr)
            continue;

        activeBefore[i] = getActiveClipId (controller, pads[i]);

        for (auto id : clipIds)
        {
            // Id 0 and ids already on the pad are neither added nor recorded, so undo never
            // removes a binding that existed before.
            if (id == 0 || cell->contains (id))
                continue;

            cell->addClip (id);   // the first clip of an empty pad becomes its active clip
            changedIds[i].push_back (id);
        }

        // Preferring the previously active clip keeps the pad on it after the additions.
        settleActiveClip (controller, pads[i], activeBefore[i]);
    }

    notify();
    return true;
}

bool BindClipsToButtonsAction::undo()
{
    auto& controller = project->launchpad;

    for (size_t i = 0; i < pads.size() && i < changedIds.size(); ++i)
    {
        auto* cell = findPadCell (controller, pads[i]);
        if (cell == nullptr)
            continue;

        // Only ids this action added are removed.
        for (auto id : changedIds[i])
            cell->removeClip (id);

        settleActiveClip (controller, pads[i], activeBefore[i]);
    }

    notify();
    return true;
}

bool RemoveClipsFromButtonsAction::perform()
{
    auto& controller = project->launchpad;
    changedIds.assign (pads.size(), {});
    activeBefore.assign (pads.size(), 0);

    for (size_t i = 0; i < pads.size(); ++i)
    {
        auto* cell = findPadCell (controller, pads[i]);
        if (cell == nullptr)
            continue;

        activeBefore[i] = getActiveClipId (controller, pads[i]);

        for (auto id : clipIds)
        {
            // Ids not on this pad are not recorded, so undo restores only what was taken off here.
            if (! cell->contains (id))
                continue;

            cell->removeClip (id);
            changedIds[i].push_back (id);
        }

        // If the previously active clip was removed, its id is no longer found, so the cell's mark
        // or the clamped stored position decides.
        settleActiveClip (controller, pads[i], activeBefore[i]);
    }

    notify();
    return true;
}

bool RemoveClipsFromButtonsAction::undo()
{
    auto& controller = project->launchpad;

    for (size_t i = 0; i < pads.size() && i < changedIds.size(); ++i)
    {
        auto* cell = findPadCell (controller, pads[i]);
        if (cell == nullptr)
            continue;

        // Restored clips go to the end of the list; the first one marks a pad left empty.
        for (auto id : changedIds[i])
            if (id != 0 && ! cell->contains (id))
                cell->addClip (id);

        // The previously active clip is not preferred here, so the cell's mark or the clamped
        // stored position decides.
        settleActiveClip (controller, pads[i], 0);
    }

    notify();
    return true;
}

//==============================================================================
AddBindingPageAction::AddBindingPageAction (ProjectContext& p, std::function<void()> cb)
    : CorvaneUndoableAction (AppMode::create), project (&p), callback (std::move (cb))
{
}

bool AddBindingPageAction::perform()
{
    // A failed add returns false and skips the callback.
    if (! project->launchpad.addPage())
        return false;

    if (callback)
        callback();

    return true;
}

bool AddBindingPageAction::undo()
{
    auto& controller = project->launchpad;
    // Undo removes whatever page is last at that moment.
    controller.removePage (controller.getNumPages() - 1);

    if (callback)
        callback();

    return true;
}

//==============================================================================
RemoveLastBindingPageAction::RemoveLastBindingPageAction (ProjectContext& p, std::function<void()> cb)
    : CorvaneUndoableAction (AppMode::create), project (&p), callback (std::move (cb))
{
}

bool RemoveLastBindingPageAction::perform()
{
    auto& controller = project->launchpad;
    const auto numPages = controller.getNumPages();

    // At least one page always remains.
    if (numPages < 2)
        return false;

    // With 3 pages this is 2, and after removal the page count equals this value, which undo
    // checks.
    removedPage = numPages - 1;
    cellIds.clear();
    cellActive.clear();

    // The 64 cells are read x-major over 1..8 by 1..8, and undo walks them in the same order so
    // that index i matches.
    for (int x = 1; x <= 8; ++x)
    {
        for (int y = 1; y <= 8; ++y)
        {
            const auto pad = PadRef::at (removedPage, x, y);
            auto* cell = findPadCell (controller, pad);
            cellIds.push_back (cell != nullptr ? liveIdsOf (*cell) : std::vector<juce::int64>());
            // The active clip is recorded before the page is removed so that undo can prefer it
            // again.
            cellActive.push_back (getActiveClipId (controller, pad));
        }
    }

    controller.removePage (removedPage);

    if (callback)
        callback();

    return true;
}

bool RemoveLastBindingPageAction::undo()
{
    auto& controller = project->launchpad;

    // In a linear history the page count is what perform left; anything else is refused.
    if (controller.getNumPages() != removedPage || ! controller.addPage())
        return false;

    size_t i = 0;

    for (int x = 1; x <= 8; ++x)
    {
        for (int y = 1; y <= 8; ++y, ++i)
        {
            const auto pad = PadRef::at (removedPage, x, y);

            // Each cell of the re-added page gets its old clips back in their old order, with the
            // recorded active clip preferred.
            if (auto* cell = findPadCell (controller, pad); cell != nullptr && i < cellIds.size())
            {
                for (auto id : cellIds[i])
                    cell->addClip (id);

                settleActiveClip (controller, pad, cellActive[i]);
            }
        }
    }

    if (callback)
        callback();

    return true;
}

} // namespace corvane
