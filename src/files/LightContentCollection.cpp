/*
 * Writes light content through a NodeSink as nested begin, set and end calls, and makes a
 * juce::ValueTree by running the same writers into a TreeNodeSink; reading is handed to the
 * lightReading templates. A collection is written as its tag groups, then the song palette when it
 * has colours, then its top-level effects. An optional callback can take over the effects from a
 * given index on.
 */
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

        // permanent is written only when true, so a group without it reads back as not permanent.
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
    // Passing the effect count as firstLater leaves no effects for the callback, so it is never
    // called.
    writeLightEffectCollection (sink, collection, collection.effects.size(), {});
}

void writeLightEffectCollection (NodeSink& sink, const LightEffectCollection& collection, int firstLater,
                                 const std::function<void (NodeSink&)>& writeLater)
{
    sink.begin (ModelIds::LightEffects);
    writeTagGroups (sink, collection.tagGroups);

    if (! collection.songColours.isEmpty())
        writePaletteSlots (sink, ModelIds::SongPalette, collection.songColours);

    writeLightEffects (sink, collection, 0, firstLater);

    // The callback runs only when effects remain from firstLater on and it is set; with an empty
    // callback, those effects are not written.
    if (firstLater < collection.effects.size() && writeLater != nullptr)
        writeLater (sink);

    sink.end();
}

void writeLightEffects (NodeSink& sink, const LightEffectCollection& collection, int from, int to)
{
    // The range is clamped to the collection: from -2 to 10 over four effects writes effects 0 to
    // 3, and a from at or past to writes nothing.
    for (int i = juce::jmax (0, from); i < juce::jmin (to, collection.effects.size()); ++i)
        writeLightContent (sink, *collection.effects[i]);
}

namespace
{
    // Each effect bakes its own result as writeLightContent asks for it, its children's too.
    void bakeForWriting (LightEffect& effect)
    {
        effect.getBaked();

        for (auto* child : effect.subEffects)
            bakeForWriting (*child);
    }
}

void bakeLightEffectsForWriting (const LightEffectCollection& collection)
{
    for (auto* effect : collection.effects)
        bakeForWriting (*effect);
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
