#pragma once

#include "model/AppMode.h"
#include "model/UndoFocusRequest.h"
#include "platform/JuceHeaders.h"

namespace corvane
{

// Base of every undoable action. Actions are performed through UndoHistory::perform, never
// handed to the undo manager directly, so that undo and redo can ask them what to show.
class CorvaneUndoableAction : public juce::UndoableAction
{
public:
    explicit CorvaneUndoableAction (AppMode modeMadeIn) noexcept : mode (modeMadeIn) {}

    // perform(), undo() are pure in juce::UndoableAction; getSizeInUnits() reports 10 and
    // createCoalescedAction() merges nothing unless an action overrides them.

    // Fills in what the UI should show after this action was undone (isUndo) or redone.
    // The default names the mode the action was made in.
    virtual void getUndoFocus (UndoFocusRequest& request, bool isUndo) const;

    // True for an action whose redo or undo, when it returns false, has left it where it was
    // (it can be asked again later). The history then keeps every step instead of clearing
    // itself, and the step reports failure. Such an action must not change the project model
    // in a failed call; what it did outside the model (files on disk) stays done.
    virtual bool keepsHistoryOnFailure() const { return false; }

    const AppMode mode;
};

} // namespace corvane
