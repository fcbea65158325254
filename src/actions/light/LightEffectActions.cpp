/*
 * Provides undoable edits of the song's light effect list: adding, removing and renaming effects
 * and replacing tag groups. It also holds helpers that import an effect from another collection
 * and carry its tags across. Add and remove pass ownership back and forth through a held
 * unique_ptr, so the effect object and its address survive undo and redo. Removal records, when
 * constructed, every clip that shows the effect, then blanks those clips on perform and restores
 * them on undo. The helpers perform unnamed actions, so they join whatever transaction the caller
 * has open.
 */
#include "actions/light/LightEffectActions.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

#include <algorithm>

namespace corvane
{

//==============================================================================
AddLightEffectAction::AddLightEffectAction (ProjectContext& p, std::unique_ptr<LightEffect> e, int i,
                                            AppMode m, bool focus)
    : CorvaneUndoableAction (m), project (&p), heldEffect (std::move (e)), effect (heldEffect.get()),
      index (i), focusOnRedo (focus)
{
}

AddLightEffectAction::~AddLightEffectAction() = default;

bool AddLightEffectAction::perform()
{
    // A null held effect means the effect is already in the collection, so a second perform fails
    // instead of inserting twice.
    if (heldEffect == nullptr)
        return false;

    project->lightEffects.insertEffect (std::move (heldEffect), index);
    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
    return true;
}

bool AddLightEffectAction::undo()
{
    // Looked up by address rather than by the stored index, so undo works wherever the effect now
    // sits in the list.
    const auto position = project->lightEffects.indexOf (effect);

    if (position >= 0)
        heldEffect = project->lightEffects.removeEffectAt (position);

    if (heldEffect == nullptr)
        return false;

    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
    return true;
}

void AddLightEffectAction::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    request.mode = mode;

    // Undo only sets the mode. Redo also names the effect when focusOnRedo was asked for, as
    // newLightEffect does.
    if (! isUndo && focusOnRedo && effect != nullptr)
        request.lightEffectId = effect->id;
}

//==============================================================================
RemoveLightEffectAction::RemoveLightEffectAction (ProjectContext& p, LightEffect& e)
    : CorvaneUndoableAction (AppMode::lights), project (&p), effect (&e)
{
    // Sound clips are recorded by id and looked up again at each perform and undo, while light
    // placements are kept as pointers.
    for (const auto& [id, clip] : project->clipIds.clips)
        if (clip != nullptr && clip->light.content == effect)
            clipIds.push_back (id);

    // The registry is a hash map: restore in id order, so the outcome never depends on hashing.
    std::sort (clipIds.begin(), clipIds.end());

    std::vector<EffectPlacementRecord> found;
    // Every effect in the song is scanned for light placements of the removed one. Each record
    // keeps the clip and the effect holding it, so that holder can be marked changed.
    project->lightEffects.forEachEffect ([&] (LightEffect& visited) { collectPlacementsOfEffect (visited, effect, found); });

    for (const auto& record : found)
        placements.push_back ({ record.clip, record.holder });
}

RemoveLightEffectAction::~RemoveLightEffectAction() = default;

bool RemoveLightEffectAction::perform()
{
    // The index is refreshed on each perform, so undo reinserts the effect where it stood just
    // before this removal.
    index = project->lightEffects.indexOf (effect);

    if (index < 0)
        return false;

    // The blanked uses carry the effect's id, so they still name it while it is out of the song.
    LightContentRef ref;
    ref.effectId = effect->id;

    for (auto id : clipIds)
    {
        if (auto* clip = project->clipIds.findClip (id))
        {
            clip->setLightContent (nullptr);
            clip->lightRef = ref;
        }
    }

    for (const auto& use : placements)
    {
        use.clip->placement.content = nullptr;
        use.clip->placement.bakedVersion = -1;
        use.clip->contentRef = ref;
        use.holder->markChanged();
    }

    heldEffect = project->lightEffects.removeEffectAt (index);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
    return true;
}

bool RemoveLightEffectAction::undo()
{
    if (heldEffect == nullptr)
        return false;

    // The effect is reinserted before the uses are repointed, so they point at an effect that is
    // back in the collection.
    project->lightEffects.insertEffect (std::move (heldEffect), index);

    for (auto id : clipIds)
        if (auto* clip = project->clipIds.findClip (id))
            clip->setLightContent (effect);

    for (const auto& use : placements)
    {
        use.clip->placement.content = effect;
        use.clip->placement.bakedVersion = -1;
        // Clears the id reference that perform stored.
        use.clip->contentRef = {};
        use.holder->markChanged();
    }

    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
    return true;
}

//==============================================================================
RenameLightEffectAction::RenameLightEffectAction (ProjectContext& p, LightEffect& e, juce::String name)
    : CorvaneUndoableAction (AppMode::lights), project (&p), effect (&e), oldName (e.name), newName (std::move (name))
{
}

// Both directions set the name and report success without comparing; renameLightEffect filters out
// no-op renames before building this action.
bool RenameLightEffectAction::perform() { apply (newName); return true; }
bool RenameLightEffectAction::undo()    { apply (oldName); return true; }

void RenameLightEffectAction::apply (const juce::String& name)
{
    effect->name = name;
    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
}

//==============================================================================
SetLightEffectTagsAction::SetLightEffectTagsAction (ProjectContext& p, juce::Array<LightTagGroup> before,
                                                    juce::Array<LightTagGroup> after,
                                                    std::vector<LightEffectTagChange> changes)
    : CorvaneUndoableAction (AppMode::lights), project (&p), oldGroups (std::move (before)),
      newGroups (std::move (after)), entries (std::move (changes))
{
}

bool SetLightEffectTagsAction::perform() { apply (newGroups, true);  return true; }
bool SetLightEffectTagsAction::undo()    { apply (oldGroups, false); return true; }

void SetLightEffectTagsAction::apply (const juce::Array<LightTagGroup>& groups, bool newSide)
{
    // The whole group list is swapped as a value. Then each entry's tag list is set from the
    // matching side, and entries with a null effect are skipped.
    project->lightEffects.setTagGroups (groups);

    for (const auto& entry : entries)
        if (entry.effect != nullptr)
            entry.effect->setTags (newSide ? entry.newTags : entry.oldTags);

    project->broadcastChange (ProjectChangeKind::lightLibraryChanged);
}

//==============================================================================
LightEffect* importLightEffectIntoSong (ProjectContext& project, LightEffectRef& ref)
{
    auto& song = project.lightEffects;

    // A reference with no collection resolves to nothing and is left unchanged.
    if (ref.collection == nullptr)
        return nullptr;

    // Already in the song, so this is only a lookup and the reference stays as it is.
    if (ref.collection == &song)
        return song.findEffect (ref.effectId);

    auto* source = ref.collection->findEffect (ref.effectId);

    if (source == nullptr)
        return nullptr;

    // An earlier import is recognised by an originId equal to the source id. Dropping the same
    // library effect twice therefore yields one song copy, and the reference is repointed to it.
    for (auto* candidate : song.effects)
    {
        if (candidate->originId == ref.effectId)
        {
            ref = { candidate->id, &song };
            return candidate;
        }
    }

    auto copy = duplicateLightEffect (*source);

    if (copy == nullptr)
        return nullptr;

    // Records the copy's origin so that the search above finds this copy next time.
    copy->setOriginId (ref.effectId);
    auto* added = copy.get();

    // Performed with an empty name so it joins the caller's open transaction; index 0 puts the
    // copy at the top of the list.
    if (! project.undoHistory.perform (std::make_unique<AddLightEffectAction> (project, std::move (copy), 0,
                                                                               AppMode::lights, false),
                                       {}))
        return nullptr;

    // The source collection is passed because the source's tag ids belong to that collection's
    // groups.
    copyEffectTagsIntoSong (project, *ref.collection, *source, *added);
    ref = { added->id, &song };
    return added;
}

void copyEffectTagsIntoSong (ProjectContext& project, LightEffectCollection& sourceCollection,
                             LightEffect& source, LightEffect& target)
{
    if (source.tags.isEmpty())
        return;

    // Works on a copy of the song's groups, and the action gets both lists, so undo restores the
    // old groups exactly.
    const auto oldGroups = project.lightEffects.tagGroups;
    auto newGroups = oldGroups;
    juce::Array<juce::Uuid> list;

    for (const auto& tagId : source.tags)
    {
        auto* sourceGroup = sourceCollection.findGroupOfTag (tagId);
        const auto* sourceTag = sourceGroup != nullptr ? sourceGroup->findTag (tagId) : nullptr;

        if (sourceTag == nullptr)
            continue;

        LightTagGroup* group = nullptr;

        for (auto& candidate : newGroups)
        {
            // Groups match when both are permanent or when their names match ignoring case. For
            // example, a source group "Mood" maps onto a song group "mood", and a permanent source
            // group maps onto the song's permanent group whatever its name.
            if ((candidate.permanent && sourceGroup->permanent)
                || candidate.groupName.equalsIgnoreCase (sourceGroup->groupName))
            {
                group = &candidate;
                break;
            }
        }

        if (group == nullptr)
        {
            LightTagGroup added;
            added.groupId = juce::Uuid();
            added.groupName = sourceGroup->groupName;
            newGroups.add (added);
            // The pointer into newGroups is taken right after the add. It is only used within this
            // pass of the loop, before any later add can move the elements.
            group = &newGroups.getReference (newGroups.size() - 1);
        }

        juce::Uuid id { juce::Uuid::null() };

        for (const auto& tag : group->tags)
        {
            if (tag.tagName.equalsIgnoreCase (sourceTag->tagName))
            {
                id = tag.tagId;
                break;
            }
        }

        // When no tag of that name is in the group, a tag with a fresh Uuid is added to the group.
        if (id.isNull())
        {
            LightTag added { juce::Uuid(), sourceTag->tagName };
            group->tags.add (added);
            id = added.tagId;
        }

        // Two source tags that map onto the same song tag give one entry.
        list.addIfNotAlreadyThere (id);
    }

    if (list.isEmpty())
        return;

    // The new list replaces the target's tags rather than merging with them, and the old list is
    // kept for undo.
    std::vector<LightEffectTagChange> entries { { &target, target.tags, list } };
    project.undoHistory.perform (std::make_unique<SetLightEffectTagsAction> (project, oldGroups, newGroups,
                                                                             std::move (entries)),
                                 {});
}

} // namespace corvane
