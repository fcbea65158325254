/*
 * Records each clip's trigger settings before and after the change once, at construction, then
 * writes one side or the other back by clip id and broadcasts clipsChanged.
 */
#include "actions/SetClipTriggerSettingsAction.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

namespace corvane
{

SetClipTriggerSettingsAction::SetClipTriggerSettingsAction (ProjectContext& p, const std::vector<Clip*>& clips,
                                                            const Change& change, AppMode modeMadeIn)
    : CorvaneUndoableAction (modeMadeIn), project (p)
{
    jassert (change != nullptr);

    // The change function runs only here, once per non-null clip; perform and undo later replay
    // the stored values without calling it again.
    for (auto* clip : clips)
        if (clip != nullptr)
            entries.push_back ({ clip->id, clip->trigger, change (*clip, clip->trigger) });
}

bool SetClipTriggerSettingsAction::apply (bool useNew)
{
    // With no clips recorded the step returns false and broadcasts nothing.
    if (entries.empty())
        return false;

    for (const auto& entry : entries)
        if (auto* clip = project.clipIds.findClip (entry.clipId))
            clip->trigger = useNew ? entry.after : entry.before;

    project.broadcastChange (ProjectChangeKind::clipsChanged);
    return true;
}

bool SetClipTriggerSettingsAction::perform() { return apply (true); }
bool SetClipTriggerSettingsAction::undo()    { return apply (false); }

void SetClipTriggerSettingsAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;

    for (const auto& entry : entries)
        request.clipIds.push_back (entry.clipId);
}

} // namespace corvane
