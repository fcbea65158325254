/*
 * Stores each clip's trigger settings before and after a caller-supplied change at construction,
 * then writes one side back on perform or undo. Clips are looked up again by id each time, and any
 * id that no longer resolves is skipped.
 */
#include "actions/ClipTriggerActions.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

namespace corvane
{
SetClipTriggerSettingsAction::SetClipTriggerSettingsAction (ProjectContext& p, const std::vector<Clip*>& clips,
                                                            const ChangeFunction& change, AppMode modeMadeIn)
    : CorvaneUndoableAction (modeMadeIn), project (p)
{
    jassert (change != nullptr);

    for (auto* clip : clips)
        if (clip != nullptr)
            entries.push_back ({ clip->id, clip->trigger, change (*clip, clip->trigger) });
}

bool SetClipTriggerSettingsAction::apply (bool forward)
{
    if (entries.empty())
        return false;

    for (const auto& entry : entries)
        if (auto* clip = project.clipIds.findClip (entry.clipId))
            clip->trigger = forward ? entry.after : entry.before;

    project.broadcastChange (ProjectChangeKind::clipsChanged);
    return true;
}

void SetClipTriggerSettingsAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;

    for (const auto& entry : entries)
        request.clipIds.push_back (entry.clipId);
}
} // namespace corvane
