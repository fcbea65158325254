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

void writeTagGroups (NodeSink& sink, const juce::Array<LightTagGroup>& groups)
{
    sink.begin (ModelIds::LightTagGroups);

    for (const auto& group : groups)
    {
        sink.begin (ModelIds::LightTagGroup);
        sink.setUuid (ModelIds::groupId, group.groupId);
        sink.set (ModelIds::groupName, group.groupName);

        if (group.permanent)
            sink.set (ModelIds::permanent, true);

        for (const auto& tag : group.tags)
        {
            sink.begin (ModelIds::LightTag);
            sink.setUuid (ModelIds::tagId, tag.tagId);
            sink.set (ModelIds::tagName, tag.tagName);
            sink.end();
        }

        sink.end();
    }

    sink.end();
}

juce::ValueTree writeTagGroups (const juce::Array<LightTagGroup>& groups)
{
    TreeNodeSink sink;
    writeTagGroups (sink, groups);
    return sink.getTree();
}

juce::Array<LightTagGroup> readTagGroups (const juce::ValueTree& node)
{
    return lightReading::tagGroups (node);
}

void writeLightEffectCollection (NodeSink& sink, const LightEffectCollection& collection)
{
    sink.begin (ModelIds::LightEffects);
    writeTagGroups (sink, collection.tagGroups);

    if (! collection.songColours.isEmpty())
        writePaletteSlots (sink, ModelIds::SongPalette, collection.songColours);

    for (auto* effect : collection.effects)
        writeLightContent (sink, *effect);

    sink.end();
}

juce::ValueTree lightEffectCollectionToTree (const LightEffectCollection& collection)
{
    TreeNodeSink sink;
    writeLightEffectCollection (sink, collection);
    return sink.getTree();
}

void loadSongEffects (const juce::ValueTree& node, LightEffectCollection& collection)
{
    lightReading::songEffects (node, collection);
}

} // namespace corvane
