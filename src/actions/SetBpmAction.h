#pragma once
#include "model/CorvaneUndoableAction.h"

namespace corvane
{
class ProjectContext;

/** Changes the project's BPM, which sets the grid that snapping uses. */
class SetBpmAction : public CorvaneUndoableAction
{
public:
    SetBpmAction (AppMode mode, ProjectContext& project, double oldBpm, double newBpm);

    bool perform() override;
    bool undo() override;

private:
    void apply (double bpm);

    ProjectContext& project;
    const double oldBpm, newBpm;
};
} // namespace corvane
