#include "files/LightContentCollection.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "model/ModelIds.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane
{

juce::ValueTree writeTagGroups (const juce::Array<LightTagGroup>& groups)
{
    juce::ValueTree list (ModelIds::LightTagGroups);

    for (const auto& group : groups)
    {
        juce::ValueTree groupNode (ModelIds::LightTagGroup);
        groupNode.setProperty (ModelIds::groupId, uuidToText (group.groupId), nullptr);
        groupNode.setProperty (ModelIds::groupName, group.groupName, nullptr);

        if (group.permanent)
            groupNode.setProperty (ModelIds::permanent, true, nullptr);

        for (const auto& tag : group.tags)
        {
            juce::ValueTree tagNode (ModelIds::LightTag);
            tagNode.setProperty (ModelIds::tagId, uuidToText (tag.tagId), nullptr);
            tagNode.setProperty (ModelIds::tagName, tag.tagName, nullptr);
            groupNode.appendChild (tagNode, nullptr);
        }

        list.appendChild (groupNode, nullptr);
    }

    return list;
}

juce::Array<LightTagGroup> readTagGroups (const juce::ValueTree& node)
{
    juce::Array<LightTagGroup> groups;

    for (const auto& groupNode : node)
    {
        if (! groupNode.hasType (ModelIds::LightTagGroup))
            continue;

        LightTagGroup group;
        group.groupId = juce::Uuid();

        if (const auto id = readUuid (groupNode, ModelIds::groupId); ! id.isNull())
            group.groupId = id;

        group.groupName = readText (groupNode, ModelIds::groupName);
        group.permanent = readBool (groupNode, ModelIds::permanent, false);

        for (const auto& tagNode : groupNode)
        {
            if (! tagNode.hasType (ModelIds::LightTag))
                continue;

            LightTag tag;
            tag.tagId = juce::Uuid();

            if (const auto id = readUuid (tagNode, ModelIds::tagId); ! id.isNull())
                tag.tagId = id;

            tag.tagName = readText (tagNode, ModelIds::tagName);
            group.tags.add (tag);
        }

        groups.add (group);
    }

    return groups;
}

juce::ValueTree lightEffectCollectionToTree (const LightEffectCollection& collection)
{
    juce::ValueTree node (ModelIds::LightEffects);
    node.appendChild (writeTagGroups (collection.tagGroups), nullptr);

    if (! collection.songColours.isEmpty())
        node.appendChild (writePaletteSlots (ModelIds::SongPalette, collection.songColours), nullptr);

    for (auto* effect : collection.effects)
        node.appendChild (lightContentToTree (*effect), nullptr);

    return node;
}

void loadSongEffects (const juce::ValueTree& node, LightEffectCollection& collection)
{
    collection.clear();

    if (! node.isValid())
        return;

    collection.setTagGroups (readTagGroups (node.getChildWithName (ModelIds::LightTagGroups)));
    collection.setSongColours (readPaletteSlots (node.getChildWithName (ModelIds::SongPalette)));

    // Every effect exists before any is read, so a placement may show an effect stored later.
    std::vector<std::pair<juce::ValueTree, LightEffect*>> pending;
    std::unordered_set<juce::Uuid, UuidHash> usedIds;

    for (const auto& child : node)
    {
        if (! child.hasType (ModelIds::LightEffect))
            continue;

        auto id = readUuid (child, ModelIds::effectId);

        if (id.isNull() || usedIds.count (id) > 0)
            id = juce::Uuid();

        usedIds.insert (id);

        auto effect = std::make_unique<LightEffect>();
        effect->setId (id);
        pending.emplace_back (child, collection.insertEffect (std::move (effect), collection.getNumEffects()));
    }

    for (auto& [child, effect] : pending)
    {
        const auto id = effect->id;
        lightContentFromTree (child, *effect, &collection);
        effect->setId (id);
    }
}

} // namespace corvane
