#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

// The editable file browsers' clipboard: full paths of copied or cut entries. Never saved.
struct FileClipboard
{
    juce::StringArray paths;
    bool isCut = false;

    void set (juce::StringArray newPaths, bool cut)
    {
        paths = std::move (newPaths);
        isCut = cut;
    }

    bool isEmpty() const noexcept { return paths.isEmpty(); }
};

} // namespace corvane
