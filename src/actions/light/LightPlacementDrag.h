#pragma once
#include "actions/editor/DragPayload.h"
#include "actions/light/LightEffectRef.h"
#include "model/ProjectClipboards.h"

#include <optional>
#include <utility>
#include <vector>

namespace corvane
{
class LightClip;
class LightTrack;

/** A placement as a selection names it: the clip and the light track it sits on. */
using LightPlacementPair = std::pair<LightClip*, LightTrack*>;
using LightPlacementPairs = std::vector<LightPlacementPair>;

/** One dragged or pasted item of the light composer: a placement being moved, a copied
    placement, or a reference to an effect. */
struct LightDraggedItem
{
    juce::String name;
    double length = 0.0;                  // used when the item names no placement
    LightClip* sourcePlacement = nullptr; // the placement being moved; not owned
    LightTrack* sourceTrack = nullptr;    // its track; not owned
    double relativeStart = 0.0;           // offset from the drop time
    int relativeTrack = 0;                // offset from the drop track
    std::optional<LightEffectRef> effectRef;
    std::optional<CopiedLightPlacement> copiedPlacement;
};

/** What a drag over the light lanes carries besides its description. */
using LightDragPayload = DragPayloadOf<LightDraggedItem>;

} // namespace corvane
