// Copies of effects go through their stored tree, so these live beside the serialisation even
// though the model declares them.

#include "files/LightContentTree.h"
#include "files/LightEffectFile.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"

namespace corvane
{

juce::ValueTree lightEffectToTreeWithDependencies (LightEffect& effect,
                                                   std::unordered_set<const LightEffect*>& beingWritten)
{
    if (! beingWritten.insert (&effect).second)
        return {}; // already being written further up: a cycle

    auto tree = lightContentToTree (effect);
    auto childList = tree.getChildWithName (ModelIds::LightChildList);

    if (! childList.isValid())
    {
        childList = juce::ValueTree (ModelIds::LightChildList);
        tree.appendChild (childList, nullptr);
    }

    childList.removeAllChildren (nullptr);

    for (auto* child : effect.subEffects)
        if (auto childTree = lightEffectToTreeWithDependencies (*child, beingWritten); childTree.isValid())
            childList.appendChild (childTree, nullptr);

    std::unordered_set<const LightEffect*> placedWritten;

    for (auto* track : effect.tracks.tracks)
    {
        for (auto* clip : track->clips)
        {
            auto* placed = dynamic_cast<LightEffect*> (clip->placement.content);

            if (placed == nullptr || placed->parent == &effect || ! placedWritten.insert (placed).second)
                continue;

            if (auto placedTree = lightEffectToTreeWithDependencies (*placed, beingWritten); placedTree.isValid())
                childList.appendChild (placedTree, nullptr);
        }
    }

    beingWritten.erase (&effect);
    return tree;
}

std::unique_ptr<LightEffect> createLightEffectFromTree (const juce::ValueTree& tree, LightEffectCollection* collection)
{
    auto effect = std::make_unique<LightEffect>();
    lightContentFromTree (tree, *effect, collection);
    return effect;
}

std::unique_ptr<LightEffect> duplicateLightEffect (LightEffect& effect)
{
    std::unordered_set<const LightEffect*> beingWritten;
    auto tree = lightEffectToTreeWithDependencies (effect, beingWritten);

    if (! tree.isValid())
        return nullptr;

    removeSongColourLinks (tree);
    auto copy = createLightEffectFromTree (tree, nullptr);
    copy->regenerateIds();
    return copy;
}

} // namespace corvane
