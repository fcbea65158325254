#pragma once

#include "actions/light/LightEffectActions.h"

#include <memory>
#include <vector>

namespace corvane
{

/** The Lights page's and the effect library's edits of the song's effect list, each one undo
    step under its own name. None makes an undo step when it finds nothing to change. */

/** "New Light Effect": a new effect at the top of the list; redo brings it back into view. */
LightEffect* newLightEffect (ProjectContext& project);

/** "Delete Light Effects": every listed id that names a top-level song effect; one undo step.
    Returns how many were removed. */
int deleteLightEffects (ProjectContext& project, const juce::Array<juce::Uuid>& effectIds);

/** "Rename Light Effect": only for a top-level song effect whose name changes (case-sensitive). */
bool renameLightEffect (ProjectContext& project, LightEffect& effect, const juce::String& newName);

/** "Add Light Effects": imported effects at the top of the list in import order; one undo step. */
int addLightEffects (ProjectContext& project, std::vector<std::unique_ptr<LightEffect>> effects);

/** "Change Tags": the tag popup's result. Entries whose tag list does not change are dropped; no
    step when none is left and the groups are unchanged. */
bool changeLightEffectTags (ProjectContext& project, juce::Array<LightTagGroup> newGroups,
                            std::vector<LightEffectTagChange> entries);

} // namespace corvane
