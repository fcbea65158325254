#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

namespace corvane
{

class Clip;

/** Every live clip by its id. Ids start at 1 and are never reused while a project is open;
    two live clips never share one. */
class ClipIdRegistry
{
public:
    /** Gives the clip the next id and registers it. Returns the id. */
    juce::int64 registerClip (Clip& clip);

    /** Moves a clip read from a project tree onto its stored id. A stored id that is not
        positive or that another live clip holds is refused: the clip keeps its fresh id.
        Returns the clip's id afterwards. */
    juce::int64 reRegister (Clip& clip, juce::int64 storedId);

    /** Removes the id when it names this clip. */
    void unregister (const Clip& clip);

    /** Null for 0, unknown ids and destroyed clips. */
    Clip* findClip (juce::int64 id) const;

    juce::int64 getNextId() const noexcept { return nextId; }
    int size() const noexcept { return (int) clips.size(); }

    std::unordered_map<juce::int64, Clip*> clips; // not owning
    juce::int64 nextId = 1;
};

} // namespace corvane
