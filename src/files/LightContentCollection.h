#pragma once

#include "files/NodeSink.h"
#include "model/LightEffectCollection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace corvane
{

/** The "LightEffects" node: tag groups, the song palette (when there are song colours) and every
    top-level effect in order. */
juce::ValueTree lightEffectCollectionToTree (const LightEffectCollection& collection);
void writeLightEffectCollection (NodeSink& sink, const LightEffectCollection& collection);

/** The same, with the effects from `firstLater` on left to `writeLater`, which writes them in
    their place (writeLightEffects of them, made elsewhere perhaps). */
void writeLightEffectCollection (NodeSink& sink, const LightEffectCollection& collection, int firstLater,
                                 const std::function<void (NodeSink&)>& writeLater);

/** The top-level effects from `from` up to `to`, as the collection writes them. */
void writeLightEffects (NodeSink& sink, const LightEffectCollection& collection, int from, int to);

/** Bakes what writing the effects would bake, so that writing them changes none of them. */
void bakeLightEffectsForWriting (const LightEffectCollection& collection);

/** Replaces the collection's whole content with what the node holds; an invalid node leaves it
    empty apart from the permanent "Tags" group. Placements may show any effect of the node. */
void loadSongEffects (const juce::ValueTree& node, LightEffectCollection& collection);

juce::ValueTree writeTagGroups (const juce::Array<LightTagGroup>& groups);
void writeTagGroups (NodeSink& sink, const juce::Array<LightTagGroup>& groups);
juce::Array<LightTagGroup> readTagGroups (const juce::ValueTree& node);

} // namespace corvane
