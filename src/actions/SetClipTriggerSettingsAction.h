#pragma once

#include "model/ClipTriggerSettings.h"
#include "model/CorvaneUndoableAction.h"

#include <functional>
#include <vector>

namespace corvane
{

class Clip;
class ProjectContext;

/** Overwrites the trigger settings of some clips. Clips are kept by id, so a clip deleted later is
    skipped on undo and redo. */
class SetClipTriggerSettingsAction : public CorvaneUndoableAction
{
public:
    using Change = std::function<ClipTriggerSettings (const Clip&, ClipTriggerSettings)>;

    /** Null clips are skipped; change gives each clip's new settings from a copy of its own. */
    SetClipTriggerSettingsAction (ProjectContext& project, const std::vector<Clip*>& clips,
                                  const Change& change, AppMode mode);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    struct Entry
    {
        juce::int64 clipId = 0;
        ClipTriggerSettings before, after;
    };

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    bool apply (bool useNew);

    ProjectContext& project;
    std::vector<Entry> entries;
};

} // namespace corvane
