/*
 * Maps clip ids to clips and hands out new ids from nextId, raising nextId past every stored id it
 * accepts.
 */
#include "model/ClipIdRegistry.h"

#include "model/Clip.h"

#include <limits>

namespace corvane
{

juce::int64 ClipIdRegistry::registerClip (Clip& clip)
{
    // A clip that already holds an id drops that entry first, so it ends up under the fresh id
    // only.
    if (clip.id != 0)
        unregister (clip);

    clip.id = nextId++;
    clips[clip.id] = &clip;
    return clip.id;
}

juce::int64 ClipIdRegistry::reRegister (Clip& clip, juce::int64 storedId)
{
    // The largest id is refused too: nextId could not move past it.
    if (storedId <= 0 || storedId == std::numeric_limits<juce::int64>::max() || storedId == clip.id)
        return clip.id;

    // An id held by another clip is refused, and the clip keeps its current id.
    if (auto* holder = findClip (storedId); holder != nullptr && holder != &clip)
        return clip.id;

    unregister (clip);
    clip.id = storedId;
    clips[storedId] = &clip;
    // Fresh ids continue past the restored one: nextId 5 and stored id 40 leave nextId at 41.
    nextId = std::max (nextId, storedId + 1);
    return clip.id;
}

void ClipIdRegistry::unregister (const Clip& clip)
{
    auto it = clips.find (clip.id);
    // Erases only when the entry points at this clip, so a stale id never removes another clip's
    // entry.
    if (it != clips.end() && it->second == &clip)
        clips.erase (it);
}

Clip* ClipIdRegistry::findClip (juce::int64 id) const
{
    // Id 0 marks an unregistered clip and is never looked up.
    if (id == 0)
        return nullptr;

    auto it = clips.find (id);
    return it != clips.end() ? it->second : nullptr;
}

} // namespace corvane
