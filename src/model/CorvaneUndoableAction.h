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

    const AppMode mode;
};

} // namespace corvane
