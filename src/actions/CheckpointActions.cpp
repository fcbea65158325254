/*
 * Undoable add, move and remove of the project's learning checkpoints, plus the numbering and
 * active-index helpers they share. The checkpoint list keeps the order in which entries were added
 * rather than time order, so each action addresses an entry by index and checks that index against
 * the current list before touching it. Every change ends with a checkpointsChanged broadcast so
 * views refresh. An index found out of range turns the step into a no-op that still reports
 * success.
 */
#include "actions/CheckpointActions.h"

#include "model/ProjectContext.h"

namespace corvane
{

namespace
{
void broadcastCheckpoints (ProjectContext& project)
{
    project.broadcastChange (ProjectChangeKind::checkpointsChanged);
}

bool isIndexIn (const ProjectContext& project, int index)
{
    return index >= 0 && index < (int) project.learningCheckpoints.size();
}
} // namespace

int checkpointNumber (const std::vector<double>& checkpoints, int index)
{
    // Ranks by time, not by position: for {5, 2, 5, 9}, indices 0 and 2 both give 2, index 1 gives
    // 1 and index 3 gives 4.
    if (index < 0 || index >= (int) checkpoints.size())
        return 0;

    const auto time = checkpoints[(size_t) index];
    int number = 1;

    for (size_t i = 0; i < checkpoints.size(); ++i)
        if ((int) i != index && checkpoints[i] < time)
            ++number;

    return number;
}

void adjustActiveCheckpointAfterErase (ProjectContext& project, int erasedIndex)
{
    auto& active = project.activeCheckpointIndex;

    // Example: with active 3, erasing 1 makes it 2, erasing 3 makes it -1 and erasing 5 leaves it
    // at 3.
    if (active == erasedIndex)
        active = -1;
    else if (erasedIndex < active)
        --active;
}

//==============================================================================
AddCheckpointAction::AddCheckpointAction (AppMode m, ProjectContext& p, double t)
    : CorvaneUndoableAction (m), project (&p), time (t)
{
}

bool AddCheckpointAction::perform()
{
    // Redo runs this again, appending anew and recomputing index from the list's current size.
    project->learningCheckpoints.push_back (time);
    index = (int) project->learningCheckpoints.size() - 1;
    broadcastCheckpoints (*project);
    return true;
}

bool AddCheckpointAction::undo()
{
    if (! isIndexIn (*project, index))
        return true;

    // Erasing shifts later entries down, so the active index is adjusted next to keep naming the
    // same checkpoint.
    project->learningCheckpoints.erase (project->learningCheckpoints.begin() + index);
    adjustActiveCheckpointAfterErase (*project, index);
    broadcastCheckpoints (*project);
    return true;
}

void AddCheckpointAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.widenTimeRange (time, time);
}

//==============================================================================
MoveCheckpointAction::MoveCheckpointAction (AppMode m, ProjectContext& p, int i, double before, double after)
    : CorvaneUndoableAction (m), project (&p), index (i), oldTime (before), newTime (after)
{
}

bool MoveCheckpointAction::perform()
{
    if (isIndexIn (*project, index))
    {
        project->learningCheckpoints[(size_t) index] = newTime;
        broadcastCheckpoints (*project);
    }

    return true;
}

bool MoveCheckpointAction::undo()
{
    if (isIndexIn (*project, index))
    {
        project->learningCheckpoints[(size_t) index] = oldTime;
        broadcastCheckpoints (*project);
    }

    return true;
}

void MoveCheckpointAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;
    // Focus goes to where the checkpoint stands once this step is done.
    const auto t = isUndo ? oldTime : newTime;
    request.widenTimeRange (t, t);
}

//==============================================================================
RemoveCheckpointAction::RemoveCheckpointAction (AppMode m, ProjectContext& p, int i)
    : CorvaneUndoableAction (m), project (&p), index (i)
{
}

bool RemoveCheckpointAction::perform()
{
    removed = isIndexIn (*project, index);

    if (! removed)
        return true;

    auto& list = project->learningCheckpoints;
    // Time and active index are captured before the erase, so undo restores the exact active index
    // instead of recomputing it.
    removedTime = list[(size_t) index];
    savedActiveIndex = project->activeCheckpointIndex;
    list.erase (list.begin() + index);
    adjustActiveCheckpointAfterErase (*project, index);
    broadcastCheckpoints (*project);
    return true;
}

bool RemoveCheckpointAction::undo()
{
    auto& list = project->learningCheckpoints;

    // Nothing comes back that perform did not take out.
    if (! removed || index < 0 || index > (int) list.size())
        return true;

    // An index equal to the size is allowed: re-inserting what was the last entry appends it.
    list.insert (list.begin() + index, removedTime);
    project->activeCheckpointIndex = savedActiveIndex;
    broadcastCheckpoints (*project);
    return true;
}

void RemoveCheckpointAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.widenTimeRange (removedTime, removedTime);
}

} // namespace corvane
