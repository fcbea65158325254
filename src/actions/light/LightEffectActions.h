#pragma once

#include "actions/light/LightEffectRef.h"
#include "model/CorvaneUndoableAction.h"
#include "model/LightEffectCollection.h"

#include <memory>
#include <utility>
#include <vector>

namespace corvane
{

class LightClip;
class ProjectContext;

/** Puts an effect into the song's collection at an index; undo takes it out again. */
class AddLightEffectAction : public CorvaneUndoableAction
{
public:
    AddLightEffectAction (ProjectContext& project, std::unique_ptr<LightEffect> effect, int index,
                          AppMode mode, bool focusOnRedo);
    ~AddLightEffectAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    LightEffect* getEffect() const noexcept { return effect; }

private:
    ProjectContext* project;
    std::unique_ptr<LightEffect> heldEffect; // non-null exactly while the effect is outside the collection
    LightEffect* effect;
    juce::int32 index;
    bool focusOnRedo;
};

/** Takes a top-level effect out of the song. Its uses stay in place showing nothing, and carry
    the effect's id until undo brings it back. */
class RemoveLightEffectAction : public CorvaneUndoableAction
{
public:
    RemoveLightEffectAction (ProjectContext& project, LightEffect& effect);
    ~RemoveLightEffectAction() override;

    bool perform() override;
    bool undo() override;

private:
    struct PlacementUse
    {
        LightClip* clip = nullptr;
        LightEffect* holder = nullptr;
    };

    ProjectContext* project;
    LightEffect* effect;
    juce::int32 index = -1;
    std::unique_ptr<LightEffect> heldEffect;
    std::vector<juce::int64> clipIds;       // sound clips showing the effect, when made
    std::vector<PlacementUse> placements;   // light clips showing it, when made
};

class RenameLightEffectAction : public CorvaneUndoableAction
{
public:
    RenameLightEffectAction (ProjectContext& project, LightEffect& effect, juce::String newName);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::String& name);

    ProjectContext* project;
    LightEffect* effect;
    juce::String oldName, newName;
};

/** One effect whose tag list changes. */
struct LightEffectTagChange
{
    LightEffect* effect = nullptr;
    juce::Array<juce::Uuid> oldTags;
    juce::Array<juce::Uuid> newTags;
};

/** Replaces the song's tag groups and the tag lists of some effects, both ways. */
class SetLightEffectTagsAction : public CorvaneUndoableAction
{
public:
    SetLightEffectTagsAction (ProjectContext& project, juce::Array<LightTagGroup> oldGroups,
                              juce::Array<LightTagGroup> newGroups, std::vector<LightEffectTagChange> entries);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::Array<LightTagGroup>& groups, bool newSide);

    ProjectContext* project;
    juce::Array<LightTagGroup> oldGroups, newGroups;
    std::vector<LightEffectTagChange> entries;
};

/** The song's effect for a reference into any collection: a reference into the song resolves
    there; one into another collection reuses the song's copy of it (by origin id) or adds a new
    copy with its tags, performed unnamed so it joins the caller's undo step. Repoints the
    reference at the song's effect. Null when the reference resolves to nothing. */
LightEffect* importLightEffectIntoSong (ProjectContext& project, LightEffectRef& ref);

/** Gives the target the source's tags, finding or creating the groups and tags in the song by
    name (ignoring case). Performed unnamed; does nothing when no tag carries over. */
void copyEffectTagsIntoSong (ProjectContext& project, LightEffectCollection& sourceCollection,
                             LightEffect& source, LightEffect& target);

} // namespace corvane
