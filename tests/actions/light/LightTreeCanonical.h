#pragma once
#include "model/ModelIds.h"

#include <algorithm>
#include <vector>

namespace corvane::test
{
// A light tree as undo may legitimately leave it: restored clips, frames and sub-effects come back at the
// end of their lists, and bakes are rebuilt on demand, so those lists are sorted and thumbnails dropped.
inline void canonicaliseLightTree (juce::ValueTree& node)
{
    node.removeProperty (ModelIds::thumbnail, nullptr);

    for (auto child : node)
        canonicaliseLightTree (child);

    const bool sortable = node.hasType (ModelIds::LightTrack) || node.hasType (ModelIds::LightFrameList)
                       || node.hasType (ModelIds::LightChildList);

    if (! sortable)
        return;

    std::vector<juce::ValueTree> children;
    for (auto child : node)
        children.push_back (child);

    std::sort (children.begin(), children.end(),
               [] (const juce::ValueTree& a, const juce::ValueTree& b) { return a.toXmlString() < b.toXmlString(); });

    node.removeAllChildren (nullptr);
    for (auto& child : children)
        node.appendChild (child, nullptr);
}

inline juce::ValueTree canonicalLightTree (const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();
    canonicaliseLightTree (copy);
    return copy;
}
} // namespace corvane::test
