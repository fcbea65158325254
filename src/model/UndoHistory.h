#pragma once

#include "model/CorvaneUndoableAction.h"
#include "model/UndoFocusRequest.h"
#include "platform/JuceHeaders.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane
{

// The project's undo history: named transactions on a juce::UndoManager, the edit position
// that tells whether the project has unsaved changes, and the focus request handed to the UI
// after an undo or a redo.
//
// The edit position moves by one per transaction (performing a new transaction, undoing or
// redoing one), so one position names one state of the project. A saved position that can no
// longer be reached by undo or redo (its redo branch was replaced, or its transaction was
// extended by a later action) becomes -1, so a changed project never reads as saved.
class UndoHistory
{
public:
    using FocusCallback = std::function<void (const UndoFocusRequest&)>;

    UndoHistory();
    ~UndoHistory();

    // Performs the action as the next step. A non-empty name begins a new transaction with
    // that name; an empty name joins the transaction that is open. Returns false (and deletes
    // the action) when it failed or when called from inside an undo or redo.
    bool perform (std::unique_ptr<CorvaneUndoableAction> action, const juce::String& transactionName);

    // Starts a new transaction, so that the next performed action opens it.
    void beginNewTransaction (const juce::String& name = {});

    // Undo or redo one transaction. False when there was nothing to undo or redo, or when an
    // action of the transaction failed. The undo manager then clears its history, unless the
    // failing action was the first one of the step to run and keepsHistoryOnFailure(): then
    // the step stays where it was, with every other step.
    bool undo();
    bool redo();

    bool canUndo() const;
    bool canRedo() const;
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;

    // True while the manager drops its history because an undo or redo failed: actions that
    // hold the only copy of something keep it then instead of destroying it.
    bool isDiscardingAfterFailure() const noexcept { return inStep && stepFailed; }

    void setFocusCallback (FocusCallback callback);
    const FocusCallback& getFocusCallback() const noexcept { return focusCallback; }

    // Hands the request to the focus callback when one is set and the request is not empty.
    void showFocus (const UndoFocusRequest& request);

    bool isUnsaved() const noexcept { return savedEditCount != editCount; }
    bool hasUnsavedChanges() const noexcept { return isUnsaved(); }

    // After a successful save and after a project was opened.
    void markSaved() noexcept { savedEditCount = editCount; }

    // For changes made outside the history (song name, artist).
    void markUnsaved() noexcept { savedEditCount = -1; }

    std::int32_t getEditCount() const noexcept { return editCount; }
    std::int32_t getSavedEditCount() const noexcept { return savedEditCount; }

    // Callers may group several performs with beginNewTransaction on the manager itself.
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    const juce::UndoManager& getUndoManager() const noexcept { return undoManager; }

    // The wrapper performed in place of each action.
    class FocusingAction : public juce::UndoableAction
    {
    public:
        FocusingAction (std::unique_ptr<CorvaneUndoableAction> innerAction, UndoHistory& owner);
        ~FocusingAction() override;

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

        CorvaneUndoableAction& getInner() const noexcept { return *inner; }

    private:
        std::unique_ptr<CorvaneUndoableAction> inner;
        UndoHistory* history;
        bool performedOnce = false;

        JUCE_DECLARE_NON_COPYABLE (FocusingAction)
    };

private:
    bool step (bool isUndo);

    juce::UndoManager undoManager;
    FocusCallback focusCallback;
    UndoFocusRequest pendingFocus;
    std::int32_t editCount = 0;
    std::int32_t savedEditCount = 0;
    bool stepFailed = false;
    bool inStep = false;
    bool heldFailure = false;   // a failed action asked to keep the history; the rest of the step is skipped
    bool resyncing = false;     // putting the manager's position back after a held failure
    int actionsRunInStep = 0;

    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};

} // namespace corvane
