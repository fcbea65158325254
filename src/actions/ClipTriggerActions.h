#pragma once
#include "model/ClipTriggerSettings.h"
#include "model/CorvaneUndoableAction.h"

#include <functional>
#include <vector>

namespace corvane
{
class Clip;
class ProjectContext;

/** Sets the trigger settings of several clips in one step. The clips are found again by id on
    every perform and undo; one deleted meanwhile is skipped. */
class SetClipTriggerSettingsAction : public CorvaneUndoableAction
{
public:
    using ChangeFunction = std::function<ClipTriggerSettings (const Clip&, ClipTriggerSettings)>;

    struct Entry
    {
        juce::int64 clipId = 0;
        ClipTriggerSettings before, after;
    };

    /** Null clips are skipped; the change is applied to a copy of each clip's settings now. */
    SetClipTriggerSettingsAction (ProjectContext& project, const std::vector<Clip*>& clips,
                                  const ChangeFunction& change, AppMode mode);

    bool perform() override { return apply (true); }
    bool undo() override    { return apply (false); }
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    bool apply (bool forward);

    ProjectContext& project;
    std::vector<Entry> entries;
};
} // namespace corvane
