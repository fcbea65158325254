#pragma once

#include "actions/PadRef.h"
#include "model/CorvaneUndoableAction.h"

#include <functional>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;
class ProjectContext;

/** The new clip list of one pad. */
struct PadBinding
{
    PadRef pad;
    std::vector<juce::int64> clipIds;
};

/** The cell of a pad, or null when its page is gone or it lies off the grid. */
PadBindingCell* findPadCell (LaunchpadController& controller, const PadRef& pad);

/** The id of the clip the pad plays next; 0 for a pad without clips or cell. */
juce::int64 getActiveClipId (LaunchpadController& controller, const PadRef& pad);

/** Makes the pad clip state agree with the cell after its clips changed: the preferred clip plays
    next when it is bound, else the clip that carries the cell's active mark, else the stored
    position clamped into the clips. Binding an earlier clip so never moves the pad on by itself. */
void settleActiveClip (LaunchpadController& controller, const PadRef& pad, juce::int64 preferredClipId);

/** Replaces the whole clip list of some pads (paste, cut, moving pads). Undo restores each pad's
    clips with the earliest of them active. Pads without a cell are skipped both ways. */
class SetPadBindingsAction : public CorvaneUndoableAction
{
public:
    SetPadBindingsAction (ProjectContext& project, std::vector<PadBinding> bindings,
                          std::vector<PadRef> padsToShowAfterUndo, std::vector<PadRef> padsToShowAfterRedo,
                          std::function<void()> callback);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    std::vector<PadBinding> bindings;
    std::vector<std::vector<juce::int64>> previousIds;
    std::vector<PadRef> showAfterUndo, showAfterRedo;
    std::function<void()> callback;
};

/** Shared by the two actions that add clips to pads or take them off. */
class PadClipsAction : public CorvaneUndoableAction
{
public:
    PadClipsAction (ProjectContext& project, std::vector<PadRef> pads, const std::vector<Clip*>& clips,
                    std::function<void()> callback);

    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

protected:
    void notify() const;

    ProjectContext* project;
    std::vector<PadRef> pads;
    std::vector<juce::int64> clipIds;
    std::vector<std::vector<juce::int64>> changedIds;   // per pad: the ids actually added or removed
    std::vector<juce::int64> activeBefore;              // per pad: the clip it played next before
    std::function<void()> callback;
};

/** Adds clips to pads; ids already bound are left alone and not undone. */
class BindClipsToButtonsAction : public PadClipsAction
{
public:
    using PadClipsAction::PadClipsAction;

    bool perform() override;
    bool undo() override;
};

/** Takes clips off pads; ids not bound to a pad are skipped there. */
class RemoveClipsFromButtonsAction : public PadClipsAction
{
public:
    using PadClipsAction::PadClipsAction;

    bool perform() override;
    bool undo() override;
};

/** Appends an empty binding page. Undoable, so that no older step ever edits a page that was
    added after it under an index it once knew. */
class AddBindingPageAction : public CorvaneUndoableAction
{
public:
    AddBindingPageAction (ProjectContext& project, std::function<void()> callback);

    bool perform() override;
    bool undo() override;

private:
    ProjectContext* project;
    std::function<void()> callback;
};

/** Removes the last binding page; undo brings it back with its bindings and the clip each pad
    played next. Fails (no undo step) when only one page is left. */
class RemoveLastBindingPageAction : public CorvaneUndoableAction
{
public:
    RemoveLastBindingPageAction (ProjectContext& project, std::function<void()> callback);

    bool perform() override;
    bool undo() override;

private:
    ProjectContext* project;
    std::function<void()> callback;
    int removedPage = -1;
    std::vector<std::vector<juce::int64>> cellIds;   // per cell, x-major as the page stores them
    std::vector<juce::int64> cellActive;
};

} // namespace corvane
