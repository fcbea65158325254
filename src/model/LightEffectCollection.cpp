/*
 * Implements tag lookup, the library of top-level light effects, and free helpers that walk effect
 * trees. Tag groups are searched in array order. After construction, setTagGroups and clear,
 * ensureDefaultTagGroup guarantees that a permanent group exists. The OwnedArray owns the
 * top-level effects, and insertEffect and the remove methods pass that ownership in and out
 * through unique_ptr. forEachEffect walks each top-level effect followed by its subEffects, and
 * findEffectDeep and countPlacementsOf are built on it; effectContains instead follows effects
 * placed in track clips.
 */
#include "model/LightEffectCollection.h"

#include <algorithm>

namespace corvane
{

LightTag* LightTagGroup::findTag (const juce::Uuid& tagId)
{
    if (tagId.isNull())
        return nullptr;

    for (auto& tag : tags)
        if (tag.tagId == tagId)
            return &tag;

    return nullptr;
}

const LightTag* LightTagGroup::findTag (const juce::Uuid& tagId) const
{
    // The non-const search only returns a pointer into tags and changes nothing, so it is reused
    // here and the result is handed back as const.
    return const_cast<LightTagGroup*> (this)->findTag (tagId);
}

const LightTag* LightTagGroup::findTagByName (const juce::String& name) const
{
    for (auto& tag : tags)
        if (tag.tagName == name)
            return &tag;

    return nullptr;
}

void ensureDefaultTagGroup (juce::Array<LightTagGroup>& groups)
{
    // If any group is already permanent nothing is added, so repeated calls never stack up extra
    // "Tags" groups.
    for (auto& group : groups)
        if (group.permanent)
            return;

    LightTagGroup tagsGroup;
    tagsGroup.groupId = juce::Uuid();
    tagsGroup.groupName = "Tags";
    tagsGroup.permanent = true;
    // Inserted at index 0 so the default group comes first, both in lookups and in order.
    groups.insert (0, tagsGroup);
}

//==============================================================================
LightEffectCollection::LightEffectCollection (bool songCollection) : isSongCollection (songCollection)
{
    ensureDefaultTagGroup (tagGroups);
}

LightEffectCollection::~LightEffectCollection() = default;

void LightEffectCollection::setTagGroups (juce::Array<LightTagGroup> groups)
{
    tagGroups = std::move (groups);
    ensureDefaultTagGroup (tagGroups);
}

bool LightEffectCollection::isTagInUse (const juce::Uuid& tagId) const
{
    for (auto* effect : effects)
        if (effect->tags.contains (tagId))
            return true;

    return false;
}

LightTag* LightEffectCollection::findTag (const juce::Uuid& tagId)
{
    for (auto& group : tagGroups)
        if (auto* tag = group.findTag (tagId))
            return tag;

    return nullptr;
}

LightTagGroup* LightEffectCollection::findGroupOfTag (const juce::Uuid& tagId)
{
    for (auto& group : tagGroups)
        if (group.findTag (tagId) != nullptr)
            return &group;

    return nullptr;
}

LightTagGroup* LightEffectCollection::findGroup (const juce::Uuid& groupId)
{
    for (auto& group : tagGroups)
        if (group.groupId == groupId)
            return &group;

    return nullptr;
}

LightEffect* LightEffectCollection::findEffect (const juce::Uuid& effectId) const
{
    if (effectId.isNull())
        return nullptr;

    for (auto* effect : effects)
        if (effect->id == effectId)
            return effect;

    return nullptr;
}

LightEffect* LightEffectCollection::findEffectDeep (const juce::Uuid& effectId) const
{
    LightEffect* found = nullptr;

    if (! effectId.isNull())
        forEachEffect ([&] (LightEffect& e) { if (found == nullptr && e.id == effectId) found = &e; });

    return found;
}

LightEffect* LightEffectCollection::insertEffect (std::unique_ptr<LightEffect> effect, int effectIndex)
{
    if (effect == nullptr)
        return nullptr;

    auto* raw = effect.get();
    // The raw pointer is taken before release hands ownership to the array. With 4 effects, index
    // -3 becomes 0 and index 10 becomes 4, which appends.
    effects.insert (std::clamp (effectIndex, 0, effects.size()), effect.release());
    return raw;
}

std::unique_ptr<LightEffect> LightEffectCollection::removeEffectAt (int effectIndex)
{
    if (effectIndex < 0 || effectIndex >= effects.size())
        return {};

    // removeAndReturn takes the pointer out without deleting it, so the caller's unique_ptr
    // becomes the only owner.
    return std::unique_ptr<LightEffect> (effects.removeAndReturn (effectIndex));
}

std::unique_ptr<LightEffect> LightEffectCollection::removeEffect (LightEffect* effect)
{
    // indexOf gives -1 for a sub-effect or a foreign effect, so those yield null and stay where
    // they are.
    return removeEffectAt (effects.indexOf (effect));
}

void LightEffectCollection::clear()
{
    effects.clear();
    tagGroups.clear();
    songColours.clear();
    // Recreates a permanent group so the collection never ends up without one.
    ensureDefaultTagGroup (tagGroups);
}

bool LightEffectCollection::contains (const LightEffect* effect) const
{
    if (effect == nullptr)
        return false;

    // Climbs to the outermost parent, so a nested sub-effect counts when its root effect is held
    // here.
    while (effect->parent != nullptr)
        effect = effect->parent;

    return effects.contains (effect);
}

void LightEffectCollection::forEachEffect (const std::function<void (LightEffect&)>& visit) const
{
    // Pre-order with an explicit stack, so deeply nested sub-effects from a file cannot exhaust it.
    std::vector<LightEffect*> pending;

    // Pushing in reverse makes the first effect pop first, and the children are pushed in reverse
    // for the same reason. For effects A and B, where A holds A1 and A2, the visit order is A, A1,
    // A2, B.
    for (int i = effects.size(); --i >= 0;)
        pending.push_back (effects.getUnchecked (i));

    while (! pending.empty())
    {
        auto* effect = pending.back();
        pending.pop_back();
        visit (*effect);

        for (int i = effect->subEffects.size(); --i >= 0;)
            pending.push_back (effect->subEffects.getUnchecked (i));
    }
}

int LightEffectCollection::countPlacementsOf (const LightClipContent* content) const
{
    int count = 0;
    // Each effect counts only clips on its own tracks, so content placed in several effects adds
    // up one per clip.
    forEachEffect ([&] (LightEffect& e) { count += e.countPlacementsOf (content); });
    return count;
}

void LightEffectCollection::setSongColours (juce::Array<PaletteSlot> colours)
{
    songColours = std::move (colours);

    // Numbers start at 1: three colours become 1, 2 and 3.
    for (int i = 0; i < songColours.size(); ++i)
    {
        auto& colour = songColours.getReference (i);
        colour.number = i + 1;
        colour.songColour = juce::Uuid::null();
        colour.effect.normaliseWithFades();
    }
}

//==============================================================================
void collectPlacementsOfEffect (LightEffect& visited, const LightEffect* target,
                                std::vector<EffectPlacementRecord>& found)
{
    // A null target returns at once, so clips with no content are never recorded.
    if (target == nullptr)
        return;

    for (auto* track : visited.tracks.tracks)
        for (auto* clip : track->clips)
            if (clip->placement.content == target)
                found.push_back ({ &visited, track, clip });
}

bool matchesTags (const juce::Array<juce::Uuid>& selectedTags, const LightEffect& effect,
                  const LightEffectCollection& collection)
{
    // Tags within one group are ORed, and the groups are ANDed. Groups with no selected tag impose
    // nothing, so an empty selection matches every effect. With red and blue selected in one group
    // and fast in another, an effect tagged blue and fast matches, but one tagged only blue fails.
    for (const auto& group : collection.tagGroups)
    {
        bool groupHasSelection = false;
        bool carriesOne = false;

        for (const auto& tag : group.tags)
        {
            if (! selectedTags.contains (tag.tagId))
                continue;

            groupHasSelection = true;
            if (effect.tags.contains (tag.tagId))
            {
                carriesOne = true;
                break;
            }
        }

        if (groupHasSelection && ! carriesOne)
            return false;
    }

    return true;
}

juce::Array<LightEffect*> filterEffectsByTags (const juce::Array<juce::Uuid>& selectedTags,
                                              const LightEffectCollection& collection)
{
    juce::Array<LightEffect*> result;

    for (auto* effect : collection.effects)
        if (matchesTags (selectedTags, *effect, collection))
            result.add (effect);

    return result;
}

bool effectContains (const LightEffect& root, const LightEffect& target)
{
    // Depth first over effects placed in clips, not over subEffects. The visited set stops cycles
    // and shared effects from being explored twice.
    std::unordered_set<const LightEffect*> visited { &root };
    std::vector<const LightEffect*> pending { &root };

    while (! pending.empty())
    {
        const auto* effect = pending.back();
        pending.pop_back();

        if (effect == &target)
            return true;

        for (auto* track : effect->tracks.tracks)
            for (auto* clip : track->clips)
                if (auto* placed = clip->placement.getEffect())
                    if (visited.insert (placed).second)
                        pending.push_back (placed);
    }

    return false;
}

std::function<juce::Colour (juce::Colour)> makeColourSubstitution (const juce::Array<juce::Colour>& from,
                                                                   const juce::Array<juce::Colour>& to)
{
    // Both arrays are captured by value, so the function stays valid after the caller's arrays
    // change or go away.
    return [from, to] (juce::Colour colour)
    {
        // Only the first occurrence in from counts. With from [red, green] and to [blue], red
        // becomes blue, green becomes transparent black, and any other colour passes through
        // unchanged.
        const auto n = from.indexOf (colour);
        if (n < 0)
            return colour;

        return n < to.size() ? to.getUnchecked (n) : juce::Colour();
    };
}

} // namespace corvane
