#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** What a light placement can show: a LightEffect or a LightFrame (told apart by dynamic type). */
class LightClipContent
{
public:
    LightClipContent() = default;
    explicit LightClipContent (juce::String contentName) : name (std::move (contentName)) {}
    virtual ~LightClipContent() = default;

    LightClipContent (const LightClipContent&) = delete;
    LightClipContent& operator= (const LightClipContent&) = delete;

    void setId (const juce::Uuid& newId) noexcept { id = newId; }

    juce::String name;
    juce::Uuid id; // fresh random id; all zero stands for no id
};

} // namespace corvane
