#pragma once

#include "model/ColourEffect.h"

#include <utility>

namespace corvane
{

/** One colour of a light effect's palette (also the form of a song colour). Pixels and bindings
    name slots by id, so renumbering never breaks them. */
struct PaletteSlot
{
    juce::Uuid slotId;          // fresh random id
    juce::int32 number = 0;     // 1-based, set by renumbering
    ColourEffect effect;
    juce::Uuid songColour { juce::Uuid::null() }; // followed song colour; all zero = none

    bool operator== (const PaletteSlot& other) const noexcept
    {
        return slotId == other.slotId && number == other.number && effect == other.effect
            && songColour == other.songColour;
    }
    bool operator!= (const PaletteSlot& other) const noexcept { return ! operator== (other); }
};

/** The slot's id and a fresh one, for pointing copied pixels and bindings at new slots. */
std::pair<juce::Uuid, juce::Uuid> makeSlotIdRemap (const PaletteSlot& slot);

} // namespace corvane
