/*
 * Implements the light track editor's selection commands: making private copies, making a new song
 * effect from the selection, and adding a sub-effect. Each command reads the selection through
 * getSelectedPlacements and builds one action. It performs that action as its own undo transaction
 * on the project's history. When there is nothing to do, it returns before opening a transaction,
 * so no empty undo step is left behind.
 */
#include "actions/light/LightEditingOperations.h"

#include "actions/light/LightEffectActions.h"
#include "actions/light/SubEffectActions.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"

namespace corvane
{
namespace
{
// A placement of an effect shared through the song, not one of the edited effect's own.
bool showsSharedEffect (const LightClip& clip, const LightEffect& edited)
{
    // Only an effect whose parent is not the edited effect counts; a null result from getEffect
    // gives false.
    auto* shown = clip.placement.getEffect();
    return shown != nullptr && shown->parent != &edited;
}
} // namespace

bool LightTrackEditorOperations::canMakePrivateCopy() const
{
    // Placements no longer on a track are not in this list, so they never count.
    for (auto& [clip, track] : getSelectedPlacements())
        if (showsSharedEffect (*clip, effect))
            return true;

    return false;
}

void LightTrackEditorOperations::makePrivateCopyOfSelection()
{
    std::vector<LightClip*> placements;

    for (auto& [clip, track] : getSelectedPlacements())
        placements.push_back (clip);

    // The action works out which placements get copies. Checking hasCopies before the transaction
    // avoids an empty undo step when none qualifies.
    auto action = std::make_unique<DetachIntoCopyAction> (std::move (placements), effect, project, mode);

    if (! action->hasCopies())
        return;

    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::move (action), "Make Private Copy");
}

bool LightTrackEditorOperations::canMakeEffectFromSelection() const
{
    const auto pairs = getSelectedPlacements();
    // At least one selected placement must have content; a selection of empty placements gives
    // false.
    bool anyContent = false;

    for (auto& [clip, track] : pairs)
        anyContent = anyContent || clip->placement.content != nullptr;

    if (! anyContent)
        return false;

    // One placement of a shared effect is already an effect of its own.
    return ! (pairs.size() == 1 && showsSharedEffect (*pairs[0].first, effect));
}

LightEffect* LightTrackEditorOperations::newEffectFromSelection()
{
    if (! canMakeEffectFromSelection())
        return nullptr;

    // The builder can still return null, and then no transaction is opened.
    auto built = buildEffectFromSelection (getSelectedPlacements(), effect, project);

    if (built == nullptr)
        return nullptr;

    // Taken before the move, because the action and then the song's collection own the effect
    // afterwards.
    auto* created = built.get();
    project.undoHistory.beginNewTransaction();

    if (! project.undoHistory.perform (std::make_unique<AddLightEffectAction> (project, std::move (built), 0, mode, false),
                                       "New Effect From Selection"))
        return nullptr;

    // Runs after perform and is performed unnamed, so the tag action joins the transaction opened
    // above. The new effect gets the edited effect's tags, looked up in the song's collection.
    copyEffectTagsIntoSong (project, project.lightEffects, effect, *created);
    return created;
}

LightEffect* LightTrackEditorOperations::addSubEffect (LightTrack& track, double start, double length)
{
    auto action = std::make_unique<AddSubEffectAction> (track, start, length, effect, project, mode);
    // Kept as a raw pointer because the history owns the action after the move; the action reports
    // the placement and sub-effect it made.
    auto* raw = action.get();
    project.undoHistory.beginNewTransaction();

    if (! project.undoHistory.perform (std::move (action), "New Sub-effect"))
        return nullptr;

    // When the action made no placement, the selection is left alone but the sub-effect is still
    // returned.
    if (auto* placement = raw->getPlacement())
    {
        getSelection().select (placement, &track, false); // empties it first
        tell (TrackChangeKind::selectionChanged);
    }

    return raw->getSubEffect();
}

} // namespace corvane
