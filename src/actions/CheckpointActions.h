#pragma once

#include "model/CorvaneUndoableAction.h"

#include <vector>

namespace corvane
{

class ProjectContext;

/** The number shown for a checkpoint: 1 + the count of other checkpoints that lie earlier, so equal
    times share a number. 0 for an index outside the list. */
int checkpointNumber (const std::vector<double>& checkpoints, int index);

/** Keeps the active checkpoint pointing at the same entry after the entry at erasedIndex went:
    the erased one leaves none active, a later one moves down by one. */
void adjustActiveCheckpointAfterErase (ProjectContext& project, int erasedIndex);

/** Appends a checkpoint; the list keeps the order in which checkpoints were added. */
class AddCheckpointAction : public CorvaneUndoableAction
{
public:
    AddCheckpointAction (AppMode mode, ProjectContext& project, double time);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    int getIndex() const noexcept { return index; }

private:
    ProjectContext* project;
    double time;
    int index = -1;
};

/** A dragged checkpoint, from where the drag started to where it ended. */
class MoveCheckpointAction : public CorvaneUndoableAction
{
public:
    MoveCheckpointAction (AppMode mode, ProjectContext& project, int index, double oldTime, double newTime);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    int index;
    double oldTime, newTime;
};

/** Removes a checkpoint; undo puts it back at its place and restores the active checkpoint. */
class RemoveCheckpointAction : public CorvaneUndoableAction
{
public:
    RemoveCheckpointAction (AppMode mode, ProjectContext& project, int index);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    ProjectContext* project;
    int index;
    double removedTime = 0.0;
    int savedActiveIndex = -1;
    bool removed = false;
};

} // namespace corvane
