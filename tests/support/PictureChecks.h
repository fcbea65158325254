#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace corvane::test
{
// The largest difference of any colour channel between two pictures of the same size.
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

// The first component of this type at or inside `c` that `matches` takes.
template <typename ComponentType, typename Match>
ComponentType* findInside (juce::Component& c, const Match& matches)
{
    if (auto* found = dynamic_cast<ComponentType*> (&c); found != nullptr && matches (*found))
        return found;
    for (auto* child : c.getChildren())
        if (auto* found = findInside<ComponentType> (*child, matches))
            return found;
    return nullptr;
}

// The first component of this type on the desktop, in a window of its own or inside one.
template <typename ComponentType>
ComponentType* findOnDesktop()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* found = findInside<ComponentType> (*juce::Desktop::getInstance().getComponent (i), [] (auto&) { return true; }))
            return found;
    return nullptr;
}

// Sits over everything and records the area each paint of the window covers.
struct PaintRecorder : juce::Component
{
    PaintRecorder() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        const auto clip = g.getClipBounds();
        painted = paints++ == 0 ? clip : painted.getUnion (clip);
    }

    void reset() { paints = 0; painted = {}; }

    int paints = 0;
    juce::Rectangle<int> painted;
};
} // namespace corvane::test
