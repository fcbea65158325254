#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

class LightEffect;
class LightFrame;

/** What a light placement can show: a LightEffect or a LightFrame (told apart by asEffect and
    asFrame). */
class LightClipContent
{
public:
    LightClipContent() = default;
    explicit LightClipContent (juce::String contentName) : name (std::move (contentName)) {}
    virtual ~LightClipContent() = default;

    LightClipContent (const LightClipContent&) = delete;
    LightClipContent& operator= (const LightClipContent&) = delete;

    void setId (const juce::Uuid& newId) noexcept { id = newId; }

    /** The content as an effect or a frame, else null: cheaper than a cast where every clip
        is asked (baking, saving). */
    virtual LightEffect* asEffect() noexcept { return nullptr; }
    virtual const LightEffect* asEffect() const noexcept { return nullptr; }
    virtual const LightFrame* asFrame() const noexcept { return nullptr; }

    juce::String name;
    juce::Uuid id; // fresh random id; all zero stands for no id
};

} // namespace corvane
