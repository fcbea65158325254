#include "files/LightContentCollection.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentReading.h"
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
    return lightReading::tagGroups (node);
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
    lightReading::songEffects (node, collection);
}

} // namespace corvane
