/*
 * Undoable BPM change: perform writes the new value and undo the old one into the project, each
 * followed by a bpmChanged broadcast.
 */
#include "actions/SetBpmAction.h"

#include "model/ProjectContext.h"

namespace corvane
{
SetBpmAction::SetBpmAction (AppMode m, ProjectContext& p, double before, double after)
    : CorvaneUndoableAction (m), project (p), oldBpm (before), newBpm (after)
{
}

bool SetBpmAction::perform() { apply (newBpm); return true; }
bool SetBpmAction::undo()    { apply (oldBpm); return true; }

void SetBpmAction::apply (double bpm)
{
    project.bpm = bpm;
    project.broadcastChange (ProjectChangeKind::bpmChanged);
}
} // namespace corvane
