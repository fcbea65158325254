#pragma once

#include "files/LightTestEffects.h"
#include "model/LightEffectCollection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvane::test
{

/** A mouse event at a position of a component, pressed at `down` (the position itself when not
    given). */
inline juce::MouseEvent libraryMouse (juce::Component& c, juce::Point<int> position, juce::ModifierKeys mods = {},
                                      std::optional<juce::Point<int>> down = {}, int clicks = 1)
{
    const bool right = mods.isRightButtonDown();
    const auto keys = right ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    // Every event gets its own time: the tag popup acts on a release time only once.
    static juce::int64 tick = 0;
    const auto now = juce::Time (juce::Time::currentTimeMillis() + ++tick);
    const auto pressed = down.value_or (position).toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), keys,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pressed, now,
                             clicks, pressed != position.toFloat());
}

/** A click: press and release at one point. */
inline void libraryClick (juce::Component& c, juce::Point<int> position, juce::ModifierKeys mods = {})
{
    c.mouseDown (libraryMouse (c, position, mods));
    c.mouseUp (libraryMouse (c, position, mods));
}

/** Tags a song collection's effects: a group "Mood" with Warm and Cold, "Speed" with Fast, and
    the permanent "Tags" group holding Favourite (used by nobody). */
struct TaggedCollection
{
    explicit TaggedCollection (LightEffectCollection& c, int effectCount = 4) : collection (c)
    {
        juce::Array<LightTagGroup> groups;
        groups.add (makeGroup ("Tags", true, { { favourite, "Favourite" } }));
        groups.add (makeGroup ("Mood", false, { { warm, "Warm" }, { cold, "Cold" } }));
        groups.add (makeGroup ("Speed", false, { { fast, "Fast" } }));
        collection.setTagGroups (groups);

        for (int i = 0; i < effectCount; ++i)
            collection.insertEffect (makeSimpleEffect ("Effect " + juce::String (i + 1)), i);
    }

    static LightTagGroup makeGroup (const juce::String& name, bool permanent, std::initializer_list<LightTag> tags)
    {
        LightTagGroup group;
        group.groupName = name;
        group.permanent = permanent;
        for (const auto& tag : tags)
            group.tags.add (tag);
        return group;
    }

    LightEffect* effect (int i) const { return collection.getEffect (i); }

    LightEffectCollection& collection;
    juce::Uuid favourite, warm, cold, fast;
};

} // namespace corvane::test
