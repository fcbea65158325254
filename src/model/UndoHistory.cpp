#include "model/UndoHistory.h"

namespace corvane
{

UndoHistory::FocusingAction::FocusingAction (std::unique_ptr<CorvaneUndoableAction> innerAction, UndoHistory& owner)
    : inner (std::move (innerAction)), history (&owner)
{
    jassert (inner != nullptr);
}

UndoHistory::FocusingAction::~FocusingAction() = default;

bool UndoHistory::FocusingAction::perform()
{
    if (history->resyncing || history->heldFailure)
        return true;

    const bool isRedo = performedOnce;
    const bool ok = inner->perform();
    performedOnce = true;

    if (! isRedo)
        return ok;

    if (ok)
        inner->getUndoFocus (history->pendingFocus, false);
    else if (history->actionsRunInStep == 0 && inner->keepsHistoryOnFailure())
        return history->heldFailure = true;   // the manager must not clear its history
    else
        history->stepFailed = true;

    ++history->actionsRunInStep;
    return ok;
}

bool UndoHistory::FocusingAction::undo()
{
    if (history->resyncing || history->heldFailure)
        return true;

    const bool ok = inner->undo();

    if (ok)
        inner->getUndoFocus (history->pendingFocus, true);
    else if (history->actionsRunInStep == 0 && inner->keepsHistoryOnFailure())
        return history->heldFailure = true;
    else
        history->stepFailed = true;

    ++history->actionsRunInStep;
    return ok;
}

int UndoHistory::FocusingAction::getSizeInUnits()
{
    return inner->getSizeInUnits();
}

//==============================================================================
UndoHistory::UndoHistory() = default;

UndoHistory::~UndoHistory()
{
    // Actions die with the manager; none of them may call back into a half-destroyed history.
    undoManager.clearUndoHistory();
}

bool UndoHistory::perform (std::unique_ptr<CorvaneUndoableAction> action, const juce::String& transactionName)
{
    if (action == nullptr)
        return false;

    // The manager would refuse it too, but only after asserting.
    if (undoManager.isPerformingUndoRedo())
        return false;

    if (transactionName.isNotEmpty())
        undoManager.beginNewTransaction (transactionName);

    // Zero when the next action opens a new transaction.
    const bool joinsOpenTransaction = undoManager.getNumActionsInCurrentTransaction() > 0;

    if (! undoManager.perform (new FocusingAction (std::move (action), *this)))
        return false;

    if (joinsOpenTransaction)
    {
        // The state at this position changed; undo now goes past it to the one before.
        if (savedEditCount >= editCount)
            savedEditCount = -1;
    }
    else
    {
        // A saved state in the discarded redo branch can no longer be reached.
        if (editCount < savedEditCount)
            savedEditCount = -1;

        ++editCount;
    }

    return true;
}

void UndoHistory::beginNewTransaction (const juce::String& name)
{
    undoManager.beginNewTransaction (name);
}

bool UndoHistory::undo() { return step (true); }
bool UndoHistory::redo() { return step (false); }

bool UndoHistory::step (bool isUndo)
{
    pendingFocus.reset();
    stepFailed = false;
    heldFailure = false;
    actionsRunInStep = 0;
    inStep = true;

    const bool done = isUndo ? undoManager.undo() : undoManager.redo();

    if (heldFailure)
    {
        // The manager took the step as done; step back over it without running any action, so
        // the history is as it was before the call.
        resyncing = true;

        if (isUndo)
            undoManager.redo();
        else
            undoManager.undo();

        resyncing = false;
        heldFailure = false;
        inStep = false;
        pendingFocus.reset();
        return false;
    }

    inStep = false;

    if (! done)
        return false;

    if (stepFailed)
    {
        // The manager has cleared its history and reports success; the project is now in
        // some state between two positions, which is not the saved one.
        stepFailed = false;
        savedEditCount = -1;
        pendingFocus.reset();
        return false;
    }

    editCount += isUndo ? -1 : 1;

    if (focusCallback != nullptr && ! pendingFocus.isEmpty())
    {
        const auto request = pendingFocus;
        pendingFocus.reset();
        focusCallback (request);
    }

    pendingFocus.reset();
    return true;
}

bool UndoHistory::canUndo() const { return undoManager.canUndo(); }
bool UndoHistory::canRedo() const { return undoManager.canRedo(); }
juce::String UndoHistory::getUndoDescription() const { return undoManager.getUndoDescription(); }
juce::String UndoHistory::getRedoDescription() const { return undoManager.getRedoDescription(); }

void UndoHistory::setFocusCallback (FocusCallback callback)
{
    focusCallback = std::move (callback);
}

void UndoHistory::showFocus (const UndoFocusRequest& request)
{
    if (focusCallback != nullptr && ! request.isEmpty())
        focusCallback (request);
}

} // namespace corvane
