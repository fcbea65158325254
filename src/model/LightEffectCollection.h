#pragma once

#include "model/LightEffect.h"
#include "model/PaletteSlot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane
{

struct LightTag
{
    juce::Uuid tagId;
    juce::String tagName;

    bool operator== (const LightTag& other) const noexcept { return tagId == other.tagId && tagName == other.tagName; }
    bool operator!= (const LightTag& other) const noexcept { return ! operator== (other); }
};

struct LightTagGroup
{
    juce::Uuid groupId;
    juce::String groupName;
    bool permanent = false; // cannot be deleted
    juce::Array<LightTag> tags;

    /** Null for the all-zero id. */
    LightTag* findTag (const juce::Uuid& tagId);
    const LightTag* findTag (const juce::Uuid& tagId) const;
    const LightTag* findTagByName (const juce::String& name) const;

    bool operator== (const LightTagGroup& other) const noexcept
    {
        return groupId == other.groupId && groupName == other.groupName && permanent == other.permanent
            && tags == other.tags;
    }
    bool operator!= (const LightTagGroup& other) const noexcept { return ! operator== (other); }
};

/** Inserts a permanent "Tags" group at the front unless some group is permanent. */
void ensureDefaultTagGroup (juce::Array<LightTagGroup>& groups);

/** A library of light effects with its tag vocabulary and song colours. */
class LightEffectCollection
{
public:
    explicit LightEffectCollection (bool songCollection = false);
    ~LightEffectCollection();

    LightEffectCollection (const LightEffectCollection&) = delete;
    LightEffectCollection& operator= (const LightEffectCollection&) = delete;

    void setTagGroups (juce::Array<LightTagGroup> groups);
    bool isTagInUse (const juce::Uuid& tagId) const;
    LightTag* findTag (const juce::Uuid& tagId);
    LightTagGroup* findGroupOfTag (const juce::Uuid& tagId);
    LightTagGroup* findGroup (const juce::Uuid& groupId);

    int getNumEffects() const noexcept { return effects.size(); }
    LightEffect* getEffect (int effectIndex) const noexcept { return effects[effectIndex]; }
    int indexOf (const LightEffect* effect) const noexcept { return effects.indexOf (effect); }

    /** Top-level effects only; null for the all-zero id. */
    LightEffect* findEffect (const juce::Uuid& effectId) const;
    /** Sub-effects included, in forEachEffect order; null for the all-zero id. */
    LightEffect* findEffectDeep (const juce::Uuid& effectId) const;

    /** The index is clamped into 0..count. Null in, null out. */
    LightEffect* insertEffect (std::unique_ptr<LightEffect> effect, int effectIndex);
    /** Hands the effect to the caller; null outside the list. */
    std::unique_ptr<LightEffect> removeEffectAt (int effectIndex);
    std::unique_ptr<LightEffect> takeEffect (int effectIndex) { return removeEffectAt (effectIndex); }
    std::unique_ptr<LightEffect> removeEffect (LightEffect* effect);

    /** Deletes everything; one permanent "Tags" group stays. */
    void clear();

    /** Whether the effect's outermost parent is a top-level effect of this collection. */
    bool contains (const LightEffect* effect) const;

    /** Every top-level effect in order, each followed by its sub-effects, depth first. */
    void forEachEffect (const std::function<void (LightEffect&)>& visit) const;

    int countPlacementsOf (const LightClipContent* content) const;

    /** Numbers the colours 1..n, clears their links and normalises them with their fades. */
    void setSongColours (juce::Array<PaletteSlot> colours);

    juce::OwnedArray<LightEffect> effects;
    juce::Array<LightTagGroup> tagGroups;
    juce::Array<PaletteSlot> songColours;
    bool isSongCollection = false;
};

/** A light clip showing a target effect and the effect whose track holds it. */
struct EffectPlacementRecord
{
    LightEffect* holder = nullptr;
    LightTrack* track = nullptr;
    LightClip* clip = nullptr;
};

/** Records every clip of the visited effect that shows the target. */
void collectPlacementsOfEffect (LightEffect& visited, const LightEffect* target,
                                std::vector<EffectPlacementRecord>& found);

/** Top-level effects that carry, for every group with selected tags, one of those tags. */
juce::Array<LightEffect*> filterEffectsByTags (const juce::Array<juce::Uuid>& selectedTags,
                                              const LightEffectCollection& collection);
bool matchesTags (const juce::Array<juce::Uuid>& selectedTags, const LightEffect& effect,
                  const LightEffectCollection& collection);

/** Whether the target is the root or is reached from it through placed effects. */
bool effectContains (const LightEffect& root, const LightEffect& target);

/** The effect's tree with every sub-effect and placed effect it needs; invalid on a cycle.
    Built with the light content serialisation. */
juce::ValueTree lightEffectToTreeWithDependencies (LightEffect& effect,
                                                   std::unordered_set<const LightEffect*>& beingWritten);

/** A new effect read from a tree; references outside it resolve through the collection. */
std::unique_ptr<LightEffect> createLightEffectFromTree (const juce::ValueTree& tree,
                                                        LightEffectCollection* collection);

/** A deep copy with fresh ids, no tags and no song colour links; null when none can be made. */
std::unique_ptr<LightEffect> duplicateLightEffect (LightEffect& effect);

/** A colour at position n of from becomes entry n of to (transparent black past its end). */
std::function<juce::Colour (juce::Colour)> makeColourSubstitution (const juce::Array<juce::Colour>& from,
                                                                   const juce::Array<juce::Colour>& to);

} // namespace corvane
